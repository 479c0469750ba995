/*
 * Compares docs/tables.md in the source tree with the text generated from the catalogue, after
 * rewriting it first if the environment variable is 1.
 */
#include "tests/schema/TablesDocument.h"

#include "core/tables/velSchema.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString DocumentPath = QString(VELMORA_SOURCE_DIR) + "/docs/tables.md";

TEST(TablesDocument, MatchesTheCatalogue)
{
    const QString expected = TablesDocument(VelmoraTables());
    if (qEnvironmentVariableIntValue("VELMORA_WRITE_TABLES_DOC") == 1) {
        // The file is closed at the end of this block, so the text is on disk before it is read
        // back.
        QFile out(DocumentPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(DocumentPath);
        out.write(expected.toUtf8());
    }
    QFile in(DocumentPath);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << qPrintable(DocumentPath) << " is missing";
    EXPECT_EQ(QString::fromUtf8(in.readAll()), expected)
        << "docs/tables.md is stale: run test_schema with VELMORA_WRITE_TABLES_DOC=1";
}

} // namespace

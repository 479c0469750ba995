/*
 * Checks how a file name is looked up when its letter case may differ from the one on disk.
 * FindFileNoCase answers with the path as stored, or an empty string without a match, while
 * ResolveFileNoCase falls back to the requested name so that a caller can create it.
 */
#include "platform/os/FileNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void Touch(const QString& path)
{
    // A failed ASSERT returns only from this helper: the test is marked failed, but its body runs
    // on.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(FindFileNoCase, FindsTheEntryWhateverItsLetterCase)
{
    QTemporaryDir dir;
    Touch(dir.filePath(QStringLiteral("Locks.DB")));
    EXPECT_EQ(vos::FindFileNoCase(dir.path(), QStringLiteral("Locks.db")), dir.filePath(QStringLiteral("Locks.DB")));
    EXPECT_EQ(vos::FindFileNoCase(dir.path(), QStringLiteral("LOCKS.DB")), dir.filePath(QStringLiteral("Locks.DB")));
    EXPECT_EQ(vos::FindFileNoCase(dir.path(), QStringLiteral("Locks.px")), QString());
    EXPECT_EQ(vos::FindFileNoCase(dir.filePath(QStringLiteral("missing")), QStringLiteral("Locks.db")), QString());
}

TEST(FindFileNoCase, ExactNameWinsOverOtherCases)
{
    QTemporaryDir dir;
    Touch(dir.filePath(QStringLiteral("Locks.DB")));
    // Needs a case-sensitive file system, or this would reopen the first file.
    Touch(dir.filePath(QStringLiteral("Locks.db")));
    EXPECT_EQ(vos::FindFileNoCase(dir.path(), QStringLiteral("Locks.db")), dir.filePath(QStringLiteral("Locks.db")));
    EXPECT_EQ(vos::FindFileNoCase(dir.path(), QStringLiteral("Locks.DB")), dir.filePath(QStringLiteral("Locks.DB")));
}

TEST(ResolveFileNoCase, GivesTheExistingEntryOrTheNameToCreate)
{
    QTemporaryDir dir;
    Touch(dir.filePath(QStringLiteral("OrderHeaders.DB")));
    EXPECT_EQ(vos::ResolveFileNoCase(dir.path(), QStringLiteral("orderheaders.db")),
              dir.filePath(QStringLiteral("OrderHeaders.DB")));
    EXPECT_EQ(vos::ResolveFileNoCase(dir.path(), QStringLiteral("Clients.DB")),
              dir.filePath(QStringLiteral("Clients.DB")));
}

} // namespace

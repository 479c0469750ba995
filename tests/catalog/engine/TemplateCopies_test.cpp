/*
 * Checks that a copy's name gets a numbered suffix within the field length and that the first
 * number not taken is used. The base name gives way: in 10 characters " (12)" takes 5, leaving
 * "ABCDE".
 */
#include "catalog/engine/TemplateCopies.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(TemplateCopyNames, TheSuffixAlwaysFitsTheField)
{
    EXPECT_EQ(vcatalog::CopyName(QStringLiteral("Buffet"), 1, 20), QStringLiteral("Buffet (1)"));
    EXPECT_EQ(vcatalog::CopyName(QStringLiteral("ABCDEFGHIJ"), 1, 10), QStringLiteral("ABCDEF (1)"));
    EXPECT_EQ(vcatalog::CopyName(QStringLiteral("ABCDEFGHIJ"), 12, 10), QStringLiteral("ABCDE (12)"));
    const QStringList taken{QStringLiteral("Buffet (1)"), QStringLiteral("Buffet (2)")};
    EXPECT_EQ(vcatalog::FirstFreeCopyName(QStringLiteral("Buffet"), 20,
                                          [&](const QString& name) { return taken.contains(name); }),
              QStringLiteral("Buffet (3)"));
}

} // namespace

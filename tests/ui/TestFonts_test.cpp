#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace {

// The test environment draws with its own fonts only, so a picture is the same on every machine.
// (Besides them the font database lists only fontconfig's generic names.)
TEST(TestFonts, OnlyTheTestFamiliesAreInstalled)
{
    const QStringList ours{QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Mono"),
                           QStringLiteral("DejaVu Serif")};
    const QStringList generic{QStringLiteral("Monospace"), QStringLiteral("Sans Serif"), QStringLiteral("Serif")};
    const QStringList families = QFontDatabase::families();
    for (const QString& family : ours)
        EXPECT_TRUE(families.contains(family)) << family.toStdString();
    for (const QString& family : families)
        EXPECT_TRUE(ours.contains(family) || generic.contains(family)) << family.toStdString();
}

TEST(TestFonts, TheFamiliesTheLayoutsNameResolveToThem)
{
    const struct {
        const char* named;
        const char* shown;
    } cases[] = {{"Arial", "DejaVu Sans"},  {"MS Sans Serif", "DejaVu Sans"},
                 {"Tahoma", "DejaVu Sans"}, {"Times New Roman", "DejaVu Serif"},
                 {"Serif", "DejaVu Serif"}, {"Courier New", "DejaVu Sans Mono"}};
    for (const auto& c : cases)
        EXPECT_EQ(QFontInfo(QFont(QString::fromLatin1(c.named), 10)).family(), QString::fromLatin1(c.shown)) << c.named;
    EXPECT_EQ(QFontInfo(QFont()).family(), QStringLiteral("DejaVu Sans")) << "the default font";
}

} // namespace

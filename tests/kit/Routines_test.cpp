/*
 * The kit's string helpers, system queries and version comparison are checked here, largely
 * through tables of inputs and expected results. The string and comparison tests need no fixture,
 * while those that touch files or the running system use KitFixture, whose m_platform supplies the
 * system version and the recorded file versions. The file rules build on the version comparison: a
 * version is compared first where the mode asks for it, and dates come in where the mode names
 * them.
 */
#include "installers/kit/KitFormat.h"
#include "installers/kit/cmp_TVersionResource.h"
#include "installers/kit/routines_API.h"
#include "installers/kit/routines_Strings.h"
#include "tests/kit/KitFixture.h"

#include <QFileInfo>

namespace {

using vkit::TOverwriteType;
using vkit::TVersionResource;

// Fields are counted from 1. Asking past the last one gives an empty string, the same answer as
// for a field that is empty, so GetField alone cannot tell the two apart.
TEST(KitStrings, FieldsFollowTheSeparators)
{
    struct Case {
        const char* text;
        int n;
        const char* field;
    } const cases[] = {
        {"a;b;c", 1, "a"}, {"a;b;c", 2, "b"}, {"a;b;c", 3, "c"}, {"a;b;c", 4, ""},
        {"a;;c", 2, ""},   {";b", 1, ""},     {";b", 2, "b"},    {"", 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vkit::GetField(QString::fromLatin1(c.text), c.n, u';'), QString::fromLatin1(c.field))
            << c.text << " field " << c.n;

    // A separator ends a field instead of opening another, so "a;b;" and "a;b" both have two
    // fields, and ";" has one empty field. Only the empty string has none.
    EXPECT_EQ(vkit::FieldCount(QStringLiteral("a;b;"), u';'), 2);
    EXPECT_EQ(vkit::FieldCount(QStringLiteral("a;b"), u';'), 2);
    EXPECT_EQ(vkit::FieldCount(QString(), u';'), 0);
    EXPECT_EQ(vkit::FieldCount(QStringLiteral(";"), u';'), 1);
    // The list starts with an old item to show that SplitFields replaces the contents instead of
    // appending to them.
    QStringList list{QStringLiteral("stale")};
    vkit::SplitFields(QStringLiteral("x;;z;"), u';', list);
    EXPECT_EQ(list, (QStringList{QStringLiteral("x"), QString(), QStringLiteral("z")}));
}

TEST(KitStrings, SeparatorsColonsAndCleanNames)
{
    // An empty folder stays empty. Were a separator added, joining "setup.ini" to it would give
    // "/setup.ini", a path at the file system root instead of a relative one.
    EXPECT_EQ(vkit::IncludeTrailingBackslash(QString()), QString());
    EXPECT_EQ(vkit::IncludeTrailingBackslash(QString()) + QStringLiteral("setup.ini"), QStringLiteral("setup.ini"));
    EXPECT_EQ(vkit::IncludeTrailingBackslash(QStringLiteral("/opt")), QStringLiteral("/opt/"));
    EXPECT_EQ(vkit::IncludeTrailingBackslash(QStringLiteral("/opt/")), QStringLiteral("/opt/"));
    // Just one separator is removed, so "/opt//" still ends in a slash.
    EXPECT_EQ(vkit::ExcludeTrailingBackslash(QStringLiteral("/opt//")), QStringLiteral("/opt/"));
    // Backslashes in the second part turn into slashes, and its leading one does not produce a
    // doubled separator.
    EXPECT_EQ(vkit::JoinPath(QStringLiteral("/opt/velmora"), QStringLiteral("\\System\\a.dll")),
              QStringLiteral("/opt/velmora/System/a.dll"));
    EXPECT_EQ(vkit::JoinPath(QString(), QStringLiteral("a.dll")), QStringLiteral("a.dll"));

    // Without a colon the result is left as it was, so a caller can preset a default. With several
    // colons the first one splits, and the space after it is kept: "Host: a:b" gives " a:b".
    QString result = QStringLiteral("kept");
    vkit::AfterColon(QStringLiteral("no colon"), result);
    EXPECT_EQ(result, QStringLiteral("kept"));
    vkit::AfterColon(QStringLiteral("Host: a:b"), result);
    EXPECT_EQ(result, QStringLiteral(" a:b"));

    // A slash becomes a dash, while the other forbidden characters, the backslash included, are
    // dropped. A tab is not among them and stays.
    EXPECT_EQ(vkit::CleanFileName(QStringLiteral("1/2: report?")), QStringLiteral("1-2 report"));
    EXPECT_EQ(vkit::CleanFileName(QStringLiteral("a\"*:;<>?\\|b\tc")), QStringLiteral("ab\tc"));
}

TEST(KitStrings, FormatsFillTheirPlacesInTurn)
{
    // Two arguments meet three places: the first "%s" and the "%d" are filled in turn, "%%" gives
    // a single "%", and the last "%s" stays as written because nothing is left for it.
    EXPECT_EQ(vkit::KitFormat(QStringLiteral("%s got %d%% of %s"), {QStringLiteral("A"), 50}),
              QStringLiteral("A got 50% of %s"));
}

class KitRoutines : public KitFixture {};

TEST_F(KitRoutines, TheRunningSystemAndItsFolders)
{
    using Family = vkit::KitPlatform::SystemVersion::Family;
    // The result is a code, not a version number. Family and version both count: NT 4.0 gives 2
    // while NT 3.51 gives 3.
    struct Case {
        Family family;
        int major;
        int minor;
        int expected;
    } const cases[] = {
        {Family::Win32s, 3, 1, 0},    {Family::Windows95, 4, 0, 1}, {Family::WindowsNT, 3, 51, 3},
        {Family::WindowsNT, 4, 0, 2}, {Family::Other, 6, 0, 4},
    };
    for (const Case& c : cases) {
        m_platform.SetRunningSystem(vkit::KitPlatform::SystemVersion{c.family, c.major, c.minor});
        EXPECT_EQ(vkit::GetWindowsVersion(), c.expected) << c.major << "." << c.minor;
    }
    // With no system version available the call must throw. Returning normally would reach
    // ADD_FAILURE, so a silent result is reported too.
    m_platform.SetRunningSystem(std::nullopt);
    try {
        vkit::GetWindowsVersion();
        ADD_FAILURE() << "no system version";
    } catch (const vkit::EAPIRoutines& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Could not get information about the current version of Windows"));
    }

    EXPECT_TRUE(vkit::GetSystemDir().startsWith(vkit::GetWindowsDir() + u'/'));
    // With true the temporary file is left on disk, with false only its name remains. Both calls
    // must still hand out different names.
    const QString kept = vkit::GetTempFile(true);
    const QString dropped = vkit::GetTempFile(false);
    EXPECT_TRUE(QFileInfo(kept).fileName().startsWith(QLatin1String("bat")));
    EXPECT_TRUE(QFileInfo::exists(kept));
    EXPECT_FALSE(QFileInfo::exists(dropped));
    EXPECT_NE(kept, dropped);
    EXPECT_EQ(vkit::GetShortPath(kept), kept);
}

// The result is 0 for equal, 1 when the first version is newer and 2 when the second is. Parts
// compare as numbers, so 1.2.10 beats 1.2.9 and 10.0 beats 2.0. If the shared parts are equal, the
// longer version wins, which makes 1.2.0 newer than 1.2. Letters count as well: 1.2a comes before
// 1.2b.
TEST(KitVersions, CompareVersionsPartByPart)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } const cases[] = {
        {"1.2.10", "1.2.9", 1}, {"1.2", "1.2.0", 2}, {"1.2a", "1.2b", 2}, {"1.2.0", "1.2", 1},
        {"2.0", "10.0", 2},     {"", "", 0},         {"", "1", 2},        {"3.1.4", "3.1.4", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TVersionResource::CompareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.expected)
            << c.a << " vs " << c.b;
}

class KitNewerFile : public KitFixture {};

// Here 2 means the new file wins, 1 that both are equal and 3 that the existing one wins. The
// fixed modes ignore both version and date. With owVersionDate the date only breaks a tie: version
// 1.3 wins despite date 1.0, but 1.2.9 against 1.2.9 is settled by 45001.0 being later than
// 45000.25.
TEST_F(KitNewerFile, TheFiveRulesOnAnExistingDestination)
{
    const QString dest = MakeFile(QStringLiteral("dest/app.bin"), "old", 45000.25);
    m_platform.RecordFileVersion(dest, QStringLiteral("1.2.9"));
    struct Case {
        TOverwriteType mode;
        const char* version;
        double date;
        int expected;
    } const cases[] = {
        {TOverwriteType::owAlways, "0.1", 1.0, 2},
        {TOverwriteType::owNever, "9.9", 99999.0, 3},
        {TOverwriteType::owVersion, "1.2.10", 1.0, 2},
        {TOverwriteType::owVersion, "1.2.9", 1.0, 1},
        {TOverwriteType::owVersion, "1.2.8", 99999.0, 3},
        {TOverwriteType::owDate, "", 45000.5, 2},
        {TOverwriteType::owDate, "", 45000.25, 1},
        {TOverwriteType::owDate, "", 45000.0, 3},
        {TOverwriteType::owVersionDate, "1.3", 1.0, 2},
        {TOverwriteType::owVersionDate, "1.1", 99999.0, 3},
        {TOverwriteType::owVersionDate, "1.2.9", 45001.0, 2},
        {TOverwriteType::owVersionDate, "1.2.9", 45000.25, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TVersionResource::IsFileNewer(QString::fromLatin1(c.version), dest, c.mode, c.date), c.expected)
            << static_cast<int>(c.mode) << " " << c.version << " " << c.date;
}

// Both 0 and 2 let the copy go ahead when there is no destination, so the loop accepts either,
// even for owNever. The checks after it pin the exact code for two modes: only owVersionDate with
// an empty version gives 0.
TEST_F(KitNewerFile, AMissingDestinationAlwaysCopies)
{
    const QString missing = Path(QStringLiteral("dest/none.bin"));
    for (const char* version : {"1.0", ""}) {
        for (const TOverwriteType mode : {TOverwriteType::owAlways, TOverwriteType::owNever, TOverwriteType::owVersion,
                                          TOverwriteType::owDate, TOverwriteType::owVersionDate}) {
            const int result = TVersionResource::IsFileNewer(QString::fromLatin1(version), missing, mode, 45000.0);
            EXPECT_TRUE(result == 0 || result == 2) << static_cast<int>(mode) << " '" << version << "' gave " << result;
        }
    }
    EXPECT_EQ(TVersionResource::IsFileNewer(QStringLiteral("1.0"), missing, TOverwriteType::owVersion, 0), 2);
    EXPECT_EQ(TVersionResource::IsFileNewer(QString(), missing, TOverwriteType::owVersion, 0), 2);
    EXPECT_EQ(TVersionResource::IsFileNewer(QStringLiteral("1.0"), missing, TOverwriteType::owVersionDate, 0), 2);
    EXPECT_EQ(TVersionResource::IsFileNewer(QString(), missing, TOverwriteType::owVersionDate, 0), 0);
}

TEST_F(KitNewerFile, ByNameTheNewFileMustOpenForTheDateRules)
{
    const QString source = MakeFile(QStringLiteral("src/a.bin"), "new", 45002.0);
    const QString dest = MakeFile(QStringLiteral("dest/a.bin"), "old", 45001.0);
    m_platform.RecordFileVersion(source, QStringLiteral("2.0"));
    m_platform.RecordFileVersion(dest, QStringLiteral("2.0"));
    // The versions are equal, so the dates decide: 45002.0 against 45001.0 gives 2. Swapping the
    // files under owDate gives 3.
    EXPECT_EQ(TVersionResource::IsFileNewerByName(source, dest, TOverwriteType::owVersionDate), 2);
    EXPECT_EQ(TVersionResource::IsFileNewerByName(dest, source, TOverwriteType::owDate), 3);
    // A source that cannot be opened has no date to compare, which gives 0.
    EXPECT_EQ(TVersionResource::IsFileNewerByName(Path(QStringLiteral("src/gone")), dest, TOverwriteType::owDate), 0);

    const TVersionResource resource(source);
    EXPECT_EQ(resource.VersionInfo().FileVersion, QStringLiteral("2.0"));
    EXPECT_TRUE(resource.VersionInfo().CompanyName.isEmpty());
    EXPECT_EQ(resource.VersionInfo().LanguageNumber, 0);
    // Constructing the resource for a missing file does not fail; its version text is just empty.
    EXPECT_TRUE(TVersionResource(dest + QStringLiteral(".none")).VersionInfo().FileVersion.isEmpty());
}

} // namespace

/*
 * Tests the INI reader and writer by its effect on exact bytes. The fixture names one path in a
 * temporary directory; a test puts bytes there, edits them through an IniFile, calls Save and
 * compares the whole file. Together the tests fix what an edit may change: line endings, comments,
 * order, encoding and permissions stay as found. The last tests cover entries that are refused and
 * saves that fail.
 */
#include "platform/os/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // Nothing is created here, so a test that skips WriteBytes starts with no file at all.
    QString Path() const { return m_dir.filePath(QStringLiteral("VELMORA.INI")); }

    void WriteBytes(const QByteArray& bytes) const
    {
        // Opened without the Text flag so that CR LF pairs reach the disk unchanged; the
        // destructor closes the file before an IniFile reads it.
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray ReadBytes() const
    {
        QFile file(Path());
        // A file that cannot be opened gives the same empty array as an empty file, so it fails
        // against any non-empty expectation.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

TEST_F(IniFileTest, WritingOneKeyKeepsEveryOtherByteAndMatchesSectionsWithoutCase)
{
    // The odd spacing of Title and the missing line ending after the last entry are deliberate:
    // the first must survive, the second must be made good before anything is appended.
    const QByteArray before = "; site settings\r\n"
                              "[System]\r\n"
                              "EXE Version=124\r\n"
                              "   Title =  Velmora , kept as is  \r\n"
                              "\r\n"
                              "[Site Defaults]\r\n"
                              "Gratuity Rate=15\r\n"
                              "; comment inside\r\n"
                              "Font Name=Arial\r\n"
                              "\r\n"
                              "[EMail]\r\n"
                              "Enabled=0";
    WriteBytes(before);

    vos::IniFile ini(Path());
    EXPECT_EQ(ini.ReadString(QStringLiteral("site defaults"), QStringLiteral("gratuity rate"), {}),
              QStringLiteral("15"));
    // An existing key is changed in its own line and keeps its spelling: "Gratuity Rate=15"
    // becomes "Gratuity Rate=17.5", although the call uses capitals.
    ini.WriteString(QStringLiteral("site defaults"), QStringLiteral("GRATUITY RATE"), QStringLiteral("17.5"));
    // A new key goes after the section's last entry, before the blank line that separates it from
    // [EMail].
    ini.WriteString(QStringLiteral("Site Defaults"), QStringLiteral("Close On Save"), QStringLiteral("1"));
    // "Enabled=0" has no line ending, so it must gain CR LF first, or the two entries would run
    // together as "Enabled=0Type=0".
    ini.WriteString(QStringLiteral("EMail"), QStringLiteral("Type"), QStringLiteral("0"));
    // A section that does not exist is added at the end after a blank line, and a null string is
    // written as an empty value.
    ini.WriteString(QStringLiteral("Import/Export"), QStringLiteral("AR Export File Name"), QString());
    ini.Save();

    const QByteArray after = "; site settings\r\n"
                             "[System]\r\n"
                             "EXE Version=124\r\n"
                             "   Title =  Velmora , kept as is  \r\n"
                             "\r\n"
                             "[Site Defaults]\r\n"
                             "Gratuity Rate=17.5\r\n"
                             "; comment inside\r\n"
                             "Font Name=Arial\r\n"
                             "Close On Save=1\r\n"
                             "\r\n"
                             "[EMail]\r\n"
                             "Enabled=0\r\n"
                             "Type=0\r\n"
                             "\r\n"
                             "[Import/Export]\r\n"
                             "AR Export File Name=\r\n";
    EXPECT_EQ(ReadBytes(), after);
    EXPECT_EQ(vos::IniFile(Path()).Sections(), (QStringList{"System", "Site Defaults", "EMail", "Import/Export"}));
}

TEST_F(IniFileTest, FreshFileHasItsKeysInTheOrderWrittenWithLfEndings)
{
    vos::IniFile ini(Path());
    // A missing file counts as an empty one, not as an error.
    EXPECT_TRUE(ini.Sections().isEmpty());
    ini.WriteInteger(QStringLiteral("System"), QStringLiteral("EXE Version"), 124);
    ini.WriteString(QStringLiteral("System"), QStringLiteral("Version"), QStringLiteral("6.51"));
    ini.WriteString(QStringLiteral("Site"), QStringLiteral("Use Security"), QStringLiteral("0"));
    // Joins [System] although [Site] has been written since, so order is kept per section and not
    // across the file.
    ini.WriteString(QStringLiteral("System"), QStringLiteral("Title"), QStringLiteral("Velmora"));
    ini.Save();
    EXPECT_EQ(ReadBytes(),
              QByteArray("[System]\nEXE Version=124\nVersion=6.51\nTitle=Velmora\n\n[Site]\nUse Security=0\n"));
}

TEST_F(IniFileTest, ReadsAsTheProfileFunctionsDo)
{
    // Spaces around section names, keys and values are dropped. One matching pair of quotes is
    // then removed with the spaces inside it kept, while a lone, mismatched or inner quote stays
    // part of the value.
    WriteBytes("stray=before any section\n"
               "[ Texts ]\n"
               "  Padded  =   two words   \n"
               "Double=\"  quoted  \"\n"
               "Single='x'\n"
               "Mismatched=\"x'\n"
               "Lone=\"\n"
               "Inner=a \"b\" c\n"
               "Equals=a=b\n"
               "Empty=\n"
               "Twice=first\n"
               "Twice=second\n"
               "; Hidden=comment\n"
               "[Numbers]\n"
               "Plain=2\n"
               "Negative= -7 \n"
               "Trailing=12abc\n"
               "Word=yes\n"
               "Blank=\n"
               "Quoted=\"5\"\n");
    const vos::IniFile ini(Path());
    struct Case {
        const char* key;
        const char* expected;
    };
    // An entry splits at its first equals sign, so "Equals=a=b" gives "a=b". The first of two
    // equal keys wins, and a key that is present but empty gives an empty string, not the default.
    const Case texts[] = {
        {"padded", "two words"}, {"Double", "  quoted  "}, {"Single", "x"},        {"Mismatched", "\"x'"},
        {"Lone", "\""},          {"Inner", "a \"b\" c"},   {"Equals", "a=b"},      {"Empty", ""},
        {"Twice", "first"},      {"Hidden", "default"},    {"Missing", "default"},
    };
    for (const Case& c : texts)
        EXPECT_EQ(ini.ReadString(QStringLiteral("texts"), QString::fromLatin1(c.key), QStringLiteral("default")),
                  QString::fromLatin1(c.expected))
            << c.key;
    // An empty section name must not reach the lines that stand before the first header.
    EXPECT_EQ(ini.ReadString(QString(), QStringLiteral("stray"), QStringLiteral("default")), QStringLiteral("default"));

    // Only a whole number counts: "12abc" gives the default 99, not 12. A blank value also gives
    // the default here, unlike in ReadString, and quotes are removed before the conversion.
    const std::pair<const char*, int> numbers[] = {{"Plain", 2},  {"Negative", -7}, {"Trailing", 99}, {"Word", 99},
                                                   {"Blank", 99}, {"Quoted", 5},    {"Missing", 99}};
    for (const auto& [key, expected] : numbers)
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("NUMBERS"), QString::fromLatin1(key), 99), expected) << key;
}

TEST_F(IniFileTest, ReadSectionEraseSectionAndDeleteKey)
{
    // [a] repeats [A] in another case, to show that both are treated as one section name.
    WriteBytes("[A]\nx=1\n\n[B]\n; note\nOne = \"1\"\nTwo=2\n\n[a]\nlater=copy\n\n[C]\nz=3\n");
    vos::IniFile ini(Path());
    // Entries come back in tidied form: the line One = "1" is returned as "One=1", and the comment
    // line is left out.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("b")), (QStringList{"One=1", "Two=2"}));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("none")), QStringList());
    // The repeated section is listed once, in its first spelling.
    EXPECT_EQ(ini.Sections(), (QStringList{"A", "B", "C"}));

    ini.DeleteKey(QStringLiteral("B"), QStringLiteral("one"));
    // Deleting a key that is not there changes nothing and raises no error.
    ini.DeleteKey(QStringLiteral("B"), QStringLiteral("absent"));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("B")), (QStringList{"Two=2"}));

    // Both [A] and [a] must go. If only the first went, the second would come into view and the
    // read of "later" below would give "copy".
    ini.EraseSection(QStringLiteral("A"));
    EXPECT_EQ(ini.Sections(), (QStringList{"B", "C"}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("later"), QStringLiteral("gone")),
              QStringLiteral("gone"));
    ini.Save();
    // The comment in [B] survives, and the erased sections take their blank lines with them,
    // leaving one between [B] and [C].
    EXPECT_EQ(ReadBytes(), QByteArray("[B]\n; note\nTwo=2\n\n[C]\nz=3\n"));
}

TEST_F(IniFileTest, FileThatIsNotUtf8IsReadAndWrittenAsWindows1252)
{
    // In UTF-8 the byte E9 would have to be followed by continuation bytes, but a space follows,
    // so the file cannot be UTF-8.
    WriteBytes("[Site]\nSite Address=Caf\xE9 du Nord|Main St\n");
    vos::IniFile ini(Path());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Site"), QStringLiteral("Site Address"), {}),
              QStringLiteral("Caf\u00e9 du Nord|Main St"));
    // The euro sign tells Windows-1252 from Latin-1: it is the single byte 80 in the first and
    // does not exist in the second.
    ini.WriteString(QStringLiteral("Site"), QStringLiteral("Web Page"), QStringLiteral("\u20ac\u00fc"));
    ini.Save();
    EXPECT_EQ(ReadBytes(), QByteArray("[Site]\nSite Address=Caf\xE9 du Nord|Main St\nWeb Page=\x80\xFC\n"));
}

TEST_F(IniFileTest, Utf8FileStaysUtf8AndKeepsItsByteOrderMark)
{
    // The mark stands directly before the header, so it must be set aside when reading, or [Site]
    // would not be recognised, and put back when saving.
    WriteBytes("\xEF\xBB\xBF[Site]\r\nSite Address=Caf\xC3\xA9\r\n");
    vos::IniFile ini(Path());
    EXPECT_EQ(ini.ReadString(QStringLiteral("site"), QStringLiteral("site address"), {}), QStringLiteral("Caf\u00e9"));
    ini.WriteString(QStringLiteral("Site"), QStringLiteral("Fax Number"), QStringLiteral("\u00fc"));
    ini.Save();
    EXPECT_EQ(ReadBytes(), QByteArray("\xEF\xBB\xBF[Site]\r\nSite Address=Caf\xC3\xA9\r\nFax Number=\xC3\xBC\r\n"));
}

TEST_F(IniFileTest, EntriesThatWouldBreakTheFileAreRefused)
{
    vos::IniFile ini(Path());
    // A line break inside a value would start a new line in the file, so "b" would no longer
    // belong to the entry.
    EXPECT_THROW(ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("a\r\nb")),
                 std::invalid_argument);
    // Since entries split at the first equals sign, "k=v=x" would read back as key "k" with value
    // "v=x".
    EXPECT_THROW(ini.WriteString(QStringLiteral("S"), QStringLiteral("k=v"), QStringLiteral("x")),
                 std::invalid_argument);
    EXPECT_THROW(ini.WriteString(QStringLiteral("S]"), QStringLiteral("k"), QStringLiteral("x")),
                 std::invalid_argument);
    // A refused write must not leave an empty [S] behind either.
    EXPECT_TRUE(ini.Sections().isEmpty());
}

TEST_F(IniFileTest, SaveReplacesTheFileWholeAndLeavesNoTemporaryFile)
{
    WriteBytes("[S]\nk=old\n");
    // An unusual mode, so that the check below shows it was carried over and not merely the
    // default for new files.
    ASSERT_EQ(chmod(QFile::encodeName(Path()).constData(), 0640), 0);
    vos::IniFile ini(Path());
    ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("new"));
    ini.Save();
    EXPECT_EQ(ReadBytes(), QByteArray("[S]\nk=new\n"));
    // Hidden files are listed too, so a leftover with a leading dot would also be found.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"VELMORA.INI"});
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(Path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(IniFileTest, SaveFailureNamesThePathAndKeepsTheOldFile)
{
    const QString missing = m_dir.filePath(QStringLiteral("no such dir/VELMORA.INI"));
    // Building the object and writing to it work without the directory; the failure belongs to
    // Save.
    vos::IniFile nowhere(missing);
    nowhere.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    try {
        nowhere.Save();
        FAIL() << "saving into a missing directory succeeded";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(missing.toStdString()), std::string::npos) << error.what();
    }

    // Root writes into any directory, so the read-only case runs in a child as an ordinary user.
    WriteBytes("[S]\nk=old\n");
    const bool root = geteuid() == 0;
    const QByteArray directory = QFile::encodeName(m_dir.path());
    // As root, 0755 keeps the directory readable but not writable for the child's other account.
    // For an ordinary user, 0500 takes away the owner's own write permission.
    ASSERT_EQ(chmod(directory.constData(), root ? 0755 : 0500), 0);
    // The child must be able to read the file, so that Save is the step that fails.
    ASSERT_EQ(chmod(QFile::encodeName(Path()).constData(), 0644), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is changed first, because after setuid the process no longer has the right to
        // do so. Exit code 2 means the switch failed.
        if (root && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        vos::IniFile ini(Path());
        ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("new"));
        try {
            ini.Save();
        } catch (const std::runtime_error& error) {
            // The child leaves through _exit on every path: a normal return would run the
            // fixture's destructor and delete the directory the parent still uses.
            _exit(std::string(error.what()).find(Path().toStdString()) != std::string::npos ? 0 : 3);
        }
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Removing the directory's contents needs write permission, so it is given back before the
    // remaining checks can end the test.
    chmod(directory.constData(), 0700);
    // The exit code has a meaning only if the child ended normally and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: saved into a read-only directory, 3: path not named";
    EXPECT_EQ(ReadBytes(), QByteArray("[S]\nk=old\n"));
}

} // namespace

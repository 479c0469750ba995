/*
 * Makes the default database inside a temporary directory and checks the result through permission
 * bits, alias entries and message boxes. XDG_DATA_HOME points into that directory, so the default
 * folder lands there, while the alias file's path is passed in by each test. A private database
 * must give nothing to group or others, and one under a shared alias must be readable and writable
 * for the group. Further tests cover a folder that cannot be made and a machine-wide alias file
 * that makes a private one needless.
 */
#include "app/velDefaultDatabase.h"

#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/os/IniFile.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The mask 07777 drops the file type and keeps the permission bits with setuid, setgid and sticky,
// so a directory's 040700 comes back as 0700. A path that cannot be examined gives 0, which no
// exact expectation here accepts.
mode_t ModeOf(const QString& path)
{
    struct stat st {};
    return stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// A first start's database and alias file, under a umask that would open them to everyone.
class DefaultDatabasePermissionsTest : public ::testing::Test {
protected:
    // Under 022 a file asked for with 0666 ends as 0644 and a directory asked for with 0777 as
    // 0755, so the tighter modes expected below cannot come from the umask. The mask belongs to
    // the whole process, hence the old one is kept for TearDown.
    void SetUp() override { m_mask = umask(022); }
    void TearDown() override { umask(m_mask); }

    QString AliasFileName() const { return m_dir.filePath(QStringLiteral("config/velmora/aliases.ini")); }
    QString DefaultDirectory() const { return m_dir.filePath(QStringLiteral("data/velmora/Velmora")); }

    // Every file a database directory holds once a program has opened it and saved its settings.
    std::map<QString, mode_t> DatabaseFileModes(const QString& directory) const
    {
        // The connection has to stay open until the modes are read, because SQLite removes its
        // -wal and -shm files when the last connection closes.
        const vdb::Database database(directory);
        vos::IniFile settings(QDir(directory).filePath(QStringLiteral("VELMORA.INI")));
        settings.WriteString(QStringLiteral("System"), QStringLiteral("Version"), QStringLiteral("6.51"));
        settings.Save();
        std::map<QString, mode_t> modes;
        for (const QString& name : QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            modes[name] = ModeOf(QDir(directory).filePath(name));
        // A session file's own name is not known beforehand, so its mode goes under a fixed key;
        // with several such files the last one read would win.
        for (const QString& name : QDir(directory + QStringLiteral("/.sessions")).entryList(QDir::Files))
            modes[QStringLiteral("session file")] = ModeOf(directory + QStringLiteral("/.sessions/") + name);
        return modes;
    }

    QTemporaryDir m_dir;
    // Members are built in the order they are declared, so m_dir must stand above this one, whose
    // value is a path below it.
    ScopedEnv m_data{"XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))).toStdString()};
    mode_t m_mask = 0;
};

TEST_F(DefaultDatabasePermissionsTest, ANewDatabaseAndItsAliasFileArePrivateToTheUser)
{
    vdb::AliasFile aliases(AliasFileName());
    EnsureDefaultDatabase(aliases);
    EXPECT_EQ(ModeOf(m_dir.filePath(QStringLiteral("config/velmora"))), 0700u);
    EXPECT_EQ(ModeOf(AliasFileName()), 0600u);
    // A new AliasFile is built from the path, so the alias must have reached the disk and not just
    // the object used above.
    ASSERT_EQ(vdb::AliasFile(AliasFileName()).Resolve(QStringLiteral("Velmora")), DefaultDirectory());
    EXPECT_EQ(ModeOf(DefaultDirectory()), 0700u);

    const std::map<QString, mode_t> expected = {
        {QStringLiteral(".sessions"), 0700},
        {QStringLiteral("session file"), 0600},
        {QStringLiteral("VELMORA.INI"), 0600},
        {QStringLiteral("velmora.sqlite"), 0600},
        {QStringLiteral("velmora.sqlite-shm"), 0600},
        {QStringLiteral("velmora.sqlite-wal"), 0600},
        {QStringLiteral(".records.lock"), 0600},
    };
    // Not const, because operator[] adds a name that is absent with mode 0; that differs from each
    // expected mode, so an absent file fails the test as well.
    std::map<QString, mode_t> modes = DatabaseFileModes(DefaultDirectory());
    for (const auto& [name, mode] : expected)
        EXPECT_EQ(modes[name], mode) << name.toStdString();
    // This pass also covers files the expected list does not name. The mask 07 keeps the bits for
    // others: 0644 would leave 4 and fail.
    for (const auto& [name, mode] : modes)
        EXPECT_EQ(mode & 07, 0u) << name.toStdString() << " is open to every account";
}

TEST_F(DefaultDatabasePermissionsTest, ASharedAliasGivesTheDirectoryAndItsFilesToTheGroup)
{
    const QString shared = m_dir.filePath(QStringLiteral("shared"));
    // Opening a QFile for writing does not create its directories, so the folder has to be there
    // first.
    QDir().mkpath(m_dir.filePath(QStringLiteral("config/velmora")));
    QFile file(AliasFileName());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("[Velmora]\nPATH=" + shared + "\nShared=True\n").toUtf8());
    file.close();

    vdb::AliasFile aliases(AliasFileName());
    // The file spells the section "Velmora", so this also checks that alias names are found in any
    // case.
    EXPECT_TRUE(aliases.IsShared(QStringLiteral("VELMORA")));
    EnsureDefaultDatabase(aliases);
    // The leading 2 is the setgid bit: files made in the directory take its group instead of their
    // creator's, which lets the members of the group share them.
    EXPECT_EQ(ModeOf(shared), 02770u);
    std::map<QString, mode_t> modes = DatabaseFileModes(shared);
    EXPECT_EQ(modes[QStringLiteral(".sessions")], 02770u);
    for (const char* name : {"velmora.sqlite", "velmora.sqlite-wal", "velmora.sqlite-shm", ".records.lock", "VELMORA.INI"})
        EXPECT_EQ(modes[QString::fromLatin1(name)], 0660u) << name;
    for (const auto& [name, mode] : modes)
        EXPECT_EQ(mode & 07, 0u) << name.toStdString() << " is open to every account";
}

// Qt takes a plain function as message handler, which cannot capture a test's local list, so the
// list is reached through this pointer.
QStringList* CapturedCriticals = nullptr;

// Uses the pointer unchecked, so it must be set for as long as this handler is installed. Messages
// of other types are dropped.
void CaptureCritical(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg)
        CapturedCriticals->append(text);
}

TEST_F(DefaultDatabasePermissionsTest, ADefaultDatabaseThatCannotBeMadeIsShownAndWrittenToStandardError)
{
    // A file where the data folder should be: no directory can be made below it.
    QFile blocker(m_dir.filePath(QStringLiteral("data")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    vui::ScriptedMessageBoxes boxes;
    QStringList criticals;
    // Set before the handler goes in and cleared only after the previous one is back, so that no
    // message meets a null pointer.
    CapturedCriticals = &criticals;
    const QtMessageHandler previous = qInstallMessageHandler(CaptureCritical);

    const bool prepared = PrepareDefaultDatabase(AliasFileName());

    qInstallMessageHandler(previous);
    CapturedCriticals = nullptr;
    EXPECT_FALSE(prepared);
    const QString why = QStringLiteral("Unable to create the database folder \"%1\".").arg(DefaultDirectory());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown().front().Text, why);
    // Comparing whole lists also proves that the failure was written once, with the same text as
    // the box behind its prefix.
    EXPECT_EQ(criticals, QStringList{QStringLiteral("Velmora: ") + why});
}

TEST_F(DefaultDatabasePermissionsTest, ADefaultDatabaseThatCanBeMadeIsPreparedWithoutAWord)
{
    vui::ScriptedMessageBoxes boxes;
    EXPECT_TRUE(PrepareDefaultDatabase(AliasFileName()));
    EXPECT_TRUE(QFileInfo(DefaultDirectory()).isDir());
    EXPECT_TRUE(boxes.Shown().empty());
}

} // namespace

namespace {


TEST(DefaultDatabaseMachineFile, AMachineAliasIsNotReplacedByAPrivateOne)
{
    QTemporaryDir dir;
    ScopedEnv data{"XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))).toStdString()};
    const QString prefix = dir.filePath(QStringLiteral("root"));
    // Whatever stands before /opt/velmora/bin is kept in front of /etc, which lets the test use a
    // root of its own; /usr/bin has nothing in front and gives the plain /etc path.
    const QString machine = MachineAliasFileName(prefix + QStringLiteral("/opt/velmora/bin"));
    EXPECT_EQ(machine, prefix + QStringLiteral("/etc/velmora/aliases.ini"));
    EXPECT_EQ(MachineAliasFileName(QStringLiteral("/usr/bin")), QStringLiteral("/etc/velmora/aliases.ini"));
    QDir().mkpath(QFileInfo(machine).absolutePath());
    {
        // The block closes the file, so its text is written out before the start below reads it.
        QFile file(machine);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Velmora]\nPATH=" + QFile::encodeName(dir.filePath(QStringLiteral("shared"))) + "\nSHARED=TRUE\n");
    }
    const QString user = dir.filePath(QStringLiteral("config/velmora/aliases.ini"));
    ASSERT_TRUE(PrepareDefaultDatabase(user, machine));
    // The machine file already names the alias, so neither a user's alias file nor the default
    // folder may appear.
    EXPECT_FALSE(QFile::exists(user));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("data/velmora/Velmora"))));

    // Without the machine file the first start invents the private one as before.
    ASSERT_TRUE(PrepareDefaultDatabase(user));
    EXPECT_EQ(vdb::AliasFile(user).Resolve(QStringLiteral("Velmora")),
              dir.filePath(QStringLiteral("data/velmora/Velmora")));
}

} // namespace

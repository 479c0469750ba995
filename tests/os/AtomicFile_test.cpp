/*
 * Checks that saving replaces a file completely or leaves it alone, and which permissions and
 * links a save respects. The tests work on real files in a temporary directory. Failures are
 * provoked by running a save under UnderFileSizeLimit, whose reply is either the callback's own
 * string or the text of an exception that left it; the files are then read back to see what
 * survived.
 */
#include "platform/os/AtomicFile.h"
#include "platform/os/FileModes.h"
#include "platform/os/IniFile.h"
#include "platform/os/RegistryStore.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/os/FileMode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

using vtest::ModeOf;

// GoogleTest builds a new fixture object for each test, so every test gets its own empty
// directory, removed with the object.
class AtomicFileTest : public ::testing::Test {
protected:
    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // The ASSERT macros need a void function, and a failure leaves only this helper, not the
    // calling test. The file closes on return, so the bytes are in place for the next step.
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // A file that cannot be opened reads as empty, so a missing file and an empty one look the
    // same to callers.
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Hidden files are listed too, so a leftover temporary file with a leading dot would also show
    // up.
    QStringList Files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir m_dir;
};

TEST_F(AtomicFileTest, AWriteCutShortFailsWhereItStoppedAndLeavesTheFileAsItWas)
{
    const QString path = Path("list.dat");
    Write(path, "old contents");
    // 224 bytes against a limit of 178: the write stops after 178, and that is the count the error
    // must carry.
    const std::string reply = UnderFileSizeLimit(178, [&] {
        try {
            vos::WriteFileAtomically(path, QByteArray(224, 'x'));
        } catch (const vos::AtomicWriteError& error) {
            // The error is caught inside the callback because its step and byte count have to be
            // put into the reply string.
            const bool writing = error.FailedStep() == vos::AtomicWriteError::Step::Write;
            return std::string(writing ? "write " : "other ") + std::to_string(error.Written()) + " " + error.what();
        }
        return std::string("saved");
    });
    // "write 178 " is exactly ten characters; the message that follows must name the target path,
    // not just a temporary one.
    EXPECT_EQ(reply.substr(0, 10), "write 178 ") << reply;
    EXPECT_NE(reply.find(path.toStdString()), std::string::npos) << reply;
    EXPECT_EQ(Read(path), QByteArray("old contents"));
    // Only the target may remain, so the failed write has to remove whatever partial file it made.
    EXPECT_EQ(Files(), QStringList{"list.dat"});
}

TEST_F(AtomicFileTest, EveryWriterOfTheProgramReportsAFullDiskAndKeepsItsOldFile)
{
    struct Case {
        const char* name;
        QString file;
        std::function<void()> save;
    };
    const QString ini = Path("VELMORA.INI");
    const QString registry = Path("etc/velmora/registry.json");
    const Case cases[] = {
        {"settings", ini,
         [&] {
             vos::IniFile file(ini);
             file.WriteString(QStringLiteral("Site"), QStringLiteral("Name"), QString(4000, u'n'));
             file.Save();
         }},
        {"registry store", registry,
         [&] {
             vos::RegistryStore(m_dir.path())
                 .WriteString(vos::RegistryRoot::LocalMachine, QStringLiteral("Software\\Velmora"),
                              QStringLiteral("Name"), QString(4000, u'n'));
         }},
    };
    // The first save runs without a limit and gives the contents to compare with. The second
    // repeats it under 1000 bytes, which the 4000-character value cannot fit, so it must fail and
    // leave those contents unchanged.
    for (const Case& c : cases) {
        c.save();
        const QByteArray before = Read(c.file);
        const std::string reply = UnderFileSizeLimit(1000, [&] {
            c.save();
            return std::string("saved");
        });
        EXPECT_NE(reply.find("thrown: Cannot save " + c.file.toStdString()), std::string::npos)
            << c.name << ": " << reply;
        EXPECT_EQ(Read(c.file), before) << c.name;
    }
}

TEST_F(AtomicFileTest, ACopyReplacesItsTargetOnlyWhenComplete)
{
    const QString source = Path("list.dat");
    const QString backup = Path("list.bak");
    Write(source, QByteArray(300, 'n'));
    Write(backup, QByteArray(100, 'o'));
    // The limit of 200 lies between the 100-byte backup and the 300-byte source. Copying straight
    // into the backup would leave 200 bytes of 'n' there instead of the 100 of 'o'.
    const std::string reply = UnderFileSizeLimit(200, [&] {
        vos::CopyFileAtomically(source, backup);
        return std::string("copied");
    });
    EXPECT_NE(reply.find("thrown: Cannot save " + backup.toStdString()), std::string::npos) << reply;
    EXPECT_EQ(Read(backup), QByteArray(100, 'o'));

    vos::CopyFileAtomically(source, backup);
    EXPECT_EQ(Read(backup), QByteArray(300, 'n'));
    // A source that cannot be read is reported with the same exception type as a failed write.
    EXPECT_THROW(vos::CopyFileAtomically(Path("missing.dat"), backup), vos::AtomicWriteError);
}

TEST_F(AtomicFileTest, ANewFileTakesTheReadAndWritePermissionsOfItsDirectory)
{
    struct Case {
        mode_t directory;
        mode_t file;
    };
    // The expected mode is the directory's mode with the execute and setgid bits removed: 02770 &
    // 0666 gives 0660, and 0755 & 0666 gives 0644.
    const Case cases[] = {{0700, 0600}, {02770, 0660}, {0750, 0640}, {0755, 0644}};
    // With 077 in force, a file that followed the umask would come out as 0600 in every case, so
    // the 0660, 0640 and 0644 cases would fail. The umask belongs to the whole process, hence the
    // restore at the end.
    const mode_t mask = umask(077); // the user's umask plays no part
    for (const Case& c : cases) {
        const QString directory = Path("d") + QString::number(c.directory, 8);
        ASSERT_TRUE(QDir().mkdir(directory));
        // mkdir is itself cut down by the umask of 077, so the wanted mode has to be set
        // explicitly.
        ASSERT_EQ(chmod(QFile::encodeName(directory).constData(), c.directory), 0);
        const QString file = directory + QStringLiteral("/new.ini");
        vos::WriteFileAtomically(file, "x");
        EXPECT_EQ(ModeOf(file), c.file) << std::oct << c.directory;
    }
    umask(mask);
}

// An export is the user's: its permissions follow the umask, also in a directory anyone may write
// (as /tmp), where the directory's bits would let every account read and replace it.
TEST_F(AtomicFileTest, AnExportFollowsTheUmaskAndKeepsAnExistingFilesPermissions)
{
    const QString shared = Path("shared");
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_EQ(chmod(QFile::encodeName(shared).constData(), 01777), 0);
    struct Case {
        mode_t umask;
        mode_t file;
    };
    // Here the expected mode is 0666 without the umask's bits: 022 gives 0644 and 027 gives 0640.
    const Case cases[] = {{077, 0600}, {022, 0644}, {027, 0640}};
    for (const Case& c : cases) {
        const mode_t before = umask(c.umask);
        // The umask in the name makes each case create a new file; an existing one would keep its
        // earlier permissions.
        const QString file = shared + QStringLiteral("/export-%1.pdf").arg(c.umask, 0, 8);
        vos::WriteFileAtomically(file, "pdf", vos::NewFileAccess::ByUmask);
        EXPECT_EQ(ModeOf(file), c.file) << std::oct << c.umask;
        // UmaskFileMode has to be asked while the case's umask is still set.
        EXPECT_EQ(vos::UmaskFileMode(), c.file);
        umask(before);
    }
    const QString kept = shared + QStringLiteral("/kept.pdf");
    Write(kept, "old");
    // 0604 lets others read but not the group, which none of the umasks above would produce, so a
    // mode taken afresh from one of them would be noticed.
    ASSERT_EQ(chmod(QFile::encodeName(kept).constData(), 0604), 0);
    vos::WriteFileAtomically(kept, "new", vos::NewFileAccess::ByUmask);
    EXPECT_EQ(ModeOf(kept), mode_t(0604));
    EXPECT_EQ(Read(kept), QByteArray("new"));
}

// A save through a link replaces the file it points at: the user's own link is followed, one
// another account planted is refused and nothing is written.
TEST_F(AtomicFileTest, ALinkIsFollowedOnlyWhenTheUserMadeIt)
{
    const QString target = Path("mine.txt");
    Write(target, "mine");
    const QString own = Path("own-link.txt");
    ASSERT_TRUE(QFile::link(target, own));
    vos::WriteFileAtomically(own, "through my link", vos::NewFileAccess::ByUmask);
    EXPECT_EQ(Read(target), QByteArray("through my link"));
    // Replacing the link's own path would have turned it into a regular file and left the target
    // reading "mine".
    EXPECT_TRUE(QFileInfo(own).isSymLink()) << "the link stays";

    const QString planted = Path("planted.txt");
    // The lchown below changes the owner of the link itself and not of its target, so mine.txt
    // stays the user's and only the link's owner can cause the refusal.
    ASSERT_TRUE(QFile::link(target, planted));
    // Only the superuser can give a link to another account; elsewhere this half cannot be set up.
    if (lchown(QFile::encodeName(planted).constData(), 65534, 65534) != 0)
        GTEST_SKIP() << "links of another account need the superuser to make";
    try {
        vos::WriteFileAtomically(planted, "replaced", vos::NewFileAccess::ByUmask);
        ADD_FAILURE() << "followed";
    } catch (const vos::AtomicWriteError& error) {
        EXPECT_NE(std::string(error.what()).find("another account"), std::string::npos) << error.what();
    }
    // The target still holds the text saved through the user's own link, so the refused save did
    // not reach it.
    EXPECT_EQ(Read(target), QByteArray("through my link"));
}

} // namespace

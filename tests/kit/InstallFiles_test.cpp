/*
 * Installs single files and checks what is left behind: the settings an extension brings, when an
 * existing target is overwritten, file modes, help entries, shared counts, the uninstall record
 * and the wording of refusals. Most tests add files with AddFile, hand them over with Ship, call
 * Run, and then read the target folder and the platform registry. A second Run in a test starts
 * from the files and registry the first one left, so the order of statements matters. The copy
 * test uses neither Ship nor Run and drives a directory component directly.
 */
#include "platform/os/FileModes.h"
#include "tests/kit/ScriptFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ForkedProcess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using vkit::TInstallFileType;
using vkit::TOverwriteType;
using vos::RegistryRoot;

// Keeps the set-id and sticky bits beside the permissions, so an unexpected special bit also fails
// a comparison with 0755. A failed stat gives 0, which makes a missing file fail the check.
mode_t ModeOf(const QString& path)
{
    struct stat info {};
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class InstallFiles : public ScriptFixture {
protected:
    QString Value(const QString& key, const QString& name)
    {
        return m_platform.Registry().ReadString(RegistryRoot::LocalMachine, key, name, QStringLiteral("<none>"));
    }
    const QString m_uninstall = QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velmora");
};

TEST_F(InstallFiles, EditingRulesByExtension)
{
    auto& control = m_script.Create<vkit::TInstallFile>(QStringLiteral("Grid"));
    // Only the source is set before these checks, so the .ocx extension alone must bring the
    // ActiveX flag, the system-wide kind and the shared count. The folder is held by the
    // specifier, which is why DestDir stays empty.
    control.SetSource(MakeFile(QStringLiteral("source/grid.ocx"), "ocx"));
    EXPECT_TRUE(control.ActiveX());
    EXPECT_EQ(control.FileType(), TInstallFileType::iftSystemWideDLL);
    EXPECT_TRUE(control.UpdateDLLCounter);
    EXPECT_EQ(control.OverwriteMode, TOverwriteType::owVersionDate);
    EXPECT_TRUE(control.DestDir().isEmpty());
    EXPECT_EQ(control.DestDirType(), &vkit::FindStandardSpecifier<vkit::TpsSystem>());

    auto& help = m_script.Create<vkit::TInstallFile>(QStringLiteral("Help"));
    help.SetSource(MakeFile(QStringLiteral("source/velmora.hlp"), "help"));
    EXPECT_TRUE(help.RegisterAsHelp);
    EXPECT_EQ(help.DestName(), QStringLiteral("velmora.hlp"));
    EXPECT_EQ(help.FileType(), TInstallFileType::iftNormal);

    auto& library = m_script.Create<vkit::TInstallFile>(QStringLiteral("Library"));
    library.SetSource(MakeFile(QStringLiteral("source/menus.dll"), "dll"));
    // This destination is set first so that the change of kind below has something to replace: the
    // application-specific kind moves the file to the main install folder. A destination meant to
    // last must therefore be set after SetFileType.
    library.SetDestDirType(&vkit::FindStandardSpecifier<vkit::TpsWindow>());
    EXPECT_EQ(library.OverwriteMode, TOverwriteType::owVersionDate);
    library.SetFileType(TInstallFileType::iftApplicationSpecificDLL);
    EXPECT_EQ(library.DestDir(), QStringLiteral("\\System"));
    EXPECT_EQ(library.DestDirType(), &vkit::FindStandardSpecifier<vkit::TpsMainInstall>());
    EXPECT_EQ(library.FullDestPath(), Target(QStringLiteral("System/menus.dll")));
    library.SetFileType(TInstallFileType::iftVendorSharedDLL);
    EXPECT_TRUE(library.UpdateDLLCounter);
    EXPECT_EQ(library.DestDirType(), &vkit::FindStandardSpecifier<vkit::TpsCommonFiles>());

    EXPECT_NE(control.UniqueID(), help.UniqueID());
    EXPECT_NE(help.UniqueID(), library.UniqueID());
}

TEST_F(InstallFiles, OverwriteRulesVersionsAndTheUninstallRecord)
{
    // kept.ini gets a target file before the run and fresh.ini does not, so the same owNever mode
    // must leave one alone and still install the other.
    auto& kept = AddFile(m_install, QStringLiteral("kept.ini"), "shipped ini");
    kept.OverwriteMode = TOverwriteType::owNever;
    auto& fresh = AddFile(m_install, QStringLiteral("fresh.ini"), "shipped fresh");
    fresh.OverwriteMode = TOverwriteType::owNever;
    auto& versioned = AddFile(m_install, QStringLiteral("velmora"), "program 2.1");
    versioned.OverwriteMode = TOverwriteType::owVersion;
    m_platform.RecordFileVersion(versioned.SourcePath(), QStringLiteral("2.1"));
    Ship({&kept, &fresh, &versioned});
    MakeFile(QStringLiteral("target/kept.ini"), "the site's own settings");

    std::map<QString, int> finished;
    // This handler stays attached for the second Run and would go on counting, so the count is
    // only meaningful when read between the two runs.
    m_install.OnStatus = [&](vkit::TCustomInstallFile& file, int filePercent, int) {
        if (filePercent == 100)
            ++finished[file.FileName()];
    };
    Run();
    EXPECT_EQ(Read(Target(QStringLiteral("kept.ini"))), "the site's own settings");
    EXPECT_EQ(Read(Target(QStringLiteral("fresh.ini"))), "shipped fresh");
    EXPECT_EQ(Read(Target(QStringLiteral("velmora"))), "program 2.1");
    EXPECT_EQ(finished[QStringLiteral("kept.ini")], 1); // kept: counted as done at once
    EXPECT_EQ(m_platform.RecordedFileVersion(Target(QStringLiteral("velmora"))), QStringLiteral("2.1"));
    // A target without a date becomes 0 here and fails the comparison, instead of reading an empty
    // optional.
    EXPECT_EQ(vkit::FileDateTime(Target(QStringLiteral("velmora"))).value_or(0), 45000.5);

    const QString files = m_uninstall + QStringLiteral("\\Files");
    // The record has three entries although only two files were written: kept.ini is listed too.
    // Entry names count from 1, and the list is sorted below because the order of recording is not
    // part of the check.
    EXPECT_EQ(Value(files, QStringLiteral("Entries")), QStringLiteral("3"));
    QStringList recorded;
    for (int n = 1; n <= 3; ++n)
        recorded.append(Value(files, QStringLiteral("File%1").arg(n)));
    recorded.sort();
    EXPECT_EQ(recorded, (QStringList{Target(QStringLiteral("fresh.ini")), Target(QStringLiteral("kept.ini")),
                                     Target(QStringLiteral("velmora"))}));

    // The same version again is kept; the site's change to it stays.
    MakeFile(QStringLiteral("target/velmora"), "patched on site");
    Run();
    EXPECT_EQ(Read(Target(QStringLiteral("velmora"))), "patched on site");
}

TEST_F(InstallFiles, ProgramsAreExecutableHelpIsRegisteredSharedFilesAreCounted)
{
    vos::MakeDirectory(Path(QStringLiteral("target")), 0755);
    auto& program = AddFile(m_install, QStringLiteral("velmora"), "#!/bin/sh\n");
    program.Executable = true;
    auto& data = AddFile(m_install, QStringLiteral("menus.dat"), "data");
    auto& help = AddFile(m_install, QStringLiteral("velmora.hlp"), "help");
    auto& shared = AddFile(m_install, QStringLiteral("common.so"), "shared");
    shared.UpdateDLLCounter = true;
    Ship({&program, &data, &help, &shared});
    Run();
    EXPECT_EQ(ModeOf(Target(QStringLiteral("velmora"))), 0755u);
    EXPECT_EQ(ModeOf(Target(QStringLiteral("menus.dat"))), 0644u);
    // The value is named after the file in upper case and holds its folder. Target of an empty
    // name ends in one extra character, which chopped(1) removes to give the bare folder.
    EXPECT_EQ(Value(QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\Help"), QStringLiteral("VELMORA.HLP")),
              Target(QString()).chopped(1));

    const QString path = Target(QStringLiteral("common.so"));
    // Each run adds one, even over a file already there: 1, then 2. Releasing answers false while
    // a count remains (2 to 1) and true at the last one (1 to 0), when the registry value itself
    // must vanish.
    EXPECT_EQ(vkit::SharedFileCount(path), 1);
    Run();
    EXPECT_EQ(vkit::SharedFileCount(path), 2);
    EXPECT_FALSE(vkit::ReleaseSharedFile(path));
    EXPECT_EQ(vkit::SharedFileCount(path), 1);
    EXPECT_TRUE(vkit::ReleaseSharedFile(path));
    EXPECT_EQ(vkit::SharedFileCount(path), 0);
    EXPECT_FALSE(m_platform.Registry().ValueExists(
        RegistryRoot::LocalMachine, QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs"),
        path));
}

TEST_F(InstallFiles, RefusalsNameTheFileAndTheCause)
{
    auto& control = AddFile(m_install, QStringLiteral("grid.ocx"), "ocx");
    Ship({&control});
    EXPECT_EQ(KitErrorOf([&] { Run(); }),
              QStringLiteral("ifgridocx asks to register itself (ActiveX), which this system does not have: clear "
                             "ActiveX for grid.ocx"));
    // The refusal leaves Run by an exception, so the test clears the run state and the Running
    // flag itself before it starts another run.
    m_install.ResetRun();
    m_install.Running = false;
    control.SetActiveX(false);
    control.SetFileType(TInstallFileType::iftNormal); // else its kind puts it in the system folder again
    control.SetDestDirType(nullptr);
    // A single space counts as blank. With the specifier also cleared above, the file has no
    // destination left and the run must refuse it.
    control.SetDestDir(QStringLiteral(" "));
    EXPECT_EQ(KitErrorOf([&] { Run(); }),
              QStringLiteral("Cannot compress,copy, or install the following file because it's destination directory "
                             "is blank. File is :ifgridocx"));
    m_install.Running = false;
    m_install.ResetRun();

    auto& skipped = AddFile(m_install, QStringLiteral("skipped.txt"), "s");
    control.Include = false;
    // EAbort drops this one file without failing the run: Run is called bare below, so an
    // exception that escaped it would fail the test. The file still reports 100 percent once,
    // while the excluded control adds nothing, giving a total of 1.
    skipped.OnBeforeInstall = [](vkit::TCustomInstallFile&) { throw vkit::EAbort(); };
    Ship({&skipped});
    int done = 0;
    m_install.OnStatus = [&](vkit::TCustomInstallFile&, int filePercent, int) { done += filePercent == 100; };
    Run();
    EXPECT_FALSE(QFileInfo::exists(Target(QStringLiteral("skipped.txt"))));
    EXPECT_EQ(done, 1);
}

TEST_F(InstallFiles, AProgramRunningFromTheDestinationIsReplacedUnharmed)
{
    MakeFile(QStringLiteral("target/velmora"), "old program image");
    auto& program = AddFile(m_install, QStringLiteral("velmora"), "new program image");
    Ship({&program});
    const QString target = Target(QStringLiteral("velmora"));
    // The child opens the old file before the install and reads it only after "go". Its descriptor
    // still yields the old text only if the new file takes over the name and the old one is not
    // rewritten in place.
    ForkedProcess running([&](ForkedProcess::Channel& channel) {
        const int fd = open(QFile::encodeName(target).constData(), O_RDONLY);
        channel.Send(fd >= 0 ? "running" : "cannot open");
        channel.Receive(); // the parent installs meanwhile
        char image[64] = {};
        const ssize_t got = pread(fd, image, sizeof image - 1, 0);
        channel.Send(got > 0 ? std::string(image, static_cast<size_t>(got)) : "unreadable");
        return 0;
    });
    // Waiting for this message guarantees that the child holds the file open before Run starts;
    // without that the rest proves nothing, hence ASSERT.
    ASSERT_EQ(running.Receive(), "running");
    Run();
    EXPECT_EQ(running.Ask("go"), "old program image");
    EXPECT_EQ(Read(target), "new program image");
}

TEST_F(InstallFiles, AFullDiskMidFileKeepsTheOldFileAndSaysSo)
{
    const QString target = MakeFile(QStringLiteral("target/menus.dat"), "the menus of last year");
    // 2 MiB against a limit of 512 KiB makes the write fail part way. The pattern starts 0, 138,
    // 25 (7919 % 251 is 138) and repeats every 251 bytes, so a block shifted by a power of two
    // would not compare equal. The product passes 32 bits near the end, so the index must be a
    // 64-bit type.
    QByteArray big(2 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 7919) % 251);
    auto& data = AddFile(m_install, QStringLiteral("menus.dat"), big);
    Ship({&data});
    const std::string reply = UnderFileSizeLimit(512 * 1024, [&] {
        Run();
        return std::string("installed");
    });
    EXPECT_EQ(reply, "thrown: The disk is full");
    EXPECT_EQ(Read(target), "the menus of last year");
    // The same install without the limit must now succeed and replace the old file, so the failure
    // leaves nothing that blocks a retry.
    Run();
    EXPECT_EQ(Read(target), big);
}

TEST_F(InstallFiles, CopyModeCopiesFromTheSources)
{
    auto& dir = m_script.Create<vkit::TInstallDirectory>(QStringLiteral("Docs"));
    dir.SetDestDir(QStringLiteral("docs"));
    auto& guide = AddFile(dir, QStringLiteral("guide.txt"), "the guide", 45100.0);
    auto& left = AddFile(dir, QStringLiteral("left.txt"), "left out");
    left.Include = false;
    // Starts at -1 so that a run that sends no status cannot pass for one that reports a figure.
    int percent = -1;
    dir.OnStatus = [&](vkit::TCustomInstallFile&, int, int total) { percent = total; };
    dir.PerformState(3);
    EXPECT_EQ(Read(Target(QStringLiteral("docs/guide.txt"))), "the guide");
    EXPECT_FALSE(QFileInfo::exists(Target(QStringLiteral("docs/left.txt"))));
    EXPECT_EQ(vkit::FileDateTime(Target(QStringLiteral("docs/guide.txt"))).value_or(0), 45100.0);
    EXPECT_EQ(percent, 100);
    EXPECT_EQ(guide.State(), vkit::TInstallFileState::ifsNone);
    EXPECT_EQ(dir.BusyState(), vkit::TFileContainer::Busy::Idle);

    // Only guide.txt loses its source, so one of the two files goes. left.txt stays although it is
    // excluded, because removal depends on the source and not on Include.
    QFile::remove(guide.SourcePath());
    dir.RemoveMissingFiles();
    EXPECT_EQ(dir.FileCount(), 1);
}

} // namespace

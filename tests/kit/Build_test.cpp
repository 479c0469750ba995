/*
 * Packs a small script into a distribution and reads the result back: the archives setup.1 and
 * files.1 and, when asked for, one setup file that joins the loader, both archives and a trailer.
 * The fixture lays out an install program, a loader and the presetup files; a test then adds files
 * to the script, calls BuildIt and inspects what lies under build. The last test goes further and
 * starts the built setup as a process, with a shell script in the place of the install program.
 */
#include "installers/kit/KitBuild.h"
#include "installers/kit/KitTrailer.h"
#include "tests/kit/ScriptFixture.h"

#include <QProcess>

namespace {

// Builds of a small script: an install program, a presetup file and two directories of files.
class Build : public ScriptFixture {
protected:
    Build()
    {
        m_program = MakeFile(QStringLiteral("dev/velmora-install"), "the install program");
        MakeFile(QStringLiteral("kit/velmora-setup-loader"), "LOADER");
        // The second entry is blank on purpose. The build has to skip it, which shows in setup.1
        // holding just the program and readme.
        m_install.SetPresetupFiles({MakeFile(QStringLiteral("dev/readme"), "read me"), QStringLiteral("  ")});
    }

    QString Built(const QString& name) const { return Path(QStringLiteral("build/") + name); }
    // Opens the archive afresh and lists its entries in stored order, cut down to the bare file
    // name, so that a comparison does not depend on the directories they were packed with.
    QStringList NamesIn(const QString& archive)
    {
        vkit::TCoblCompress reader;
        reader.SetCompressedFile(archive);
        QStringList names;
        for (int i = 0; i < reader.FileCount(); ++i) {
            vkit::TlzhFileStats stats;
            reader.GetFileStats(i, stats);
            names.append(QFileInfo(stats.FileName).fileName());
        }
        return names;
    }
    void BuildIt(bool selfExtracting = true)
    {
        vkit::BuildDistribution(m_install, m_program, Path(QStringLiteral("build")), selfExtracting,
                                Path(QStringLiteral("kit")));
    }

    QString m_program;
};

TEST_F(Build, BuildInfNamesTheDirectory)
{
    struct Case {
        QByteArray text; // none: no file
        QString result;
    } const cases[] = {
        {{},
         QStringLiteral("Need to have a BUILD.INF file in this directory with the first line specifying the "
                        "build directory")},
        {"\n", QStringLiteral("Must be 1 line in BUILD.INF. This line should specify the build directory")},
        {"/srv/build\nignored\n", QStringLiteral("/srv/build")},
    };
    // The cases share one dev directory and nothing deletes BUILD.INF between them, so the case
    // without a file has to come first.
    for (const Case& c : cases) {
        // A default-made QByteArray is null, while an empty file would be given as empty but not
        // null; so null can stand for "write no file".
        if (!c.text.isNull())
            MakeFile(QStringLiteral("dev/BUILD.INF"), c.text);
        QString read;
        const QString error = KitErrorOf([&] { read = vkit::ReadBuildInf(m_program); });
        EXPECT_EQ(error == QStringLiteral("no error") ? read : error, c.result);
    }
}

TEST_F(Build, TheDistributionFilesAndTheSelfExtractor)
{
    auto& dir = m_script.Create<vkit::TInstallDirectory>(QStringLiteral("Programs"));
    auto& velmora = AddFile(dir, QStringLiteral("velmora"), "#!/bin/sh\n");
    auto& extra = AddFile(dir, QStringLiteral("extra"), "an optional file");
    // Include is off for this file, yet files.1 must still carry it, and the build must leave the
    // flag as it found it.
    extra.Include = false;
    auto& sub = m_script.Create<vkit::TInstallDirectory>(QStringLiteral("Play"));
    sub.SetContainer(&dir);
    AddFile(sub, QStringLiteral("CLIENTS.DB"), "the clients");
    BuildIt();

    EXPECT_EQ(NamesIn(Built(QStringLiteral("setup.1"))),
              (QStringList{QStringLiteral("velmora-install"), QStringLiteral("readme")}));
    QStringList shipped = NamesIn(Built(QStringLiteral("files.1")));
    // The order in files.1 is not part of the check, unlike that of setup.1, where the install
    // program has to come first.
    shipped.sort();
    EXPECT_EQ(shipped, (QStringList{QStringLiteral("CLIENTS.DB"), QStringLiteral("extra"), QStringLiteral("velmora")}));
    EXPECT_FALSE(extra.Include);
    EXPECT_EQ(velmora.AddToArchive, vkit::TlzhCommand::lzcOverwrite);
    // The install's own archive path names ship/files.1, not the build/files.1 that was just
    // written.
    EXPECT_EQ(m_install.GetArchivePath(), Path(QStringLiteral("ship/files.1")));

    const QByteArray setup = Read(Built(QStringLiteral("setup")));
    const auto trailer = vkit::ReadSelfExtractTrailer(Built(QStringLiteral("setup")));
    ASSERT_TRUE(trailer);
    EXPECT_TRUE(setup.startsWith("LOADER"));
    // The loader text LOADER is 6 bytes long and starts at offset 0, so setup.1 begins at 6. The
    // Last fields name the last byte itself, hence the + 1 in the lengths below.
    EXPECT_EQ(trailer->SetupStart, 6);
    EXPECT_EQ(setup.mid(trailer->SetupStart, trailer->SetupLast - trailer->SetupStart + 1),
              Read(Built(QStringLiteral("setup.1"))));
    EXPECT_EQ(setup.mid(trailer->FilesStart, trailer->FilesLast - trailer->FilesStart + 1),
              Read(Built(QStringLiteral("files.1"))));
    // The trailer closes the file: it follows files.1 directly and nothing comes after it.
    EXPECT_EQ(trailer->FilesLast + 1 + vkit::TSelfExtractTrailer::kSize, setup.size());
}

TEST_F(Build, EdgesOfTheBuild)
{
    // Nothing to ship: the trailer names no files.1.
    BuildIt();
    const auto trailer = vkit::ReadSelfExtractTrailer(Built(QStringLiteral("setup")));
    ASSERT_TRUE(trailer);
    // Offset 0 always belongs to the loader, so a zero here cannot be mistaken for a real archive
    // position.
    EXPECT_EQ(trailer->FilesStart, 0);
    EXPECT_EQ(trailer->FilesLast, 0);

    // A stand-alone setup needs the loader: refused before anything is written.
    m_install.SetUseLoadingProgram(false);
    // The build above already made this directory; without removing it the check that nothing was
    // written would mean nothing.
    QDir(Path(QStringLiteral("build"))).removeRecursively();
    EXPECT_EQ(KitErrorOf([&] { BuildIt(); }),
              QStringLiteral("Cannot build a stand alone executable if the UseLoadingProgram property of the TInstall "
                             "is set to False"));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("build"))));
    BuildIt(false);
    EXPECT_EQ(Read(Built(QStringLiteral("velmora-install"))), QByteArray("the install program"));

    // Turned on again so that the build gets past the refusal above and fails on the loader file
    // that is removed next.
    m_install.SetUseLoadingProgram(true);
    QFile::remove(Path(QStringLiteral("kit/velmora-setup-loader")));
    EXPECT_EQ(
        KitErrorOf([&] { BuildIt(); }),
        QStringLiteral("The loader program %1 was not found").arg(Path(QStringLiteral("kit/velmora-setup-loader"))));
}

// The real loader over a stand-in install program that notes how it was started and what lies
// beside it.
TEST_F(Build, TheSelfExtractingSetupRunsTheInstallAndLeavesNothingUnpacked)
{
    const QString note = Path(QStringLiteral("note"));
    // The script writes its arguments as the first line of the note, then the listing of its own
    // directory, and exits with 3, a code that a setup merely succeeding or failing by itself
    // would hardly give.
    m_program = MakeFile(QStringLiteral("dev/velmora-install"), "#!/bin/sh\necho \"$@\" > '" + QFile::encodeName(note) +
                                                                    "'\nls \"$(dirname \"$0\")\" >> '" +
                                                                    QFile::encodeName(note) + "'\nexit 3\n");
    QDir().mkpath(Path(QStringLiteral("loader")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SETUP_LOADER), Path(QStringLiteral("loader/velmora-setup-loader"))));
    vkit::BuildDistribution(m_install, m_program, Path(QStringLiteral("build")), true, Path(QStringLiteral("loader")));

    const QString temp = Path(QStringLiteral("tmp"));
    QDir().mkpath(temp);
    QProcess setup;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The loader unpacks under TMPDIR, so an empty directory of the test's own makes leftovers
    // visible at the end.
    environment.insert(QStringLiteral("TMPDIR"), temp);
    environment.insert(QStringLiteral("HOME"), Path(QStringLiteral("home")));
    setup.setProcessEnvironment(environment);
    setup.start(Built(QStringLiteral("setup")), {QStringLiteral("-u/srv/answers")});
    ASSERT_TRUE(setup.waitForFinished(60000));
    EXPECT_EQ(setup.exitCode(), 3) << setup.readAllStandardError().toStdString();
    const QList<QByteArray> lines = Read(note).split('\n');
    ASSERT_GE(lines.size(), 3);
    // The loader puts its own two switches first, the directory of the setup and its file name,
    // and passes the caller's arguments on behind them.
    EXPECT_EQ(lines[0], "-s" + QFile::encodeName(Path(QStringLiteral("build"))) + " -esetup -u/srv/answers");
    EXPECT_EQ(lines[1], "readme");
    EXPECT_EQ(lines[2], "velmora-install");
    EXPECT_TRUE(QDir(temp).isEmpty())
        << QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u' ').toStdString();
}

} // namespace

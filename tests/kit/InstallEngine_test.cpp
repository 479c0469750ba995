/*
 * Drives the install engine through whole runs: command line, passes, failures, reboot and resume,
 * self-extracting setups, response files and the Linux folders. The usual order is to set
 * Arguments, call Loaded, which reads them, and then Run, which does the work and reports its end
 * through the shell. RecordingShell takes down messages, exit codes, started programs and reboots,
 * while the fixture's log gathers the engine's calls and the probes as they are processed. Since
 * both are in the order of events, a test can compare a whole run with one list. The run records
 * are read straight from the platform's registry store.
 */
#include "installers/kit/KitLinux.h"
#include "installers/kit/KitTrailer.h"
#include "tests/kit/ScriptFixture.h"

#include <QCryptographicHash>

namespace {

using vkit::TInstall;
using vos::RegistryRoot;

// What the engine asked of the program around it.
struct RecordingShell final : vkit::TInstallShell {
    QStringList messages;
    // A list and not a single value, so that a run which ends twice, or not at all, is noticed.
    QList<int> ends;
    QStringList started;
    int reboots = 0;
    void ShowMessage(const QString& message) override { messages.append(message); }
    void RequestEnd(int exitCode) override { ends.append(exitCode); }
    // Counts the request and reports success, so the engine goes on as if the machine were about
    // to restart.
    bool RebootMachine() override { return ++reboots, true; }
    void StartProgram(const QString& path) override { started.append(path); }
};

// An object of a given order code that notes when it is processed, and can fail or leave business
// for after a reboot.
class Probe : public vkit::TInstallObject {
public:
    // The log is held by reference and must outlive the probe; here it belongs to the fixture.
    Probe(vkit::TScript& owner, int code, QStringList& log) : TInstallObject(owner), m_code(code), m_log(log) {}
    QString ClassName() const override { return QStringLiteral("TProbe"); }
    int OrderCode() const override { return m_code; }
    void Execute() override
    {
        // Noted before Raise is called, so that a probe that fails still shows its place in the
        // log.
        m_log.append(Name());
        if (Raise)
            Raise();
        if (Pending) {
            // The entry is kept as name and kind. Kind 0 is an object of the script, found again
            // by its name after the reboot; the test further down uses kind 1 for a batch file.
            vkit::CurrentInstall()->AddUnfinished(Name(), 0);
            vkit::CurrentInstall()->Reboot = true;
        }
    }
    void FinishAfterReboot() override { m_log.append(Name() + QStringLiteral(" finished")); }
    std::function<void()> Raise;
    bool Pending = false;

private:
    int m_code;
    QStringList& m_log;
};

// Gives the engine a recording shell, a setup program with a fixed date and content, and the
// folder ship as its source. A run record is matched by the program's date, size and digest, so
// these are chosen here and not left to chance.
class InstallEngine : public ScriptFixture {
protected:
    InstallEngine()
    {
        m_install.Shell = &m_shell;
        m_install.ProgramPath = MakeFile(QStringLiteral("ship/setup"), "the setup program", 45100.25);
        m_install.Arguments = {QStringLiteral("-s") + Path(QStringLiteral("ship"))};
        auto& grab = m_script.Create<vkit::TGrabCall>(QStringLiteral("Grab"));
        // Logs each call as its number, followed by the text when the call carries a message:
        // "-974 Installing INI files..." but plain "-973".
        grab.OnCall = [this](vkit::TInstallContainer*, int call, vkit::TKitObject* po) {
            auto* message = dynamic_cast<vkit::TMessageParameter*>(po);
            m_log.append(message ? QStringLiteral("%1 %2").arg(call).arg(message->Text) : QString::number(call));
        };
        m_install.OnAfterInstallObjects = [this](vkit::TInstallContainer&, bool aborted) {
            m_log.append(aborted ? QStringLiteral("objects aborted") : QStringLiteral("objects done"));
        };
    }

    Probe& AddProbe(const QString& name, int code) { return m_script.Create<Probe>(name, code, m_log); }

    vos::RegistryStore& Store() { return m_platform.Registry(); }
    QStringList InstallRecords() { return Store().SubKeys(RegistryRoot::LocalMachine, kInstallKey); }
    // The log from the first line that starts with from.
    QStringList LogFrom(const QString& from) const
    {
        // With no matching line the search stops at the end and the result is an empty list, so a
        // comparison fails instead of reading past the log.
        const auto at =
            std::find_if(m_log.begin(), m_log.end(), [&](const QString& line) { return line.startsWith(from); });
        return QStringList(at, m_log.end());
    }

    const QString kInstallKey = QStringLiteral("\\SOFTWARE\\Cobbleway\\Install");
    RecordingShell m_shell;
    QStringList m_log;
};

TEST_F(InstallEngine, TheCommandLine)
{
    // A switch may start with - or *. The build directory is needed by -d, where a value of blanks
    // counts as none, and -p takes full paths only.
    struct Case {
        QStringList arguments;
        QString error; // empty: accepted
    } const cases[] = {
        {{QStringLiteral("*TODISK"), QStringLiteral("-s/from/here")}, {}},
        {{QStringLiteral("-x")},
         QStringLiteral("Invalid parameter <-x>. Valid command line parameters are: -b "
                        "(Build), -d (Debug), -f (Transfer to floppies), -e (Called by "
                        "self-extractor), -r (After reboot)")},
        {{QStringLiteral("-")}, QStringLiteral("Invalid parameter <->.")},
        {{QStringLiteral("s/from/here")}, QStringLiteral("Invalid parameter <s/from/here>.")},
        {{QStringLiteral("-d")}, QStringLiteral("You forgot to pass in the build directory.")},
        {{QStringLiteral("-d"), QStringLiteral("-s  ")}, QStringLiteral("You forgot to pass in the build directory.")},
        {{QStringLiteral("-f")}, QStringLiteral("The -f switch is not available: there are no floppy disks")},
        {{QStringLiteral("-u")}, QStringLiteral("The -u switch needs the path of a response file")},
        {{QStringLiteral("-p")}, QStringLiteral("The -p switch needs the full path of the folder")},
        {{QStringLiteral("-pvelmora")}, QStringLiteral("The -p switch needs the full path of the folder")},
        {{QStringLiteral("-p/srv/stage/opt/velmora/")}, {}},
    };
    for (const Case& c : cases) {
        m_install.Arguments = c.arguments;
        // The arguments are read in Loaded, so a bad switch is refused there, before any run. The
        // expected texts are compared as beginnings because some are cut short in the table.
        const QString error = KitErrorOf([&] { m_install.Loaded(); });
        if (c.error.isEmpty())
            EXPECT_EQ(error, QStringLiteral("no error")) << c.arguments.join(u' ').toStdString();
        else
            EXPECT_TRUE(error.startsWith(c.error)) << error.toStdString();
    }
    // Left over from the last case, so that case has to stay last. The trailing slash is gone:
    // /srv/stage/opt/velmora/ becomes /srv/stage/opt/velmora.
    EXPECT_EQ(m_install.MainDirectory, QStringLiteral("/srv/stage/opt/velmora")) << "a page run's prefix";
    EXPECT_EQ(vkit::ResponseOfArguments({QStringLiteral("-p/srv/stage/opt/velmora/")}).Prefix,
              QStringLiteral("/srv/stage/opt/velmora"));
    // The later source wins, either letter case is taken, and the closing slash of /second/ is
    // dropped.
    m_install.Arguments = {QStringLiteral("-s/first"), QStringLiteral("*S/second/"), QStringLiteral("-C")};
    m_install.Loaded();
    EXPECT_EQ(m_install.SourceDirectory, QStringLiteral("/second"));
    EXPECT_TRUE(m_install.Has(TInstall::Switch::Cleanup));
    EXPECT_FALSE(m_install.Has(TInstall::Switch::Debug));
    // Each Loaded starts over: the cleanup switch is forgotten, and without -s the source is ship,
    // the folder that holds ProgramPath.
    m_install.Arguments = {};
    m_install.Loaded();
    EXPECT_EQ(m_install.SourceDirectory, Path(QStringLiteral("ship")));
    EXPECT_FALSE(m_install.Has(TInstall::Switch::Cleanup));
}

TEST_F(InstallEngine, OneInstallAProgramAndTheStartingInstallType)
{
    vkit::TScript other;
    // The second install is refused even in another script, and the refusal must not disturb which
    // install is the current one.
    EXPECT_EQ(KitErrorOf([&] { other.Create<TInstall>(QStringLiteral("Second")); }),
              QStringLiteral("The TInstall component does not currently support the use of 2 TInstall components in "
                             "the same project"));
    EXPECT_EQ(vkit::CurrentInstall(), &m_install);

    auto& dir = m_script.Create<vkit::TInstallDirectory>(QStringLiteral("Programs"));
    struct Case {
        vkit::TInstallTypeSet types;
        // The starting type prefers itDefault to itCompact and itCompact to itFull, as far as the
        // set offers them. An empty set is turned into one that holds itFull.
        vkit::TInstallType start;
    } const cases[] = {
        {{vkit::TInstallType::itCompact, vkit::TInstallType::itFull}, vkit::TInstallType::itCompact},
        {{vkit::TInstallType::itDefault, vkit::TInstallType::itCompact}, vkit::TInstallType::itDefault},
        {{}, vkit::TInstallType::itFull},
    };
    for (const Case& c : cases) {
        m_install.SetInstallTypes(c.types);
        m_install.Loaded();
        EXPECT_EQ(dir.CurrentInstallType(), c.start);
    }
    EXPECT_EQ(m_install.InstallTypes(), vkit::TInstallTypeSet{vkit::TInstallType::itFull});
}

TEST_F(InstallEngine, ARunSendsItsCallsAndPassesInOrderAndEndsClean)
{
    // Made out of pass order: each pass takes its objects in creation order.
    AddProbe(QStringLiteral("Registry"), 8500);
    AddProbe(QStringLiteral("Link1"), 8000);
    AddProbe(QStringLiteral("Alias"), 3000);
    AddProbe(QStringLiteral("Ini"), 4000);
    AddProbe(QStringLiteral("Link2"), 8000);
    AddProbe(QStringLiteral("Group"), 7000);
    AddProbe(QStringLiteral("Last"), 8700);
    auto& dir = m_script.Create<vkit::TInstallDirectory>(QStringLiteral("Programs"));
    auto& program = AddFile(dir, QStringLiteral("velmora"), "#!/bin/sh\n");
    program.RunAfterInstall = true;
    auto& notes = AddFile(dir, QStringLiteral("notes.txt"), "notes");
    notes.RunAfterInstall = true;
    Ship({&program, &notes});
    // Both files ask to be started after the install. The handler lets the program through and
    // turns the notes down, which is why one path shows up in started.
    m_install.OnBeforeRunFile = [&](TInstall&, vkit::TCustomInstallFile& file, bool& defaultAction) {
        defaultAction = &file == &program;
    };
    m_install.Loaded();
    m_install.Activate();
    m_install.Activate(); // later activations do nothing

    EXPECT_EQ(m_log.mid(0, 5), (QStringList{QStringLiteral("-984"), QStringLiteral("-974 Reading file information..."),
                                            QStringLiteral("-973"), QStringLiteral("-983"), QStringLiteral("-980")}));
    // The passes do not follow the size of their codes: 3000, 7000, 8000, then 4000, 8500 and
    // 8700. Link1 and Link2 share a code and so one pass, in the order they were made. Passes with
    // a text open with -974 and close with -973; 8700 has neither, so Last stands alone.
    EXPECT_EQ(LogFrom(QStringLiteral("-974 Installing")),
              (QStringList{QStringLiteral("-974 Installing Borland Database Engine aliases..."),
                           QStringLiteral("Alias"),
                           QStringLiteral("-973"),
                           QStringLiteral("-974 Installing shell links..."),
                           QStringLiteral("Group"),
                           QStringLiteral("-973"),
                           QStringLiteral("-974 Installing shell links..."),
                           QStringLiteral("Link1"),
                           QStringLiteral("Link2"),
                           QStringLiteral("-973"),
                           QStringLiteral("-974 Installing INI files..."),
                           QStringLiteral("Ini"),
                           QStringLiteral("-973"),
                           QStringLiteral("-974 Installing registry keys..."),
                           QStringLiteral("Registry"),
                           QStringLiteral("-973"),
                           QStringLiteral("Last"),
                           QStringLiteral("objects done"),
                           QStringLiteral("-995"),
                           QStringLiteral("-979")}));
    EXPECT_EQ(Read(Target(QStringLiteral("velmora"))), QByteArray("#!/bin/sh\n"));
    // One end with code 0, although Activate was called twice.
    EXPECT_EQ(m_shell.ends, QList<int>{0});
    EXPECT_EQ(m_shell.started, QStringList{Target(QStringLiteral("velmora"))});
    EXPECT_TRUE(m_shell.messages.isEmpty());
    EXPECT_FALSE(m_install.Running);
    // A clean end removes the run record and, as it was the last one, the key above it.
    EXPECT_FALSE(Store().KeyExists(RegistryRoot::LocalMachine, kInstallKey));
}

TEST_F(InstallEngine, RunRecordsMatchDateSizeAndDigest)
{
    m_install.Loaded();
    // With true a record is made when none matches; with false the call just looks and returns an
    // empty string if there is none.
    const QString first = m_install.FindRunRecord(true);
    EXPECT_EQ(first, kInstallKey + QStringLiteral("\\Install0"));
    // The text "the setup program" is 17 bytes long, and the size is stored as text.
    EXPECT_EQ(Store().ReadString(RegistryRoot::LocalMachine, first, QStringLiteral("Size"), {}), QStringLiteral("17"));
    EXPECT_EQ(Store().ReadString(RegistryRoot::LocalMachine, first, QStringLiteral("SHA256"), {}),
              QString::fromLatin1(QCryptographicHash::hash("the setup program", QCryptographicHash::Sha256).toHex()));

    // Copied elsewhere with its date: the same record, its path rewritten.
    m_install.ProgramPath = MakeFile(QStringLiteral("copy/setup"), "the setup program", 45100.25);
    EXPECT_EQ(m_install.FindRunRecord(false), first);
    EXPECT_EQ(Store().ReadString(RegistryRoot::LocalMachine, first, QStringLiteral("Path"), {}), m_install.ProgramPath);

    // Same date and size, other bytes: another program.
    m_install.ProgramPath = MakeFile(QStringLiteral("other/setup"), "the setup PROGRAM", 45100.25);
    // The capitals keep the length at 17 and the date is equal too, so the digest alone tells the
    // programs apart.
    EXPECT_EQ(m_install.FindRunRecord(false), QString());
    EXPECT_EQ(m_install.FindRunRecord(true), kInstallKey + QStringLiteral("\\Install1"));
    // A program that cannot be read has none.
    m_install.ProgramPath = Path(QStringLiteral("missing/setup"));
    // Even when asked to make a record it returns nothing, since there is no content to take a
    // size or digest from, and the two earlier records stay the only ones.
    EXPECT_EQ(m_install.FindRunRecord(true), QString());
    EXPECT_EQ(InstallRecords().size(), 2);
    // Unfinished business belongs to the run record. With no record to be had this ends in an
    // error, not in silence.
    EXPECT_EQ(KitErrorOf([&] { m_install.Loaded(), m_install.ClearUnfinished(); }),
              QStringLiteral("The TInstall could not either write or read unfinished business from the registry"));
}

TEST_F(InstallEngine, APendingItemWaitsForTheRebootAndTheResumeFinishesIt)
{
    vkit::TTranslator translator;
    translator.SetTranslateIntoLanguage(vkit::TCoblLanguage::German);
    AddProbe(QStringLiteral("Engine"), 8700).Pending = true;
    const QString batch = MakeFile(QStringLiteral("temp/moves.sh"), "mv a b\n");
    // Adds a second kind of pending entry beside the probe's own, so that the resume has both an
    // object and a file to deal with.
    m_install.OnAfterInitialized = [&](TInstall& install) { install.AddUnfinished(batch, 1); };
    // An extra switch, there to show that it is carried over into the command for the next start.
    m_install.Arguments.append(QStringLiteral("-c"));
    m_install.Loaded();
    m_install.Run();
    EXPECT_TRUE(m_shell.messages.isEmpty()) << m_shell.messages.join(u'\n').toStdString();

    const QString record = kInstallKey + QStringLiteral("\\Install0");
    const QString runOnce = QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce");
    // The command is the quoted program, then -r to mark the resume, then the first start's
    // arguments. The source switch is quoted as a whole, so a path with spaces would stay one
    // argument.
    EXPECT_EQ(Store().ReadString(RegistryRoot::LocalMachine, runOnce, QStringLiteral("CobblewayUnfinished"), {}),
              u'"' + m_install.ProgramPath + QStringLiteral("\" -r \"-s") + Path(QStringLiteral("ship")) +
                  QStringLiteral("\" -c"));
    // The language goes into the record because the next start is a new process that knows nothing
    // of the choice made in this one.
    EXPECT_EQ(Store().ReadInteger(RegistryRoot::LocalMachine, record, QStringLiteral("Language"), -1),
              static_cast<int>(vkit::TCoblLanguage::German));
    QStringList unfinished = m_install.ReadUnfinished();
    // The entries read as name;kind. They are sorted because their order in the store is not what
    // is tested.
    unfinished.sort();
    EXPECT_EQ(unfinished, (QStringList{batch + QStringLiteral(";1"), QStringLiteral("Engine;0")}));
    EXPECT_TRUE(m_log.contains(QStringLiteral("-987")));
    // With work still waiting the run must not send -979, which ends a finished install. It comes
    // after the resume below.
    EXPECT_FALSE(m_log.contains(QStringLiteral("-979")));
    EXPECT_EQ(m_shell.reboots, 1);
    EXPECT_EQ(m_shell.ends, QList<int>{0});

    // The next start, after the reboot.
    m_log.clear();
    // Set to another language first, otherwise the German found afterwards could simply be left
    // from the first run.
    translator.SetTranslateIntoLanguage(vkit::TCoblLanguage::English);
    m_install.Arguments = {QStringLiteral("-r"), QStringLiteral("-s") + Path(QStringLiteral("ship"))};
    // With -r, Loaded alone does the whole resume: it restores the language, finishes the pending
    // object, clears away the batch file and the registry keys, and ends the program. Run is not
    // called.
    m_install.Loaded();
    EXPECT_EQ(translator.TranslateIntoLanguage(), vkit::TCoblLanguage::German);
    EXPECT_EQ(m_log, (QStringList{QStringLiteral("Engine finished"), QStringLiteral("-995"), QStringLiteral("-979")}));
    EXPECT_FALSE(QFile::exists(batch));
    EXPECT_FALSE(Store().KeyExists(RegistryRoot::LocalMachine, kInstallKey));
    EXPECT_FALSE(Store().KeyExists(RegistryRoot::LocalMachine, QStringLiteral("\\Software\\Cobbleway")));
    // The first 0 is from the run that asked for the reboot, the second from the resume.
    EXPECT_EQ(m_shell.ends, (QList<int>{0, 0}));
}

TEST_F(InstallEngine, ACancelledRebootEndsWithoutTheGoodInstallAndKeepsTheRecord)
{
    // The handler's answer decides: no reboot is asked of the shell, yet the program still ends
    // with 0. The record stays, as the install is not complete until the machine has restarted.
    m_install.OnBeforeReboot = [](TInstall&, bool& proceed) { proceed = false; };
    m_install.Reboot = true;
    m_install.Loaded();
    m_install.Run();
    EXPECT_EQ(m_shell.reboots, 0);
    EXPECT_FALSE(m_log.contains(QStringLiteral("-979")));
    EXPECT_EQ(InstallRecords(), QStringList{QStringLiteral("Install0")});
    EXPECT_EQ(m_shell.ends, QList<int>{0});
}

TEST_F(InstallEngine, TheExceptionHandlerEndsAFailedRun)
{
    struct Case {
        std::function<void()> raise;
        QStringList messages;
        // A user's abort shows no message and drops the record; a real error shows its text and
        // keeps it. Both end the program with code 1.
        bool recordKept;
    } const cases[] = {
        {[] { throw vkit::EAIUserAbort(); }, {}, false},
        {[] { throw vkit::IEInstall(QStringLiteral("The disk is on fire")); },
         {QStringLiteral("The disk is on fire")},
         true},
    };
    for (const Case& c : cases) {
        m_log.clear();
        // Clears what was recorded while the object stays at the same address, so the engine's
        // Shell pointer remains good.
        m_shell = {};
        // A script of its own for each case: the failing probe disappears with it and cannot fail
        // the next run as well.
        vkit::TScript script;
        auto& probe = script.Create<Probe>(QStringLiteral("Failing"), 4000, m_log);
        probe.Raise = c.raise;
        m_install.Loaded();
        m_install.Run();
        EXPECT_EQ(m_shell.messages, c.messages);
        EXPECT_EQ(m_shell.ends, QList<int>{1});
        // Even after a failure the open pass is closed with -973 and the handler for the end of
        // the objects is called, before the two calls that mark the failed end.
        EXPECT_EQ(LogFrom(QStringLiteral("Failing")),
                  (QStringList{QStringLiteral("Failing"), QStringLiteral("-973"), QStringLiteral("objects done"),
                               QStringLiteral("-994"), QStringLiteral("-978")}));
        EXPECT_EQ(InstallRecords().size(), c.recordKept ? 1 : 0);
        EXPECT_TRUE(m_install.Aborted());
        EXPECT_FALSE(m_install.Running);
        if (c.recordKept)
            m_install.RemoveRunRecord();
    }

    // Outside a run an error is only shown; a run without its source folder fails at once.
    m_shell = {};
    m_install.HandleException(vkit::IEInstall(QStringLiteral("Not now")));
    EXPECT_EQ(m_shell.messages, QStringList{QStringLiteral("Not now")});
    EXPECT_TRUE(m_shell.ends.isEmpty());
    m_install.Arguments = {};
    m_install.Loaded();
    m_install.Run();
    // The shell was not cleared after "Not now", so the run's own message is the second one.
    ASSERT_EQ(m_shell.messages.size(), 2);
    EXPECT_TRUE(m_shell.messages[1].startsWith(QStringLiteral("The path of the loading program was not passed")));
}

TEST_F(InstallEngine, ASelfExtractingSetupInstallsFromItsAppendedArchive)
{
    auto& dir = m_script.Create<vkit::TInstallDirectory>(QStringLiteral("Programs"));
    auto& file = AddFile(dir, QStringLiteral("guide.txt"), "read me first");
    Ship({&file});
    // The setup file is loader, setup.1, files.1 and trailer in one row. The loader is 22 bytes,
    // so SetupStart is 22; setup.1 has 13 bytes, so SetupLast is 22 + 13 - 1 = 34 and FilesStart
    // is 35.
    const QByteArray loader = "a loader of some bytes";
    const QByteArray setup1 = "setup.1 bytes";
    const QByteArray files1 = Read(Path(QStringLiteral("ship/files.1")));
    vkit::TSelfExtractTrailer trailer;
    trailer.SetupStart = static_cast<qint32>(loader.size());
    trailer.SetupLast = trailer.SetupStart + static_cast<qint32>(setup1.size()) - 1;
    trailer.FilesStart = trailer.SetupLast + 1;
    trailer.FilesLast = trailer.FilesStart + static_cast<qint32>(files1.size()) - 1;
    MakeFile(QStringLiteral("dist/setup"), loader + setup1 + files1 + vkit::EncodeSelfExtractTrailer(trailer));
    MakeFile(QStringLiteral("dist/short"), "tiny");
    // With the loose archive gone, the guide can come from the appended copy alone.
    QFile::remove(Path(QStringLiteral("ship/files.1")));

    // The -e switch gives a file name within the -s folder. This first one is four bytes long and
    // holds no trailer, so the run stops with a message that names the file.
    m_install.Arguments = {QStringLiteral("-s") + Path(QStringLiteral("dist")), QStringLiteral("-eshort")};
    m_install.Loaded();
    m_install.Run();
    ASSERT_EQ(m_shell.messages.size(), 1);
    EXPECT_EQ(m_shell.messages[0], QStringLiteral("Could not read the extraction info from the archive file %1 when "
                                                  "trying to find the correct offset into the self extracting file")
                                       .arg(Path(QStringLiteral("dist/short"))));

    m_shell = {};
    // The failed run kept its record; it is removed so that the second run starts as a first one.
    m_install.RemoveRunRecord();
    m_install.Arguments = {QStringLiteral("-s") + Path(QStringLiteral("dist")), QStringLiteral("-esetup")};
    m_install.Loaded();
    m_install.Run();
    EXPECT_TRUE(m_shell.messages.isEmpty()) << m_shell.messages.join(u'\n').toStdString();
    EXPECT_EQ(Read(Target(QStringLiteral("guide.txt"))), QByteArray("read me first"));
    // Installing reads the archive in place and must leave the setup file's trailer as it was.
    EXPECT_EQ(vkit::ReadSelfExtractTrailer(Path(QStringLiteral("dist/setup")))->FilesLast, trailer.FilesLast);
}

TEST_F(InstallEngine, AResponseFileRunsUnattended)
{
    struct Case {
        // The good text mixes what the reader has to accept: a comment, a blank line, blanks
        // around the equals sign and a setting name in lower case.
        QByteArray text;
        QString error; // empty: read
    } const cases[] = {
        {"# answers\nPrefix = /srv/velmora\ndatabasefolder=/srv/data\nGroup=caterers\n\nCountry=DE\n", {}},
        {"Prefix=/srv\nColour=blue\n", QStringLiteral("The response file %1 names an unknown setting Colour")},
        {"Prefix /srv\n", QStringLiteral("Line 1 of the response file %1 has no \"=\": Prefix /srv")},
        {"DatabaseFolder=data\n",
         QStringLiteral("The DatabaseFolder of the response file %1 must be an absolute path")},
    };
    const QString file = Path(QStringLiteral("answers"));
    for (const Case& c : cases) {
        MakeFile(QStringLiteral("answers"), c.text);
        m_install.Arguments = {QStringLiteral("-u") + file};
        const QString error = KitErrorOf([&] { m_install.Loaded(); });
        if (c.error.isEmpty())
            EXPECT_EQ(error, QStringLiteral("no error"));
        else
            EXPECT_TRUE(error.startsWith(c.error.arg(file))) << error.toStdString();
    }
    // The loop left the text of its last, refused case in the file, so the good one is written
    // again. Arguments still point to it.
    MakeFile(QStringLiteral("answers"), cases[0].text);
    m_install.Loaded();
    EXPECT_TRUE(m_install.Unattended());
    EXPECT_EQ(m_install.Response().DatabaseFolder, QStringLiteral("/srv/data"));
    EXPECT_EQ(m_install.Response().Group, QStringLiteral("caterers"));
    EXPECT_EQ(m_install.Response().Country, QStringLiteral("DE"));
    // The Prefix of the answers becomes the destination of the install, with no page shown to ask
    // for it.
    EXPECT_EQ(m_install.GetDestPath(), QStringLiteral("/srv/velmora"));
    m_install.Arguments = {QStringLiteral("-u") + Path(QStringLiteral("nowhere"))};
    EXPECT_TRUE(KitErrorOf([&] {
                    m_install.Loaded();
                }).startsWith(QStringLiteral("Cannot read the response file %1").arg(Path(QStringLiteral("nowhere")))));
}

// The Linux adapter over a temporary HOME: where each well-known folder lands.
TEST_F(InstallEngine, TheLinuxFoldersPerUserAndMachineWide)
{
    ScopedEnv home("HOME", QFile::encodeName(Path(QStringLiteral("home"))).toStdString());
    ScopedEnv data("XDG_DATA_HOME", QFile::encodeName(Path(QStringLiteral("home/data"))).toStdString());
    // The desktop folder can be renamed by the user, so it is read from this file, with $HOME
    // replaced: "$HOME/Desk" gives home/Desk.
    MakeFile(QStringLiteral("config/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"$HOME/Desk\"\n");
    const vkit::InstallLocations user = vkit::InstallLocations::PerUser();
    // Puts the machine-wide tree under a folder of the test, so /opt becomes root/opt and nothing
    // outside is touched.
    const vkit::InstallLocations machine = vkit::InstallLocations::MachineWideAt(Path(QStringLiteral("root")));
    EXPECT_FALSE(user.MachineWide);
    EXPECT_EQ(machine.DatabaseRoot, Path(QStringLiteral("root/var/lib/velmora")));
    using F = vkit::KitPlatform::KnownFolder;
    struct Case {
        // A reference, so both location objects have to live as long as the table; they are made
        // ahead of it for that reason.
        const vkit::InstallLocations& at;
        F folder;
        QString expected;
    } const cases[] = {
        {user, F::Programs, Path(QStringLiteral("home/data/applications"))},
        {user, F::ProgramFiles, Path(QStringLiteral("home/.local/opt"))},
        {user, F::Startup, Path(QStringLiteral("config/autostart"))},
        {user, F::Desktop, Path(QStringLiteral("home/Desk"))},
        {machine, F::StartMenu, Path(QStringLiteral("root/usr/local/share/applications"))},
        {machine, F::ProgramFiles, Path(QStringLiteral("root/opt"))},
        {machine, F::EngineLibraries, Path(QStringLiteral("target/lib"))},
    };
    for (const Case& c : cases) {
        vkit::LinuxPlatform platform(c.at);
        // Compared as std::string so that a failure prints readable paths.
        EXPECT_EQ(platform.FixedFolder(c.folder).toStdString(), c.expected.toStdString());
    }
    vkit::LinuxPlatform platform(machine);
    // From here on the free functions below answer through this platform, which is what the next
    // two checks rely on.
    vkit::SetPlatform(&platform);
    EXPECT_EQ(vkit::FindStandardSpecifier<vkit::TpsSystem>().GetPath(nullptr), Path(QStringLiteral("target/lib")));
    EXPECT_EQ(vkit::ProgramsFolder(), Path(QStringLiteral("root/usr/local/share/applications")));
    platform.Registry().WriteString(RegistryRoot::LocalMachine, QStringLiteral("Software\\Velmora"),
                                    QStringLiteral("Seen"), QStringLiteral("yes"));
    // The value must be on disk right after the write, while the platform object is still alive.
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("root/etc/velmora/registry.json"))));
    // The platform in force is held as a pointer to a local object. The fixture's own has to be
    // put back before that object goes out of scope, or later calls would use a dead one.
    vkit::SetPlatform(&m_platform);
}

} // namespace

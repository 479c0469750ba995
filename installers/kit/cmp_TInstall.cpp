/*
 * Runs a setup script from command line to clean-up: it parses the switches, then builds the
 * distribution, resumes after a reboot, or waits for the first activation to start the
 * installation. Loaded settles switches, answers and folders; Activate leads through Run to
 * ProcessRun, which reads the archive and processes the containers pass by pass. A run record in
 * the registry store, keyed to the setup program's date, size and digest, carries unfinished items
 * over a reboot to Resume. Exceptions from a run or a resume end in HandleException, which relies
 * on Running to tell a failure inside a run from one outside it.
 */
#include "installers/kit/cmp_TInstall.h"

#include "installers/kit/KitBuild.h"
#include "installers/kit/KitDates.h"
#include "installers/kit/KitLinux.h"
#include "installers/kit/KitPlatform.h"
#include "installers/kit/KitTrailer.h"
#include "installers/kit/cmp_PathSpecifiers.h"
#include "installers/kit/cmp_TInstallFile.h"
#include "installers/kit/cmp_TInstallRegistry.h"
#include "installers/kit/cmp_TNetInstallLocation.h"
#include "installers/kit/routines_Strings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>

namespace vkit {
namespace {

using vos::RegistryRoot;

const QString kInstallKey = QStringLiteral("\\SOFTWARE\\Cobbleway\\Install");
const QString kCobblewayKey = QStringLiteral("\\Software\\Cobbleway");
const QString kUnfinished = QStringLiteral("\\Unfinished");
constexpr double kSameDate = 1e-7;

QString DateText(double date)
{
    // Seventeen significant digits let a double survive the trip through text. The default of six
    // would turn 45123.456789 into 45123.5, and FindRunRecord would no longer recognise its own
    // record.
    return QString::number(date, 'g', 17);
}

QString MessageOf(const std::exception& error)
{
    // The kit's own exceptions carry their text as a QString, which is taken unconverted; what()
    // of other exceptions is read in the local 8-bit encoding.
    if (const auto* kit = dynamic_cast<const Exception*>(&error))
        return kit->Message();
    return QString::fromLocal8Bit(error.what());
}

vos::RegistryStore& Store()
{
    return Platform().Registry();
}

bool IsSwitch(QChar letter)
{
    // The letters must stay in step with the values of TInstall::Switch, because ParseCommandLine
    // casts an accepted letter straight to that enum. The test is case-sensitive, so callers pass
    // a lower-case letter.
    return QStringLiteral("bfderscup").contains(letter);
}

} // namespace

TInstallResponse ResponseOfArguments(const QStringList& arguments)
{
    TInstallResponse answers;
    for (const QString& argument : arguments) {
        // Each -u replaces the whole set of answers, so the last one wins. A bare "-u" is passed
        // over here; Loaded is what refuses it.
        if (argument.size() > 2 &&
            (argument.startsWith(QStringLiteral("-u")) || argument.startsWith(QStringLiteral("-U"))))
            answers = ReadResponseFile(argument.mid(2));
    }
    // A run with pages may name its prefix too; it wins over the answers'.
    for (const QString& argument : arguments) {
        // This is a second loop so that the order of the arguments does not matter: "-p/opt/a"
        // placed before "-uanswers" still gives /opt/a, where a single loop would let the file
        // overwrite it.
        if (argument.size() > 2 &&
            (argument.startsWith(QStringLiteral("-p")) || argument.startsWith(QStringLiteral("-P"))))
            answers.Prefix = QDir::cleanPath(argument.mid(2));
    }
    return answers;
}

TInstallResponse ReadResponseFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw IEInstall(QStringLiteral("Cannot read the response file %s: %s"), {path, file.errorString()});
    TInstallResponse response;
    // The table points into the local response, so storing through a found pointer fills the
    // matching field. The two folder settings must stay first, since the check after the loop
    // picks them by index.
    const std::pair<const char*, QString*> keys[] = {{"Prefix", &response.Prefix},
                                                     {"DatabaseFolder", &response.DatabaseFolder},
                                                     {"Group", &response.Group},
                                                     {"Country", &response.Country}};
    int number = 0;
    while (!file.atEnd()) {
        // Blank and comment lines are counted too, so the number in an error message is the line
        // an editor shows.
        ++number;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';'))
            continue;
        // Only the first "=" separates, so "Prefix=/opt/a=b" gives the value "/opt/a=b". A key
        // given twice keeps its last value, and an empty value is accepted.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            throw IEInstall(QStringLiteral("Line %s of the response file %s has no \"=\": %s"), {number, path, line});
        const QString key = line.left(equals).trimmed();
        QString* value = nullptr;
        for (const auto& [name, field] : keys)
            value = key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0 ? field : value;
        if (!value)
            throw IEInstall(QStringLiteral("The response file %s names an unknown setting %s (known: Prefix, "
                                           "DatabaseFolder, Group, Country)"),
                            {path, key});
        *value = line.mid(equals + 1).trimmed();
    }
    // The check waits until the whole file is read, so only the final value of a repeated key
    // counts. An empty folder passes, as it means no answer was given.
    for (const auto& [name, field] : {keys[0], keys[1]}) {
        if (!field->isEmpty() && QDir::isRelativePath(*field))
            throw IEInstall(QStringLiteral("The %s of the response file %s must be an absolute path: %s"),
                            {QLatin1String(name), path, *field});
    }
    return response;
}

TInstall::TInstall(TScript& owner) : TFileContainer(owner)
{
    // The current install is a single global slot, so a second component is refused while the
    // first one lives. The first stays registered, because an object whose constructor throws
    // never has its destructor run.
    if (CurrentInstall())
        throw IEInstall(QStringLiteral(
            "The TInstall component does not currently support the use of 2 TInstall components in the same project"));
    SetInstallTypes({TInstallType::itFull});
    m_raisesAfterObjects = false;
    m_destDir = QStringLiteral("\\MyApplication");
    Description = QStringLiteral("TInstall component");
    // The application's path and arguments are available only once a QCoreApplication exists;
    // without one both fields stay empty for the caller to set. The first argument is the program
    // itself and is dropped.
    if (QCoreApplication::instance()) {
        ProgramPath = QCoreApplication::applicationFilePath();
        Arguments = QCoreApplication::arguments().mid(1);
    }
    // Registered last, so that an exception earlier in the constructor leaves no global pointer to
    // a half-made object.
    SetCurrentInstall(this);
}

TInstall::~TInstall()
{
    if (CurrentInstall() == this)
        SetCurrentInstall(nullptr);
}

void TInstall::Created(const QString& name)
{
    // The base class is set up first, then the standard destination and archive specifiers are
    // applied. With m_loading cleared at the end, the window setters begin to exclude each other.
    TFileContainer::Created(name);
    SetDestDirType(&FindStandardSpecifier<TpsProgramFiles>());
    SetArchiveFileType(&FindStandardSpecifier<TpsMainArchiveFile>());
    m_loading = false;
}

QString TInstall::GetDestPath()
{
    // A directory chosen for the run, by a page, a response file or -p, takes precedence over the
    // destination the script defines.
    if (!MainDirectory.isEmpty())
        return ExcludeTrailingBackslash(PlatformPath(MainDirectory));
    return TFileContainer::GetDestPath();
}

QString TInstall::UninstallKey() const
{
    // The key ends in the product name, so a changed ProductName leads to a different key, and
    // RecordDatabaseFolder's list moves with it.
    return QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + Information.ProductName;
}

void TInstall::WriteUninstallInfo(const QString& key)
{
    Store().WriteString(RegistryRoot::LocalMachine, key, QStringLiteral("InstallLocation"), GetDestPath());
}

void TInstall::RecordDatabaseFolder(const QString& folder)
{
    const QString key = UninstallKey() + QStringLiteral("\\Databases");
    vos::RegistryStore& store = Store();
    const QStringList names = store.ValueNames(RegistryRoot::LocalMachine, key);
    for (const QString& name : names) {
        // Folders are compared as exact text. One already listed is not added again, so repeated
        // installs do not grow the list; with two others recorded, a new folder is stored as
        // Folder3.
        if (store.ReadString(RegistryRoot::LocalMachine, key, name, QString()) == folder)
            return; // a reinstall over it
    }
    store.WriteString(RegistryRoot::LocalMachine, key, QStringLiteral("Folder%1").arg(names.size() + 1), folder);
}

void TInstall::SetPresetupFiles(const QStringList& files)
{
    m_presetupFiles.clear();
    // Blank entries are dropped, duplicates are kept; only AddPresetupFile can filter those.
    for (const QString& file : files) {
        if (!file.trimmed().isEmpty())
            m_presetupFiles.append(file);
    }
}

void TInstall::AddPresetupFile(const QString& path, bool unique)
{
    // Only the upper-cased file name is compared, not the folder: with unique set, "art/Logo.bmp"
    // is refused once "old/LOGO.BMP" is listed. WriteCleanupBatch also goes by bare file names in
    // the program's folder, so two entries of the same name would mean one file there.
    const QString name = QFileInfo(PlatformPath(path)).fileName().toUpper();
    if (unique) {
        for (const QString& entry : m_presetupFiles) {
            if (QFileInfo(PlatformPath(entry)).fileName().toUpper() == name)
                return;
        }
    }
    m_presetupFiles.append(path);
}

void TInstall::SetAutoMaximizeWindow(bool on)
{
    m_autoMaximize = on;
    // Maximizing and hiding the main form exclude each other, and the last one switched on wins.
    // While the script loads, both stored values are taken as they come, so the order of
    // properties does not alter them. Switching one off leaves the other alone.
    if (on && !m_loading)
        m_hideMainForm = false;
}

void TInstall::SetHideMainForm(bool on)
{
    m_hideMainForm = on;
    if (on && !m_loading)
        m_autoMaximize = false;
}

void TInstall::SetUseLoadingProgram(bool on)
{
    m_useLoadingProgram = on;
    // The loading program goes with the main archive specifier, so switching it on after loading
    // puts that specifier back. Switching it off leaves the archive type as it is.
    if (on && !m_loading)
        SetArchiveFileType(&FindStandardSpecifier<TpsMainArchiveFile>());
}

void TInstall::SetDistributeType(TDistributeType type)
{
    if (Running)
        throw IEInstall(QStringLiteral("DistributeType can only be set at design-time"));
    // Together with SetNetLocation this keeps a rule that DownloadArchive depends on: a web
    // distribution has a net location, which is dereferenced there without a test.
    if (type != TDistributeType::dtTraditional && !m_netLocation)
        throw IEInstall(QStringLiteral(
            "Must assign a net location via the NetLocation property before you can set the distribute type"));
    if (type == TDistributeType::dtTraditionalNet)
        throw IEInstall(QStringLiteral("A distribution with only some of its files on the server is not built: choose "
                                       "a web distribution, whose files all come from the server, or a traditional "
                                       "one"));
    m_distributeType = type;
}

void TInstall::SetNetLocation(TNetInstallLocation* location)
{
    // The location is only pointed to, not owned, so it must outlive its use by the install.
    // Clearing it also falls back to the traditional type, which needs no server.
    m_netLocation = location;
    if (!location)
        m_distributeType = TDistributeType::dtTraditional;
}

void TInstall::DownloadArchive()
{
    const QString digestFile = JoinPath(SourceDirectory, QLatin1String(kArchiveDigestFile));
    QFile digest(digestFile);
    // A file that cannot be opened gives an empty digest, which fails the length test just as a
    // damaged one does. The test comes before the temporary folder and the download, so nothing is
    // fetched that could not be verified.
    const QByteArray expected = digest.open(QIODevice::ReadOnly) ? digest.readAll().trimmed() : QByteArray();
    if (expected.size() != 64)
        throw IEInstall(QStringLiteral("The distribution holds no digest of its files in %s: what the server sends "
                                       "could not be checked, so nothing is downloaded"),
                        {digestFile});
    // The temporary folder lives as long as this member, and its destructor deletes the files. It
    // has to last through the object phase, which reads the archive; Run releases it afterwards.
    m_download = std::make_unique<QTemporaryDir>();
    if (!m_download->isValid())
        throw IEInstall(QStringLiteral("Cannot make a folder for the downloaded files: %s"),
                        {m_download->errorString()});
    const QString local = m_download->filePath(QStringLiteral("files.1"));
    // The copy windows show the download's progress, and their Cancel stops it.
    TNetInstallLocation& location = *m_netLocation;
    // The script's own handler is kept in a copy, because the event is replaced for the length of
    // the download. The Restore object puts it back however the function is left, an exception
    // included; otherwise the location would keep a lambda that holds this install.
    const auto received = location.OnDataReceived;
    struct Restore {
        TNetInstallLocation& location;
        TNetInstallLocation::DataReceivedEvent received;
        ~Restore() { location.OnDataReceived = received; }
    } restore{location, received};
    location.OnDataReceived = [this, received](TNetInstallLocation& from, const TDownloadStatusParameter& status) {
        if (received)
            received(from, status);
        // The components get a pointer to a copy, so whatever they write into it does not reach
        // the status the location passed in.
        TDownloadStatusParameter shown = status;
        CallComponents(-988, &shown);
    };
    // The abort flag is static, shared by all locations, so a Cancel left over from an earlier
    // download must be cleared before this one starts.
    TNetInstallLocation::SetDownloadAbort(false);
    const bool downloaded = location.Download(QStringLiteral("files.1"), local, expected);
    CallComponents(-996, nullptr);
    // A download that returns false is treated as the user's cancel. HandleException then ends the
    // run without an error message.
    if (!downloaded)
        throw EAIUserAbort();
    // The specifier set in Created is removed first, since the archive is now given by its full
    // local path.
    SetArchiveFileType(nullptr);
    SetArchiveFile(local);
}

QString TInstall::SwitchValue(Switch which) const
{
    // An absent switch and one without a value both give an empty string; ask Has to tell them
    // apart.
    const auto found = m_switches.find(which);
    return found == m_switches.end() ? QString() : found->second;
}

TInstallShell& TInstall::TheShell() const
{
    return Shell ? *Shell : HeadlessShell();
}

void TInstall::ParseCommandLine()
{
    // Starting from an empty map lets the method be called again with changed Arguments. A switch
    // given twice keeps its last value.
    m_switches.clear();
    for (const QString& parameter : Arguments) {
        const QChar lead = parameter.isEmpty() ? QChar() : parameter.front();
        // The letter is the second character in lower case and the rest is the value, with no
        // space between: "-S/tmp/kit" sets Source to "/tmp/kit". An empty or one-character
        // parameter has no letter and is refused as invalid.
        const QChar letter = parameter.size() >= 2 ? parameter.at(1).toLower() : QChar();
        const bool known = parameter.size() >= 2 && IsSwitch(letter);
        // A "*" parameter is skipped only when its letter is unknown here; with a known letter it
        // is handled exactly like a "-" switch.
        if (parameter.size() >= 2 && lead == u'*' && !known)
            continue; // the loading program's own
        if (!known || (lead != u'-' && lead != u'*'))
            throw IEInstall(QStringLiteral("Invalid parameter <%s>. Valid command line parameters are: -b (Build), "
                                           "-d (Debug), -f (Transfer to floppies), -e (Called by self-extractor), "
                                           "-r (After reboot)"),
                            {parameter});
        m_switches[static_cast<Switch>(letter.toLatin1())] = parameter.mid(2);
    }
}

void TInstall::Loaded()
{
    m_loading = false;
    // The switches must be parsed before anything below, since each step asks Has or SwitchValue.
    // The checks that throw come before the run record is looked up and before a build or resume
    // starts.
    ParseCommandLine();
    if (Has(Switch::Debug) && (!Has(Switch::Source) || SwitchValue(Switch::Source).trimmed().isEmpty()))
        throw IEInstall(QStringLiteral(
            "You forgot to pass in the build directory. In Run | Parameters, follow this format: -d \"-sC:\\My Build\""));
    if (Has(Switch::Floppy))
        throw IEInstall(QStringLiteral("The -f switch is not available: there are no floppy disks to transfer this "
                                       "installation to. Copy the self-extracting setup file instead"));
    if (Has(Switch::Unattended)) {
        if (SwitchValue(Switch::Unattended).trimmed().isEmpty())
            throw IEInstall(
                QStringLiteral("The -u switch needs the path of a response file, as in \"-u/tmp/answers\""));
        m_response = ReadResponseFile(SwitchValue(Switch::Unattended));
    }
    // Handled after the response file, so that -p replaces the Prefix read from it. The path is
    // tidied on the way: "/opt/velmora/" becomes "/opt/velmora".
    if (Has(Switch::Prefix)) {
        if (!QDir::isAbsolutePath(SwitchValue(Switch::Prefix).trimmed()))
            throw IEInstall(QStringLiteral("The -p switch needs the full path of the folder to install into, as in "
                                           "\"-p/opt/velmora\""));
        m_response.Prefix = QDir::cleanPath(SwitchValue(Switch::Prefix));
    }
    if (!m_response.Prefix.isEmpty())
        MainDirectory = m_response.Prefix;
    UsesSelfExtractor = Has(Switch::Extractor);
    SelfExtractor = SwitchValue(Switch::Extractor);
    // Without -s the files are expected beside the setup program. DownloadArchive looks for its
    // digest file in this folder too.
    SourceDirectory = ExcludeTrailingBackslash(Has(Switch::Source) ? SwitchValue(Switch::Source)
                                                                   : QFileInfo(ProgramPath).absolutePath());
    m_runRecordKey = FindRunRecord(false);
    // The full type is only the fallback: itDefault wins where the script offers it, then
    // itCompact. A script offering itFull and itCompact therefore starts with itCompact.
    SetCurrentInstallType(TInstallType::itFull);
    const TInstallTypeSet& types = InstallTypes();
    if (types.count(TInstallType::itDefault))
        SetCurrentInstallType(TInstallType::itDefault);
    else if (types.count(TInstallType::itCompact))
        SetCurrentInstallType(TInstallType::itCompact);
    // Build takes precedence when both switches are given. With neither, nothing more happens
    // here, and the run waits for Activate.
    if (Has(Switch::Build))
        Build();
    else if (Has(Switch::Resume))
        FinishAfterReboot();
}

void TInstall::Build()
{
    try {
        // Reading the build settings happens inside the try as well, so a failure there is also
        // shown and ends the program with exit code 1.
        BuildDistribution(*this, ProgramPath, ReadBuildInf(ProgramPath), true,
                          KitDirectory.isEmpty() ? QFileInfo(ProgramPath).absolutePath() : KitDirectory);
        TheShell().RequestEnd(0);
    } catch (const std::exception& error) {
        TheShell().ShowMessage(MessageOf(error));
        TheShell().RequestEnd(1);
    }
}

void TInstall::Activate()
{
    if (m_firstActivationDone)
        return;
    // Set before the run starts, so that an activation arriving while Run is still working cannot
    // start a second one.
    m_firstActivationDone = true;
    if (RunAutomatic)
        Run();
}

void TInstall::Run()
{
    try {
        // ProcessRun may throw from any step; the handler finishes the run, and only then is the
        // download folder released.
        ProcessRun();
    } catch (const std::exception& error) {
        HandleException(error);
    }
    // Downloaded files are the run's own: none stays after it.
    m_download.reset();
}

void TInstall::ProcessRun()
{
    // State left by an earlier run is reset before the first step that can throw. Running must be
    // true by then, or HandleException would merely show the message and skip the bad-install
    // notifications.
    m_aborted = false;
    m_runStart = DateTimeFromMSecs(QDateTime::currentMSecsSinceEpoch());
    m_unfinishedCount = 0;
    m_archiveInfoRead = false;
    Running = true;
    if (m_useLoadingProgram && !Has(Switch::Source))
        throw IEInstall(QStringLiteral(
            "The path of the loading program was not passed correctly. If you are running your install project in the "
            "IDE, then you need to add two command line parameters. In Run | Parameters | \"Run Parameters\", type in: "
            "-d \"-sBUILDPATH\" where BUILDPATH is the path into which you built the distributables. Example: -d "
            "\"-sC:\\My Build\"."));
    // The record is created here if Loaded found none. ClearUnfinished then drops items left by an
    // interrupted run, and since it requires a record, a run that could not get one stops at this
    // point.
    m_runRecordKey = FindRunRecord(true);
    ClearUnfinished();
    // A web distribution's files come once the pages have been answered.
    const bool web = m_distributeType == TDistributeType::dtWeb;
    // In a self-extracting setup the archive sits inside the program file, so the reader needs the
    // start position from the trailer. A web distribution reads a separate downloaded file and
    // takes no offset.
    if (Has(Switch::Extractor) && !web) {
        const QString path = GetArchivePath();
        const std::optional<TSelfExtractTrailer> trailer = ReadSelfExtractTrailer(path);
        if (!trailer)
            throw IEInstall(QStringLiteral("Could not read the extraction info from the archive file %s when trying to "
                                           "find the correct offset into the self extracting file"),
                            {path});
        m_reader.Offset = trailer->FilesStart;
    }
    if (!web)
        ReadArchiveInfo();
    if (OnAfterInitialized)
        OnAfterInitialized(*this);
    CallComponents(-980, nullptr);
    if (m_aborted)
        return;
    if (web) {
        DownloadArchive();
        ReadArchiveInfo();
    }
    ObjectPhase();
    if (m_unfinishedCount > 0 || Reboot)
        RegisterRunAfterReboot();
    // The wish is copied because DoReboot hands Reboot itself to OnBeforeReboot, which may clear
    // it. The restart command is registered before this, as nothing after a successful reboot can
    // be relied on to run.
    const bool rebooting = Reboot;
    if (Reboot)
        DoReboot();
    if (rebooting) {
        // Also when the reboot was cancelled: the record stays for the resume.
        TheShell().RequestEnd(0);
        Running = false;
        return;
    }
    NotifyGoodInstall();
    WriteCleanupBatch();
    RemoveRunRecord();
    // Shutdown only asks for the end, which comes once control returns to the event loop, so the
    // files to run after the installation are still started below.
    if (RunAutomatic)
        Shutdown();
    RunFilesAfterInstall();
    Running = false;
}

void TInstall::ObjectPhase()
{
    // Shared by both ways out, so OnAfterInstallObjects is raised whether the passes succeed or
    // throw. The handler gets the reader's Abort flag by reference and can change it.
    const auto afterObjects = [this] {
        if (OnAfterInstallObjects)
            OnAfterInstallObjects(*this, m_reader.Abort);
    };
    try {
        // The passes run in the order written here, not by rising code: 4000 comes after 8000.
        // Moving a line changes what is already installed when a later pass starts.
        TInstallContainer::Process();
        // Nothing is registered later: install files refuse self-registration.
        ProcessOrderCode(2750, QStringLiteral("Installing ODBC drivers..."));
        ProcessOrderCode(2875, QStringLiteral("Installing ODBC sources..."));
        ProcessOrderCode(3000, QStringLiteral("Installing Borland Database Engine aliases..."));
        ProcessOrderCode(7000, QStringLiteral("Installing shell links..."));
        ProcessOrderCode(8000, QStringLiteral("Installing shell links..."));
        ProcessOrderCode(4000, QStringLiteral("Installing INI files..."));
        ProcessOrderCode(8500, QStringLiteral("Installing registry keys..."));
        ProcessOrderCode(8700, QString());
    } catch (...) {
        afterObjects();
        throw;
    }
    afterObjects();
}

void TInstall::ProcessOrderCode(int code, const QString& text)
{
    // The status text appears with the first container that matches, so a pass with nothing to do
    // shows nothing. Clear removes it on leaving, also when a container throws, but only if it was
    // shown.
    bool shown = false;
    struct Clear {
        TInstall& install;
        bool& shown;
        ~Clear()
        {
            if (shown)
                install.ClearStatus();
        }
    } clear{*this, shown};
    // The loop walks its own copy of the list, so a container added or removed during Process does
    // not disturb the iteration.
    const std::vector<TInstallContainer*> containers = Containers();
    for (TInstallContainer* container : containers) {
        if (container->OrderCode() != code)
            continue;
        if (!shown && !text.trimmed().isEmpty()) {
            ShowStatus(text);
            shown = true;
        }
        container->Process();
    }
}

void TInstall::NotifyBadInstall()
{
    if (OnBeforeNotifyBadInstall)
        OnBeforeNotifyBadInstall(*this);
    CallComponents(-994, nullptr);
    CallComponents(-978, nullptr);
    if (OnAfterNotifyBadInstall)
        OnAfterNotifyBadInstall(*this);
}

void TInstall::NotifyGoodInstall()
{
    if (OnBeforeNotifyGoodInstall)
        OnBeforeNotifyGoodInstall(*this);
    CallComponents(-995, nullptr);
    CallComponents(-979, nullptr);
    if (OnAfterNotifyGoodInstall)
        OnAfterNotifyGoodInstall(*this);
}

void TInstall::Shutdown()
{
    bool quitOut = true;
    if (OnBeforeShutdown)
        OnBeforeShutdown(*this, quitOut);
    // The exit code tells a calling program how the run ended: 1 after an abort, 0 otherwise. A
    // handler that clears quitOut keeps the program open.
    if (quitOut)
        TheShell().RequestEnd(m_aborted ? 1 : 0);
}

bool TInstall::UserAbort()
{
    // Without a handler the answer is to quit. The method only reports the decision; ending the
    // run is left to the caller.
    bool quitOut = true;
    if (OnUserAbort)
        OnUserAbort(*this, quitOut);
    return quitOut;
}

void TInstall::HandleException(const std::exception& error)
{
    if (!Running) {
        TheShell().ShowMessage(MessageOf(error));
        return;
    }
    // Cleared before the notifications, so that an exception handed to this method from within
    // them only shows its message and does not start the whole sequence again. m_aborted makes
    // Shutdown report exit code 1.
    Running = false;
    m_aborted = true;
    try {
        NotifyBadInstall();
        // A user's cancel shows no message, removes the run record and quits only when
        // RunAutomatic is set. Any other error is shown, leaves the record in place and asks for
        // shutdown in either mode.
        if (dynamic_cast<const EAIUserAbort*>(&error)) {
            WriteCleanupBatch();
            RemoveRunRecord();
            if (RunAutomatic)
                Shutdown();
        } else {
            TheShell().ShowMessage(MessageOf(error));
            Shutdown();
        }
    } catch (const std::exception& again) {
        if (RunAutomatic) {
            TheShell().ShowMessage(MessageOf(again));
            TheShell().RequestEnd(1);
        }
    }
}

void TInstall::DoReboot()
{
    // The language is stored in the run record because the resumed program starts afresh; Resume
    // reads it back. It is written before the handler can cancel, so it is there for a later
    // restart as well.
    if (TTranslator* translator = ActiveTranslator())
        Store().WriteInteger(RegistryRoot::LocalMachine, RequireRunRecord(), QStringLiteral("Language"),
                             static_cast<int>(translator->TranslateIntoLanguage()));
    CallComponents(-987, nullptr);
    if (OnBeforeReboot)
        OnBeforeReboot(*this, Reboot);
    if (!Reboot)
        return;
    // A refused restart does not throw: the script's handler deals with it, or, when there is
    // none, the user is asked to restart by hand.
    if (!TheShell().RebootMachine()) {
        if (OnFailedReboot)
            OnFailedReboot(*this);
        else
            TheShell().ShowMessage(TranslateMessage(QStringLiteral("Could not reboot windows. Please manually reboot "
                                                                   "windows.")));
    }
}

void TInstall::ReadArchiveInfo()
{
    // The archive is read once per run; ProcessRun resets the flag. It is set only after the base
    // class has succeeded, so a failed read can be tried again.
    if (m_archiveInfoRead)
        return;
    if (OnBeforeReadArchiveInfo)
        OnBeforeReadArchiveInfo(*this);
    CallComponents(-984, nullptr);
    {
        ShowStatus(QStringLiteral("Reading file information..."));
        // The inner block ends before the events below, so the status text is already gone when
        // they are raised, and it is cleared when reading throws too.
        struct Clear {
            TInstall& install;
            ~Clear() { install.ClearStatus(); }
        } clear{*this};
        TFileContainer::ReadArchiveInfo();
    }
    m_archiveInfoRead = true;
    if (OnAfterReadArchiveInfo)
        OnAfterReadArchiveInfo(*this);
    CallComponents(-983, nullptr);
}

QString TInstall::FindRunRecord(bool create)
{
    const QFileInfo program(ProgramPath);
    const std::optional<double> date = FileDateTime(ProgramPath);
    if (!program.isFile() || !date)
        return {};
    const qint64 size = program.size();
    const QByteArray digest = FileSha256(ProgramPath);
    const QString path = program.absoluteFilePath();
    vos::RegistryStore& store = Store();
    try {
        // The parent key is created even when create is false, so a plain lookup also writes to
        // the store. A match updates LastRunDate and Path.
        store.CreateKey(RegistryRoot::LocalMachine, kInstallKey);
        const QStringList subKeys = store.SubKeys(RegistryRoot::LocalMachine, kInstallKey);
        for (const QString& subKey : subKeys) {
            const QString key = kInstallKey + u'\\' + subKey;
            if (!store.ValueExists(RegistryRoot::LocalMachine, key, QStringLiteral("Path")))
                continue;
            bool dateOk = false;
            bool sizeOk = false;
            const double recorded =
                store.ReadString(RegistryRoot::LocalMachine, key, QStringLiteral("CreationDate"), QString())
                    .toDouble(&dateOk);
            const qint64 recordedSize =
                store.ReadString(RegistryRoot::LocalMachine, key, QStringLiteral("Size"), QString())
                    .toLongLong(&sizeOk);
            const QString recordedDigest =
                store.ReadString(RegistryRoot::LocalMachine, key, QStringLiteral("SHA256"), QString());
            // A record belongs to this program only if date, size and digest all agree; an
            // unreadable number rules it out. The path is not compared, so a moved setup still
            // finds its record, and the new path is stored.
            if (!dateOk || !sizeOk || std::abs(recorded - *date) >= kSameDate || recordedSize != size ||
                recordedDigest != QString::fromLatin1(digest))
                continue;
            store.WriteString(RegistryRoot::LocalMachine, key, QStringLiteral("LastRunDate"), DateText(m_runStart));
            store.WriteString(RegistryRoot::LocalMachine, key, QStringLiteral("Path"), path);
            return key;
        }
        if (!create)
            return {};
        // Takes the lowest free number: with Install0 and Install2 present the new record becomes
        // Install1.
        int n = 0;
        while (subKeys.contains(QStringLiteral("Install%1").arg(n), Qt::CaseInsensitive))
            ++n;
        const QString key = kInstallKey + QStringLiteral("\\Install%1").arg(n);
        store.WriteString(RegistryRoot::LocalMachine, key, QStringLiteral("Path"), path);
        store.WriteString(RegistryRoot::LocalMachine, key, QStringLiteral("LastRunDate"), DateText(m_runStart));
        store.WriteString(RegistryRoot::LocalMachine, key, QStringLiteral("CreationDate"), DateText(*date));
        store.WriteString(RegistryRoot::LocalMachine, key, QStringLiteral("Size"), QString::number(size));
        store.WriteString(RegistryRoot::LocalMachine, key, QStringLiteral("SHA256"), QString::fromLatin1(digest));
        if (Has(Switch::Extractor))
            store.WriteString(RegistryRoot::LocalMachine, key, QStringLiteral("SelfExtract"),
                              JoinPath(SwitchValue(Switch::Source), SwitchValue(Switch::Extractor)));
        return key;
    } catch (const std::runtime_error&) {
        return {}; // an unusable store leaves the run without a record
    }
}

void TInstall::RemoveRunRecord()
{
    if (m_runRecordKey.isEmpty())
        return;
    vos::RegistryStore& store = Store();
    // Each subkey may name a local file, which is deleted along with it. The parent keys go
    // afterwards, and only when no subkeys are left, so the records of other setups survive.
    for (const QString& subKey : store.SubKeys(RegistryRoot::LocalMachine, m_runRecordKey)) {
        const QString key = m_runRecordKey + u'\\' + subKey;
        const QString local = store.ReadString(RegistryRoot::LocalMachine, key, QStringLiteral("LocalFile"), QString());
        if (!local.trimmed().isEmpty())
            QFile::remove(local);
        store.DeleteKey(RegistryRoot::LocalMachine, key);
    }
    store.DeleteKey(RegistryRoot::LocalMachine, m_runRecordKey);
    // Clearing the key makes a second call do nothing, and later uses of RequireRunRecord throw
    // instead of writing to a deleted record.
    m_runRecordKey.clear();
    if (store.SubKeys(RegistryRoot::LocalMachine, kInstallKey).isEmpty())
        store.DeleteKey(RegistryRoot::LocalMachine, kInstallKey);
    if (store.KeyExists(RegistryRoot::LocalMachine, kCobblewayKey) &&
        store.SubKeys(RegistryRoot::LocalMachine, kCobblewayKey).isEmpty())
        store.DeleteKey(RegistryRoot::LocalMachine, kCobblewayKey);
}

QString TInstall::RequireRunRecord() const
{
    if (m_runRecordKey.isEmpty())
        throw IEInstall(QStringLiteral("The TInstall could not either write or read unfinished business from the "
                                       "registry"));
    return m_runRecordKey;
}

void TInstall::AddUnfinished(const QString& item, int kind)
{
    const QString key = RequireRunRecord() + kUnfinished;
    // Counted so that ProcessRun registers the restart even when Reboot was not set. The item is
    // the value's name and the kind its data, so adding an item again replaces its kind.
    ++m_unfinishedCount;
    Store().WriteString(RegistryRoot::LocalMachine, key, item, QString::number(kind));
}

QStringList TInstall::ReadUnfinished() const
{
    const QString key = RequireRunRecord() + kUnfinished;
    QStringList lines;
    vos::RegistryStore& store = Store();
    if (!store.KeyExists(RegistryRoot::LocalMachine, key))
        return lines;
    // Each entry becomes "item;kind", so a file "/tmp/a.so" of kind 1 reads "/tmp/a.so;1". Resume
    // takes the line apart again.
    for (const QString& name : store.ValueNames(RegistryRoot::LocalMachine, key))
        lines.append(name + u';' + store.ReadString(RegistryRoot::LocalMachine, key, name, QString()));
    return lines;
}

void TInstall::ClearUnfinished()
{
    const QString key = RequireRunRecord() + kUnfinished;
    if (Store().KeyExists(RegistryRoot::LocalMachine, key))
        Store().DeleteKey(RegistryRoot::LocalMachine, key);
}

QString TInstall::RestartCommandLine() const
{
    // Each switch is quoted together with its value, so a path with spaces stays one argument.
    // With -esetup.bin and -s/tmp/k the line ends in: -r "-esetup.bin" "-s/tmp/k", which
    // ParseCommandLine reads back.
    const auto quoted = [](const QString& text) { return u'"' + text + u'"'; };
    QString line = quoted(QFileInfo(ProgramPath).absoluteFilePath()) + QStringLiteral(" -r ");
    if (Has(Switch::Extractor)) {
        const QFileInfo extractor(JoinPath(SwitchValue(Switch::Source), SwitchValue(Switch::Extractor)));
        line += quoted(QStringLiteral("-e") + extractor.fileName()) + u' ' +
                quoted(QStringLiteral("-s") + extractor.absolutePath());
    } else {
        const QString source = m_useLoadingProgram ? JoinPath(SourceDirectory, Arguments.value(1)) : ProgramPath;
        line += quoted(QStringLiteral("-s") + QFileInfo(source).absolutePath());
    }
    if (Has(Switch::Cleanup))
        line += QStringLiteral(" -c");
    return line;
}

void TInstall::RegisterRunAfterReboot()
{
    bool written = false;
    try {
        // A false result and a runtime_error are treated alike: without the restart entry the
        // unfinished items would never be handled, so the run must fail.
        written = AddRunOnce(QStringLiteral("CobblewayUnfinished"), RestartCommandLine(), true);
    } catch (const std::runtime_error&) {
    }
    if (!written)
        throw IEInstall(QStringLiteral("Cannot register the install to be run on reboot in the RunOnce key in the "
                                       "registry"));
}

void TInstall::FinishAfterReboot()
{
    try {
        Resume();
    } catch (const std::exception& error) {
        HandleException(error);
    }
}

void TInstall::Resume()
{
    Running = true;
    m_aborted = false;
    m_runRecordKey = FindRunRecord(false);
    if (TTranslator* translator = ActiveTranslator(); translator && !m_runRecordKey.isEmpty()) {
        const int language = Store().ReadInteger(RegistryRoot::LocalMachine, m_runRecordKey, QStringLiteral("Language"),
                                                 static_cast<int>(translator->TranslateIntoLanguage()));
        // Restored before the unfinished items are worked on, so their messages appear in the
        // language of the first part. Where none was recorded, the current language is kept.
        translator->SetTranslateIntoLanguage(static_cast<TCoblLanguage>(language));
    }
    // The list is copied out before the stored one is cleared, so an entry that fails is not tried
    // again on another resume. Without a run record the read throws, and HandleException takes
    // over.
    const QStringList lines = ReadUnfinished();
    ClearUnfinished();
    for (const QString& line : lines) {
        const qsizetype semicolon = line.indexOf(u';');
        const QString item = line.left(semicolon);
        bool isNumber = false;
        const int kind = line.mid(semicolon + 1).trimmed().toInt(&isNumber);
        if (!isNumber)
            throw IEInstall(QStringLiteral("There is an invalid entry for the unfinished install list %s"), {line});
        // Kind 1 names a file to delete, kind 0 a component to finish by its name; other numbers
        // are passed over, while text that is not a number stops the resume.
        if (kind == 1) {
            QFile::remove(item);
        } else if (kind == 0) {
            const std::vector<TInstallContainer*> containers = Containers();
            for (TInstallContainer* container : containers) {
                // This install is left out because its own FinishAfterReboot would call Resume
                // again and recurse.
                if (container != this && container->Name().compare(item, Qt::CaseInsensitive) == 0)
                    container->FinishAfterReboot();
            }
        }
    }
    NotifyGoodInstall();
    WriteCleanupBatch();
    RemoveRunRecord();
    if (RunAutomatic)
        Shutdown();
    RunFilesAfterInstall();
    Running = false;
}

void TInstall::WriteCleanupBatch()
{
    // Files are removed only for a setup started through the loading program, with -c given and
    // not in debug mode, where the program's folder may be the build directory itself.
    if (!m_useLoadingProgram || Has(Switch::Debug) || !Has(Switch::Cleanup))
        return;
    bool proceed = true;
    if (OnBeforeCleanup)
        OnBeforeCleanup(*this, proceed);
    if (!proceed)
        return;
    const QString programDir = QFileInfo(ProgramPath).absolutePath();
    for (const QString& entry : m_presetupFiles)
        QFile::remove(JoinPath(programDir, QFileInfo(PlatformPath(entry)).fileName()));
    // No batch file: the loader removes the folder it unpacked once this program has ended.
}

void TInstall::RunFilesAfterInstall()
{
    // Called after the good-install notification, in a fresh run and a resumed one alike. The list
    // is copied, so a handler that changes the containers does not upset the loop.
    const std::vector<TInstallContainer*> containers = Containers();
    for (TInstallContainer* container : containers) {
        auto* file = dynamic_cast<TCustomInstallFile*>(container);
        if (!file || !file->RunAfterInstall)
            continue;
        // The handler can clear this to suppress the start, for instance after launching the file
        // in its own way. Programs are started one after another without waiting for any to
        // finish.
        bool defaultAction = true;
        if (OnBeforeRunFile)
            OnBeforeRunFile(*this, *file, defaultAction);
        if (defaultAction)
            TheShell().StartProgram(file->FullDestPath());
    }
}

} // namespace vkit

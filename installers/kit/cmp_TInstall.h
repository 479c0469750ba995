#pragma once

#include "installers/kit/cmp_TInstallContainer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <map>
#include <memory>

class QTemporaryDir;

namespace vkit {

enum class TDistributeType { dtTraditional, dtWeb, dtTraditionalNet };

// Build settings stored with the script; nothing reads them.
struct TBuildInfo {
    bool AddUninstallOnCreate = true;
    QString AppName;
    QString AppURL;
    QString BuildDirectory = QStringLiteral("c:\\build");
    QString CredentialsFile;
    QString OCXName = QStringLiteral("cwsetup");
    QString PrivateKeyFile;
    bool SignCode = false;
    QString URLPath;
};

struct TInstallInformation {
    QString CompanyName = QStringLiteral("My Company");
    QString ProductName = QStringLiteral("My product");
    QString Version = QStringLiteral("1.0");
};

// What an unattended run (-u) is told instead of asking: "Key=Value" lines, "#" or ";" comments.
struct TInstallResponse {
    QString Prefix;
    QString DatabaseFolder;
    QString Group;
    QString Country;
};
// Raises IEInstall naming the file and the fault: unreadable, an unknown key, a line without "=",
// a relative prefix or database folder.
TInstallResponse ReadResponseFile(const QString& path);
// The answers a program's "-u<file>" names, read before its script is made (they decide the
// folders); none without the switch. "-p<folder>", in a run with pages too, gives the prefix.
TInstallResponse ResponseOfArguments(const QStringList& arguments);

// What the engine asks of the program around it. The Linux adapter gives the desktop's; tests
// record what is asked.
class TInstallShell {
public:
    virtual ~TInstallShell() = default;
    // Shows an error or notice to the user (the program's usual way).
    virtual void ShowMessage(const QString& message) = 0;
    // Ends the program once control returns to its event loop.
    virtual void RequestEnd(int exitCode) = 0;
    // False when the machine cannot be restarted from here.
    virtual bool RebootMachine() = 0;
    // Starts an installed program, not waiting for it.
    virtual void StartProgram(const QString& path) = 0;
};

// The root of an install script and its engine: the command line, the run with its dialogs' calls
// and order-code passes, the run record in the store, the unfinished business of a reboot and its
// resume, the exception handler of a run.
class TNetInstallLocation;

class TInstall : public TFileContainer {
public:
    enum class Switch : char {
        Build = 'b',
        Floppy = 'f',
        Debug = 'd',
        Extractor = 'e',
        Resume = 'r',
        Source = 's',
        Cleanup = 'c',
        Unattended = 'u',
        Prefix = 'p'
    };
    using InstallEvent = std::function<void(TInstall&)>;
    using FlagEvent = std::function<void(TInstall&, bool&)>;
    using RunFileEvent = std::function<void(TInstall&, TCustomInstallFile&, bool& defaultAction)>;

    explicit TInstall(TScript& owner);
    ~TInstall() override;
    void Created(const QString& name) override;
    int OrderCode() const override { return 1000; }
    QString ClassName() const override { return QStringLiteral("TInstall"); }
    bool WantsPathSpecifier() const override { return false; }
    QString GetDestPath() override;

    TBuildInfo BuildInfo;
    TInstallInformation Information;
    QStringList PresetupFiles() const { return m_presetupFiles; }
    void SetPresetupFiles(const QStringList& files);
    void AddPresetupFile(const QString& path, bool unique);
    bool AutoMaximizeWindow() const { return m_autoMaximize; }
    void SetAutoMaximizeWindow(bool on);
    bool HideMainForm() const { return m_hideMainForm; }
    void SetHideMainForm(bool on);
    bool UseLoadingProgram() const { return m_useLoadingProgram; }
    void SetUseLoadingProgram(bool on);
    TDistributeType DistributeType() const { return m_distributeType; }
    // Traditional, or web (the files archive downloaded from the net location); a distribution with
    // only some files on the server is refused.
    void SetDistributeType(TDistributeType type);
    // The server a web distribution's files come from; none makes the distribution traditional.
    TNetInstallLocation* NetLocation() const { return m_netLocation; }
    void SetNetLocation(TNetInstallLocation* location);
    bool RunAutomatic = true;
    bool Reboot = false;

    InstallEvent OnAfterInitialized, OnBeforeReadArchiveInfo, OnAfterReadArchiveInfo, OnBeforeNotifyGoodInstall,
        OnAfterNotifyGoodInstall, OnBeforeNotifyBadInstall, OnAfterNotifyBadInstall, OnFailedReboot;
    FlagEvent OnBeforeReboot, OnBeforeShutdown, OnBeforeCleanup, OnUserAbort;
    RunFileEvent OnBeforeRunFile;

    // The running setup program and its parameters; the application's unless a test sets them.
    QString ProgramPath;
    QStringList Arguments;
    // Where the build finds the loading program; empty: beside the install program.
    QString KitDirectory;
    // The shell the run talks to; none set is the Linux adapter's headless one.
    TInstallShell* Shell = nullptr;

    // Run state.
    QString MainDirectory;   // the main installation directory chosen for the run; empty: DestDir
    QString SourceDirectory; // where the install was started from
    QString SelfExtractor;   // the -e value
    bool UsesSelfExtractor = false;
    bool Running = false;
    bool Aborted() const { return m_aborted; }
    bool Has(Switch which) const { return m_switches.count(which) > 0; }
    QString SwitchValue(Switch which) const;
    bool Unattended() const { return Has(Switch::Unattended); }
    const TInstallResponse& Response() const { return m_response; }
    QString RunRecordKey() const { return m_runRecordKey; }
    // What went wrong without stopping the run, for the final page.
    QStringList Failures;
    TCoblCompress& SharedReader() { return m_reader; }
    QString UninstallKey() const;
    // The installation directory, for the uninstaller.
    void WriteUninstallInfo(const QString& key) override;
    // A database folder this run made: the uninstaller keeps it unless its removal is chosen.
    void RecordDatabaseFolder(const QString& folder);

    // After the script is made: reads the command line and does what its switches ask, or waits
    // for the first activation.
    void Loaded();
    // The main window shows: the first time, the run starts when RunAutomatic.
    void Activate();
    // The run, its exceptions handed to HandleException.
    void Run();
    // The resume after a reboot (-r), its exceptions handed to HandleException.
    void FinishAfterReboot() override;
    virtual void HandleException(const std::exception& error);
    // Asked by a dialog's Cancel: true when the installation is to end.
    bool UserAbort();

    void ParseCommandLine();
    void ProcessOrderCode(int code, const QString& text);
    void NotifyGoodInstall();
    void NotifyBadInstall();
    void ReadArchiveInfo() override;

    QString FindRunRecord(bool create);
    void RemoveRunRecord();
    void AddUnfinished(const QString& item, int kind);
    QStringList ReadUnfinished() const;
    void ClearUnfinished();
    // The command line that restarts this setup after a reboot.
    QString RestartCommandLine() const;
    void RegisterRunAfterReboot();
    void WriteCleanupBatch();
    void RunFilesAfterInstall();

protected:
    // Build mode (-b): the distribution into the directory "BUILD.INF" names, the self-extracting
    // setup included; a failure is shown and ends the program.
    virtual void Build();

private:
    void ProcessRun();
    void Resume();
    void ObjectPhase();
    void Shutdown();
    void DoReboot();
    void EndAfterFailure(const std::function<void()>& steps);
    // A web distribution's files archive, downloaded into a private folder and checked against the
    // digest beside the install program; the run's archive from then on.
    void DownloadArchive();
    TInstallShell& TheShell() const;
    QString RequireRunRecord() const;

    TCoblCompress m_reader;
    std::map<Switch, QString> m_switches;
    TInstallResponse m_response;
    QStringList m_presetupFiles;
    TDistributeType m_distributeType = TDistributeType::dtTraditional;
    TNetInstallLocation* m_netLocation = nullptr;
    std::unique_ptr<QTemporaryDir> m_download;
    bool m_autoMaximize = true;
    bool m_hideMainForm = false;
    bool m_useLoadingProgram = true;
    bool m_loading = true;
    bool m_firstActivationDone = false;
    bool m_aborted = false;
    bool m_archiveInfoRead = false;
    int m_unfinishedCount = 0;
    double m_runStart = 0;
    QString m_runRecordKey;
};

} // namespace vkit

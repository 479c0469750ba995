#include "app/velMainStartup.h"

#include "app/velWindowClasses.h"
#include "catalog/engine/EventBarRegister.h"
#include "catalog/engine/velRecipeSupportFiles.h"
#include "clients/engine/velClientImport.h"
#include "clients/engine/velClientSupportFiles.h"
#include "components/toolbar/mxToolBarBase.h"
#include "components/toolbar/mxToolBarStatusBar.h"
#include "core/engine/NamedLocks.h"
#include "core/engine/VelmoraGlobals.h"
#include "platform/base/RegionalSettings.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velGlobalImages.h"
#include "core/windows/velLogin.h"
#include "core/windows/velMainControlPanel.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velMainStatusBar.h"
#include "core/windows/velSpinLockMsg.h"
#include "core/windows/velStartUpDisplay.h"
#include "core/engine/velUserRights.h"
#include "orders/engine/velDetailLineRegister.h"
#include "orders/windows/velVoidReasonForm.h"
#include "platform/db/Aliases.h"
#include "platform/os/InstanceGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/HourGlass.h"
#include "platform/ui/MessageBoxes.h"
#include "rooms/engine/velRoomBookSupportTables.h"
#include "reporting/engine/velReportDefaults.h"
#include "reporting/engine/velReportSupport.h"

#include <QFileInfo>
#include <QPointer>
#include <QtDebug>

#include <memory>

namespace {

constexpr char ExclusiveSystemKey[] = "EXCLUSIVE SYSTEM";

// One running copy per alias: the alias is the first parameter, letter case ignored.
QString InstanceName(const QStringList& parameters)
{
    return parameters.isEmpty() ? QStringLiteral("VELMORA") : parameters.first().toUpper();
}

vui::Application& App()
{
    return *vui::Application::Current();
}

// The long-lived objects of one run. The shut-down frees the windows before the data module,
// since their tables live on its databases; the module's end releases every named lock of this
// copy and its sessions remove their private directories.
class TMainProgram final {
public:
    explicit TMainProgram(const TStartupEnvironment& environment)
        : m_environment(environment), m_aliases(environment.AliasFileName)
    {
        if (!environment.MachineAliasFileName.isEmpty())
            m_aliases.AddMachineFile(environment.MachineAliasFileName);
    }
    ~TMainProgram() { ShutDown(); }

    TMainProgram(const TMainProgram&) = delete;
    TMainProgram& operator=(const TMainProgram&) = delete;

    // Everything up to the message loop; false when the start-up ended on the way (the user has
    // been told why).
    bool Start()
    {
        OpenDatabase();
        ChooseSettingsFile();
        if (!LoadSettings())
            return false;
        ShowSplash();
        CreateMainWindows();
        if (!StartupLogin(m_module->UserList, m_environment.AccountName)) {
            vui::ShowMessage(QStringLiteral("Invalid login"));
            return Refused(QStringLiteral("Invalid login"));
        }
        m_statusBar->MainStatusBar->LayoutPanels();
        if (!RunExclusivePhase())
            return false;
        ReleaseMainWindow();
        return true;
    }

    // A start refused on the way: the user has had the box; the same words go to standard error.
    static bool Refused(const QString& why)
    {
        qCritical().noquote() << "Velmora:" << why;
        return false;
    }

    void RunMessageLoop()
    {
        if (m_environment.RunMessageLoop)
            m_environment.RunMessageLoop();
        else
            App().Run();
    }

    void ShutDown()
    {
        if (!m_module && !m_controlPanel)
            return;
        const vui::HourGlass hourGlass;
        delete m_splash.data();
        App().SetMainForm(nullptr);
        m_controlPanel.reset();
        m_clientFiles.reset();
        m_statusBar.reset();
        m_roomBookSupport.reset();
        m_recipeSupport.reset();
        m_voidReason.reset();
        m_module.reset();
    }

private:
    void OpenDatabase()
    {
        try {
            m_module = std::make_unique<TMainDatabase>(m_aliases, m_environment.Parameters);
        } catch (const std::exception& error) {
            qWarning().noquote() << "Velmora: the database could not be opened:" << error.what();
            throw velmoraException(QStringLiteral("Unable to open database, cannot continue.\n\n") +
                                   QString::fromUtf8(error.what()));
        }
        if (!m_module->DatabasesOpened())
            throw velmoraException(QStringLiteral("Unable to open database, cannot continue."));
        InstallDetailLineRegister(*m_module);
        InstallEventBarRegister(*m_module);
        UseRegionalMoneyInReports();
        m_module->Locks().SetLockWaiter(m_environment.MakeLockWaiter ? m_environment.MakeLockWaiter()
                                                                     : std::make_unique<TSpinLockWait>());
        // A new database starts with the shipped data views and layouts.
        try {
            WriteMissingDataViews(m_module->ReportDataViews);
            WriteMissingCodedFields(m_module->CodeListFields);
            WriteMissingReportLayouts(m_module->ReportLayouts);
        } catch (const std::exception& error) {
            qWarning().noquote() << "Velmora: the shipped report layouts could not be written:" << error.what();
        }
    }

    void ChooseSettingsFile()
    {
        VelmoraGlobals& globals = VelmoraGlobals::Instance();
        globals.SettingsFileName = SettingsFileNameForExecutable(m_environment.ExecutablePath);
        if (globals.SettingsFileName != QLatin1String("Velmora.INI"))
            App().SetTitle(QStringLiteral("Velmora"));
    }

    bool LoadSettings()
    {
        VelmoraGlobals& globals = VelmoraGlobals::Instance();
        globals.InitSettings(m_aliases, m_environment.Parameters);
        App().SetTitle(globals.ApplicationTitle);
        if (globals.ExeVersion != VelmoraGlobals::RequiredExeVersion) {
            vui::MessageDlg(QString::fromLatin1(IncompatibleVersionMessage), vui::MessageIcon::Information,
                            vui::MessageButtons::Ok);
            m_module.reset();
            return Refused(QString::fromLatin1(IncompatibleVersionMessage));
        }
        vbase::SetNumberFormats(globals.SiteNumberFormats(vbase::Regional().numbers));
        return true;
    }

    void ShowSplash()
    {
        const vui::HourGlass hourGlass;
        App().ProcessMessages();
        m_splash = new TStartUpDisplay(VelmoraGlobals::Instance());
        m_splash->Show();
        m_splash->repaint();
        App().ProcessMessages();
    }

    // The control panel is the first window made, so it is the main window: closing it ends the
    // loop. The subsystems hand their routines to the core's rules here, before the client import
    // can post; the void-reason dialog is the last, kept for the whole run.
    void CreateMainWindows()
    {
        const vui::HourGlass hourGlass;
        GlobalImages();
        InstallVelmoraHooks();
        m_roomBookSupport = std::make_unique<TRoomBookSupportTables>(*m_module);
        m_recipeSupport = std::make_unique<TRecipeSupportFiles>(*m_module);
        RegisterVelmoraWindowClasses();
        m_controlPanel = std::make_unique<TMainControlPanelForm>();
        App().SetMainForm(m_controlPanel.get());
        m_statusBar = std::make_unique<TMainStatusBarForm>();
        m_controlPanel->MainControlPanel->SetStatusBar(m_statusBar->MainStatusBar);
        m_clientFiles = std::make_unique<TcsFiles>(*m_module);
        m_voidReason = std::make_unique<TVoidReasonForm>();
        App().ProcessMessages();
    }

    // The start-up's chance to work alone on the database: the client import runs only while no
    // other user is connected. Being unable to hold the system alone ends the start-up only when
    // somebody else is really working on it.
    bool RunExclusivePhase()
    {
        const QString key = QString::fromLatin1(ExclusiveSystemKey);
        const bool acquired = m_module->Locks().AcquireSemaphore(nullptr, key, key);
        if (!acquired && CountDatabaseUsers(m_module->db()) > 1) {
            vui::ShowMessage(QStringLiteral("System is busy, try again later."));
            return Refused(QStringLiteral("System is busy, try again later."));
        }
        try {
            OfferClientImport();
        } catch (...) {
            m_module->Locks().ReleaseSemaphore(key);
            throw;
        }
        m_module->Locks().ReleaseSemaphore(key);
        return true;
    }

    void OfferClientImport()
    {
        const VelmoraGlobals& globals = VelmoraGlobals::Instance();
        if (!globals.ClientImportAutoRun || CountDatabaseUsers(m_module->db()) > 1 ||
            !UserHasRight(QStringLiteral("Client Import"), 3) || globals.ClientImportFileName.isEmpty() ||
            !QFileInfo::exists(globals.ClientImportFileName))
            return;
        if (!vui::Confirm(QStringLiteral("Updates to client list are available. Load them now?"),
                          vui::MessageButtons::YesNo))
            return;
        ImportClientUpdates(globals.ClientImportFileFormat, globals.ClientImportFileName);
    }

    // The main window shows no earlier than the splash's end: while the splash still shows, its
    // timer releases the window.
    void ReleaseMainWindow()
    {
        if (App().Tag() != 2) {
            App().SetTag(1);
            App().SetShowMainForm(false);
        }
    }

    const TStartupEnvironment& m_environment;
    vdb::AliasFile m_aliases;
    std::unique_ptr<TMainDatabase> m_module;
    std::unique_ptr<TRoomBookSupportTables> m_roomBookSupport;
    std::unique_ptr<TRecipeSupportFiles> m_recipeSupport;
    std::unique_ptr<TVoidReasonForm> m_voidReason;
    QPointer<TStartUpDisplay> m_splash;
    std::unique_ptr<TMainControlPanelForm> m_controlPanel;
    std::unique_ptr<TMainStatusBarForm> m_statusBar;
    std::unique_ptr<TcsFiles> m_clientFiles;
};

} // namespace

int MainStartup(const TStartupEnvironment& environment)
{
    try {
        vos::InstanceGuard instance;
        if (!instance.TryAcquire(InstanceName(environment.Parameters)))
            return 0;
        // The dataset engine has no settings of its own to check here.
        {
            const vui::HourGlass hourGlass;
            App().ProcessMessages();
        }
        TMainProgram program(environment);
        try {
            if (!program.Start())
                return 1;
            program.RunMessageLoop();
        } catch (...) {
            program.ShutDown();
            throw;
        }
    } catch (const std::exception& error) {
        qCritical().noquote() << "Velmora:" << error.what();
        vui::ShowMessage(QString::fromUtf8(error.what()));
        return 1;
    }
    return 0;
}

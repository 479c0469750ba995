// VelmoraInstaller: installs the main system (the programs, the sample database "Play" with its
// alias, the getting-started guide, the menu and desktop entries and the report archives' file
// type). Without switches it shows its pages; "-b" builds the distribution (BUILD.INF beside the
// program); "-u<file>" installs unattended with a response file.
#include "installers/kit/KitLinux.h"
#include "installers/kit/cmp_PathSpecifiers.h"
#include "installers/kit/cmp_TInstall.h"
#include "installers/kit/cmp_TInstallAlias.h"
#include "installers/kit/cmp_TInstallDesktopType.h"
#include "installers/kit/cmp_TInstallFile.h"
#include "installers/kit/cmp_TInstallShellLink.h"
#include "installers/kit/cmp_TUninstallEXE.h"
#include "installers/velmora/ProjectParts.h"
#include "installers/kit/dialogs/KitWidgetShell.h"
#include "installers/kit/dialogs/cmp_DialogManager.h"
#include "installers/kit/dialogs/ordlg_InstallPages.h"
#include "installers/velmora/DayNamesStep.h"
#include "installers/velmora/windows/Unit1.h"
#include "installers/velmora/windows/ordlg_VelmoraPages.h"
#include "platform/os/FileModes.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

// The sample database's files, listed when the build made it.
const char* const SampleDatabaseFiles[] = {
#include "SampleDatabaseFiles.inc"
};

// What the install hooks need to know of the finished script. The pointers refer to objects
// created in the vkit::TScript and own nothing, so a Script must not be used after those objects
// are gone.
struct Script {
    vkit::TInstallDirectory* programs = nullptr;
    vkit::TInstallDirectory* database = nullptr;
    QString databaseFolder; // fixed by the answers or machine-wide; empty: below the installation
};

// Creates one file object and ties it to its container and its source. The reference returned lets
// the caller use the file as the target of a link or set further options on it, as the sample
// database does with its overwrite mode.
vkit::TInstallFile& AddFile(vkit::TScript& script, vkit::TInstallContainer& container, const QString& name,
                            const QString& source, bool executable)
{
    auto& file = script.Create<vkit::TInstallFile>(name);
    file.SetContainer(&container);
    file.SetSource(source);
    file.Executable = executable;
    return file;
}

// Makes an entry of the program menu. Unlike AddDesktopEntry it sets neither a container nor a
// destination type; it gives the link just its target, name and parameters.
vkit::TInstallMainLink& AddMenuEntry(vkit::TScript& script, const QString& name, const QString& linkName,
                                     vkit::TInstallContainer& target, const QString& parameters = {})
{
    auto& link = script.Create<vkit::TInstallMainLink>(name);
    link.SetObjectLink(&target);
    link.SetLinkName(linkName);
    link.Parameters = parameters;
    return link;
}

// Makes an entry outside the menu group: its container is the install itself and its destination
// comes from the TpsDesktopMenu specifier, so both have to be set here.
vkit::TInstallShellLink& AddDesktopEntry(vkit::TScript& script, vkit::TInstall& install, const QString& name,
                                         const QString& linkName, vkit::TInstallContainer& target,
                                         const QString& parameters = {})
{
    auto& link = script.Create<vkit::TInstallShellLink>(name);
    link.SetObjectLink(&target);
    link.SetLinkName(linkName);
    link.SetContainer(&install);
    link.SetDestDirType(&vkit::FindStandardSpecifier<vkit::TpsDesktopMenu>());
    link.Parameters = parameters;
    return link;
}

// Fills the script with everything but the pages, for builds and for both kinds of install. The
// order matters: files and the uninstaller are created before the links and the file type that
// take references to them, and the database folder is settled before the alias that must point to
// it. Returns the few objects the hooks in main need later.
Script MakeScript(vkit::TScript& script, vkit::TInstall& install, const vkit::TInstallResponse& answers,
                  const vkit::InstallLocations& locations)
{
    Script made;
    install.Information.CompanyName = QStringLiteral("Velmora");
    install.Information.ProductName = QStringLiteral("Velmora");
    install.Information.Version = QStringLiteral("6.51");
    install.SetDestDir(QStringLiteral("\\velmora"));
    auto& mainInstall = vkit::FindStandardSpecifier<vkit::TpsMainInstall>();

    auto& uninstaller = vinstaller::AddUninstaller(script, QStringLiteral(VELMORA_UNINSTALL_SOURCE));

    auto& group = script.Create<vkit::TInstallGroup>(QStringLiteral("Group"));
    group.Description = QStringLiteral("Program Files");
    group.DialogOptions.AllowExcludeInclude = false;
    group.SetDestDirType(&mainInstall);
    group.SetDestDir(QStringLiteral("\\"));
    auto& programs = script.Create<vkit::TInstallDirectory>(QStringLiteral("Directory"));
    programs.Description = QStringLiteral("Programs");
    programs.SetContainer(&group);
    programs.SetDestDirType(&vkit::FindStandardSpecifier<vkit::TpsContainerDestDir>());
    made.programs = &programs;
    auto& velmora =
        AddFile(script, programs, QStringLiteral("VelmoraEXE"), QStringLiteral(VELMORA_PROGRAM_SOURCE), true);
    auto& configure =
        AddFile(script, programs, QStringLiteral("ConfigureEXE"), QStringLiteral(VELMORA_CONFIGURE_SOURCE), true);
    // Has no menu entry, but AfterInstallObjects starts it from the programs folder under the name
    // "Dayseed", so its installed name and folder must stay in step with that path.
    AddFile(script, programs, QStringLiteral("DayseedEXE"), QStringLiteral(VELMORA_DAYSEED_SOURCE), true);
    auto& reprinta =
        AddFile(script, programs, QStringLiteral("ReprintaEXE"), QStringLiteral(VELMORA_REPRINTA_SOURCE), true);
    AddFile(script, programs, QStringLiteral("ReprintaSetupEXE"), QStringLiteral(VELMORA_REPRINTA_SETUP_SOURCE), true);
    // Installed as a plain document, hence not executable. The hook in main hands the final page
    // the path "Velmora Getting Started Guide.pdf" in the programs folder, so a renamed guide
    // needs a change there too.
    auto& guide = AddFile(script, programs, QStringLiteral("Guide"), QStringLiteral(VELMORA_GUIDE_SOURCE), false);

    // The sample database: never overwritten, so a reinstall over a site in use keeps its data and
    // settings (the shipped settings and code lists only start a new site).
    auto& databases = script.Create<vkit::TInstallGroup>(QStringLiteral("Group1"));
    databases.Description = QStringLiteral("Databases");
    databases.DialogOptions.AllowExcludeInclude = false;
    // The database belongs to the full and default install types only; the programs' group above
    // sets no such limit.
    databases.SetInstallTypes({vkit::TInstallType::itFull, vkit::TInstallType::itDefault});
    databases.SetDestDirType(&mainInstall);
    databases.SetDestDir(QStringLiteral("\\"));
    auto& play = script.Create<vkit::TInstallDirectory>(QStringLiteral("FileGroup"));
    play.Description = QStringLiteral("Play");
    play.SetContainer(&databases);
    // A folder from the answers wins, even in a machine-wide install, and is tidied first:
    // "/srv/old/../play/" becomes "/srv/play". Failing that, a machine-wide install uses "Play"
    // below its database root. Otherwise the name stays empty, which the code below reads as
    // "Play" below the installation.
    if (!answers.DatabaseFolder.isEmpty())
        made.databaseFolder = QDir::cleanPath(answers.DatabaseFolder);
    else if (locations.MachineWide)
        made.databaseFolder = locations.DatabaseRoot + QStringLiteral("/Play");
    if (made.databaseFolder.isEmpty()) {
        play.SetDestDirType(&vkit::FindStandardSpecifier<vkit::TpsContainerDestDir>());
        play.SetDestDir(QStringLiteral("\\Play"));
    } else {
        // A null specifier goes with a folder that is complete in itself, so nothing is put in
        // front of it.
        play.SetDestDirType(nullptr);
        play.SetDestDir(made.databaseFolder);
    }
    made.database = &play;
    // Gives each file object a name of its own: the counter is raised before use, so the first
    // file is Play1, the second Play2 and so on in the order of the list.
    int number = 0;
    for (const char* name : SampleDatabaseFiles) {
        auto& file = AddFile(script, play, QStringLiteral("Play%1").arg(++number),
                             QStringLiteral(VELMORA_SAMPLE_SOURCE "/") + QString::fromUtf8(name), false);
        file.OverwriteMode = vkit::TOverwriteType::owNever;
    }

    auto& alias = script.Create<vkit::TInstallAlias>(QStringLiteral("InstallAlias"));
    alias.AliasName = QStringLiteral("Velmora");
    alias.Driver = QStringLiteral("Paradox");
    // A later run may choose another database folder, so an alias of this name is replaced rather
    // than kept, unlike the database files, which are left alone when present.
    alias.ReplaceExisting = true;
    // PATH has to name the folder the files of "Play" go to, so it follows the same empty test as
    // the destination above. With no fixed folder it is written relative to the main install
    // through "%p"; with one, the folder stands as it is, without a specifier. Change both places
    // together, or the alias will point to a folder without the database.
    std::vector<vkit::TAliasParam> parameters;
    if (made.databaseFolder.isEmpty())
        parameters.push_back({QStringLiteral("PATH"), &mainInstall, QStringLiteral("%p\\Play")});
    else
        parameters.push_back({QStringLiteral("PATH"), nullptr, made.databaseFolder});
    if (locations.MachineWide)
        parameters.push_back({QStringLiteral("SHARED"), nullptr, QStringLiteral("TRUE")});
    alias.SetParams(parameters);

    auto& menu = script.Create<vkit::TMainLinkGroup>(QStringLiteral("MainFolder"));
    // The answers may name the program folder; "Velmora" is the fallback for an empty answer.
    menu.SetDestDir(QStringLiteral("\\") + (answers.Group.isEmpty() ? QStringLiteral("Velmora") : answers.Group));
    AddMenuEntry(script, QStringLiteral("UninstallLink"), QStringLiteral("Uninstall Velmora.desktop"), uninstaller);
    AddMenuEntry(script, QStringLiteral("VelmoraLink"), QStringLiteral("Velmora.desktop"), velmora,
                 QStringLiteral("Velmora"));
    AddMenuEntry(script, QStringLiteral("ConfigureLink"), QStringLiteral("Configure Velmora.desktop"), configure,
                 QStringLiteral("Velmora"));
    AddMenuEntry(script, QStringLiteral("GuideLink"), QStringLiteral("Velmora Getting Started Guide.desktop"), guide)
        .OpensInViewer = true;
    AddDesktopEntry(script, install, QStringLiteral("DesktopVelmora"), QStringLiteral("Velmora.desktop"), velmora,
                    QStringLiteral("Velmora"));
    AddDesktopEntry(script, install, QStringLiteral("DesktopGuide"),
                    QStringLiteral("Velmora Getting Started Guide.desktop"), guide)
        .OpensInViewer = true;

    vinstaller::AddReportArchiveType(script, reprinta);
    return made;
}

// The pages of a run with windows: the welcome, licence, destination and program folder before
// the install, the final pages after it, the status window. Nothing here asks for a reboot, so no
// reboot page is placed.
void AddPages(vkit::TScript& script)
{
    // The managers of the phases are created first, then the project's own pages are registered,
    // and last come the kit's dialogs.
    vinstaller::AddPhaseManagers(script);
    vinstaller::RegisterVelmoraPages();
    auto& licence = script.Create<vkit::TLicenseDlg>(QStringLiteral("LicenseDlg"));
    licence.LicenseAgreement = {
        QStringLiteral("Velmora is licensed to the site that installs it for use on its own workstations."),
        QStringLiteral(""),
        QStringLiteral("You may install it on as many workstations as the site uses and copy it for backups. You "
                       "may not sell, rent or pass it on to others."),
        QStringLiteral(""),
        QStringLiteral("The software is provided as it is, without any warranty. The maker is not liable for "
                       "damages from its use, including lost data; keep backups of your database.")};
    script.Create<vkit::TSelectDestinationDlg>(QStringLiteral("SelectDestinationDlg"));
    script.Create<vkit::TSelectFolderDlg>(QStringLiteral("SelectFolderDlg"));
    script.Create<vkit::TBadInstallationDlg>(QStringLiteral("BadInstallationDlg"));
    script.Create<vkit::TInstallStatusDlg>(QStringLiteral("InstallStatusDlg"));
}

// Before the objects: a machine-wide database folder is made for its group (its files take their
// permissions from it), the folders above it open to all.
bool BeforeInstallObjects(const Script& made, bool machineWide)
{
    // Looks for the folder before anything has been installed, since afterwards it would exist
    // either way. The result tells AfterInstallObjects whether the database was there before this
    // run.
    const QString folder = made.database->GetDestPath();
    if (QFileInfo::exists(folder))
        return true;
    if (machineWide) {
        // The parent is made first, open for reading to all. The database folder itself gets
        // 02770: owner and group have full access, others none, and the set-group-ID bit makes new
        // files in it take the folder's group. In a per-user install nothing is made here and the
        // folder is left to the install.
        vos::MakeDirectory(QFileInfo(folder).absolutePath(), 0755);
        vos::MakeDirectory(folder, 02770);
    }
    return false;
}

// After the objects: the database is recorded for the uninstaller, and when this run made it,
// Dayseed writes the day names of the answers' country.
void AfterInstallObjects(vkit::TInstall& install, const Script& made, bool databaseExisted, bool wasAborted,
                         vinstaller::DayNameCountry country)
{
    if (wasAborted)
        return;
    // The folder is recorded on a reinstall too, so this comes before the test for an existing
    // database. Only the day names are skipped then, because running Dayseed again would touch the
    // data of a site in use.
    const QString folder = made.database->GetDestPath();
    install.RecordDatabaseFolder(folder);
    if (databaseExisted)
        return;
    const QString failure = vinstaller::RunDayNames(made.programs->GetDestPath() + QStringLiteral("/Dayseed"),
                                                    folder + QStringLiteral("/SpecialDays.DB"), country);
    // A failed Dayseed does not undo the install. Its message joins the install's failures, which
    // the final page lists and main prints to the error output.
    if (!failure.isEmpty())
        install.Failures.append(failure);
}

} // namespace

// Reads the answers, settles the platform's locations, makes the script, attaches the pages and
// hooks, and then loads and activates the install. Every kind of run shares this path up to
// Loaded; a build leaves right after it. An exception inside the try block is printed and ends the
// program with status 1.
int main(int argc, char** argv)
{
    // Pages only for a run that asks; a build or an unattended run needs no display.
    const bool windows = vinstaller::WantsWindows(argc, argv);
    vkit::TInstallResponse answers;
    // The kind of application is chosen from the raw arguments because a QApplication needs a
    // display as soon as it is constructed. It must also exist before
    // QCoreApplication::arguments() is called below.
    std::unique_ptr<QCoreApplication> application =
        windows ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velmora Installer"));
    try {
        // The answers decide the folders before the script is made: under HOME per user, else
        // machine-wide below the prefix's root.
        answers = vkit::ResponseOfArguments(QCoreApplication::arguments().mid(1));
        // Without a prefix in the answers, the locations come from the running process; with one,
        // they are worked out from that prefix.
        vkit::LinuxPlatform platform(answers.Prefix.isEmpty() ? vkit::InstallLocations::ForThisProcess()
                                                              : vkit::InstallLocations::ForPrefix(answers.Prefix));
        vkit::SetPlatform(&platform);
        vkit::TScript script;
        auto& install = script.Create<vkit::TInstall>(QStringLiteral("Install1"));
        const Script made = MakeScript(script, install, answers, platform.Locations());
        vkit::WidgetInstallShell shell;
        std::unique_ptr<vinstaller::TForm1> form;
        if (windows) {
            AddPages(script);
            install.Shell = &shell;
            // The path is shared by the whole program and stays empty until the install succeeds,
            // which keeps the guide's button hidden on the final page until then.
            vinstaller::TGoodInstallForm::GuideFile().clear();
        }
        // Carries the finding of the first hook to the second. Both capture it by reference, as
        // they do the script and the platform, so these locals must live until Activate has
        // finished.
        bool databaseExisted = false;
        install.OnBeforeInstallObjects = [&](vkit::TInstallContainer&) {
            databaseExisted = BeforeInstallObjects(made, platform.Locations().MachineWide);
        };
        // The country is read when the hook runs, not when it is set, since the user picks it on
        // the welcome page in between. The cast takes the page's button number as the enum's
        // value, so the order of the buttons (Canada 0, U.S.A. 1, Neither 2) must match the order
        // of DayNameCountry.
        install.OnAfterInstallObjects = [&](vkit::TInstallContainer&, bool wasAborted) {
            // The welcome page's choice in a run with pages, else the answers'.
            const vinstaller::DayNameCountry country =
                windows ? static_cast<vinstaller::DayNameCountry>(vinstaller::SpecialDayCountryIndex())
                        : vinstaller::CountryFromAnswer(install.Response().Country);
            AfterInstallObjects(install, made, databaseExisted, wasAborted, country);
            if (!wasAborted)
                vinstaller::TGoodInstallForm::GuideFile() =
                    made.programs->GetDestPath() + QStringLiteral("/Velmora Getting Started Guide.pdf");
        };
        install.KitDirectory = QStringLiteral(VELMORA_KIT_DIRECTORY);
        // The hooks, the shell and the kit directory are all set by now; the switches are asked
        // for only after this call.
        install.Loaded();
        // A build stops here: it opens no main window and never activates the install, so neither
        // hook gets its turn through Activate.
        if (install.Has(vkit::TInstall::Switch::Build))
            return vkit::HeadlessShell().ExitCode();
        if (windows) {
            form = std::make_unique<vinstaller::TForm1>(
                QStringLiteral("Velmora Version 6.51"), QStringLiteral("Catering and event management"),
                QStringLiteral("Velmora: events, orders, recipes, rooms and receivables"));
            // The backdrop window is shown before the install is activated, so that it is already
            // there when the pages appear.
            form->showMaximized();
        }
        install.Activate();
        // Printed in runs with pages as well, so the problems also reach whoever started the
        // program from a terminal.
        for (const QString& failure : install.Failures)
            std::fprintf(stderr, "VelmoraInstaller: %s\n", qPrintable(failure));
        const int status = windows ? shell.ExitCode() : vkit::HeadlessShell().ExitCode();
        vkit::SetPlatform(nullptr);
        return status;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "VelmoraInstaller: %s\n", error.what());
        return 1;
    }
}

// ReprintaSetup: installs the archive viewer on its own, with the report archives' file type, in
// its own prefix. Without switches it shows its pages; "-b" builds the distribution (BUILD.INF
// beside the program); "-u<file>" installs unattended with a response file.
#include "installers/kit/KitLinux.h"
#include "installers/kit/cmp_PathSpecifiers.h"
#include "installers/kit/cmp_TInstall.h"
#include "installers/kit/cmp_TInstallDesktopType.h"
#include "installers/kit/cmp_TInstallFile.h"
#include "installers/kit/cmp_TUninstallEXE.h"
#include "installers/kit/dialogs/KitWidgetShell.h"
#include "installers/kit/dialogs/ordlg_InstallPages.h"
#include "installers/velmora/ProjectParts.h"
#include "installers/velmora/windows/Unit1.h"
#include "installers/velmora/windows/ordlg_VelmoraPages.h"

#include <QApplication>

#include <cstdio>

namespace {

// The script: the viewer, its uninstaller and the archives' file type.
void MakeScript(vkit::TScript& script, vkit::TInstall& install)
{
    install.Information.CompanyName = QStringLiteral("Velmora");
    install.Information.ProductName = QStringLiteral("Reprinta");
    install.Information.Version = QStringLiteral("1.01");
    install.SetDestDir(QStringLiteral("\\reprinta"));

    vinstaller::AddUninstaller(script, QStringLiteral(VELMORA_UNINSTALL_SOURCE));

    auto& group = script.Create<vkit::TInstallGroup>(QStringLiteral("Group"));
    group.Description = QStringLiteral("Program files");
    group.DialogOptions.AllowExcludeInclude = false;
    group.SetDestDirType(&vkit::FindStandardSpecifier<vkit::TpsMainInstall>());
    group.SetDestDir(QStringLiteral("\\"));
    auto& directory = script.Create<vkit::TInstallDirectory>(QStringLiteral("Directory"));
    directory.SetContainer(&group);
    directory.SetDestDirType(&vkit::FindStandardSpecifier<vkit::TpsContainerDestDir>());
    auto& viewer = script.Create<vkit::TInstallFile>(QStringLiteral("ReprintaEXE"));
    viewer.SetContainer(&directory);
    viewer.SetSource(QStringLiteral(VELMORA_REPRINTA_SOURCE));
    viewer.Executable = true;

    vinstaller::AddReportArchiveType(script, viewer);
}

} // namespace

int main(int argc, char** argv)
{
    const bool windows = vinstaller::WantsWindows(argc, argv);
    std::unique_ptr<QCoreApplication> application =
        windows ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Reprinta Setup"));
    try {
        // Where the answers put the install decides the folders: under HOME per user, else
        // machine-wide below the prefix's root.
        const QString prefix = vkit::ResponseOfArguments(QCoreApplication::arguments().mid(1)).Prefix;
        vkit::LinuxPlatform platform(prefix.isEmpty() ? vkit::InstallLocations::ForThisProcess()
                                                      : vkit::InstallLocations::ForPrefix(prefix));
        vkit::SetPlatform(&platform);
        vkit::TScript script;
        auto& install = script.Create<vkit::TInstall>(QStringLiteral("Install1"));
        MakeScript(script, install);
        vkit::WidgetInstallShell shell;
        std::unique_ptr<vinstaller::TForm1> form;
        if (windows) {
            // The welcome, destination and final pages; no licence or program-folder page.
            vinstaller::AddPhaseManagers(script);
            vinstaller::RegisterReprintaPages();
            script.Create<vkit::TSelectDestinationDlg>(QStringLiteral("SelectDestinationDlg"));
            script.Create<vkit::TBadInstallationDlg>(QStringLiteral("BadInstallationDlg"));
            script.Create<vkit::TInstallStatusDlg>(QStringLiteral("InstallStatusDlg"));
            install.Shell = &shell;
        }
        install.KitDirectory = QStringLiteral(VELMORA_KIT_DIRECTORY);
        install.Loaded();
        if (install.Has(vkit::TInstall::Switch::Build))
            return vkit::HeadlessShell().ExitCode();
        if (windows) {
            form = std::make_unique<vinstaller::TForm1>(QStringLiteral("Reprinta Version 1.01"), QString(), QString());
            form->showMaximized();
        }
        install.Activate();
        for (const QString& failure : install.Failures)
            std::fprintf(stderr, "ReprintaSetup: %s\n", qPrintable(failure));
        const int status = windows ? shell.ExitCode() : vkit::HeadlessShell().ExitCode();
        vkit::SetPlatform(nullptr);
        return status;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ReprintaSetup: %s\n", error.what());
        return 1;
    }
}

// ReprintaSetup: installs the archive viewer on its own, with the report archives' file type, in
// its own prefix. "-b" builds the distribution (BUILD.INF beside the program); "-u<file>" installs
// unattended with a response file.
#include "installers/kit/KitLinux.h"
#include "installers/kit/cmp_PathSpecifiers.h"
#include "installers/kit/cmp_TInstall.h"
#include "installers/kit/cmp_TInstallDesktopType.h"
#include "installers/kit/cmp_TInstallFile.h"
#include "installers/kit/cmp_TUninstallEXE.h"
#include "installers/velmora/ProjectParts.h"

#include <QCoreApplication>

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
    QCoreApplication application(argc, argv);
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
        install.KitDirectory = QStringLiteral(VELMORA_KIT_DIRECTORY);
        install.Loaded();
        if (install.Has(vkit::TInstall::Switch::Build))
            return vkit::HeadlessShell().ExitCode();
        if (!install.Unattended()) {
            // Placeholder until the install pages are built: only the unattended run exists.
            std::fputs("ReprintaSetup: the install pages are not built yet; start it with -u<response file>\n", stderr);
            return 2;
        }
        install.Activate();
        for (const QString& failure : install.Failures)
            std::fprintf(stderr, "ReprintaSetup: %s\n", qPrintable(failure));
        const int status = vkit::HeadlessShell().ExitCode();
        vkit::SetPlatform(nullptr);
        return status;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ReprintaSetup: %s\n", error.what());
        return 1;
    }
}

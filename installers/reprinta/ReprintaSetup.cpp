// ReprintaSetup: installs the archive viewer on its own, with the report archives' file type, in
// its own prefix. "-b" builds the distribution (BUILD.INF beside the program); "-u<file>" installs
// unattended with a response file.
#include "installers/kit/KitLinux.h"
#include "installers/kit/cmp_PathSpecifiers.h"
#include "installers/kit/cmp_TInstall.h"
#include "installers/kit/cmp_TInstallDesktopType.h"
#include "installers/kit/cmp_TInstallFile.h"
#include "installers/kit/cmp_TUninstallEXE.h"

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

    auto& uninstallDir = script.Create<vkit::TInstallDirectory>(QStringLiteral("idMiscellaneous"));
    uninstallDir.SetDestDirType(&vkit::FindStandardSpecifier<vkit::TpsMainInstall>());
    uninstallDir.SetDestDir(QStringLiteral("\\Uninstall"));
    auto& uninstaller = script.Create<vkit::TUninstallEXE>(QStringLiteral("UninstallEXE1"));
    uninstaller.SetContainer(&uninstallDir);
    uninstaller.SetSource(QStringLiteral(VELMORA_UNINSTALL_SOURCE));
    uninstaller.SetDestName(QStringLiteral("uninstall"));
    uninstaller.Executable = true;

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

    auto& type = script.Create<vkit::TInstallDesktopType>(QStringLiteral("RafType"));
    type.Extension = QStringLiteral(".raf");
    type.MimeType = QStringLiteral("application/x-velmora-report-archive");
    type.Description = QStringLiteral("Archived Report");
    type.Program = &viewer;
    type.ProgramName = QStringLiteral("Reprinta");
    type.EntryFile = QStringLiteral("velmora-reprinta.desktop");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Reprinta Setup"));
    try {
        // Where the answers put the install decides the folders: under HOME per user, else
        // machine-wide below the prefix's root.
        QString prefix;
        for (const QString& argument : QCoreApplication::arguments().mid(1)) {
            if (argument.size() > 2 &&
                (argument.startsWith(QStringLiteral("-u")) || argument.startsWith(QStringLiteral("-U"))))
                prefix = vkit::ReadResponseFile(argument.mid(2)).Prefix;
        }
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

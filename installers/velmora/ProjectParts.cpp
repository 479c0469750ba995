/*
 * Supplies the pieces from which an install program puts its script together: the test for a run
 * with pages, the uninstaller, the file type of report archives and the lists of needed shared
 * libraries. The two Add functions create their objects in the caller's script and return
 * references, so the caller can go on to link to them or change them. The main system's library
 * list is built from the viewer's, so a library added for the viewer counts for both.
 */
#include "installers/velmora/ProjectParts.h"

#include "installers/kit/cmp_PathSpecifiers.h"
#include "installers/kit/cmp_TInstallDesktopType.h"
#include "installers/kit/cmp_TInstallFile.h"
#include "installers/kit/cmp_TUninstallEXE.h"

namespace vinstaller {

bool WantsWindows(int argc, char** argv)
{
    for (int n = 1; n < argc; ++n) {
        const QString argument = QString::fromLocal8Bit(argv[n]);
        // The size test comes first because a lone "-" has no second character to look at. Only
        // that second character decides, in either case: "-b" and "-Uanswers.txt" both mean no
        // pages, while "answers.txt" is passed over.
        if (argument.size() > 1 && argument.startsWith(u'-') && QStringLiteral("bBuU").contains(argument.at(1)))
            return false;
    }
    return true;
}

vkit::TUninstallEXE& AddUninstaller(vkit::TScript& script, const QString& source)
{
    auto& folder = script.Create<vkit::TInstallDirectory>(QStringLiteral("idMiscellaneous"));
    folder.Description = QStringLiteral("Uninstall");
    folder.SetDestDirType(&vkit::FindStandardSpecifier<vkit::TpsMainInstall>());
    folder.SetDestDir(QStringLiteral("\\Uninstall"));
    auto& uninstaller = script.Create<vkit::TUninstallEXE>(QStringLiteral("UninstallEXE1"));
    // The folder has to exist before the uninstaller can be placed in it, so it is created first.
    uninstaller.SetContainer(&folder);
    uninstaller.SetSource(source);
    uninstaller.SetDestName(QStringLiteral("uninstall"));
    uninstaller.Executable = true;
    return uninstaller;
}

vkit::TInstallDesktopType& AddReportArchiveType(vkit::TScript& script, vkit::TCustomInstallFile& viewer)
{
    auto& type = script.Create<vkit::TInstallDesktopType>(QStringLiteral("RafType"));
    type.Extension = QStringLiteral(".raf");
    type.MimeType = QStringLiteral("application/x-velmora-report-archive");
    type.Description = QStringLiteral("Archived Report");
    type.Program = &viewer;
    type.ProgramName = QStringLiteral("Reprinta");
    type.EntryFile = QStringLiteral("velmora-reprinta.desktop");
    return type;
}

const std::vector<vkit::TRuntimeLibrary>& ViewerLibraries()
{
    static const std::vector<vkit::TRuntimeLibrary> libraries = {
        {QStringLiteral("libQt6Core.so.6"), QStringLiteral("libqt6core6")},
        {QStringLiteral("libQt6Gui.so.6"), QStringLiteral("libqt6gui6")},
        {QStringLiteral("libQt6Widgets.so.6"), QStringLiteral("libqt6widgets6")},
        {QStringLiteral("libQt6PrintSupport.so.6"), QStringLiteral("libqt6printsupport6")},
        {QStringLiteral("libxcb.so.1"), QStringLiteral("libxcb1")},
        {QStringLiteral("libsqlite3.so.0"), QStringLiteral("libsqlite3-0")},
        {QStringLiteral("libpq.so.5"), QStringLiteral("libpq5")},
    };
    return libraries;
}

const std::vector<vkit::TRuntimeLibrary>& MainSystemLibraries()
{
    // The lambda runs once, on the first call, and extends a copy, so the viewer's own list stays
    // as it is.
    static const std::vector<vkit::TRuntimeLibrary> libraries = [] {
        std::vector<vkit::TRuntimeLibrary> all = ViewerLibraries();
        all.push_back({QStringLiteral("libcurl.so.4"), QStringLiteral("libcurl4")});
        all.push_back({QStringLiteral("libhunspell-1.7.so.0"), QStringLiteral("libhunspell-1.7-0")});
        return all;
    }();
    return libraries;
}

} // namespace vinstaller

#pragma once

#include <QString>

namespace vkit {
class TInstallDesktopType;
class TCustomInstallFile;
class TScript;
class TUninstallEXE;
} // namespace vkit

namespace vinstaller {

// A run with pages: neither a build (-b) nor unattended (-u), which need no display.
bool WantsWindows(int argc, char** argv);

// The uninstaller every project ships, in the install's "Uninstall" folder.
vkit::TUninstallEXE& AddUninstaller(vkit::TScript& script, const QString& source);
// The report archives' file type, opened by the installed viewer.
vkit::TInstallDesktopType& AddReportArchiveType(vkit::TScript& script, vkit::TCustomInstallFile& viewer);

} // namespace vinstaller

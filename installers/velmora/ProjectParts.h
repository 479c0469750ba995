#pragma once

#include "installers/kit/KitLibraries.h"

#include <QString>

#include <vector>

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

// The shared libraries the installed programs load beyond the C and C++ run-time, with the Debian
// packages that bring them: those of the main system's programs, and those of the viewer alone.
const std::vector<vkit::TRuntimeLibrary>& MainSystemLibraries();
const std::vector<vkit::TRuntimeLibrary>& ViewerLibraries();

} // namespace vinstaller

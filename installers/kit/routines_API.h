#pragma once

#include <QString>

namespace vkit {

// 0 Win32s, 1 the Windows 95 family, 2 Windows NT (3 for its 3.5 versions), 4 anything else.
int GetWindowsVersion();
// A new unique file "bat..." in the temporary directory; unless keep, only its name stays.
QString GetTempFile(bool keep);
QString GetSystemDir();
QString GetWindowsDir();
// Linux names have no short form: an existing path is its own.
QString GetShortPath(const QString& path);

} // namespace vkit

#pragma once

#include <QString>

namespace vos {

// The full path of the entry in directory named fileName without regard to letter case (an exact
// match wins), or an empty string when there is none.
QString FindFileNoCase(const QString& directory, const QString& fileName);

// The existing entry's path as FindFileNoCase finds it, else directory/fileName (for creating).
QString ResolveFileNoCase(const QString& directory, const QString& fileName);

// directory without the path separators (either kind) it ends with; the root keeps its own.
QString WithoutTrailingSeparator(QString directory);

} // namespace vos

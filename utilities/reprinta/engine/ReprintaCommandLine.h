#pragma once

#include <QString>
#include <QStringList>

namespace vreprinta {

// The archive the first parameter names, as a local path: a path or a file URL, as file managers
// pass either. Empty when there is no parameter or it names no existing file.
QString ArchiveParameter(const QStringList& parameters);

} // namespace vreprinta

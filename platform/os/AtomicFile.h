#pragma once

#include <QByteArray>
#include <QString>

namespace vos {

// Replaces the file's contents all at once: a temporary file in the same directory, flushed to disk,
// renamed over the file. Readers see the old or the new contents, never a part. An existing file keeps
// its permissions; a symbolic link is followed, so the link stays. Throws std::runtime_error naming
// the path and the reason.
void WriteFileAtomically(const QString& fileName, const QByteArray& contents);

} // namespace vos

#pragma once

#include <QByteArray>
#include <QString>

namespace vbase {

// Windows-1252 text inside binary records. Characters the code page lacks become "?".
QByteArray ToCp1252(const QString& text);
// Each byte to its character; the five unassigned bytes (81 8D 8F 90 9D) map to U+FFFD.
QString FromCp1252(const QByteArray& bytes);
// Reads at most maxBytes, stopping at the first NUL: never past the buffer.
QString FromCp1252(const char* data, int maxBytes);

} // namespace vbase

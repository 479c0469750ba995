#pragma once

#include <QString>
#include <stdexcept>

namespace vrep {

// A layout or archive that cannot be read (damaged, cut, another version); the message is the
// user's.
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromUtf8(what()); }
};

} // namespace vrep

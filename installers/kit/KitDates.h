#pragma once

#include <QString>

#include <optional>

namespace vkit {

// The kit's dates are date-time values, days since 30 Dec 1899 with the time as the fraction, in
// UTC: the archive names no zone, and local time would move the date rules between machines.
double DateTimeFromMSecs(qint64 msecsSinceEpoch);
qint64 MSecsFromDateTime(double dateTime);
// The file's last-write time; none when it cannot be read.
std::optional<double> FileDateTime(const QString& path);

} // namespace vkit

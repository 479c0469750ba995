/*
 * Converts between milliseconds since 1970 and day-count dates, and reads a file's last-write time
 * as such a date.
 */
#include "installers/kit/KitDates.h"

#include <QDateTime>
#include <QFileInfo>

#include <cmath>

namespace vkit {
namespace {

constexpr double kUnixEpochDay = 25569.0; // 1 Jan 1970
constexpr double kMSecsPerDay = 86400000.0;

} // namespace

double DateTimeFromMSecs(qint64 msecsSinceEpoch)
{
    // For example, 43200000 ms is half a day and gives 25569.5.
    return kUnixEpochDay + static_cast<double>(msecsSinceEpoch) / kMSecsPerDay;
}

qint64 MSecsFromDateTime(double dateTime)
{
    // Rounded, because a day fraction is rarely exact in binary and truncating could lose a
    // millisecond.
    return std::llround((dateTime - kUnixEpochDay) * kMSecsPerDay);
}

std::optional<double> FileDateTime(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    return DateTimeFromMSecs(info.lastModified().toMSecsSinceEpoch());
}

} // namespace vkit

#pragma once

#include "platform/base/DateTime.h"
#include "rooms/engine/velRoomBookSupport.h"

#include <QColor>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

namespace vdb {
class Database;
class Table;
} // namespace vdb

namespace vrooms {

// The three minute vectors of one room on one day; present is false for a day without a record.
struct DayVectors {
    bool present = false;
    MinuteVector bookingNumbers, bookingTypes, confirmed;
};

// The colour of the pixel whose first minute is m: gray where a booking begins or ends inside it,
// the booking type's colour on a booking, silver on a shadow; invalid (nothing drawn) when free.
QColor MinuteColour(const DayVectors& day, int m, int minutesPerPixel);
// Solid for a confirmed booking or a shadow, cross-hatched for one not confirmed.
bool MinuteSolid(const DayVectors& day, int m);
// A booking type's colour as the legend shows it: code 0 silver, 1 to 11 their own colours, any
// other gray.
QColor BookingTypeColour(int code);

// The first text that fits the width, as measured: the long date, "ddd mmm d", the short date,
// day/month, the day alone, else nothing.
QString DayHeadingText(int width, vbase::TDateTime date, const std::function<int(const QString&)>& measure);

// The vectors of room-days read once and kept until the vector file changes.
class RoomDayCache {
public:
    explicit RoomDayCache(vdb::Database& database);
    ~RoomDayCache();

    const DayVectors& Day(const QString& room, vbase::TDateTime date);
    // Drops every day read when the file changed since; true when it did.
    bool Revalidate();
    int Reads() const { return m_reads; }

private:
    vdb::Database& m_database;
    std::unique_ptr<vdb::Table> m_vectors; // one cursor for every read, read again after a change
    quint64 m_stamp = 0;
    QHash<std::pair<QString, qint64>, DayVectors> m_days;
    int m_reads = 0;
};

} // namespace vrooms

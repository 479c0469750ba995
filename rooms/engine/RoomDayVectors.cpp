/*
 * Turns the stored minute vectors of a room's day into what is painted, and keeps the days already
 * read. A caller takes a DayVectors from the cache and hands it to MinuteColour and MinuteSolid,
 * which read a positive booking number as a booking, 0 as free and a negative one as a shadow.
 * Kept days are dropped in Revalidate alone, so it has to be called before Day for a change in the
 * file to show.
 */
#include "rooms/engine/RoomDayVectors.h"

#include "platform/base/RegionalSettings.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

#include <algorithm>

namespace vrooms {

namespace {

const QColor Gray(128, 128, 128);
const QColor Silver(192, 192, 192);

// Colours as the vectors store them: blue, green, red from the high byte down.
QColor StoredColour(std::int32_t value)
{
    // Red sits in the low byte, so 0x00FF0000 gives pure blue.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

std::int32_t At(const MinuteVector& minutes, int m)
{
    // A minute outside the vector reads as 0, so a day without a record, whose vectors are empty,
    // comes out free, and a pixel may reach past the last minute.
    return m >= 0 && m < static_cast<int>(minutes.size()) ? minutes[static_cast<std::size_t>(m)] : 0;
}

} // namespace

QColor MinuteColour(const DayVectors& day, int m, int minutesPerPixel)
{
    const std::int32_t first = At(day.bookingNumbers, m);
    const std::int32_t last = At(day.bookingNumbers, m + minutesPerPixel - 1);
    // With 5 minutes per pixel and m at 10, minutes 10 and 14 are compared: 0 and 7 give gray,
    // while 7 and 9, two bookings back to back, take the type colour of 7.
    if (first != last && (first == 0 || last == 0))
        return Gray;
    if (first > 0)
        return StoredColour(At(day.bookingTypes, m));
    if (first == 0)
        return {};
    return Silver;
}

bool MinuteSolid(const DayVectors& day, int m)
{
    return (At(day.confirmed, m) & 0xFF) != 0 || At(day.bookingNumbers, m) < 0;
}

QColor BookingTypeColour(int code)
{
    static const QColor colours[] = {Silver,
                                     Qt::blue,
                                     Qt::red,
                                     QColor(255, 0, 255),
                                     Qt::yellow,
                                     QColor(0, 255, 255),
                                     QColor(0, 128, 128),
                                     QColor(128, 128, 0),
                                     QColor(128, 0, 0),
                                     QColor(0, 128, 0),
                                     QColor(0, 0, 128),
                                     Qt::black};
    return code >= 0 && code < static_cast<int>(std::size(colours)) ? colours[code] : Gray;
}

QString DayHeadingText(int width, vbase::TDateTime date, const std::function<int(const QString&)>& measure)
{
    const vbase::DateTimeFormats& dates = vbase::Regional().dates;
    const QDate day = vbase::ToQDate(date);
    const QString forms[] = {vbase::FormatDateAs(date, dates.longDateFormat),
                             vbase::FormatDateAs(date, QStringLiteral("ddd MMM d")),
                             vbase::FormatDateAs(date, dates.shortDateFormat),
                             QStringLiteral("%1/%2").arg(day.day()).arg(day.month()), QString::number(day.day())};
    for (const QString& text : forms)
        if (measure(text) <= width)
            return text;
    return {};
}

RoomDayCache::RoomDayCache(vdb::Database& database) : m_database(database)
{
    m_stamp = m_database.ChangeStamp(QStringLiteral("RoomBookVectors"));
}

RoomDayCache::~RoomDayCache() = default;

bool RoomDayCache::Revalidate()
{
    const quint64 now = m_database.ChangeStamp(QStringLiteral("RoomBookVectors"));
    if (now == m_stamp)
        return false;
    m_stamp = now;
    m_days.clear();
    if (m_vectors)
        m_vectors->Refresh();
    return true;
}

const DayVectors& RoomDayCache::Day(const QString& room, vbase::TDateTime date)
{
    // The upper-case room matches the case-insensitive Locate below, so one room spelled two ways
    // shares an entry.
    const std::pair<QString, qint64> key{room.toUpper(), static_cast<qint64>(date)};
    if (const auto found = m_days.constFind(key); found != m_days.constEnd())
        return *found;
    ++m_reads;
    DayVectors day;
    if (!m_vectors) {
        m_vectors = std::make_unique<vdb::Table>(m_database, QStringLiteral("RoomBookVectors.DB"));
        m_vectors->Open();
    }
    vdb::Table& vectors = *m_vectors;
    if (vectors.Locate(QStringLiteral("Date;Room Short Name"), {vbase::Variant::FromDateTime(date), room},
                       {.caseInsensitive = true})) {
        day.present = true;
        ReadMinuteVector(vectors, QStringLiteral("Booking Numbers"), day.bookingNumbers);
        ReadMinuteVector(vectors, QStringLiteral("Booking Types"), day.bookingTypes);
        ReadMinuteVector(vectors, QStringLiteral("Confirmed"), day.confirmed);
    }
    // A day without a record is kept too, with present false, so it is looked up once. The
    // reference points into the hash: a later Day call that adds an entry may move it, and a
    // Revalidate that finds a change ends it.
    return *m_days.insert(key, std::move(day));
}

} // namespace vrooms

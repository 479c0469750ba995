/*
 * Keeps four arrays of minutes for each room and day, saying which booking, customer, colour and
 * confirmation hold a minute, and rewrites them when a booking changes. RemarkBooking drives it:
 * it opens private tables, clears the minutes of the booking as stored, then marks those of the
 * row it was given. Set-up, client time and tear-down may each run past midnight, so one booking
 * can touch several day records. Rooms that the booked room also books out get a shadow mark over
 * the same minutes, counted below zero instead of carrying a booking number.
 */
#include "core/velRoomBookSupport.h"

#include "components/mxRecordBytes.h"
#include "components/mxTable.h"
#include "core/velMainDatabase.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

// A time of 1.0 gives minute 1440, so a vector has 1441 entries, 0 to 1440, and its blob 1441 * 4
// = 5764 bytes. A stretch running past midnight fills its first day up to and including 1440 and
// goes on at 0 of the next day.
constexpr int LastMinute = 1440;
constexpr int MinuteCount = LastMinute + 1;
constexpr int VectorBytes = MinuteCount * 4;

// 1001 and 1002 travel in the same parameter as a row's booking type and lie beyond the types that
// have a colour of their own; 0 selects the countdown in VectorRecord::Mark.
constexpr int SetupStretch = 1001;
constexpr int TearDownStretch = 1002;
constexpr int ShadowStretch = 0;

const QString BookingNumbers = QStringLiteral("Booking Numbers");
const QString CustomerNumbers = QStringLiteral("Customer Numbers");
const QString BookingTypes = QStringLiteral("Booking Types");
// Names a field in two tables: an array of minutes in the vector record, a plain boolean in the
// booking row.
const QString Confirmed = QStringLiteral("Confirmed");
const QString RoomShortName = QStringLiteral("Room Short Name");

// Windows colour values, blue-green-red from the high byte down.
std::int32_t StretchColour(int type)
{
    switch (type) {
    case 1: return 0xFF0000;
    case 2: return 0x0000FF;
    case 3: return 0xFF00FF;
    case 4: return 0x00FFFF;
    case 5: return 0xFFFF00;
    case 6: return 0x808000;
    case 7: return 0x008080;
    case 8: return 0x000080;
    case 9: return 0x008000;
    case 10: return 0x800000;
    // Type 11 gives 0, the value a cleared minute also holds, so a zero in the types vector does
    // not by itself mean that the minute is free.
    case 11: return 0x000000;
    case SetupStretch:
    case TearDownStretch: return 0x808080;
    default: return 0x00FF00;
    }
}

using MinuteVector = std::vector<std::int32_t>;

// A shorter or empty blob reads as free minutes.
MinuteVector ReadMinuteVector(const vdb::Table& table, const QString& fieldName)
{
    // Zeroed first, so the bytes a short blob does not supply stay 0.
    QByteArray bytes(VectorBytes, '\0');
    table.FieldByName(fieldName).ReadBlob(bytes.data(), VectorBytes);
    MinuteVector minutes(MinuteCount);
    for (int m = 0; m < MinuteCount; ++m)
        minutes[m] = mxRecordBytes::ReadInt32(bytes.constData() + 4 * m);
    return minutes;
}

// Writes the full 5764 bytes whatever the length read before, so a short blob has its full size
// after the first post.
void WriteMinuteVector(vdb::Table& table, const QString& fieldName, const MinuteVector& minutes)
{
    QByteArray bytes(VectorBytes, '\0');
    for (int m = 0; m < MinuteCount; ++m)
        mxRecordBytes::WriteInt32(bytes.data() + 4 * m, minutes[m]);
    table.FieldByName(fieldName).SetAsBytes(bytes);
}

// An empty range (from above to) passes whatever its bounds, and the loops then do nothing.
// MarkBooking relies on this: client time ending exactly at midnight gives the range 0 to -1 on
// the next day.
void CheckMinuteRange(int from, int to)
{
    if (from <= to && (from < 0 || to > LastMinute))
        throw std::out_of_range("Minute index out of range.");
}

// The four vectors of the current record, read, changed and written back in one post.
class VectorRecord final {
public:
    explicit VectorRecord(vdb::Table& table)
        : m_table(table), m_bookings(ReadMinuteVector(table, BookingNumbers)),
          m_customers(ReadMinuteVector(table, CustomerNumbers)), m_types(ReadMinuteVector(table, BookingTypes)),
          m_confirmed(ReadMinuteVector(table, Confirmed))
    {
        // Mark and Clear change the arrays in memory; the record itself is written in Post. If a
        // range check throws in between, the table stays in edit state, which the next FindVector
        // cancels.
        m_table.Edit();
    }

    void Mark(int type, int from, int to, int customer, int booking, bool confirmed)
    {
        CheckMinuteRange(from, to);
        for (int m = from; m <= to; ++m) {
            // Shadows are counted, since several booked rooms may book out the same room: two of
            // them take a free minute from 0 to -2, and taking one away leaves -1.
            if (type == ShadowStretch) {
                m_types[m] = 0;
                m_bookings[m] -= 1;
                m_customers[m] = customer;
                m_confirmed[m] = confirmed ? 1 : 0;
            } else {
                m_types[m] = StretchColour(type);
                m_bookings[m] = booking;
                m_customers[m] = customer;
                m_confirmed[m] = confirmed ? 1 : 0;
            }
        }
    }

    // With shadow set, one shadow is taken off a negative count, which stops at 0; a positive
    // booking number stays. Without it the booking number is cleared too.
    void Clear(bool shadow, int from, int to)
    {
        CheckMinuteRange(from, to);
        for (int m = from; m <= to; ++m) {
            m_types[m] = 0;
            m_customers[m] = 0;
            m_confirmed[m] = 0;
            if (!shadow)
                m_bookings[m] = 0;
            else if (m_bookings[m] < 0)
                m_bookings[m] += 1;
        }
    }

    void Post()
    {
        WriteMinuteVector(m_table, BookingNumbers, m_bookings);
        WriteMinuteVector(m_table, CustomerNumbers, m_customers);
        WriteMinuteVector(m_table, BookingTypes, m_types);
        WriteMinuteVector(m_table, Confirmed, m_confirmed);
        m_table.Post();
    }

private:
    vdb::Table& m_table;
    MinuteVector m_bookings;
    MinuteVector m_customers;
    MinuteVector m_types;
    MinuteVector m_confirmed;
};

// The times of a booking row as minutes of their days.
struct BookingTimes {
    vbase::TDateTime functionDate = 0;
    double timeStart = 0, timeClientIn = 0, timeClientOut = 0, timeEnd = 0;
    int start = 0, clientIn = 0, clientOut = 0, end = 0;

    // Keeps the fractions beside the rounded minutes because ComputeBookingSpan takes fractions
    // and rounds them itself, with the same MinuteOfDay, so both agree on the midnight crossings.
    static BookingTimes Of(const vdb::Table& booking)
    {
        BookingTimes t;
        // The time part must go: FindVector compares and locates by the exact date.
        t.functionDate = vbase::DateOf(booking.FieldByName(QStringLiteral("Function Date")).AsDateTime());
        t.timeStart = booking.FieldByName(QStringLiteral("Time Start")).AsFloat();
        t.timeClientIn = booking.FieldByName(QStringLiteral("Time Client In")).AsFloat();
        t.timeClientOut = booking.FieldByName(QStringLiteral("Time Client Out")).AsFloat();
        t.timeEnd = booking.FieldByName(QStringLiteral("Time End")).AsFloat();
        t.start = MinuteOfDay(t.timeStart);
        t.clientIn = MinuteOfDay(t.timeClientIn);
        t.clientOut = MinuteOfDay(t.timeClientOut);
        t.end = MinuteOfDay(t.timeEnd);
        return t;
    }

    BookingSpan Span() const
    {
        return ComputeBookingSpan(functionDate, timeStart, timeClientIn, timeClientOut, timeEnd);
    }
};

// Private cursors of the engine, each monitored by the central table of its file so that new
// vector records get their number and zeroed arrays.
class RoomBookTables final {
public:
    explicit RoomBookTables(TMainDatabase& module)
        : m_vectors(module.db(), module.BookVector.TableName()), m_bookings(module.db(), module.Bookings.TableName()),
          m_alsoBooks(module.db(), module.AlsoBooks.TableName())
    {
        m_vectors.SetMonitor(&module.BookVector);
        m_bookings.SetMonitor(&module.Bookings);
        m_alsoBooks.SetMonitor(&module.AlsoBooks);
        m_vectors.Open();
        m_bookings.Open();
        m_alsoBooks.Open();
    }

    moxTable& Bookings() { return m_bookings; }

    // Positions the vector table on the record of the room and day, made when missing.
    vdb::Table& FindVector(const QString& room, vbase::TDateTime date)
    {
        if (room.isEmpty() || date == 0)
            throw std::invalid_argument("Invalid parameters passed to Find Vector.");
        // An edit left open by a failed change is dropped before the refresh.
        if (m_vectors.State() == vdb::DataSetState::Edit || m_vectors.State() == vdb::DataSetState::Insert)
            m_vectors.Cancel();
        m_vectors.Refresh();
        // Successive stretches of a booking often fall on the same room and day, so the record the
        // cursor already stands on is used without a search.
        if (m_vectors.RecordCount() >= 1 && m_vectors.RecNo() >= 1 &&
            m_vectors.FieldByName(QStringLiteral("Date")).AsDateTime() == date &&
            m_vectors.FieldByName(RoomShortName).AsString() == room)
            return m_vectors;
        if (!m_vectors.Locate(QStringLiteral("Date;Room Short Name"), {vbase::Variant::FromDateTime(date), room})) {
            m_vectors.Insert();
            m_vectors.FieldByName(QStringLiteral("Date")).SetAsDateTime(date);
            m_vectors.FieldByName(RoomShortName).SetAsString(room);
            m_vectors.Post();
        }
        return m_vectors;
    }

    void MarkRange(const QString& room, vbase::TDateTime date, int type, int from, int to, int customer,
                   int booking, bool confirmed)
    {
        VectorRecord record(FindVector(room, date));
        record.Mark(type, from, to, customer, booking, confirmed);
        record.Post();
    }

    void ClearRange(const QString& room, vbase::TDateTime date, bool shadow, int from, int to)
    {
        VectorRecord record(FindVector(room, date));
        record.Clear(shadow, from, to);
        record.Post();
    }

    QStringList BooksOutRooms(const QString& room)
    {
        QStringList rooms;
        m_alsoBooks.Refresh();
        // Goes one step: rooms that a found room books out in turn are not followed.
        m_alsoBooks.SetRange({room}, {room});
        for (m_alsoBooks.First(); !m_alsoBooks.Eof(); m_alsoBooks.Next())
            rooms << m_alsoBooks.FieldByName(QStringLiteral("Books Out Room")).AsString();
        m_alsoBooks.CancelRange();
        return rooms;
    }

    // No conflict check: the caller has checked, or rewrites a booking that is there already.
    void MarkBooking(const vdb::Table& booking)
    {
        const BookingTimes t = BookingTimes::Of(booking);
        const QString room = booking.FieldByName(RoomShortName).AsString();
        const int customer = booking.FieldByName(QStringLiteral("Customer Number")).AsInteger();
        const int number = booking.FieldByName(QStringLiteral("Booking Number")).AsInteger();
        const bool confirmed = booking.FieldByName(Confirmed).AsBoolean();
        const int type = booking.FieldByName(QStringLiteral("Booking Type")).AsInteger();
        const auto mark = [&](vbase::TDateTime day, int stretch, int from, int to) {
            MarkRange(room, day, stretch, from, to, customer, number, confirmed);
        };

        // The day on which the next stretch begins; it moves on once client time or tear-down has
        // passed midnight.
        vbase::TDateTime day = t.functionDate;
        // Set-up later on the clock than client-in began the evening before. With start 23:00 and
        // client-in 01:00 it takes 1380 to 1440 of the previous day and 0 to 59 of the function
        // date.
        if (t.clientIn < t.start) {
            mark(day - 1, SetupStretch, t.start, LastMinute);
            mark(day, SetupStretch, 0, t.clientIn - 1);
        } else if (t.start != t.clientIn) {
            mark(day, SetupStretch, t.start, t.clientIn - 1);
        }
        if (t.clientOut < t.clientIn) {
            mark(day, type, t.clientIn, LastMinute);
            day += 1;
            mark(day, type, 0, t.clientOut - 1);
        } else {
            // The end minute is left out, so a stretch or booking beginning at that minute does
            // not overlap this one.
            mark(day, type, t.clientIn, t.clientOut - 1);
        }
        if (t.end < t.clientOut) {
            mark(day, TearDownStretch, t.clientOut, LastMinute);
            day += 1;
            mark(day, TearDownStretch, 0, t.end - 1);
        } else if (t.end != t.clientOut) {
            mark(day, TearDownStretch, t.clientOut, t.end - 1);
        }

        // The shadow covers the whole window, set-up and tear-down included, with no customer and
        // no booking number.
        const QStringList shadowed = BooksOutRooms(room);
        ForEachDay(t, [&](vbase::TDateTime date, int from, int to) {
            for (const QString& other : shadowed)
                MarkRange(other, date, ShadowStretch, from, to, 0, 0, false);
        });
    }

    // Clears by minute range what the stored booking covers; nothing for a number not on file.
    void UnmarkBooking(int bookingNumber)
    {
        // Refreshed so that the row found is the one now on file, whose times decide what is
        // cleared.
        m_bookings.Refresh();
        m_vectors.Refresh();
        if (bookingNumber <= 0 || !m_bookings.Locate(QStringLiteral("Booking Number"), bookingNumber))
            return;
        const BookingTimes t = BookingTimes::Of(m_bookings);
        const QString room = m_bookings.FieldByName(RoomShortName).AsString();
        const QStringList shadowed = BooksOutRooms(room);
        ForEachDay(t, [&](vbase::TDateTime date, int from, int to) {
            // Clears the window in one sweep for each day, whatever stretch or booking number the
            // minutes hold.
            ClearRange(room, date, false, from, to);
            for (const QString& other : shadowed)
                ClearRange(other, date, true, from, to);
        });
    }

private:
    // The booking's window day by day: from its start on the first day to its end on the last.
    template <typename Visit>
    static void ForEachDay(const BookingTimes& t, Visit visit)
    {
        // With start 23:00, client time 01:00 to 05:00 and end 06:00, the span is two days from
        // the day before the function date: the visits are 1380 to 1440, then 0 to 359, the same
        // minutes MarkBooking marks in its stretches.
        const BookingSpan span = t.Span();
        int from = t.start;
        for (int i = 1; i <= span.days; ++i) {
            visit(span.firstDate + (i - 1), from, i < span.days ? LastMinute : t.end - 1);
            from = 0;
        }
    }

    moxTable m_vectors;
    moxTable m_bookings;
    moxTable m_alsoBooks;
};

} // namespace

int MinuteOfDay(double time)
{
    // 18:00 is 0.75, and 0.75 * 1440 gives 1080. Rounding matters because a fraction of a day is
    // seldom exact in binary, and truncating could land a minute early.
    return static_cast<int>(std::nearbyint(time * LastMinute));
}

// Each step that goes backwards on the clock counts as one midnight passed. Set-up doing so also
// moves the first day back, since the function date is the day the client comes in. Client time
// 21:00 to 01:00 with the end at 00:30 passes two midnights, so with set-up at 20:00 the span is
// three days.
BookingSpan ComputeBookingSpan(vbase::TDateTime functionDate, double timeStart, double timeClientIn,
                               double timeClientOut, double timeEnd)
{
    const int start = MinuteOfDay(timeStart);
    const int clientIn = MinuteOfDay(timeClientIn);
    const int clientOut = MinuteOfDay(timeClientOut);
    const int end = MinuteOfDay(timeEnd);
    BookingSpan span{functionDate, 1};
    if (start > clientIn) {
        span.firstDate -= 1;
        span.days += 1;
    }
    if (clientOut < clientIn) {
        span.days += 1;
        // Client time and then tear-down both past midnight: the marks reach a second day on.
        if (end < clientOut)
            span.days += 1;
    } else if (timeEnd != timeClientOut && end < clientOut) {
        span.days += 1;
    }
    return span;
}

void RemarkBooking(const vdb::Table& booking)
{
    // Without the central module there are no table names to open, and nothing is marked.
    TMainDatabase* module = MainDatabase();
    if (!module)
        return;
    RoomBookTables tables(*module);
    const int number = booking.FieldByName(QStringLiteral("Booking Number")).AsInteger();
    // The order matters: the old window is read from the file and the new one from the caller's
    // row, and they usually overlap, so clearing last would wipe the new marks.
    tables.UnmarkBooking(number);
    tables.MarkBooking(booking);
}

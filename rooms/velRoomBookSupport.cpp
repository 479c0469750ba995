/*
 * Keeps the per-minute occupancy of rooms in step with the bookings and takes the named locks that
 * such changes need. A booking's four clock times become minutes, then a span of days, and each
 * day is marked or cleared in the vector record of that room and date. Rooms booked out by the
 * booked room get a counted shadow over the same minutes. RemarkBooking ties it together: it locks
 * the new and the stored span, clears what the stored row covers and marks the given row. Lock
 * keys gather in a temporary list that releases them unless they are handed on.
 */
#include "rooms/velRoomBookSupport.h"

#include "components/data/mxRecordBytes.h"
#include "components/data/mxTable.h"
#include "core/NamedLocks.h"
#include "core/velMainDatabase.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/ui/HourGlass.h"

#include <QLocale>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

// Minute 1440 is the closing midnight. Stretches that run past midnight are marked through this
// slot on the first day and go on from minute 0 of the next.
constexpr int LastMinute = 1440;
constexpr int MinuteCount = LastMinute + 1;
constexpr int VectorBytes = MinuteCount * 4;

// These codes share one parameter with the booking types and lie outside 1 to 11, so Mark can tell
// them from a real type.
constexpr int SetupStretch = 1001;
constexpr int TearDownStretch = 1002;
constexpr int ShadowStretch = 0;

const QString BookingNumbers = QStringLiteral("Booking Numbers");
const QString CustomerNumbers = QStringLiteral("Customer Numbers");
const QString BookingTypes = QStringLiteral("Booking Types");
const QString Confirmed = QStringLiteral("Confirmed");
const QString RoomShortName = QStringLiteral("Room Short Name");

// Colour values as the vectors store them: blue, green, red from the high byte down.
std::int32_t StretchColour(int type)
{
    // In this byte order type 1 is blue and type 2 red. A type outside the list gives green. Type
    // 11 is black, which is 0 and so equals the value of a cleared or shadowed minute; whether a
    // minute is taken must be read from the booking numbers, not from the colour.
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
    QByteArray bytes(VectorBytes, '\0');
    table.FieldByName(fieldName).ReadBlob(bytes.data(), VectorBytes);
    MinuteVector minutes(MinuteCount);
    for (int m = 0; m < MinuteCount; ++m)
        minutes[m] = mxRecordBytes::ReadInt32(bytes.constData() + 4 * m);
    return minutes;
}

// The full 5764 bytes are written whatever was read, so a short or empty blob has its full length
// after the first post.
void WriteMinuteVector(vdb::Table& table, const QString& fieldName, const MinuteVector& minutes)
{
    QByteArray bytes(VectorBytes, '\0');
    for (int m = 0; m < MinuteCount; ++m)
        mxRecordBytes::WriteInt32(bytes.data() + 4 * m, minutes[m]);
    table.FieldByName(fieldName).SetAsBytes(bytes);
}

// A range whose end lies before its start is empty and passes, whatever its bounds. MarkBooking
// depends on this: with the client in exactly at midnight, the second part of the set-up is 0 to
// -1, and the loops then do nothing.
void CheckMinuteRange(int from, int to)
{
    if (from <= to && (from < 0 || to > LastMinute))
        throw std::out_of_range("Minute index out of range.");
}

// The four vectors of the current record, read, changed and written back in one post.
class VectorRecord final {
public:
    // The table must already stand on the wanted record and stay there until Post, because the
    // vectors are read here and written back through the same cursor.
    explicit VectorRecord(vdb::Table& table)
        : m_table(table), m_bookings(ReadMinuteVector(table, BookingNumbers)),
          m_customers(ReadMinuteVector(table, CustomerNumbers)), m_types(ReadMinuteVector(table, BookingTypes)),
          m_confirmed(ReadMinuteVector(table, Confirmed))
    {
        m_table.Edit();
    }

    // Both ends of the range are included. A real stretch overwrites the minute with its booking
    // number, while a shadow counts downwards: a free minute goes from 0 to -1, and a second owner
    // room booked at the same time takes it to -2. The count lets one of the two be removed
    // without freeing the minute.
    void Mark(int type, int from, int to, int customer, int booking, bool confirmed)
    {
        CheckMinuteRange(from, to);
        for (int m = from; m <= to; ++m) {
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

    // Undoes Mark. For a shadow the count goes up by one and stops at zero, so -2 becomes -1 and
    // the minute stays blocked by the other booking. A positive number belongs to a booking of the
    // room itself and is left as it is.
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
    // The raw day fractions are kept beside the rounded minutes because ComputeBookingSpan takes
    // the fractions and does its own rounding.
    double timeStart = 0, timeClientIn = 0, timeClientOut = 0, timeEnd = 0;
    int start = 0, clientIn = 0, clientOut = 0, end = 0;

    static BookingTimes Of(const vdb::Table& booking)
    {
        BookingTimes t;
        // Any time part is dropped, since FindVector compares dates for exact equality.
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

// Opens a cursor of its own, so the position of the module's AlsoBooks table is not disturbed. The
// range on the first key field yields just the owner's rows. Pairs are not followed further: if A
// books out B and B books out C, a booking of A reaches B but not C.
QStringList BooksOutRoomsOf(TMainDatabase& module, const QString& room)
{
    vdb::Table alsoBooks(module.db(), module.AlsoBooks.TableName());
    alsoBooks.Open();
    alsoBooks.SetRange({room}, {room});
    QStringList rooms;
    for (alsoBooks.First(); !alsoBooks.Eof(); alsoBooks.Next())
        rooms << alsoBooks.FieldByName(QStringLiteral("Books Out Room")).AsString();
    return rooms;
}

// Private cursors of the engine, each monitored by the central table of its file so that new
// vector records get their number and zeroed arrays.
class RoomBookTables final {
public:
    explicit RoomBookTables(TMainDatabase& module)
        : m_module(module), m_vectors(module.db(), module.BookVector.TableName()),
          m_bookings(module.db(), module.Bookings.TableName())
    {
        m_vectors.SetMonitor(&module.BookVector);
        m_bookings.SetMonitor(&module.Bookings);
        m_vectors.Open();
        m_bookings.Open();
    }

    moxTable& Bookings() { return m_bookings; }

    // Positions the vector table on the record of the room and day, made when missing.
    vdb::Table& FindVector(const QString& room, vbase::TDateTime date)
    {
        if (room.isEmpty() || date == 0)
            throw std::invalid_argument("Invalid parameters passed to Find Vector.");
        // An exception between Edit and Post, such as a minute out of range, leaves the record in
        // edit state; the half-done change is dropped before the cursor moves.
        if (m_vectors.Editing())
            m_vectors.Cancel();
        m_vectors.Refresh();
        // Successive stretches often fall on the same room and day, and then the search is
        // skipped. The count and position are tested first, so the fields are read only on a real
        // record.
        if (m_vectors.RecordCount() >= 1 && m_vectors.RecNo() >= 1 &&
            m_vectors.FieldByName(QStringLiteral("Date")).AsDateTime() == date &&
            m_vectors.FieldByName(RoomShortName).AsString() == room)
            return m_vectors;
        if (!m_vectors.Locate(QStringLiteral("Date;Room Short Name"), {vbase::Variant::FromDateTime(date), room})) {
            // Only the key fields are set here; the record number and the zeroed vectors come from
            // the monitor. The caller goes on to read the record under the cursor, so the cursor
            // has to stand on the new one after Post.
            m_vectors.Insert();
            m_vectors.FieldByName(QStringLiteral("Date")).SetAsDateTime(date);
            m_vectors.FieldByName(RoomShortName).SetAsString(room);
            m_vectors.Post();
        }
        return m_vectors;
    }

    // One full cycle of find, read, change and post for a single day, so a stretch over midnight
    // needs two calls. The record is created even when the range is empty.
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

        // The day moves on as stretches pass midnight. With start 22:00, client in 23:00, client
        // out 01:00 and end 02:00, set-up marks 1320 to 1379 and the client 1380 to 1440 on the
        // function date, then the client 0 to 59 and tear-down 60 to 119 on the next day.
        vbase::TDateTime day = t.functionDate;
        // Function Date is the client's day, so a set-up that begins before midnight belongs to
        // the day before: start 23:30 and client in 00:30 mark 1410 to 1440 there and 0 to 29
        // here.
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
            mark(day, type, t.clientIn, t.clientOut - 1);
        }
        // Compared with client out and not with client in, because the day has already moved on if
        // the client stayed past midnight.
        if (t.end < t.clientOut) {
            mark(day, TearDownStretch, t.clientOut, LastMinute);
            day += 1;
            mark(day, TearDownStretch, 0, t.end - 1);
        } else if (t.end != t.clientOut) {
            mark(day, TearDownStretch, t.clientOut, t.end - 1);
        }

        // The other rooms are blocked from start to end without telling set-up, client time and
        // tear-down apart. The zeros passed leave no customer or booking on them.
        const QStringList shadowed = BooksOutRoomsOf(m_module, room);
        ForEachDay(t, [&](vbase::TDateTime date, int from, int to) {
            for (const QString& other : shadowed)
                MarkRange(other, date, ShadowStretch, from, to, 0, 0, false);
        });
    }

    // Clears by minute range what the stored booking covers; nothing for a number not on file.
    void UnmarkBooking(int bookingNumber)
    {
        // Works from the times and room on file, so it has to run while the stored row still holds
        // the values that were marked. The own room is cleared outright and the booked-out rooms
        // lose one shadow each.
        m_bookings.Refresh();
        m_vectors.Refresh();
        if (bookingNumber <= 0 || !m_bookings.Locate(QStringLiteral("Booking Number"), bookingNumber))
            return;
        const BookingTimes t = BookingTimes::Of(m_bookings);
        const QString room = m_bookings.FieldByName(RoomShortName).AsString();
        const QStringList shadowed = BooksOutRoomsOf(m_module, room);
        ForEachDay(t, [&](vbase::TDateTime date, int from, int to) {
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
        // The last minute is end - 1, so a booking ending at 12:00 stops at 719 and the next may
        // start at 720. From 22:00 to 02:00 the visits are 1320 to 1440 on the first day and 0 to
        // 119 on the second.
        const BookingSpan span = t.Span();
        int from = t.start;
        for (int i = 1; i <= span.days; ++i) {
            visit(span.firstDate + (i - 1), from, i < span.days ? LastMinute : t.end - 1);
            from = 0;
        }
    }

    TMainDatabase& m_module;
    moxTable m_vectors;
    moxTable m_bookings;
};

// Keys taken for one all-or-nothing step: handed to the caller's list when every one was had,
// released together otherwise, however the step ends.
class TemporaryLocks final {
public:
    explicit TemporaryLocks(TMainDatabase& module) : m_module(module) {}
    ~TemporaryLocks()
    {
        // Nothing may leave the destructor: it also runs while another exception unwinds, and a
        // second one would end the program.
        try {
            if (!m_keys.isEmpty())
                m_module.Locks().ReleaseSemaphores(m_keys);
        } catch (...) {
        }
    }
    // A copy would release the same keys a second time.
    TemporaryLocks(const TemporaryLocks&) = delete;
    TemporaryLocks& operator=(const TemporaryLocks&) = delete;

    QStringList& Keys() { return m_keys; }
    bool HandTo(QStringList& lockList, bool taken)
    {
        // Emptying the own list is what passes the keys on, as the destructor then finds nothing
        // to release.
        if (taken) {
            lockList += m_keys;
            m_keys.clear();
        }
        return taken;
    }

private:
    TMainDatabase& m_module;
    QStringList m_keys;
};

// Every header of the file that carries the booking.
bool LockBookingHeaders(TMainDatabase& module, const QString& headerFile, int bookingNumber, QStringList& lockList)
{
    // The index must be chosen before the range is set, since the range is on the booking number.
    // When one header cannot be locked, the keys already taken stay in the list, and the caller's
    // TemporaryLocks gives them back.
    vdb::Table headers(module.db(), headerFile);
    headers.SetIndexName(QStringLiteral("by Booking Number"));
    headers.Open();
    headers.SetRange({bookingNumber}, {bookingNumber});
    for (headers.First(); !headers.Eof(); headers.Next()) {
        if (!LockHeaderNumber(headers.FieldByName(QStringLiteral("Transaction Number")).AsInteger(), lockList))
            return false;
    }
    return true;
}

} // namespace

int MinuteOfDay(double time)
{
    // Rounded and not cut off, because a fraction such as 575/1440 has no exact binary form and
    // its product may fall just under 575, which would give a minute too early.
    return static_cast<int>(std::nearbyint(time * LastMinute));
}

BookingSpan ComputeBookingSpan(vbase::TDateTime functionDate, double timeStart, double timeClientIn,
                               double timeClientOut, double timeEnd)
{
    const int start = MinuteOfDay(timeStart);
    const int clientIn = MinuteOfDay(timeClientIn);
    const int clientOut = MinuteOfDay(timeClientOut);
    const int end = MinuteOfDay(timeEnd);
    // Begins with the function date alone and adds a day for each midnight passed. Start 23:30,
    // client in 00:30, out 02:00 and end 02:30 give the day before as first date and two days.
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
        // Only the tear-down passes midnight here, as with client out 23:30 and end 00:30.
        span.days += 1;
    }
    return span;
}

// The key is the date as eight digits followed by the room name, one per day, and at least one day
// is locked even for a count of zero or less. On failure the keys of earlier days remain in the
// list, so the caller has to release them.
bool LockRoomDays(const QString& room, int days, QStringList& lockList, vbase::TDateTime firstDate)
{
    TMainDatabase& module = RequireMainDatabase();
    const QLocale english = QLocale::c();
    for (int day = 0; day < std::max(days, 1); ++day) {
        const QDate date = vbase::ToQDate(firstDate + day);
        const QString key = date.toString(QStringLiteral("yyyyMMdd")) + room;
        const QString waitText = QStringLiteral("Attempting to secure exclusive access to room ") + room +
                                 QStringLiteral(" on ") + english.toString(date, QStringLiteral("d-MMM-yyyy"));
        if (!module.Locks().AcquireSemaphore(&lockList, key, waitText))
            return false;
    }
    return true;
}

bool LockRoomSpan(const QString& room, int days, QStringList& lockList, vbase::TDateTime firstDate)
{
    const vui::HourGlass hourGlass;
    TMainDatabase& module = RequireMainDatabase();
    vdb::Table rooms(module.db(), module.Rooms.TableName());
    rooms.Open();
    // An empty or unknown room is refused before any key is taken.
    if (room.isEmpty() || !rooms.Locate(RoomShortName, room))
        return false;
    TemporaryLocks taken(module);
    // The booked-out rooms are locked for the same days as the room itself, because marking writes
    // to their vectors too. The first failure stops the loop, and everything taken so far is
    // released on return.
    bool all = LockRoomDays(room, days, taken.Keys(), firstDate);
    for (const QString& other : BooksOutRoomsOf(module, room)) {
        if (!all)
            break;
        all = LockRoomDays(other, days, taken.Keys(), firstDate);
    }
    return taken.HandTo(lockList, all);
}

bool LockHeaderNumber(int transactionNumber, QStringList& lockList)
{
    const vui::HourGlass hourGlass;
    TMainDatabase& module = RequireMainDatabase();
    TemporaryLocks taken(module);
    const QString number = QString::number(transactionNumber);
    // The prefix keeps number 57 of a header, TNO57, apart from booking 57, which is BK57.
    return taken.HandTo(lockList, module.Locks().AcquireSemaphore(&taken.Keys(), QStringLiteral("TNO") + number,
                                                          QStringLiteral("Attempting to aquire exclusive access to object #") +
                                                              number));
}

bool LockBooking(int bookingNumber, QStringList& lockList)
{
    const vui::HourGlass hourGlass;
    TMainDatabase& module = RequireMainDatabase();
    TemporaryLocks taken(module);
    const QString number = QString::number(bookingNumber);
    // The booking's key comes first, then those of its orders, then of its quotes, and the chain
    // stops at the first one not had. The caller's list grows only when the whole set was taken.
    const bool all =
        module.Locks().AcquireSemaphore(&taken.Keys(), QStringLiteral("BK") + number,
                                QStringLiteral("Attempting to aquire exclusive access to booking #") + number) &&
        LockBookingHeaders(module, module.Orders.TableName(), bookingNumber, taken.Keys()) &&
        LockBookingHeaders(module, module.Quotes.TableName(), bookingNumber, taken.Keys());
    return taken.HandTo(lockList, all);
}

void RemarkBooking(const vdb::Table& booking)
{
    TMainDatabase& module = RequireMainDatabase();
    // Never handed on: whatever one re-marking took goes when it ends.
    TemporaryLocks locks(module);
    // This is the span of the row passed in, which may name another room or day than the row on
    // file.
    const BookingSpan span = BookingTimes::Of(booking).Span();
    const int number = booking.FieldByName(QStringLiteral("Booking Number")).AsInteger();
    if (!LockRoomSpan(booking.FieldByName(RoomShortName).AsString(), span.days, locks.Keys(), span.firstDate) ||
        !LockBooking(number, locks.Keys()))
        return;
    // Declared after the locks and therefore destroyed before them, so the cursors are gone by the
    // time the keys are released.
    RoomBookTables tables(module);
    moxTable& stored = tables.Bookings();
    stored.Refresh();
    if (!stored.Locate(QStringLiteral("Booking Number"), number))
        return;
    // The old marks may lie in another room or on other days, so their span is locked as well
    // before they are cleared.
    const BookingSpan storedSpan = BookingTimes::Of(stored).Span();
    if (!LockRoomSpan(stored.FieldByName(RoomShortName).AsString(), storedSpan.days, locks.Keys(),
                      storedSpan.firstDate))
        return;
    // Clearing has to come first. If a booking moves from 10:00-12:00 to 11:00-13:00, clearing
    // afterwards would wipe minutes 660 to 719 of the new marks.
    tables.UnmarkBooking(number);
    tables.MarkBooking(booking);
}

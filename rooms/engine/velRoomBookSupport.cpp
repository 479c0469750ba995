/*
 * Records which booking holds a room in each minute of a day, as four parallel vectors in one
 * table record per room and date. MarkBooking cuts a booking into setup, client and tear-down
 * stretches by day; for each, FindVector puts the shared table cursor on the record and
 * VectorRecord reads, changes and posts it. Rooms that the booked room books out get shadows,
 * counted as negative booking numbers. UnmarkBooking undoes both from the stored booking row.
 * Other functions work out times and days across midnight or ask for a void reason.
 */
#include "rooms/engine/velRoomBookSupport.h"

#include "components/data/mxRecordBytes.h"
#include "platform/base/Feedback.h"
#include "platform/base/RegionalSettings.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "rooms/engine/RoomBookEngine.h"

#include <cmath>
#include <limits>
#include <stdexcept>

using namespace vrooms;

namespace {

vrooms::VoidReasonProvider* g_runVoidReasons = nullptr;

// What the program says of a window that is not built yet (the window registry's text).
constexpr char VoidReasonsNotAvailable[] = "Not available yet";

// Looks the dialog up on each call, so a reference taken from RunVoidReasons before the
// installation still reaches the dialog installed later.
class RunVoidReasonsOrNone final : public vrooms::VoidReasonProvider {
public:
    std::optional<vrooms::VoidReason> AskVoidReason() override
    {
        if (g_runVoidReasons)
            return g_runVoidReasons->AskVoidReason();
        vbase::ShowMessage(QString::fromLatin1(VoidReasonsNotAvailable));
        return std::nullopt;
    }
};

// Minutes 0 to 1440 inclusive make 1441 entries; the last is 24:00, where a stretch that runs on
// into the next day ends.
constexpr int MinuteCount = MinutesPerDay + 1;
constexpr int VectorBytes = MinuteCount * 4;

// These share a parameter with the bookings' own type numbers, so no booking type may use 0, 1001
// or 1002.
constexpr int SetupStretch = 1001;
constexpr int TearDownStretch = 1002;
constexpr int ShadowStretch = 0;

const QString BookingNumbers = QStringLiteral("Booking Numbers");
const QString CustomerNumbers = QStringLiteral("Customer Numbers");
const QString BookingTypes = QStringLiteral("Booking Types");
const QString Confirmed = QStringLiteral("Confirmed");

// Colour values as the vectors store them: blue, green, red from the high byte down.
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
    // Stored as 0, like a free or shadowed minute, so whether a minute is taken has to be read
    // from the booking numbers, not the colour.
    case 11: return 0x000000;
    case SetupStretch:
    case TearDownStretch: return 0x808080;
    default: return 0x00FF00;
    }
}

// An empty range, with from above to, passes: a stretch ending before minute 0 comes in as 0..-1
// and the loops then do nothing.
void CheckMinuteRange(int from, int to)
{
    if (from <= to && (from < 0 || to > MinutesPerDay))
        throw std::out_of_range("Minute index out of range.");
}

// The four vectors of the current record, read, changed and written back in one post.
class VectorRecord final {
public:
    explicit VectorRecord(vdb::Table& table) : m_table(table)
    {
        ReadMinuteVector(table, BookingNumbers, m_bookings);
        ReadMinuteVector(table, CustomerNumbers, m_customers);
        ReadMinuteVector(table, BookingTypes, m_types);
        ReadMinuteVector(table, Confirmed, m_confirmed);
        m_table.Edit();
    }

    void Mark(int type, int from, int to, int customer, int booking, bool confirmed)
    {
        CheckMinuteRange(from, to);
        if (type == ShadowStretch)
            RefuseDamagedShadows(from, to);
        const std::int32_t colour = type == ShadowStretch ? 0 : StretchColour(type);
        for (int m = from; m <= to; ++m) {
            m_types[m] = colour;
            // A shadow lowers the count, from 0 to -1 and to -2 for a second one, so each can be
            // taken off again separately. The minute must not hold a booking number, which would
            // be lowered too.
            m_bookings[m] = type == ShadowStretch ? m_bookings[m] - 1 : booking;
            m_customers[m] = customer;
            m_confirmed[m] = confirmed ? 1 : 0;
        }
    }

    // Another booking's minutes in the range stay: only the booking's own go.
    void Clear(bool shadow, int from, int to, int booking)
    {
        CheckMinuteRange(from, to);
        for (int m = from; m <= to; ++m) {
            // A shadow is taken off only where there is one: -2 becomes -1, and -1 becomes 0,
            // which is free. In the own room the number has to match, so shadows stay.
            if (shadow ? m_bookings[m] >= 0 : m_bookings[m] != booking)
                continue;
            m_bookings[m] = shadow ? m_bookings[m] + 1 : 0;
            m_types[m] = 0;
            m_customers[m] = 0;
            m_confirmed[m] = 0;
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
    // A shadow counts down from 0; a minute already at the lowest count is damaged, and one more
    // would wrap it round to a booking number.
    void RefuseDamagedShadows(int from, int to)
    {
        for (int m = from; m <= to; ++m) {
            if (m_bookings[m] != std::numeric_limits<std::int32_t>::min())
                continue;
            m_table.Cancel();
            throw vdb::DatabaseError(
                QStringLiteral("The room book of %1 on %2 is damaged (minute %3 holds no booking number); nothing "
                               "was booked. Rebuild the room book.")
                    .arg(m_table.FieldByName(RoomShortName).AsString(),
                         vbase::FormatDateAs(m_table.FieldByName(QStringLiteral("Date")).AsDateTime(),
                                             vbase::Regional().dates.shortDateFormat))
                    .arg(m));
        }
    }

    vdb::Table& m_table;
    MinuteVector m_bookings;
    MinuteVector m_customers;
    MinuteVector m_types;
    MinuteVector m_confirmed;
};

void MarkRange(const QString& room, vbase::TDateTime date, int type, int from, int to, int customer, int booking,
               bool confirmed)
{
    vdb::Table& vectors = RequireRoomBookSupportTables().BookVector;
    FindVector(vectors, room, date);
    MarkVectorRange(vectors, type, from, to, customer, booking, confirmed);
}

void ClearRange(const QString& room, vbase::TDateTime date, bool shadow, int from, int to, int booking)
{
    vdb::Table& vectors = RequireRoomBookSupportTables().BookVector;
    FindVector(vectors, room, date);
    ClearVectorRange(vectors, shadow, from, to, booking);
}

} // namespace

vrooms::VoidReasonProvider& vrooms::RunVoidReasons()
{
    static RunVoidReasonsOrNone reasons;
    return reasons;
}

// The pointer is not owned, so the dialog has to outlive its installation; installing nullptr
// brings back the message.
void vrooms::InstallRunVoidReasons(VoidReasonProvider* dialog)
{
    g_runVoidReasons = dialog;
}

int MinuteOfDay(double time)
{
    // Rounding matters because a time such as 9:20 has no exact binary fraction, and its product
    // could fall just short of 560.
    return static_cast<int>(std::nearbyint(time * MinutesPerDay));
}

BookingDateTimes ComputeBookingDateTimes(vbase::TDateTime functionDate, double timeStart, double timeClientIn,
                                         double timeClientOut, double timeEnd)
{
    const BookingTimes t = BookingTimes::Of(functionDate, timeStart, timeClientIn, timeClientOut, timeEnd);
    BookingDateTimes at;
    // The day shifts are decided in whole minutes, while the results keep the exact times given. A
    // client from 20:00 to 1:00 with an end at 2:00 gets both client-out and end on the next day.
    at.startAt = functionDate + (t.start > t.clientIn ? -1 : 0) + timeStart;
    at.clientInAt = functionDate + timeClientIn;
    const int clientOutDay = t.clientOut < t.clientIn ? 1 : 0;
    at.clientOutAt = functionDate + clientOutDay + timeClientOut;
    at.endAt = functionDate + clientOutDay + (t.end < t.clientOut ? 1 : 0) + timeEnd;
    return at;
}

BookingSpan ComputeBookingSpan(vbase::TDateTime functionDate, double timeStart, double timeClientIn,
                               double timeClientOut, double timeEnd)
{
    // These tests have to agree with those in MarkBooking, or marks would land on days outside the
    // span. A start at 23:00 with client-in at 1:00 adds the day before.
    const BookingTimes t = BookingTimes::Of(functionDate, timeStart, timeClientIn, timeClientOut, timeEnd);
    BookingSpan span{functionDate, 1};
    if (t.start > t.clientIn) {
        span.firstDate -= 1;
        span.days += 1;
    }
    // Client time and then tear-down may each cross a midnight: the marks reach every such day.
    if (t.clientOut < t.clientIn)
        span.days += 1;
    if (t.end < t.clientOut)
        span.days += 1;
    return span;
}

SetupAndTearDown ApplySetupAndTearDown(const QString& room, int seatingStyle, double timeClientIn, double timeClientOut)
{
    SetupAndTearDown result{timeClientIn, timeClientOut};
    moxTable& capacities = RequireRoomBookSupportTables().SeatCaps;
    capacities.Refresh();
    if (!capacities.Locate(QStringLiteral("Room Short Name;Seating Style"), {room, seatingStyle},
                           {.caseInsensitive = true}))
        return result;
    const vdb::Field& setup = capacities.FieldByName(QStringLiteral("Setup Time"));
    if (!setup.IsNull() && setup.AsInteger() > 0) {
        const int s = setup.AsInteger();
        const int m = MinuteOfDay(timeClientIn);
        // Client-in at 1:00, minute 60, with 90 minutes of setup gives 1440 - 90 + 60 = 1410, or
        // 23:30. A start later than client-in is how the other functions recognise the day before.
        result.timeStart = (m >= s ? m - s : MinutesPerDay - s + m) / double(MinutesPerDay);
    }
    const vdb::Field& tearDown = capacities.FieldByName(QStringLiteral("Tear Down Time"));
    if (!tearDown.IsNull() && tearDown.AsInteger() > 0) {
        const int n = MinuteOfDay(timeClientOut) + tearDown.AsInteger();
        // 1440 stays 1.0, since 0 would be earlier than client-out and count as the next day;
        // 23:30 plus 60 minutes is 1470 and wraps to 0:30.
        result.timeEnd = (n <= MinutesPerDay ? n : n - MinutesPerDay) / double(MinutesPerDay);
    }
    return result;
}

void FindVector(vdb::Table& vectorTable, const QString& room, vbase::TDateTime date)
{
    if (room.isEmpty() || date == 0)
        throw std::invalid_argument("Invalid parameters passed to Find Vector.");
    // An exception after VectorRecord has called Edit, such as a bad range, can leave the table in
    // edit; that unfinished change is dropped before the cursor moves.
    if (vectorTable.Editing())
        vectorTable.Cancel();
    vectorTable.Refresh();
    const QString Date = QStringLiteral("Date");
    // Successive stretches of one day find the cursor in place and skip the search. The counts are
    // tested first so that no field is read without a current record.
    if (vectorTable.RecordCount() >= 1 && vectorTable.RecNo() >= 1 &&
        vectorTable.FieldByName(Date).AsDateTime() == date && vectorTable.FieldByName(RoomShortName).AsString() == room)
        return;
    if (vectorTable.Locate(QStringLiteral("Date;Room Short Name"), {vbase::Variant::FromDateTime(date), room}))
        return;
    vectorTable.Insert();
    vectorTable.FieldByName(Date).SetAsDateTime(date);
    vectorTable.FieldByName(RoomShortName).SetAsString(room);
    vectorTable.Post();
}

MinuteVector NewMinuteVector()
{
    return MinuteVector(MinuteCount, 0);
}

void ReadMinuteVector(const vdb::Table& table, const QString& fieldName, MinuteVector& minutes)
{
    QByteArray bytes(VectorBytes, '\0');
    table.FieldByName(fieldName).ReadBlob(bytes.data(), VectorBytes);
    minutes.assign(MinuteCount, 0);
    for (int m = 0; m < MinuteCount; ++m)
        minutes[m] = mxRecordBytes::ReadInt32(bytes.constData() + 4 * m);
}

// The table must be in edit and the vector must have all 1441 entries, as they are indexed without
// a check. Posting is left to the caller.
void WriteMinuteVector(vdb::Table& table, const QString& fieldName, const MinuteVector& minutes)
{
    QByteArray bytes(VectorBytes, '\0');
    for (int m = 0; m < MinuteCount; ++m)
        mxRecordBytes::WriteInt32(bytes.data() + 4 * m, minutes[m]);
    table.FieldByName(fieldName).SetAsBytes(bytes);
}

void MarkVectorRange(vdb::Table& vectorTable, int type, int from, int to, int customer, int booking, bool confirmed)
{
    VectorRecord record(vectorTable);
    record.Mark(type, from, to, customer, booking, confirmed);
    record.Post();
}

void ClearVectorRange(vdb::Table& vectorTable, bool shadow, int from, int to, int booking)
{
    VectorRecord record(vectorTable);
    record.Clear(shadow, from, to, booking);
    record.Post();
}

void MarkBooking(const vdb::Table& booking)
{
    TRoomBookSupportTables& tables = RequireRoomBookSupportTables();
    const BookingTimes t = BookingTimes::Of(booking);
    const QString room = booking.FieldByName(RoomShortName).AsString();
    const int customer = booking.FieldByName(CustomerNumber).AsInteger();
    const int number = booking.FieldByName(BookingNumber).AsInteger();
    const bool confirmed = booking.FieldByName(Confirmed).AsBoolean();
    const int type = booking.FieldByName(QStringLiteral("Booking Type")).AsInteger();
    const auto mark = [&](vbase::TDateTime day, int stretch, int from, int to) {
        MarkRange(room, day, stretch, from, to, customer, number, confirmed);
    };

    vbase::TDateTime day = t.functionDate;
    // A start at 23:00 with client-in at 1:00 marks 1380..1440 on the day before and 0..59 on the
    // day itself; minute 60 already belongs to the client.
    if (t.clientIn < t.start) {
        mark(day - 1, SetupStretch, t.start, MinutesPerDay);
        mark(day, SetupStretch, 0, t.clientIn - 1);
    } else if (t.start != t.clientIn) {
        mark(day, SetupStretch, t.start, t.clientIn - 1);
    }
    if (t.clientOut < t.clientIn) {
        mark(day, type, t.clientIn, MinutesPerDay);
        // Moving day on makes the tear-down count from the day of client-out. With client-out at
        // 0:00 the next range is 0..-1: nothing is marked, but FindVector still makes that day's
        // record.
        day += 1;
        mark(day, type, 0, t.clientOut - 1);
    } else {
        mark(day, type, t.clientIn, t.clientOut - 1);
    }
    // Client-out at 23:30 and an end at 0:30 mark 1410..1440 here and 0..29 on the following day.
    if (t.end < t.clientOut) {
        mark(day, TearDownStretch, t.clientOut, MinutesPerDay);
        day += 1;
        mark(day, TearDownStretch, 0, t.end - 1);
    } else if (t.end != t.clientOut) {
        mark(day, TearDownStretch, t.clientOut, t.end - 1);
    }

    // Shadows cover each day's range without telling setup from client time. UnmarkBooking takes
    // them off with the same room list and ForEachDay, so change both together.
    const QStringList shadowed = BooksOutRooms(tables, room);
    t.ForEachDay([&](vbase::TDateTime date, int from, int to) {
        for (const QString& other : shadowed)
            MarkRange(other, date, ShadowStretch, from, to, 0, 0, false);
        return true;
    });
}

void UnmarkBooking(int bookingNumber)
{
    TRoomBookSupportTables& tables = RequireRoomBookSupportTables();
    moxTable& bookings = tables.Bookings;
    bookings.Refresh();
    tables.Rooms.Refresh();
    tables.BookVector.Refresh();
    if (bookingNumber <= 0 || !bookings.Locate(BookingNumber, bookingNumber))
        return;
    const BookingTimes t = BookingTimes::Of(bookings);
    const QString room = bookings.FieldByName(RoomShortName).AsString();
    const QStringList shadowed = BooksOutRooms(tables, room);
    t.ForEachDay([&](vbase::TDateTime date, int from, int to) {
        ClearRange(room, date, false, from, to, bookingNumber);
        // The booking number has no effect on a shadow. A second run for the same booking would
        // leave its own room as it is but could take off shadows of other bookings.
        for (const QString& other : shadowed)
            ClearRange(other, date, true, from, to, bookingNumber);
        return true;
    });
}

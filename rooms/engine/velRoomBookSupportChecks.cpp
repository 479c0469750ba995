/*
 * Answers whether a room can take a booking, by reading the per-minute vectors kept for a room and
 * day. A span is split into days, the vector for the room and day is found, and its minutes are
 * scanned; rooms that the wanted room books out are scanned as well under a different rule.
 * Nothing is locked or written here, so an answer holds only as long as the caller's own locks.
 */
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "rooms/engine/RoomBookEngine.h"
#include "rooms/engine/velRoomBookSupport.h"

using namespace vrooms;

// Both ends count, so 600 to 660 reads 61 minutes. With ownBooking 12, a minute holding 12 is free
// when not strict but busy when strict; a minute holding -5 is the reverse.
bool IsVectorRangeFree(const vdb::Table& vectorTable, bool strict, int from, int to, int ownBooking)
{
    MinuteVector bookings;
    ReadMinuteVector(vectorTable, QStringLiteral("Booking Numbers"), bookings);
    for (int m = std::max(from, 0); m <= to && m <= MinutesPerDay; ++m) {
        const std::int32_t held = bookings[m];
        const bool busy = strict ? held > 0 : held != 0 && held != ownBooking;
        if (busy)
            return false;
    }
    return true;
}

bool IsRoomAvailable(int ownBooking, const QString& room, vbase::TDateTime functionDate, double timeStart,
                     double timeEnd, double timeClientIn, double timeClientOut)
{
    TRoomBookSupportTables& tables = RequireRoomBookSupportTables();
    tables.BookVector.Refresh();
    // A room on file but kept out of the room book is free at once, even without a date. A room
    // not on file goes on under the name as given.
    const bool onFile = LocateRoom(tables, room);
    if (onFile && !tables.Rooms.FieldByName(QStringLiteral("Include In Room Book")).AsBoolean())
        return true;
    // Times of 0 are 0:00 of the function date, a valid start; only the date says "not set".
    if (functionDate == 0 || room.isEmpty())
        return false;
    const QString own = onFile ? tables.Rooms.FieldByName(RoomShortName).AsString() : room;
    const QStringList shadowed = BooksOutRooms(tables, own);
    bool free = true;
    BookingTimes::Of(functionDate, timeStart, timeClientIn, timeClientOut, timeEnd)
        .ForEachDay([&](vbase::TDateTime day, int from, int to) {
            FindVector(tables.BookVector, own, day);
            // This value is replaced for each day, so the result relies on a false return ending
            // the walk.
            free = IsVectorRangeFree(tables.BookVector, false, from, to, ownBooking);
            for (int i = 0; free && i < shadowed.size(); ++i) {
                FindVector(tables.BookVector, shadowed[i], day);
                free = IsVectorRangeFree(tables.BookVector, true, from, to, ownBooking);
            }
            return free;
        });
    return free;
}

bool CanPlaceBooking(const vdb::Table& booking)
{
    const QString room = booking.FieldByName(RoomShortName).AsString();
    // A booking without a room is refused before times are read.
    if (room.isEmpty())
        return false;
    const auto time = [&](const char* name) { return booking.FieldByName(QString::fromLatin1(name)).AsFloat(); };
    return IsRoomAvailable(booking.FieldByName(BookingNumber).AsInteger(), room,
                           vbase::DateOf(booking.FieldByName(QStringLiteral("Function Date")).AsDateTime()),
                           time("Time Start"), time("Time End"), time("Time Client In"), time("Time Client Out"));
}

int FindClientBookingInWindow(const QString& room, int client, vbase::TDateTime functionDate, double timeStart,
                              double timeEnd, double timeClientIn, double timeClientOut)
{
    TRoomBookSupportTables& tables = RequireRoomBookSupportTables();
    const QString own = CanonicalRoom(tables, room);
    // 0 means no booking met yet, a positive value the client's booking, and -1 a conflict.
    int result = 0;
    MinuteVector bookings;
    MinuteVector customers;
    // The booking's own span, so that a window over midnight can join the client's booking.
    BookingTimes::Of(functionDate, timeStart, timeClientIn, timeClientOut, timeEnd)
        .ForEachDay([&](vbase::TDateTime day, int from, int to) {
            FindVector(tables.BookVector, own, day);
            ReadMinuteVector(tables.BookVector, QStringLiteral("Booking Numbers"), bookings);
            ReadMinuteVector(tables.BookVector, QStringLiteral("Customer Numbers"), customers);
            result = ScanClientWindow(result, client, from, to, bookings, customers);
            return result >= 0;
        });
    return result;
}

// The result so far is carried in through current, so days can be chained. For the right client,
// minutes 0, 0, 7, 7 give 7, while 7, 8 or 7, 0 give -1: once a booking is found, the remaining
// minutes must hold it too.
int ScanClientWindow(int current, int client, int from, int to, const MinuteVector& bookingNumbers,
                     const MinuteVector& customerNumbers)
{
    for (int m = std::max(from, 0); current >= 0 && m <= to && m <= MinutesPerDay; ++m) {
        if (bookingNumbers[m] == current)
            continue;
        if (current != 0 || bookingNumbers[m] <= 0 || customerNumbers[m] != client)
            current = -1;
        else
            current = bookingNumbers[m];
    }
    return current;
}

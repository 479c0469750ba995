#pragma once

#include <QString>

class moxTable;

// The hints of the room book's grids and of the booking picker, lines ending in CR LF.
namespace vrooms {

// "ROOM: " and the room's name, facility, rental, area and features; empty for a room not on file.
QString RoomHint(moxTable& rooms, const QString& room);
// "BOOKING #" and what the booking says of itself, after its type's name when withType; a part
// that cannot be read is left out, empty when the booking is not found.
QString BookingHint(moxTable& bookings, int bookingNumber, bool withType);

// A minute of the day in the short time format; empty for a minute below 0 (no day cell).
QString MinuteText(int minute);

} // namespace vrooms

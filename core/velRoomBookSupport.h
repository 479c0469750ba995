#pragma once

#include "platform/base/DateTime.h"

#include <QString>
#include <QStringList>

namespace vdb {
class Table;
}

// The part of the room-book engine that the central data module needs until the room book lands
// with its own support tables: minute vectors and re-marking one booking. Each routine opens private cursors on the files of the
// central module's tables, naming those tables as monitors, and frees them before it returns.

// Minute 0..1440 of a time of day (a fraction of a day, 0 to 1): the nearest minute, a half
// minute going to the even one.
int MinuteOfDay(double time);

// The first calendar day a booking touches and the number of days from there that it occupies.
struct BookingSpan {
    vbase::TDateTime firstDate = 0;
    int days = 1;
};
BookingSpan ComputeBookingSpan(vbase::TDateTime functionDate, double timeStart, double timeClientIn,
                               double timeClientOut, double timeEnd);

// booking stands on a stored row of "RoomBook.DB". The stored booking's marks leave the minute
// vectors and the row is marked again as it now reads (client number, booking type,
// confirmation), without a conflict check. Placeholder until the named locks land: it does not
// yet take the room-day and booking locks that guard the vectors.
void RemarkBooking(const vdb::Table& booking);

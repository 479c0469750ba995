#pragma once

#include "platform/base/DateTime.h"

#include <QString>
#include <QStringList>

namespace vdb {
class Table;
}

// The part of the room-book engine that the central data module needs until the room book lands
// with its own support tables: minute vectors, re-marking one booking, and the room-day, header
// and booking locks that guard them. Each routine opens private cursors on the files of the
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

// The room on days consecutive days from firstDate (at least that one day). Stops at the first
// day refused; the keys taken stay in lockList for the caller to release.
bool LockRoomDays(const QString& room, int days, QStringList& lockList, vbase::TDateTime firstDate);
// The room and every room it books out, all or nothing; false at once for a room not on file.
bool LockRoomSpan(const QString& room, int days, QStringList& lockList, vbase::TDateTime firstDate);
// One order or quote header ("TNO" and its transaction number), all or nothing.
bool LockHeaderNumber(int transactionNumber, QStringList& lockList);
// The booking ("BK" and its number) and every order and quote header that carries it, all or
// nothing.
bool LockBooking(int bookingNumber, QStringList& lockList);

// booking stands on a stored row of "RoomBook.DB". Under the locks of its span, of the booking
// and of the stored booking's span, the stored booking's marks leave the minute vectors and the
// row is marked again as it now reads (client number, booking type, confirmation), without a
// conflict check. When a lock cannot be had nothing changes.
void RemarkBooking(const vdb::Table& booking);

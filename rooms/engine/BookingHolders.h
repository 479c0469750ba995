#pragma once

#include "platform/base/DateTime.h"

#include <QString>
#include <optional>

// Who holds the minutes of a room: the booking a refusal or a question names to the user.
namespace vrooms {

struct BookingHolder {
    int bookingNumber = 0; // 0: a room booked out by a booking no longer on file
    QString room;          // the room the booking is in
    QString client;        // its company name, else "client #" and its number
    vbase::TDateTime functionDate = 0;
    double timeStart = 0, timeEnd = 0; // times of day
};

// The booking as "RoomBook.DB" has it; nothing when it is not on file.
std::optional<BookingHolder> BookingOnFile(int bookingNumber);

// The first booking other than ownBooking that holds a minute of the window in the room, in a room
// it books out, or in a room that books it out; another client's booking comes before one of the
// client's. Nothing when the window is free. Reliable only under the room-day locks of the span.
std::optional<BookingHolder> FindWindowHolder(const QString& room, int client, int ownBooking,
                                              vbase::TDateTime functionDate, double timeStart, double timeEnd,
                                              double timeClientIn, double timeClientOut);

// "Booking #7 of Acme Ltd holds Hall on 12-Jun-2024 from 5:00 PM to 11:30 PM", "Booking #9 of
// Top Co in East holds Hall ..." for a booking of another room, no full stop.
QString HolderText(const BookingHolder& holder, const QString& room);

} // namespace vrooms

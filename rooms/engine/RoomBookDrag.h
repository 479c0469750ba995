#pragma once

#include "platform/base/DateTime.h"
#include "rooms/engine/velRoomBookSupport.h"

#include <optional>

// The arithmetic of dragging bookings about the room book: which booking a pointer minute finds,
// where the booking was grabbed, and the times a drop gives it. No tables are touched here.
namespace vrooms {

struct BookingTimes;

// A pointer minute limited to the day.
int ClampMinute(int minute);

// The booking at the minute, or the one ending just before or starting just after it when the
// minute itself is free; 0 when none is there, negative for a shadow.
int BookingNumberNear(const MinuteVector& bookingNumbers, int minute);

// A booking's four times as minutes from midnight of a reference day: the setup may start before
// it (negative), the client and tear-down may run past it (above 1440).
struct DragWindow {
    int start = 0, clientIn = 0, clientOut = 0, end = 0;

    // The booking's window measured from midnight of day.
    static DragWindow Of(const BookingTimes& times, vbase::TDateTime day);
    DragWindow ShiftedBy(int minutes) const
    {
        return {start + minutes, clientIn + minutes, clientOut + minutes, end + minutes};
    }
    int Length() const { return end - start; }
    int SetupMinutes() const { return clientIn - start; }
    int TearDownMinutes() const { return end - clientOut; }
};

// The fields a booking stores for a window: "Function Date" is the day of the client's arrival.
struct BookingClock {
    vbase::TDateTime functionDate = 0;
    double timeStart = 0, timeClientIn = 0, timeClientOut = 0, timeEnd = 0;
};

// The stored form of a window measured from day; nothing when a part of it is a whole day or
// longer, which four times of day cannot tell apart.
std::optional<BookingClock> ClockOf(const DragWindow& window, vbase::TDateTime day);

// Minutes from the booking's setup start to the minute grabbed in the cell of day.
int GrabMinute(const BookingTimes& times, vbase::TDateTime day, int minute);

// The booking moved within the day it was grabbed on so that the grabbed minute lies under the
// pointer: every time shifts by the same minutes, so setup, client time and tear-down keep their
// lengths; a client arrival before midnight moves "Function Date" back a day.
std::optional<BookingClock> ShiftedClock(const BookingTimes& times, vbase::TDateTime day, int pointerMinute,
                                         int grabMinute);

} // namespace vrooms

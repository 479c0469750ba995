#include "rooms/engine/RoomBookDrag.h"

#include "rooms/engine/RoomBookEngine.h"

#include <algorithm>
#include <cmath>

namespace vrooms {

namespace {

int FloorDiv(int value, int divisor)
{
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

} // namespace

int ClampMinute(int minute)
{
    return std::clamp(minute, 0, MinutesPerDay - 1);
}

int BookingNumberNear(const MinuteVector& bookingNumbers, int minute)
{
    const auto at = [&](int m) {
        return m >= 0 && m < int(bookingNumbers.size()) ? bookingNumbers[std::size_t(m)] : 0;
    };
    minute = ClampMinute(minute);
    if (at(minute) != 0)
        return at(minute);
    if (at(minute - 1) > 0)
        return at(minute - 1);
    return at(minute + 1) > 0 ? at(minute + 1) : 0;
}

DragWindow DragWindow::Of(const BookingTimes& t, vbase::TDateTime day)
{
    // As the engine reads the four times: the setup from the day before when it starts later than
    // the client arrives, client-out and end each on the next day when earlier than the time before.
    const int outDay = t.clientOut < t.clientIn ? MinutesPerDay : 0;
    const int endDay = outDay + (t.end < t.clientOut ? MinutesPerDay : 0);
    const int offset = int(std::lround(vbase::DateOf(t.functionDate) - vbase::DateOf(day))) * MinutesPerDay;
    return {offset + t.start - (t.start > t.clientIn ? MinutesPerDay : 0), offset + t.clientIn,
            offset + outDay + t.clientOut, offset + endDay + t.end};
}

std::optional<BookingClock> ClockOf(const DragWindow& window, vbase::TDateTime day)
{
    if (window.SetupMinutes() < 0 || window.SetupMinutes() >= MinutesPerDay || window.clientOut < window.clientIn ||
        window.clientOut - window.clientIn >= MinutesPerDay || window.TearDownMinutes() < 0 ||
        window.TearDownMinutes() >= MinutesPerDay)
        return std::nullopt;
    const int arrivalDay = FloorDiv(window.clientIn, MinutesPerDay);
    const DragWindow w = window.ShiftedBy(-arrivalDay * MinutesPerDay);
    const auto timeOf = [](int minute) {
        return double(minute - FloorDiv(minute, MinutesPerDay) * MinutesPerDay) / MinutesPerDay;
    };
    BookingClock clock;
    clock.functionDate = vbase::DateOf(day) + arrivalDay;
    clock.timeClientIn = timeOf(w.clientIn);
    clock.timeStart = timeOf(w.start);
    clock.timeClientOut = timeOf(w.clientOut);
    // An end on a midnight after the client left is 24:00 of that day, never 0:00 of the next.
    clock.timeEnd = w.end > w.clientOut && w.end % MinutesPerDay == 0 ? 1.0 : timeOf(w.end);
    return clock;
}

int GrabMinute(const BookingTimes& times, vbase::TDateTime day, int minute)
{
    return ClampMinute(minute) - DragWindow::Of(times, day).start;
}

std::optional<BookingClock> ShiftedClock(const BookingTimes& times, vbase::TDateTime day, int pointerMinute,
                                         int grabMinute)
{
    const DragWindow stored = DragWindow::Of(times, day);
    return ClockOf(stored.ShiftedBy(ClampMinute(pointerMinute) - grabMinute - stored.start), day);
}

} // namespace vrooms

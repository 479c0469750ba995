#pragma once

#include "rooms/engine/velRoomBookSupport.h"

#include <optional>

// The event-time arithmetic of the order and quote editors, in minutes of a day (1440 to a day).
// Client in/out times come from the time editors (0 to 1439); setup and tear-down from their
// editors (0 to 1440).
namespace vorders {

// The start: setup minutes before the client comes in, on the day before when it reaches back
// past midnight.
int StartMinute(int clientInAt, int setupMinutes);
// The end: tear-down minutes after the client leaves, wrapping into the next day. An end exactly
// at midnight is 1440, the end of its day, as the room book has it, never 0:00 of the same day.
int EndMinute(int clientOutAt, int tearDownMinutes);
// The setup that a typed start implies (a start after the client came in lies on the day before).
int SetupFromStart(int clientInAt, int start);
// The tear-down that a typed end implies (an end before the client leaves lies on the next day).
int TearDownFromEnd(int clientOutAt, int end);
// The same for a start or end the user typed, or none while the client's time is still empty: a
// setup measured from midnight would move the typed start as soon as the client's time comes. The
// typed time then waits and gives the setup (tear-down) once the client's time is typed.
std::optional<int> SetupForTypedStart(int clientInAt, int start);
std::optional<int> TearDownForTypedEnd(int clientOutAt, int end);
// What the time editors say of a header's times. Nothing here changes a time: the user keeps
// what was typed and is told what it means.
enum class TimeNotice {
    None,
    Missing,            // no client time yet (a warning)
    MissingForRoomBook, // no client time on a room the room book shows (an error: it cannot be booked)
    FromDayBefore,      // a setup reaching back past midnight books the room from the day before
    IntoDayAfter,       // a tear-down running past midnight books the room into the next day
    LongerThanEvent,    // a setup or tear-down longer than the client's stay
};
// Client in/out times (0 when not given), setup and tear-down minutes.
struct EventTimes {
    int clientInAt = 0;
    int clientOutAt = 0;
    int setupMinutes = 0;
    int tearDownMinutes = 0;
};
TimeNotice InAtNotice(const EventTimes& times, bool roomInRoomBook);
TimeNotice OutAtNotice(const EventTimes& times, bool roomInRoomBook);
TimeNotice SetupNotice(const EventTimes& times);
TimeNotice TearDownNotice(const EventTimes& times);

// A stored time of day (a day fraction) to the nearest minute, and back; minute 1440, the end of
// the day, is 1.0 (24:00), never 0:00 of the same day.
int MinutesOf(double time);
double TimeOfMinutes(int minutes);

} // namespace vorders

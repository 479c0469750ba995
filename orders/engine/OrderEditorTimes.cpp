#include "orders/engine/OrderEditorTimes.h"

#include <algorithm>
#include <cmath>

namespace vorders {

int StartMinute(int clientInAt, int setupMinutes)
{
    return clientInAt >= setupMinutes ? clientInAt - setupMinutes : MinutesPerDay - (setupMinutes - clientInAt);
}

int EndMinute(int clientOutAt, int tearDownMinutes)
{
    return tearDownMinutes <= MinutesPerDay - clientOutAt ? clientOutAt + tearDownMinutes
                                                          : tearDownMinutes - (MinutesPerDay - clientOutAt);
}

int SetupFromStart(int clientInAt, int start)
{
    return clientInAt >= start ? clientInAt - start : (MinutesPerDay - start + clientInAt) % MinutesPerDay;
}

int TearDownFromEnd(int clientOutAt, int end)
{
    return clientOutAt > end ? (MinutesPerDay - clientOutAt + end) % MinutesPerDay : end - clientOutAt;
}

std::optional<int> SetupForTypedStart(int clientInAt, int start)
{
    if (clientInAt <= 0)
        return std::nullopt;
    return SetupFromStart(clientInAt, start);
}

std::optional<int> TearDownForTypedEnd(int clientOutAt, int end)
{
    if (clientOutAt <= 0)
        return std::nullopt;
    return TearDownFromEnd(clientOutAt, end);
}

namespace {

// The client's stay in minutes, across midnight when they leave before the time they came in;
// unknown (nullopt) until both times are given.
std::optional<int> StayMinutes(const EventTimes& times)
{
    if (times.clientInAt <= 0 || times.clientOutAt <= 0 || times.clientInAt == times.clientOutAt)
        return std::nullopt;
    const int stay = times.clientOutAt - times.clientInAt;
    return stay > 0 ? stay : stay + MinutesPerDay;
}

TimeNotice MissingTimeNotice(int clientTime, bool roomInRoomBook)
{
    if (clientTime != 0)
        return TimeNotice::None;
    return roomInRoomBook ? TimeNotice::MissingForRoomBook : TimeNotice::Missing;
}

TimeNotice MarginNotice(const EventTimes& times, int minutes, bool pastMidnight, TimeNotice crossing)
{
    if (pastMidnight)
        return crossing;
    const std::optional<int> stay = StayMinutes(times);
    return stay && minutes > *stay ? TimeNotice::LongerThanEvent : TimeNotice::None;
}

} // namespace

TimeNotice InAtNotice(const EventTimes& times, bool roomInRoomBook)
{
    return MissingTimeNotice(times.clientInAt, roomInRoomBook);
}

TimeNotice OutAtNotice(const EventTimes& times, bool roomInRoomBook)
{
    // Without a room book entry an open end is no fault.
    return roomInRoomBook ? MissingTimeNotice(times.clientOutAt, true) : TimeNotice::None;
}

TimeNotice SetupNotice(const EventTimes& times)
{
    // A setup ending exactly at midnight starts at 0:00 of the event's day.
    const bool dayBefore = times.clientInAt > 0 && times.setupMinutes > times.clientInAt;
    return MarginNotice(times, times.setupMinutes, dayBefore, TimeNotice::FromDayBefore);
}

TimeNotice TearDownNotice(const EventTimes& times)
{
    // A tear-down ending exactly at midnight ends with the event's day (1440, as the room book has it).
    const bool dayAfter = times.clientOutAt > 0 && times.clientOutAt + times.tearDownMinutes > MinutesPerDay;
    return MarginNotice(times, times.tearDownMinutes, dayAfter, TimeNotice::IntoDayAfter);
}

int MinutesOf(double time)
{
    return int(std::lround(time * MinutesPerDay));
}

double TimeOfMinutes(int minutes)
{
    // 1440 is 24:00, which a Time field keeps as 1.0; nothing in a day lies past it.
    return double(std::min(minutes, MinutesPerDay)) / MinutesPerDay;
}

} // namespace vorders

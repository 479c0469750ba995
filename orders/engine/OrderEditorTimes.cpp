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

#include "orders/engine/OrderEditorTimes.h"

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

int MinutesOf(double time)
{
    return int(std::lround(time * MinutesPerDay));
}

double TimeOfMinutes(int minutes)
{
    // A time field keeps only the fraction of a day, so 24:00 is held as the day's last millisecond.
    constexpr double MillisecondsPerDay = 86'400'000.0;
    if (minutes >= MinutesPerDay)
        return (MillisecondsPerDay - 1) / MillisecondsPerDay;
    return double(minutes) / MinutesPerDay;
}

} // namespace vorders

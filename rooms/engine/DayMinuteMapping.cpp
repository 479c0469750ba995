/*
 * Converts between minutes of the day and pixels of a day column, using whole minutes per pixel
 * that ForWidth settles once for both directions.
 */
#include "rooms/engine/DayMinuteMapping.h"

#include "rooms/engine/velRoomBookSupport.h"

#include <algorithm>

namespace vrooms {

MinuteMapping MinuteMapping::ForWidth(int width)
{
    MinuteMapping mapping;
    if (width <= 0)
        return mapping;
    mapping.width = width;
    mapping.minutesPerPixel = MinutesPerDay / width;
    if (MinutesPerDay % width != 0) {
        // Rounded up so the day fits: width 500 gives 2, then 3 minutes a pixel, 480 used pixels
        // and a margin of 20.
        mapping.minutesPerPixel += 1;
        mapping.usedPixels = MinutesPerDay / mapping.minutesPerPixel;
    } else {
        mapping.usedPixels = width;
    }
    mapping.margin = width - mapping.usedPixels;
    return mapping;
}

int MinuteMapping::PixelOf(int minute) const
{
    return StripLeft() + std::clamp(minute, 0, MinutesPerDay) / minutesPerPixel;
}

int MinuteMapping::MinuteAt(int x) const
{
    return std::clamp(minutesPerPixel * (x - StripLeft()), 0, MinutesPerDay - 1);
}

} // namespace vrooms

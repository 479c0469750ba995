#include "orders/engine/OrderEditorTimes.h"

#include <gtest/gtest.h>

namespace {

TEST(OrderEditorTimes, WrapAroundMidnightBothWays)
{
    struct Case {
        int clientTime, minutes, expected;
    };
    // In At 0:30 with 60 minutes of setup starts at 23:30 the day before; a setup reaching back
    // exactly to midnight starts at 0:00.
    for (const Case c : {Case{30, 60, 1410}, Case{600, 90, 510}, Case{60, 60, 0}, Case{30, 1440, 30}})
        EXPECT_EQ(vorders::StartMinute(c.clientTime, c.minutes), c.expected) << c.clientTime << " " << c.minutes;
    // Out At 23:30 with 60 minutes of tear-down ends at 0:30 the next day; an end exactly at
    // midnight is the end of that day.
    for (const Case c : {Case{1410, 60, 30}, Case{600, 45, 645}, Case{1380, 60, 1440}, Case{0, 1440, 1440}})
        EXPECT_EQ(vorders::EndMinute(c.clientTime, c.minutes), c.expected) << c.clientTime << " " << c.minutes;
    // A start typed as 23:00 with In At 1:00 is 120 minutes of setup; an end before Out At lies
    // on the next day.
    for (const Case c : {Case{60, 1380, 120}, Case{600, 540, 60}, Case{600, 600, 0}})
        EXPECT_EQ(vorders::SetupFromStart(c.clientTime, c.minutes), c.expected) << c.clientTime << " " << c.minutes;
    for (const Case c : {Case{1410, 30, 60}, Case{600, 660, 60}, Case{600, 600, 0}})
        EXPECT_EQ(vorders::TearDownFromEnd(c.clientTime, c.minutes), c.expected) << c.clientTime << " " << c.minutes;
}

// A minute of the day as the stored time of day and back: 1440, an end at midnight, is 1.0 (24:00),
// neither 0:00 nor a moment before midnight.
TEST(OrderEditorTimes, MinutesAreTimesOfDayAndBack)
{
    struct Case {
        int minutes;
        double time;
    };
    for (const Case c :
         {Case{0, 0.0}, Case{1, 1.0 / 1440}, Case{720, 0.5}, Case{1439, 1439.0 / 1440}, Case{1440, 1.0}}) {
        EXPECT_DOUBLE_EQ(vorders::TimeOfMinutes(c.minutes), c.time) << c.minutes;
        EXPECT_EQ(vorders::MinutesOf(vorders::TimeOfMinutes(c.minutes)), c.minutes) << c.minutes;
    }
}

} // namespace

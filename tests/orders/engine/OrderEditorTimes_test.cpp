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

// Times are kept as typed; the editors only say what they mean. The road's case: the event's
// start (18:00) typed into Setup as 1,380 minutes and its end into Tear Down as 1,410.
TEST(OrderEditorTimes, NoticesOfTheEventTimes)
{
    using vorders::TimeNotice;
    struct Case {
        const char* what;
        vorders::EventTimes times;
        TimeNotice setup, tearDown;
    };
    const Case cases[] = {
        {"an ordinary evening", {1080, 1380, 60, 30}, TimeNotice::None, TimeNotice::None},
        {"the road's typed start and end",
         {1080, 1380, 1380, 1410},
         TimeNotice::FromDayBefore,
         TimeNotice::IntoDayAfter},
        {"setup ending exactly at midnight", {60, 600, 60, 0}, TimeNotice::None, TimeNotice::None},
        {"setup one minute past midnight", {60, 600, 61, 0}, TimeNotice::FromDayBefore, TimeNotice::None},
        {"tear-down ending exactly at midnight", {600, 1380, 0, 60}, TimeNotice::None, TimeNotice::None},
        {"tear-down one minute past midnight", {600, 1380, 0, 61}, TimeNotice::None, TimeNotice::IntoDayAfter},
        {"margins longer than a two-hour lunch",
         {720, 840, 121, 180},
         TimeNotice::LongerThanEvent,
         TimeNotice::LongerThanEvent},
        {"margins as long as the lunch", {720, 840, 120, 120}, TimeNotice::None, TimeNotice::None},
        {"a stay across midnight is five hours", {1200, 60, 301, 300}, TimeNotice::LongerThanEvent, TimeNotice::None},
        // Without the client's times there is no stay to measure nor a midnight to cross.
        {"no client times yet", {0, 0, 1380, 1410}, TimeNotice::None, TimeNotice::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(vorders::SetupNotice(c.times), c.setup);
        EXPECT_EQ(vorders::TearDownNotice(c.times), c.tearDown);
    }
}

TEST(OrderEditorTimes, AMissingClientTimeIsAnErrorOnlyForTheRoomBook)
{
    using vorders::TimeNotice;
    const vorders::EventTimes empty{0, 0, 60, 30};
    const vorders::EventTimes given{600, 900, 60, 30};
    EXPECT_EQ(vorders::InAtNotice(empty, true), TimeNotice::MissingForRoomBook);
    EXPECT_EQ(vorders::InAtNotice(empty, false), TimeNotice::Missing);
    EXPECT_EQ(vorders::InAtNotice(given, true), TimeNotice::None);
    EXPECT_EQ(vorders::OutAtNotice(empty, true), TimeNotice::MissingForRoomBook);
    EXPECT_EQ(vorders::OutAtNotice(empty, false), TimeNotice::None);
    EXPECT_EQ(vorders::OutAtNotice(given, true), TimeNotice::None);
}

} // namespace

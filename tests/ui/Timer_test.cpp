/*
 * Runs vui::Timer on a live event loop and counts its firings. The firing tests wait for the
 * expected count, then process events a while longer, so that one firing too many would show. The
 * others pin down when a timer counts as running and which intervals it accepts.
 */
#include "platform/ui/Timer.h"

#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(Timer, SingleShotFiresOnceAndDisablesItself)
{
    vui::Timer timer;
    int fired = 0;
    timer.OnTimer = [&] { ++fired; };
    timer.SetSingleShot(true);
    timer.SetInterval(1);

    ASSERT_TRUE(vtest::ProcessEventsUntil([&] { return fired > 0; }));
    vtest::ProcessEventsFor(20);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_FALSE(timer.Running());
}

TEST(Timer, SingleShotEnabledAgainFromItsHandlerFiresAgain)
{
    vui::Timer timer;
    int fired = 0;
    timer.OnTimer = [&] {
        // Firings 1 and 2 enable the timer again and the third does not. Enabling from inside the
        // handler has to outlast the single shot's own disabling.
        if (++fired < 3)
            timer.SetEnabled(true);
    };
    timer.SetSingleShot(true);
    timer.SetInterval(1);

    ASSERT_TRUE(vtest::ProcessEventsUntil([&] { return fired == 3; }));
    vtest::ProcessEventsFor(20);
    EXPECT_EQ(fired, 3);
}

TEST(Timer, RepeatingTimerKeepsFiringUntilDisabled)
{
    vui::Timer timer;
    int fired = 0;
    timer.OnTimer = [&] {
        if (++fired == 3)
            timer.SetEnabled(false);
    };
    timer.SetInterval(1);

    ASSERT_TRUE(vtest::ProcessEventsUntil([&] { return fired == 3; }));
    vtest::ProcessEventsFor(20);
    EXPECT_EQ(fired, 3);
}

TEST(Timer, RunsOnlyWhenEnabledWithAnInterval)
{
    vui::Timer timer;
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000);
    EXPECT_TRUE(timer.Running());

    int fired = 0;
    timer.OnTimer = [&] { ++fired; };
    // Zero means not running, unlike QTimer, which at zero fires whenever the event loop is free.
    timer.SetInterval(0);
    EXPECT_FALSE(timer.Running());
    timer.SetInterval(1);
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Running());
    vtest::ProcessEventsFor(20);
    EXPECT_EQ(fired, 0);
}

TEST(Timer, NegativeIntervalIsARangeError)
{
    vui::Timer timer;
    timer.SetInterval(250);
    EXPECT_THROW(timer.SetInterval(-1), std::out_of_range);
    // The refused value must leave the earlier interval in place and the timer running.
    EXPECT_EQ(timer.Interval(), 250);
    EXPECT_TRUE(timer.Running());
}

} // namespace

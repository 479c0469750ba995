/*
 * Checks the arithmetic of dragging a booking with plain numbers, without a database. The cases
 * give a booking as minutes of day; ClockTimes turns them into stored times and ExpectClock
 * compares a result with the wanted minutes. GrabMinute measures how far the pointer is from the
 * setup start, and ShiftedClock uses that distance to place the dropped booking. DragWindow holds
 * a booking as minutes counted from one day, and ClockOf turns such a window back into stored
 * times.
 */
#include "rooms/engine/RoomBookDrag.h"

#include "rooms/engine/RoomBookEngine.h"

#include <gtest/gtest.h>

namespace {

using vbase::EncodeTime;

const vbase::TDateTime D = vbase::EncodeDate(2024, 6, 12);

// A booking's stored times as minutes of day, its function date dayOffset days from D.
struct Clock {
    // The function date is the day the client arrives. With start 1410 and clientIn 30 the setup
    // therefore begins at 23:30 on the day before.
    int dayOffset;
    int start, clientIn, clientOut, end; // minutes of day; end 1440 is 24:00
};

vrooms::BookingTimes ClockTimes(const Clock& c)
{
    // The cast comes before the division, since whole-number division would give 0 for minutes
    // below 1440.
    const auto t = [](int m) { return double(m) / 1440; };
    return vrooms::BookingTimes::Of(D + c.dayOffset, t(c.start), t(c.clientIn), t(c.clientOut), t(c.end));
}

void ExpectClock(const std::optional<vrooms::BookingClock>& got, const Clock& want)
{
    // An empty result ends the helper here, before the dereferences below.
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->functionDate, D + want.dayOffset);
    EXPECT_EQ(MinuteOfDay(got->timeStart), want.start);
    EXPECT_EQ(MinuteOfDay(got->timeClientIn), want.clientIn);
    EXPECT_EQ(MinuteOfDay(got->timeClientOut), want.clientOut);
    EXPECT_EQ(MinuteOfDay(got->timeEnd), want.end);
}

TEST(RoomBookDragArithmetic, TheMinuteFindsTheBookingBesideAFreeMinute)
{
    MinuteVector numbers = NewMinuteVector();
    for (int m = 600; m < 660; ++m)
        numbers[std::size_t(m)] = 7;
    for (int m = 700; m < 720; ++m)
        numbers[std::size_t(m)] = -3;
    struct Case {
        int minute, number;
    };
    // Booking 7 fills 600 to 659, and the one free minute on either side, 599 or 660, still finds
    // it. The negative -3 is found only on its own minutes, so 699 and 720 give 0. Minutes outside
    // the day must not index past the vector.
    const Case cases[] = {{630, 7},  {660, 7}, {599, 7}, {598, 0}, {661, 0},
                          {710, -3}, {699, 0}, {720, 0}, {-40, 0}, {5000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minute);
        EXPECT_EQ(vrooms::BookingNumberNear(numbers, c.minute), c.number);
    }
    EXPECT_EQ(vrooms::ClampMinute(-1), 0);
    EXPECT_EQ(vrooms::ClampMinute(1440), 1439);
}

TEST(RoomBookDragArithmetic, GrabOffsetsCountFromTheSetupStartOnAnyDayOfTheBooking)
{
    struct Case {
        const char* what;
        Clock booking;
        int cellDay, minute, grab;
    };
    // On the next day's tail the pointer's minute 60 counts 1440 more, so the grab is 1440 + 60 -
    // 1320 = 180. A pointer beyond the day is clamped to 1439 first.
    const Case cases[] = {
        {"same day", {0, 540, 570, 720, 750}, 0, 600, 60},
        {"setup from the day before", {0, 1410, 30, 120, 150}, 0, 60, 90},
        {"on the setup's day", {0, 1410, 30, 120, 150}, -1, 1420, 10},
        {"on the next day's tail", {0, 1320, 1350, 60, 90}, 1, 60, 180},
        {"pointer past the day", {0, 540, 570, 720, 750}, 0, 9999, 1439 - 540},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(vrooms::GrabMinute(ClockTimes(c.booking), D + c.cellDay, c.minute), c.grab);
    }
}

TEST(RoomBookDragArithmetic, AMoveShiftsEveryTimeAlikeAndCrossesMidnightsBothWays)
{
    struct Case {
        const char* what;
        Clock booking;
        int cellDay, pointer, grab;
        Clock moved;
    };
    // The new setup start is the pointer less the grab. For the booking from 60, 10 - 30 = -20 is
    // minute 1420 of the day before; all times move by -80, and the arrival at 10 keeps the date.
    // In the case after it the arrival falls to -30, so the date goes back a day.
    const Case cases[] = {
        {"grab 30 dropped at 10:00", {0, 540, 570, 720, 750}, 0, 600, 30, {0, 570, 600, 750, 780}},
        {"clamped pointer: arrival past midnight, a day on",
         {0, 540, 570, 720, 750},
         0,
         5000,
         0,
         {1, 1439, 29, 179, 209}},
        {"ends the next day, tear-down across midnight",
         {0, 1260, 1290, 1380, 1420},
         0,
         1290,
         0,
         {0, 1290, 1320, 1410, 10}},
        {"ends exactly at midnight", {0, 1200, 1230, 1380, 1410}, 0, 1230, 0, {0, 1230, 1260, 1410, 1440}},
        {"setup now starts the day before", {0, 60, 90, 300, 330}, 0, 10, 30, {0, 1420, 10, 220, 250}},
        {"client arrival before midnight: a day back", {0, 30, 60, 180, 210}, 0, 0, 60, {-1, 1380, 1410, 90, 120}},
        {"moved on the tail day it was grabbed on", {0, 1320, 1350, 60, 90}, 1, 120, 180, {0, 1380, 1410, 120, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const vrooms::BookingTimes times = ClockTimes(c.booking);
        const auto moved = vrooms::ShiftedClock(times, D + c.cellDay, c.pointer, c.grab);
        ExpectClock(moved, c.moved);
        // Both windows count from D, and the moved one is read back from its stored form, so a
        // wrong date or midnight would show as a changed length.
        const vrooms::DragWindow before = vrooms::DragWindow::Of(times, D);
        const vrooms::DragWindow after =
            vrooms::DragWindow::Of(vrooms::BookingTimes::Of(moved->functionDate, moved->timeStart, moved->timeClientIn,
                                                            moved->timeClientOut, moved->timeEnd),
                                   D);
        EXPECT_EQ(after.SetupMinutes(), before.SetupMinutes()) << "setup never becomes client time";
        EXPECT_EQ(after.TearDownMinutes(), before.TearDownMinutes());
        EXPECT_EQ(after.Length(), before.Length());
    }
}

TEST(RoomBookDragArithmetic, AWindowOfADayOrMoreHasNoStoredForm)
{
    EXPECT_FALSE(vrooms::ClockOf({0, 0, 1440, 1440}, D).has_value()) << "client time of a whole day";
    // Start and arrival would both be stored as minute 0, which reads as no setup.
    EXPECT_FALSE(vrooms::ClockOf({-1440, 0, 60, 60}, D).has_value()) << "setup of a whole day";
    EXPECT_FALSE(vrooms::ClockOf({0, 60, 30, 90}, D).has_value()) << "leaving before arriving";
    // The arrival alone decides the date: 1439 is still on D, while 1450 below is minute 10 of the
    // next day.
    ExpectClock(vrooms::ClockOf({1409, 1439, 1500, 1530}, D), {0, 1409, 1439, 60, 90});
    ExpectClock(vrooms::ClockOf({1440, 1450, 1500, 1530}, D), {1, 0, 10, 60, 90});
}

TEST(RoomBookDragArithmetic, SetupAndTearDownAreTheWindowsOwnMinutes)
{
    struct Case {
        Clock booking;
        int setup, tearDown;
    };
    // In the second case both parts cross midnight: setup is 1440 + 30 - 1410 = 60 and tear-down
    // 1440 + 15 - 1380 = 75.
    const Case cases[] = {{{0, 540, 570, 720, 780}, 30, 60},
                          {{0, 1410, 30, 1380, 15}, 60, 75},
                          {{0, 0, 0, 1440, 1440}, 0, 0},
                          {{0, 600, 600, 700, 1440}, 0, 740}};
    for (const Case& c : cases) {
        const vrooms::DragWindow window = vrooms::DragWindow::Of(ClockTimes(c.booking), D);
        EXPECT_EQ(window.SetupMinutes(), c.setup);
        EXPECT_EQ(window.TearDownMinutes(), c.tearDown);
    }
}

} // namespace

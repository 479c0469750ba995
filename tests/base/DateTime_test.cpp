/*
 * Checks dates and times held as one double: whole days from 30 December 1899 plus the time as a
 * fraction of a day. Values are encoded from parts or Qt types and read back through the Qt
 * conversions, which round to the nearest millisecond. Days before the zero date need care,
 * because their fraction still counts forward from midnight. The last tests replace the program's
 * clock source, which is shared state, and check that the system clock comes back.
 */
#include "platform/base/DateTime.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vbase;

namespace {

TEST(DateTimeEncode, DayCountsFromThirtiethDecember1899)
{
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(1899, 12, 31), 1.0);
    // 1 January 1900 is day 2, and 31 + 28 days later it is day 61, since 1900 was not a leap
    // year.
    EXPECT_EQ(EncodeDate(1900, 3, 1), 61.0);
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526.0);
    EXPECT_EQ(EncodeDate(1899, 12, 29), -1.0);
    EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465.0);
    EXPECT_EQ(EncodeTime(12, 0), 0.5);
    EXPECT_EQ(EncodeTime(6, 0), 0.25);
    EXPECT_EQ(EncodeDateTime(QDate(2000, 1, 1), QTime(18, 0)), 36526.75);
}

TEST(DateTimeEncode, InvalidPartsRaise)
{
    // Parts out of range raise; they are not carried over into 1 March.
    EXPECT_THROW(EncodeDate(2023, 2, 29), std::invalid_argument);
    EXPECT_THROW(EncodeDate(2023, 13, 1), std::invalid_argument);
    EXPECT_THROW(EncodeDate(0, 1, 1), std::invalid_argument);
    EXPECT_THROW(EncodeDate(10000, 1, 1), std::invalid_argument);
    EXPECT_NO_THROW(EncodeDate(2024, 2, 29));
    // Midnight at the end of a day cannot be written as hour 24; it is hour 0 of the next day.
    EXPECT_THROW(EncodeTime(24, 0), std::invalid_argument);
    EXPECT_THROW(EncodeTime(0, 60), std::invalid_argument);
    EXPECT_THROW(EncodeTime(0, 0, 0, 1000), std::invalid_argument);
}

TEST(DateTimeConvert, RoundTripsThroughQt)
{
    // Includes the zero date, a leap day, moments before the zero date and the last millisecond of
    // year 9999, where a double has the least precision to spare.
    const QDateTime moments[] = {
        QDateTime(QDate(1899, 12, 30), QTime(0, 0)),
        QDateTime(QDate(2024, 2, 29), QTime(13, 45, 30, 123)),
        QDateTime(QDate(1, 1, 1), QTime(0, 0, 0, 1)),
        QDateTime(QDate(1850, 7, 4), QTime(6, 0)),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)),
    };
    for (const QDateTime& moment : moments) {
        const TDateTime value = FromQDateTime(moment);
        EXPECT_EQ(ToQDate(value), moment.date()) << moment.toString(Qt::ISODateWithMs).toStdString();
        EXPECT_EQ(ToQTime(value), moment.time()) << moment.toString(Qt::ISODateWithMs).toStdString();
        EXPECT_EQ(ToQDateTime(value), moment);
    }
}

TEST(DateTimeConvert, EveryMillisecondOfADayRoundTrips)
{
    const TDateTime day = EncodeDate(2023, 6, 15);
    // Steps by 997, a prime, so about 86,660 samples fall on varied seconds and milliseconds
    // instead of on round values.
    for (int ms = 0; ms < 86'400'000; ms += 997) {
        const QTime time = QTime::fromMSecsSinceStartOfDay(ms);
        ASSERT_EQ(ToQTime(EncodeDateTime(QDate(2023, 6, 15), time)), time) << ms;
        // Adding the time to a whole day loses low bits of the fraction; rounding to the
        // millisecond has to absorb that.
        ASSERT_EQ(ToQTime(day + EncodeTime(time.hour(), time.minute(), time.second(), time.msec())), time) << ms;
    }
}

TEST(DateTimeConvert, TimeRoundsToNearestMillisecond)
{
    EXPECT_EQ(ToQTime(0.5), QTime(12, 0));
    EXPECT_EQ(ToQTime(40000.5), QTime(12, 0));
    EXPECT_EQ(ToQTime(1.0 / 3), QTime(8, 0));
    // The argument is 0.4999 of a millisecond and rounds to midnight; 0.6 of one on the next line
    // rounds up to 1 ms.
    EXPECT_EQ(ToQTime(0.4999 / 86'400'000), QTime(0, 0));
    EXPECT_EQ(ToQTime(0.6 / 86'400'000), QTime(0, 0, 0, 1));
    // Within half a millisecond of midnight the next day begins.
    const TDateTime almostMidnight = 100.0 + (86'400'000 - 0.2) / 86'400'000;
    // Date and time must round together. If only the time did, the result would be midnight at the
    // start of day 100, almost a full day too early.
    EXPECT_EQ(ToQTime(almostMidnight), QTime(0, 0));
    EXPECT_EQ(ToQDate(almostMidnight), ToQDate(101.0));
}

TEST(DateTimeConvert, NegativeValuesTakeTheDayFromTheIntegerAndTheTimeFromTheFraction)
{
    // -1.25 is day -1 plus 0.25 of a day, that is 06:00 on 29 December. Within such a day a later
    // time gives a smaller number, so these values cannot be ordered by plain comparison.
    EXPECT_EQ(ToQDate(-1.25), QDate(1899, 12, 29));
    EXPECT_EQ(ToQTime(-1.25), QTime(6, 0));
    EXPECT_EQ(ToQDate(-1.75), QDate(1899, 12, 29));
    EXPECT_EQ(ToQTime(-1.75), QTime(18, 0));
    EXPECT_EQ(EncodeDateTime(QDate(1899, 12, 29), QTime(18, 0)), -1.75);
    // The day is cut towards zero; rounding down would give -2, the wrong date.
    EXPECT_EQ(DateOf(-1.75), -1.0);
    EXPECT_EQ(TimeOf(-1.75), 0.75);
    // The last moment of 29 Dec 1899 rounds into 30 Dec, the next calendar day.
    EXPECT_EQ(ToQDateTime(-1.0 - (86'400'000 - 0.2) / 86'400'000), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

TEST(DateTimeConvert, InvalidInputs)
{
    // An invalid Qt value becomes 0.0, the same number as 30 December 1899, so the result cannot
    // tell the two apart.
    EXPECT_EQ(FromQDate(QDate()), 0.0);
    EXPECT_EQ(FromQDateTime(QDateTime()), 0.0);
    // In the other direction, values that are out of range or not finite give invalid Qt objects
    // and do not raise.
    EXPECT_FALSE(ToQDate(1e300).isValid());
    EXPECT_FALSE(ToQTime(std::numeric_limits<double>::quiet_NaN()).isValid());
    EXPECT_FALSE(ToQDateTime(-std::numeric_limits<double>::infinity()).isValid());
}

TEST(DateTimeParts, DateOfTimeOfAndDayOfWeek)
{
    const TDateTime value = EncodeDate(2024, 3, 10) + EncodeTime(15, 30);
    EXPECT_EQ(DateOf(value), EncodeDate(2024, 3, 10));
    EXPECT_EQ(ToQTime(TimeOf(value)), QTime(15, 30));
    // Days are numbered from Monday as 1 to Sunday as 7.
    EXPECT_EQ(DayOfWeek(value), 7); // a Sunday
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 11)), 1);
    EXPECT_EQ(DayOfWeek(MinDateTime), 6); // 30 Dec 1899 was a Saturday
}

TEST(DateTimeLimits, MinAndMax)
{
    EXPECT_EQ(ToQDateTime(MinDateTime), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(ToQDateTime(MaxDateTime()), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)));
    // The maximum lies within the last day, so it must stay below the midnight that follows.
    EXPECT_LT(MaxDateTime(), EncodeDate(9999, 12, 31) + 1.0);
}

TEST(ClockTest, FixedClockPinsNowAndTodayThenRestores)
{
    const TDateTime pinned = EncodeDate(2020, 5, 17) + EncodeTime(9, 15);
    {
        // The pin lasts as long as this object, so the inner block ends it before the final check.
        FixedClock clock(pinned);
        EXPECT_EQ(Clock::Now(), pinned);
        EXPECT_EQ(Clock::Today(), EncodeDate(2020, 5, 17));
        clock.SetNow(pinned + 1.0);
        EXPECT_EQ(Clock::Today(), EncodeDate(2020, 5, 18));
    }
    // Only a bound is possible here, as the real time is back in force.
    EXPECT_GT(Clock::Now(), EncodeDate(2024, 1, 1));
}

TEST(ClockTest, SetInstallsAnySourceAndEmptyRestores)
{
    int calls = 0;
    // The source refers to a local variable, so it must be removed before this test returns.
    Clock::Set([&calls] {
        ++calls;
        return 45000.25;
    });
    EXPECT_EQ(Clock::Now(), 45000.25);
    EXPECT_EQ(Clock::Today(), 45000.0);
    // Now and Today each ask the source once and nothing is cached between them.
    EXPECT_EQ(calls, 2);
    Clock::Set({});
    // Read between two readings of the system clock (a millisecond either side for rounding).
    const TDateTime before = FromQDateTime(QDateTime::currentDateTime());
    const TDateTime system = Clock::Now();
    const TDateTime after = FromQDateTime(QDateTime::currentDateTime());
    const double millisecond = 1.0 / 86400000;
    EXPECT_GE(system, before - millisecond);
    EXPECT_LE(system, after + millisecond);
    // Still 2, which shows that the readings after the reset no longer reach the old source.
    EXPECT_EQ(calls, 2);
}

} // namespace

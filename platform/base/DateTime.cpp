/*
 * Converts between Qt dates and times and a TDateTime, a double counting days from 30 December
 * 1899 with the time as the fraction. Compose builds such values and Decompose takes them apart,
 * so the rule for negative days sits in these two. Clock supplies the current time from the system
 * or from a replaceable source behind a mutex, which FixedClock sets for its lifetime.
 */
#include "platform/base/DateTime.h"

#include <cmath>
#include <mutex>
#include <stdexcept>

namespace vbase {
namespace {

constexpr qint64 MsecsPerDay = 86'400'000;
// Beyond this many days from the epoch no QDate in years 1..9999 can lie.
constexpr double DayLimit = 3'000'000.0;

QDate Epoch()
{
    return QDate(1899, 12, 30);
}

// The Delphi convention: the integer part (towards zero) is the day, the fraction's absolute value the
// time, so -1.25 is 29 Dec 1899 06:00. The time rounds to the millisecond and may carry into the next day.
struct DayAndTime {
    qint64 day = 0;
    qint64 msecs = 0;
};

bool Decompose(TDateTime value, DayAndTime& out)
{
    // Checked before the casts below, since converting NaN or a huge double to an integer is
    // undefined. On false, out is left untouched.
    if (!std::isfinite(value) || std::fabs(value) > DayLimit)
        return false;
    const double day = std::trunc(value);
    out.day = static_cast<qint64>(day);
    out.msecs = std::llround(std::fabs(value - day) * MsecsPerDay);
    // 1.9999999999 rounds to a full 86,400,000 ms, so it becomes day 2 at midnight; a QTime could
    // not hold that count.
    if (out.msecs >= MsecsPerDay) {
        out.msecs -= MsecsPerDay;
        ++out.day;
    }
    return true;
}

// Joins a day number and a time of day under the same convention.
TDateTime Compose(qint64 day, qint64 msecs)
{
    const double fraction = static_cast<double>(msecs) / MsecsPerDay;
    // Before the epoch the time is subtracted, so the fraction's size stays the time of day: day
    // -1 at 06:00 is -1 - 0.25 = -1.25.
    return day < 0 ? static_cast<double>(day) - fraction : static_cast<double>(day) + fraction;
}

std::mutex& ClockMutex()
{
    // A function-local static is built on first use, so the clock also works during static
    // initialisation elsewhere.
    static std::mutex mutex;
    return mutex;
}

std::function<TDateTime()>& ClockSource()
{
    static std::function<TDateTime()> source;
    return source;
}

} // namespace

TDateTime EncodeDate(int year, int month, int day)
{
    const QDate date(year, month, day);
    // QDate itself accepts years outside 1..9999, so the range needs its own test.
    if (year < 1 || year > 9999 || !date.isValid())
        throw std::invalid_argument("Invalid argument to date encode");
    return static_cast<double>(Epoch().daysTo(date));
}

TDateTime EncodeTime(int hour, int minute, int second, int msec)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        throw std::invalid_argument("Invalid argument to time encode");
    return Compose(0, ((hour * 60LL + minute) * 60 + second) * 1000 + msec);
}

TDateTime EncodeDateTime(const QDate& date, const QTime& time)
{
    // An invalid date yields 0.0, which is also the value of the epoch day; callers can't tell the
    // two apart afterwards.
    if (!date.isValid())
        return 0.0;
    return Compose(Epoch().daysTo(date), time.isValid() ? time.msecsSinceStartOfDay() : 0);
}

TDateTime FromQDate(const QDate& date)
{
    return EncodeDateTime(date, QTime(0, 0));
}

TDateTime FromQDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return 0.0;
    return EncodeDateTime(dateTime.date(), dateTime.time());
}

QDate ToQDate(TDateTime value)
{
    DayAndTime parts;
    if (!Decompose(value, parts))
        return {};
    return Epoch().addDays(parts.day);
}

QTime ToQTime(TDateTime value)
{
    DayAndTime parts;
    if (!Decompose(value, parts))
        return {};
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(parts.msecs));
}

QDateTime ToQDateTime(TDateTime value)
{
    DayAndTime parts;
    if (!Decompose(value, parts))
        return {};
    return QDateTime(Epoch().addDays(parts.day), QTime::fromMSecsSinceStartOfDay(static_cast<int>(parts.msecs)));
}

TDateTime DateOf(TDateTime value)
{
    // Cuts without rounding to the millisecond, so for 1.9999999999 it gives day 1 where ToQDate
    // gives day 2.
    return std::trunc(value);
}

TDateTime TimeOf(TDateTime value)
{
    return std::fabs(value - std::trunc(value));
}

int DayOfWeek(TDateTime value)
{
    // Qt's numbering: Monday is 1 and Sunday 7, with 0 when the value has no valid date.
    return ToQDate(value).dayOfWeek();
}

TDateTime MaxDateTime()
{
    return EncodeDate(9999, 12, 31) + EncodeTime(23, 59, 59, 999);
}

TDateTime Clock::Now()
{
    std::function<TDateTime()> source;
    {
        const std::lock_guard lock(ClockMutex());
        // Copied under the lock and called after its release, so a source that itself uses Clock
        // does not deadlock on the mutex.
        source = ClockSource();
    }
    return source ? source() : FromQDateTime(QDateTime::currentDateTime());
}

void Clock::Set(std::function<TDateTime()> source)
{
    const std::lock_guard lock(ClockMutex());
    ClockSource() = std::move(source);
}

FixedClock::FixedClock(TDateTime value) : m_value(value)
{
    // The source captures this, so the object must outlive any Now call that may still be using
    // it.
    Clock::Set([this] { return m_value; });
}

FixedClock::~FixedClock()
{
    // Goes back to the system clock, not to an earlier source, so nested fixed clocks do not
    // restore the outer one.
    Clock::Set({});
}

} // namespace vbase

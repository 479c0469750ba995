#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <functional>

namespace vbase {

// Days since 30 December 1899 with the time of day as the fraction; 0 also means "no date".
using TDateTime = double;

TDateTime EncodeDate(int year, int month, int day); // raises std::invalid_argument
TDateTime EncodeTime(int hour, int minute, int second = 0, int msec = 0);
TDateTime EncodeDateTime(const QDate& date, const QTime& time);
TDateTime FromQDate(const QDate& date);
TDateTime FromQDateTime(const QDateTime& dateTime);
QDate ToQDate(TDateTime value);
QTime ToQTime(TDateTime value); // rounded to the millisecond
QDateTime ToQDateTime(TDateTime value);
TDateTime DateOf(TDateTime value); // the whole day, time dropped
TDateTime TimeOf(TDateTime value); // the fraction only
int DayOfWeek(TDateTime value);    // 1 Monday .. 7 Sunday

constexpr TDateTime MinDateTime = 0.0; // 30 Dec 1899 00:00
TDateTime MaxDateTime();               // 31 Dec 9999 23:59:59.999

// "Now" and "today" come from here everywhere, so tests can fix the time.
class Clock {
public:
    static TDateTime Now();
    static TDateTime Today() { return DateOf(Now()); }
    // Replaces the system clock; an empty function restores it.
    static void Set(std::function<TDateTime()> source);
};

// Pins the clock to a fixed value for the lifetime of the object (tests).
class FixedClock final {
public:
    explicit FixedClock(TDateTime value);
    ~FixedClock();
    void SetNow(TDateTime value) { m_value = value; }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

private:
    TDateTime m_value;
};

} // namespace vbase

/*
 * Works out the dates of movable holidays for a given year. The weekday helpers search from the
 * start or end of a month, and the named rules build on them or on a fixed date. No state is kept.
 */
#include "utilities/dayseed/engine/HolidayRules.h"

namespace vdayseed {

namespace {

constexpr int SundayNumber = 1;
constexpr int MondayNumber = 2;

} // namespace

int WeekdayOf(const QDate& date)
{
    // QDate counts Monday 1 to Sunday 7; this turns Sunday into 7 % 7 + 1 = 1 and Saturday into 7.
    return date.dayOfWeek() % 7 + 1;
}

QDate NthWeekday(int year, int month, int weekday, int n)
{
    const int w = WeekdayOf(QDate(year, month, 1));
    // For the fourth Thursday of November 2024, the 1st is a Friday (6), so the first Thursday is
    // 5 + 7 - 6 + 1 = 7 and the fourth is 7 + 21 = 28.
    const int first = w <= weekday ? weekday - w + 1 : weekday + 7 - w + 1;
    return QDate(year, month, first + 7 * (n - 1));
}

QDate FirstWeekday(int year, int month, int weekday)
{
    QDate day(year, month, 1);
    while (WeekdayOf(day) != weekday)
        day = day.addDays(1);
    return day;
}

QDate LastWeekday(int year, int month, int weekday)
{
    QDate day = QDate(year, month, 1).addMonths(1).addDays(-1);
    while (WeekdayOf(day) != weekday)
        day = day.addDays(-1);
    return day;
}

QDate VictoriaDay(int year)
{
    // Going back from the 25th gives a Monday from May 19 to 25.
    QDate day(year, 5, 25);
    while (WeekdayOf(day) != MondayNumber)
        day = day.addDays(-1);
    return day;
}

QDate ElectionDay(int year)
{
    // Not simply the first Tuesday: in 2016 November 1 was a Tuesday, but the first Monday was the
    // 7th, which gives the 8th.
    return FirstWeekday(year, 11, MondayNumber).addDays(1);
}

QDate EasterSunday(int year)
{
    // Integer arithmetic throughout, so the divisions must keep truncating. For 2024, h = 4, l = 5
    // and m = 0; the sum 123 gives month 3 and day 30 + 1 = 31, March 31.
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

QDate DaylightSavingStart(int year)
{
    // The newest rule is tested first, so each later test only sees earlier years.
    if (year >= 2007)
        return NthWeekday(year, 3, SundayNumber, 2);
    if (year >= 1987)
        return FirstWeekday(year, 4, SundayNumber);
    return LastWeekday(year, 4, SundayNumber);
}

QDate DaylightSavingEnd(int year)
{
    return year >= 2007 ? FirstWeekday(year, 11, SundayNumber) : LastWeekday(year, 10, SundayNumber);
}

QDate MemorialDay(int year)
{
    return year >= 1971 ? LastWeekday(year, 5, MondayNumber) : QDate(year, 5, 30);
}

} // namespace vdayseed

#pragma once

#include <QDate>

// The dates of the named days, for any year the rules in force then cover. Weekdays count
// 1 Sunday, 2 Monday .. 7 Saturday.
namespace vdayseed {

int WeekdayOf(const QDate& date);

// The n-th weekday of the month (n from 1).
QDate NthWeekday(int year, int month, int weekday, int n);
QDate FirstWeekday(int year, int month, int weekday);
QDate LastWeekday(int year, int month, int weekday);

// The Monday on or before 25 May.
QDate VictoriaDay(int year);
// The Tuesday after the first Monday of November.
QDate ElectionDay(int year);
// Easter Sunday by the Gregorian computus.
QDate EasterSunday(int year);

// Daylight saving time in the U.S. and Canada as the law of the year has it: from 1967 the last
// Sunday of April, from 1987 the first Sunday of April, from 2007 the second Sunday of March; it
// ends on the last Sunday of October, from 2007 on the first Sunday of November.
QDate DaylightSavingStart(int year);
QDate DaylightSavingEnd(int year);
// 30 May until 1970, the last Monday of May from 1971.
QDate MemorialDay(int year);

} // namespace vdayseed

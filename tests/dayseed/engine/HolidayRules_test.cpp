#include "utilities/dayseed/engine/HolidayRules.h"

#include <gtest/gtest.h>

namespace {

using namespace vdayseed;

struct YearCase {
    int year;
    QDate expected;
};

std::string Text(const QDate& date)
{
    return date.toString(Qt::ISODate).toStdString();
}

// Daylight saving follows the law of each year: 1986 still the last Sunday of April, 1987 to
// 2006 the first Sunday of April, from 2007 the second Sunday of March and the first of November.
TEST(HolidayRulesTest, DaylightSavingFollowsTheRulesOfItsYear)
{
    struct Case {
        int year;
        QDate start, end;
    };
    for (const Case& c : {Case{1980, {1980, 4, 27}, {1980, 10, 26}}, Case{1986, {1986, 4, 27}, {1986, 10, 26}},
                          Case{1987, {1987, 4, 5}, {1987, 10, 25}}, Case{2006, {2006, 4, 2}, {2006, 10, 29}},
                          Case{2007, {2007, 3, 11}, {2007, 11, 4}}, Case{2024, {2024, 3, 10}, {2024, 11, 3}},
                          Case{2050, {2050, 3, 13}, {2050, 11, 6}}}) {
        EXPECT_EQ(Text(DaylightSavingStart(c.year)), Text(c.start)) << c.year;
        EXPECT_EQ(Text(DaylightSavingEnd(c.year)), Text(c.end)) << c.year;
    }
}

TEST(HolidayRulesTest, MemorialDayIsTheLastMondayOfMayFrom1971)
{
    for (const YearCase& c :
         {YearCase{1968, {1968, 5, 30}}, YearCase{1970, {1970, 5, 30}}, YearCase{1971, {1971, 5, 31}},
          YearCase{1980, {1980, 5, 26}}, YearCase{2021, {2021, 5, 31}}, YearCase{2024, {2024, 5, 27}}})
        EXPECT_EQ(Text(MemorialDay(c.year)), Text(c.expected)) << c.year;
}

TEST(HolidayRulesTest, EasterSundayByTheGregorianComputus)
{
    for (const YearCase& c :
         {YearCase{1980, {1980, 4, 6}}, YearCase{1981, {1981, 4, 19}}, YearCase{1994, {1994, 4, 3}},
          YearCase{2008, {2008, 3, 23}}, YearCase{2011, {2011, 4, 24}}, YearCase{2019, {2019, 4, 21}},
          YearCase{2038, {2038, 4, 25}}, YearCase{2050, {2050, 4, 10}}})
        EXPECT_EQ(Text(EasterSunday(c.year)), Text(c.expected)) << c.year;
}

TEST(HolidayRulesTest, WeekdayRules)
{
    constexpr int Sunday = 1, Monday = 2, Thursday = 5;
    EXPECT_EQ(Text(NthWeekday(2024, 11, Thursday, 4)), "2024-11-28"); // Thanksgiving
    EXPECT_EQ(Text(NthWeekday(2025, 6, Sunday, 1)), "2025-06-01");    // the 1st is that weekday
    EXPECT_EQ(Text(NthWeekday(2025, 5, Sunday, 2)), "2025-05-11");    // the 1st after it
    EXPECT_EQ(Text(FirstWeekday(2024, 9, Monday)), "2024-09-02");
    EXPECT_EQ(Text(LastWeekday(2024, 12, Sunday)), "2024-12-29"); // December reaches into January
    EXPECT_EQ(Text(VictoriaDay(2024)), "2024-05-20");
    EXPECT_EQ(Text(VictoriaDay(2026)), "2026-05-25"); // 25 May itself a Monday
    EXPECT_EQ(Text(ElectionDay(2024)), "2024-11-05");
    EXPECT_EQ(Text(ElectionDay(2016)), "2016-11-08"); // 1 November a Tuesday
    EXPECT_EQ(WeekdayOf(QDate(2024, 6, 15)), 7);      // Saturday
}

} // namespace

/*
 * Turns holiday rules into rows of the day-names table. Each rule gives a date for a year,
 * ForEachYear runs it over the range, and AddDayName adds a row or a note. Easter has its own loop
 * because it gives two days a year. The order of the rules matters: the first to reach a date
 * gives the row its name, and later ones only add to its notes.
 */
#include "utilities/dayseed/engine/DayNameWriter.h"

#include "platform/base/DateTime.h"
#include "platform/base/Variant.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "utilities/dayseed/engine/HolidayRules.h"

namespace vdayseed {

namespace {

// Weekdays are numbered as WeekdayOf numbers them, from Sunday 1 to Saturday 7, not as QDate does,
// where Monday is 1.
constexpr int Sunday = 1;
constexpr int Monday = 2;
constexpr int Thursday = 5;

// These must equal the number of rules each Add method below runs, that is, its pairs of
// OnRuleStarted and OnRuleDone. Easter counts once though it writes two days. Change a number here
// when adding or removing a rule.
constexpr int CommonRules = 11;
constexpr int CanadianRules = 6;
constexpr int USRules = 8;

} // namespace

DayNameWriter::DayNameWriter(vdb::Table& table, int startYear, int endYear)
    : m_table(table), m_startYear(startYear), m_endYear(endYear)
{
}

// Gives 17 for the Canadian set, 19 for the U.S. set and 0 for none, in step with the early return
// in AddHolidays.
int DayNameWriter::RuleCount(HolidaySet set)
{
    switch (set) {
    case HolidaySet::Canadian: return CommonRules + CanadianRules;
    case HolidaySet::US: return CommonRules + USRules;
    case HolidaySet::None: break;
    }
    return 0;
}

void DayNameWriter::AddHolidays(HolidaySet set)
{
    if (set == HolidaySet::None)
        return;
    // The common days go first, so on a shared date they keep the name and the country's day goes
    // into the notes.
    AddCommonHolidays();
    if (set == HolidaySet::Canadian)
        AddCanadianHolidays();
    else
        AddUSHolidays();
}

void DayNameWriter::AddCommonHolidays()
{
    AddFixedHoliday(1, 1, QStringLiteral("New Year's Day"));
    AddFixedHoliday(2, 14, QStringLiteral("St Valentin's Day"));
    AddFixedHoliday(3, 17, QStringLiteral("St Patrick's Day"));
    ForEachYear(QStringLiteral("Start Daylight Savings"), DaylightSavingStart);
    AddNthWeekdayHoliday(5, Sunday, 2, QStringLiteral("Mother's Day"));
    AddNthWeekdayHoliday(6, Sunday, 3, QStringLiteral("Father's Day"));
    AddNthWeekdayHoliday(9, Monday, 1, QStringLiteral("Labor Day"));
    ForEachYear(QStringLiteral("End Daylight Savings"), DaylightSavingEnd);
    AddFixedHoliday(10, 31, QStringLiteral("Halloween"));
    AddFixedHoliday(12, 25, QStringLiteral("Christmas"));
    // Easter comes last, so an earlier rule keeps the name. In 1999 daylight saving starts on
    // April 4, which is also Easter Sunday: the row is named "Start Daylight Savings" and noted
    // "Also Easter Sunday".
    AddEasterForYears();
}

void DayNameWriter::AddCanadianHolidays()
{
    ForEachYear(QStringLiteral("Victoria Day"), VictoriaDay);
    AddFixedHoliday(7, 1, QStringLiteral("Canada Day"));
    AddNthWeekdayHoliday(8, Monday, 1, QStringLiteral("Civic Holiday"));
    AddNthWeekdayHoliday(10, Monday, 2, QStringLiteral("Thanksgiving"));
    AddFixedHoliday(11, 11, QStringLiteral("Remembrance Day"));
    AddFixedHoliday(12, 26, QStringLiteral("Boxing Day"));
}

void DayNameWriter::AddUSHolidays()
{
    AddNthWeekdayHoliday(1, Monday, 3, QStringLiteral("Martin Luther King Jr.'s Birthday"));
    AddNthWeekdayHoliday(2, Monday, 3, QStringLiteral("President's Day"));
    ForEachYear(QStringLiteral("Memorial Day"), MemorialDay);
    AddFixedHoliday(7, 4, QStringLiteral("Independance Day"));
    AddNthWeekdayHoliday(10, Monday, 2, QStringLiteral("Columbus Day"));
    // Presidential election years only: 1980, 1984, ...
    ForEachYear(QStringLiteral("Election Day"), ElectionDay, 4);
    AddFixedHoliday(11, 11, QStringLiteral("Veterans Day"));
    AddNthWeekdayHoliday(11, Thursday, 4, QStringLiteral("Thanksgiving"));
}

// Both callbacks are optional and are called even when no year is in range, so a progress count
// still adds up.
void DayNameWriter::ForEachYear(const QString& name, const std::function<QDate(int year)>& rule, int everyNth)
{
    if (OnRuleStarted)
        OnRuleStarted(name);
    for (int year = m_startYear; year <= m_endYear; ++year) {
        // The step counts from FirstYear, not from the start of the range: with a start of 1985
        // and a step of 4 the first year is 1988.
        if ((year - FirstYear) % everyNth == 0)
            AddDayName(name, rule(year));
    }
    if (OnRuleDone)
        OnRuleDone();
}

void DayNameWriter::AddFixedHoliday(int month, int day, const QString& name)
{
    ForEachYear(name, [=](int year) { return QDate(year, month, day); });
}

void DayNameWriter::AddNthWeekdayHoliday(int month, int weekday, int n, const QString& name)
{
    ForEachYear(name, [=](int year) { return NthWeekday(year, month, weekday, n); });
}

// Goes through FirstYear to LastYear and keeps the Easters between the first day of the start year
// and the last day of the end year. When the end comes before the start, no date passes both
// tests.
void DayNameWriter::AddEasterForYears()
{
    if (OnRuleStarted)
        OnRuleStarted(QStringLiteral("Easter"));
    const QDate first(m_startYear, 1, 1);
    const QDate last(m_endYear, 12, 31);
    for (int year = FirstYear; year <= LastYear; ++year) {
        const QDate easter = EasterSunday(year);
        if (easter < first || easter > last)
            continue;
        AddDayName(QStringLiteral("Good Friday"), easter.addDays(-2));
        AddDayName(QStringLiteral("Easter Sunday"), easter);
    }
    if (OnRuleDone)
        OnRuleDone();
}

void DayNameWriter::AddDayName(const QString& name, const QDate& date)
{
    const vbase::Variant day = vbase::Variant::FromDateTime(vbase::FromQDate(date));
    // The date is the key, and a match makes the found row the one that Edit changes. The name is
    // not compared, so writing the same day twice adds an "Also" line for it.
    if (m_table.FindKey({day})) {
        m_table.Edit();
        vdb::Field& notes = m_table.FieldByName(QStringLiteral("Notes"));
        const QString also = QStringLiteral("Also ") + name;
        // The first extra name stands alone and each further one starts a new line, so three names
        // on a date give one name and two lines of notes.
        notes.SetAsString(
            notes.IsNull() || notes.AsString().isEmpty() ? also : notes.AsString() + QStringLiteral("\r\n") + also);
    } else {
        m_table.Append();
        m_table.FieldByName(QStringLiteral("Date")).SetAsVariant(day);
        m_table.FieldByName(QStringLiteral("Name")).SetAsString(name);
    }
    m_table.Post();
}

} // namespace vdayseed

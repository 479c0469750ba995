#pragma once

#include <QDate>
#include <QString>

#include <functional>

namespace vdb {
class Table;
}

namespace vdayseed {

inline constexpr int FirstYear = 1980;
inline constexpr int LastYear = 2050;

enum class HolidaySet { None = -1, Canadian = 0, US = 1 };

// Writes named days into an open day-names table for the years startYear to endYear (none when the
// end comes first). A date that already has a row keeps its name and gets "Also <name>" in its notes.
class DayNameWriter final {
public:
    DayNameWriter(vdb::Table& table, int startYear, int endYear);

    // Told the name of each rule before it runs, and after it has run.
    std::function<void(const QString& name)> OnRuleStarted;
    std::function<void()> OnRuleDone;

    void AddCommonHolidays();
    void AddCanadianHolidays();
    void AddUSHolidays();
    // The common days and those of the set; nothing more for no set.
    void AddHolidays(HolidaySet set);

    void AddDayName(const QString& name, const QDate& date);

    // The number of rules AddHolidays runs for the set.
    static int RuleCount(HolidaySet set);

private:
    void ForEachYear(const QString& name, const std::function<QDate(int year)>& rule, int everyNth = 1);
    void AddFixedHoliday(int month, int day, const QString& name);
    void AddNthWeekdayHoliday(int month, int weekday, int n, const QString& name);
    void AddEasterForYears();

    vdb::Table& m_table;
    int m_startYear;
    int m_endYear;
};

} // namespace vdayseed

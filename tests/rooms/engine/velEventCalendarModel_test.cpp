/*
 * Checks the date arithmetic of the calendar model: how a month is laid on six weeks of seven
 * days, and how the buttons, the selector and GoToDate move the shown month and the active cell
 * together. The clock is fixed in January 2025, so the expected dates can be written out. Rows
 * given to CellDate and SetActiveCell count from 1, as row 0 holds no dates, while the weeks
 * DateToCell returns count from 0. The last tests need no model and check the cell layout, the
 * lines of a day and the cutting of a day to its month.
 */
#include "rooms/engine/velEventCalendarModel.h"
#include "tests/rooms/USRegionalScope.h"

#include <gtest/gtest.h>

namespace {

using vbase::EncodeDate;
using vrooms::EventCalendarModel;

// Lets the case tables name plain calendar dates; the tests encode them when they run.
struct Ymd {
    int year, month, day;
};

QString Text(vbase::TDateTime date)
{
    return vbase::ToQDate(date).toString(Qt::ISODate);
}

// Built straight from QDate, so the expected text does not pass through the encoding that the
// model uses.
QString Text(Ymd date)
{
    return QDate(date.year, date.month, date.day).toString(Qt::ISODate);
}

class EventCalendarModelTest : public ::testing::Test {
protected:
    // Members are built in this order, so the regional settings and the clock are in place before
    // the model reads today's date, and they outlive it.
    vtest::USRegionalScope m_us;
    vbase::FixedClock m_clock{EncodeDate(2025, 1, 15) + 0.4};
    EventCalendarModel m_model;

    // The calendar on the month of the date with the date's cell active.
    void ShowWithActive(Ymd date) { m_model.GoToDate(EncodeDate(date.year, date.month, date.day)); }
    QString Active() const { return Text(m_model.ActiveCellDate()); }
    QString Shown() const
    {
        // The month is padded to two digits so that the text matches the first seven characters of
        // an ISO date.
        return QStringLiteral("%1-%2")
            .arg(m_model.DisplayedYear())
            .arg(m_model.DisplayedMonth(), 2, 10, QLatin1Char('0'));
    }
};

TEST_F(EventCalendarModelTest, StartsOnTodaysMonthWithTheSelectorTwentyYearsBack)
{
    EXPECT_EQ(Shown(), "2025-01");
    EXPECT_EQ(Text(m_model.FirstCellDate()), "2024-12-29");
    // The list starts in January twenty years before 2025 and runs a hundred years: 100 * 12
    // months plus the closing January make 1201 items. January 2025 is item 240.
    EXPECT_EQ(m_model.FirstYear(), 2005);
    const QStringList items = m_model.SelectorItems();
    ASSERT_EQ(items.size(), 1201);
    EXPECT_EQ(items.front(), "January 2005");
    EXPECT_EQ(items.back(), "January 2105");
    EXPECT_EQ(items.at(m_model.SelectorIndex()), "January 2025");
}

TEST_F(EventCalendarModelTest, TheFirstCellIsTheSundayOnOrBeforeTheFirst)
{
    struct Case {
        Ymd month;
        const char* firstCell;
    };
    for (const Case& c : {Case{{2023, 1, 1}, "2023-01-01"},  // the 1st a Sunday starts the grid
                          Case{{2024, 2, 10}, "2024-01-28"}, // a Thursday
                          Case{{2025, 3, 31}, "2025-02-23"}, // a Saturday: six days before
                          Case{{2026, 2, 1}, "2026-02-01"}}) {
        m_model.SetMonth(EncodeDate(c.month.year, c.month.month, c.month.day));
        EXPECT_EQ(Text(m_model.FirstCellDate()), c.firstCell) << Text(c.month).toStdString();
        // DayOfWeek gives Sunday as 7, yet Sunday is column 0 of the grid.
        EXPECT_EQ(vbase::DayOfWeek(m_model.FirstCellDate()), 7);
        // There are always six weeks, even for February 2026, whose 28 days would fit in four.
        EXPECT_EQ(Text(m_model.LastCellDate()), Text(m_model.FirstCellDate() + 41));
    }
}

TEST_F(EventCalendarModelTest, CellsAndDatesMapBothWays)
{
    m_model.SetMonth(EncodeDate(2024, 2, 1)); // first cell 28 January 2024
    EXPECT_EQ(Text(m_model.CellDate(1, 0)), "2024-01-28");
    EXPECT_EQ(Text(m_model.CellDate(1, 4)), "2024-02-01");
    // The last cell is 41 days after the first; 2024 is a leap year, so 28 January leads to 9
    // March.
    EXPECT_EQ(Text(m_model.CellDate(6, 6)), "2024-03-09");
    for (int row = 1; row <= 6; ++row) {
        for (int column = 0; column < 7; ++column) {
            const auto cell = m_model.DateToCell(m_model.CellDate(row, column) + 0.75); // a time of day is dropped
            EXPECT_EQ(cell.week, row - 1);
            EXPECT_EQ(cell.column, column);
        }
    }
    EXPECT_FALSE(m_model.InDisplayedMonth(m_model.CellDate(1, 0)));
    EXPECT_TRUE(m_model.InDisplayedMonth(m_model.CellDate(1, 4)));
}

TEST_F(EventCalendarModelTest, WithoutAnActiveCellTheActiveDateIsTheFirstOfTheMonth)
{
    m_model.SetMonth(EncodeDate(2024, 7, 20));
    // Row 0 or a negative column means that no day is active, and the date then falls back to the
    // 1st, not to the 20th given to SetMonth.
    m_model.SetActiveCell(0, 3);
    EXPECT_EQ(Active(), "2024-07-01");
    m_model.SetActiveCell(2, -1);
    EXPECT_EQ(Active(), "2024-07-01");
}

TEST_F(EventCalendarModelTest, GoToDateShowsItsMonthOnlyWhenTheDateIsNotShown)
{
    m_model.SetMonth(EncodeDate(2024, 1, 1)); // 31 Dec 2023 .. 10 Feb 2024
    int reloads = 0;
    // Counts the calls that ask the owner to load the days again; moving within the shown grid
    // must not cause one.
    m_model.OnMonthChanged = [&] { ++reloads; };
    m_model.GoToDate(EncodeDate(2024, 2, 10)); // a grey day of the next month
    EXPECT_EQ(Shown(), "2024-01");
    EXPECT_EQ(m_model.ActiveRow(), 6);
    EXPECT_EQ(m_model.ActiveColumn(), 6);
    EXPECT_EQ(reloads, 0);
    // One day past the last cell, so the month must change, with a single reload.
    m_model.GoToDate(EncodeDate(2024, 2, 11));
    EXPECT_EQ(Shown(), "2024-02");
    EXPECT_EQ(Active(), "2024-02-11");
    EXPECT_EQ(reloads, 1);
}

// Navigation across year ends, both ways, from days of the shown month and from grey days of the
// neighbouring months: the year always comes from the shown month.
TEST_F(EventCalendarModelTest, MonthAndYearButtonsCrossYearEndsFromTheShownMonth)
{
    enum class Move { PriorMonth, NextMonth, PriorYear, NextYear };
    struct Case {
        const char* name;
        Ymd shown;  // the month shown
        Ymd active; // the active cell, maybe a grey day
        Move move;
        const char* month;
        const char* active_after;
    };
    // The new month is worked out from the month shown and only the day number from the active
    // cell. With January 2025 shown and 30 December 2024 active, one month back is December 2024,
    // not 2023. A day the new month lacks is cut to its last, so 31 January becomes 28 February.
    const Case cases[] = {
        {"JanuaryBackToDecember", {2025, 1, 1}, {2025, 1, 15}, Move::PriorMonth, "2024-12", "2024-12-15"},
        {"DecemberOnToJanuary", {2024, 12, 1}, {2024, 12, 31}, Move::NextMonth, "2025-01", "2025-01-31"},
        {"GreyDecemberDayInJanuary", {2025, 1, 1}, {2024, 12, 30}, Move::PriorMonth, "2024-12", "2024-12-30"},
        {"GreyJanuaryDayInDecember", {2024, 12, 1}, {2025, 1, 4}, Move::NextMonth, "2025-01", "2025-01-04"},
        {"GreyDecemberDayNextYear", {2025, 1, 1}, {2024, 12, 31}, Move::NextYear, "2026-01", "2026-01-31"},
        {"GreyJanuaryDayPriorYear", {2024, 12, 1}, {2025, 1, 2}, Move::PriorYear, "2023-12", "2023-12-02"},
        {"LastDayCutToFebruary", {2025, 1, 1}, {2025, 1, 31}, Move::NextMonth, "2025-02", "2025-02-28"},
        {"LastDayCutToLeapFebruary", {2024, 3, 1}, {2024, 3, 31}, Move::PriorMonth, "2024-02", "2024-02-29"},
        {"LeapDayToNextYear", {2024, 2, 1}, {2024, 2, 29}, Move::NextYear, "2025-02", "2025-02-28"},
        {"LeapDayToPriorYear", {2024, 2, 1}, {2024, 2, 29}, Move::PriorYear, "2023-02", "2023-02-28"},
    };
    for (const Case& c : cases) {
        m_model.SetMonth(EncodeDate(c.shown.year, c.shown.month, c.shown.day));
        // The date is already on the grid set above, so this moves only the active cell; the check
        // below makes sure a grey day did not switch the month.
        ShowWithActive(c.active);
        ASSERT_EQ(Shown().left(7), Text(c.shown).left(7)) << c.name;
        // The month is passed on unchecked: 0 from January and 13 from December are valid, and the
        // model carries them into the neighbouring year.
        switch (c.move) {
        case Move::PriorMonth: m_model.ChangeMonth(m_model.DisplayedMonth() - 1); break;
        case Move::NextMonth: m_model.ChangeMonth(m_model.DisplayedMonth() + 1); break;
        case Move::PriorYear: m_model.ChangeYear(m_model.DisplayedYear() - 1); break;
        case Move::NextYear: m_model.ChangeYear(m_model.DisplayedYear() + 1); break;
        }
        EXPECT_EQ(Shown(), c.month) << c.name;
        EXPECT_EQ(Active(), c.active_after) << c.name;
        // The selector's first year stays 2005 while the calendar moves, so December 2024 is 19 *
        // 12 + 11 = 239.
        EXPECT_EQ(m_model.SelectorIndex(), (m_model.DisplayedYear() - 2005) * 12 + m_model.DisplayedMonth() - 1)
            << c.name;
    }
}

TEST_F(EventCalendarModelTest, TheSameMonthOrYearChangesNothing)
{
    ShowWithActive({2025, 1, 20});
    int reloads = 0;
    m_model.OnMonthChanged = [&] { ++reloads; };
    m_model.ChangeMonth(1);
    m_model.ChangeYear(2025);
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(Active(), "2025-01-20");
}

TEST_F(EventCalendarModelTest, TheSelectorShowsItsMonthWithTheFirstActive)
{
    m_model.SelectMonthItem(0);
    EXPECT_EQ(Shown(), "2005-01");
    EXPECT_EQ(Active(), "2005-01-01");
    // Item 250 is twenty years and ten months after January 2005.
    m_model.SelectMonthItem(12 * 20 + 10);
    EXPECT_EQ(Shown(), "2025-11");
    EXPECT_EQ(Active(), "2025-11-01");
    EXPECT_EQ(m_model.ActiveRow(), 1);
    EXPECT_EQ(m_model.ActiveColumn(), 6); // a Saturday
    m_model.SelectMonthItem(1201);        // beyond its items: nothing
    EXPECT_EQ(Shown(), "2025-11");
    // The month just before the first item and, below, the one just after the last. The calendar
    // can show both, but the selector has no item for them.
    m_model.SetMonth(EncodeDate(2004, 12, 1));
    EXPECT_EQ(m_model.SelectorIndex(), -1);
    m_model.SetMonth(EncodeDate(2105, 2, 1));
    EXPECT_EQ(m_model.SelectorIndex(), -1);
}

TEST(EventCalendarLayoutTest, RowsShareTheHeightAndTheFirstColumnsTakeTheSpareWidth)
{
    const auto layout = vrooms::LayoutCalendarCells(704, 621);
    EXPECT_EQ(layout.headingHeight, 20);
    EXPECT_EQ(layout.rowHeight, 100);                                   // (621 - 20 - 1) / 6
    const std::array<int, 7> widths{101, 101, 101, 100, 100, 100, 100}; // 703 = 7 * 100 + 3
    EXPECT_EQ(layout.columnWidths, widths);
    // Smaller than the heading: 10 - 20 - 1 is below zero, and so is a width of 0 less 1. Both
    // must come out as 0, never negative.
    const auto tiny = vrooms::LayoutCalendarCells(0, 10);
    EXPECT_EQ(tiny.rowHeight, 0);
    EXPECT_EQ(tiny.columnWidths[0], 0);
}

TEST(EventCalendarDayHeaderTest, LinesAreFoundIgnoringCaseAndAppendedInLoadOrder)
{
    vrooms::tDayHeader day(3, 2);
    day.LineFor(QStringLiteral("ACME")).chain.push_back({});
    day.LineFor(QString()).chain.push_back({});
    // Finds the line opened as "ACME", which keeps its first spelling. The empty company has a
    // line of its own and is not merged into another.
    day.LineFor(QStringLiteral("acme")).chain.push_back({});
    ASSERT_EQ(day.Count(), 2);
    EXPECT_EQ(day.lines[0].key, "ACME");
    EXPECT_EQ(day.lines[0].chain.size(), 2u);
    EXPECT_EQ(day.lines[1].key, "");
}

TEST(EventCalendarReducedDateTest, LowersTheDayUntilTheDateExists)
{
    // Steps down through 30 and 29 to 28; a day that exists, as in the last case, is left alone.
    EXPECT_EQ(Text(vrooms::ReducedDate(2023, 2, 31)), "2023-02-28");
    EXPECT_EQ(Text(vrooms::ReducedDate(2024, 2, 30)), "2024-02-29");
    EXPECT_EQ(Text(vrooms::ReducedDate(2024, 4, 31)), "2024-04-30");
    EXPECT_EQ(Text(vrooms::ReducedDate(2024, 5, 31)), "2024-05-31");
}

} // namespace

#pragma once

#include "platform/base/DateTime.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The event calendar without its window: the 42 days of the shown month, the entries of each day,
// the active cell and the navigation between months. The window draws from it and feeds it clicks.
namespace vrooms {

enum class tEventKind : std::uint8_t { None = 0, RoomBooking = 1, Contract = 2, Quote = 3, SpecialEvent = 4 };

// One entry of a day: a booking without contract, a quote, a contract or a special event.
struct tEventDescriptor {
    int state = 0; // register "State" of a quote or contract
    int guests = 0;
    int clientNumber = 0;
    int groupNumber = 0;    // only when above 0
    int documentNumber = 0; // booking, quote, order or event number
    int transactionNumber = 0;
    tEventKind kind = tEventKind::None;
    double time = 0;     // client-in time of day
    QString salesperson; // the name parts reversed, given name first
    QString company;     // likewise
    QString room;
    QString contact; // likewise
    QString reference;
};

// One line of a cell: the entries of one company, the last loaded first.
struct tDayLine {
    QString key;                         // the stored company name upper-cased; empty without one
    std::vector<tEventDescriptor> chain; // chain.front() is the line's head
};

// The entries of one cell, by company, and what drawing and scrolling keep of the cell.
class tDayHeader final {
public:
    tDayHeader(int atColumn, int ofWeek) : column(atColumn), week(ofWeek) {}

    // The line of the key (letter case ignored), appended when the cell has none yet.
    tDayLine& LineFor(const QString& key);
    int Count() const { return static_cast<int>(lines.size()); }

    std::vector<tDayLine> lines;
    int drawnLineCount = 0;
    int column;      // 0 Sunday .. 6 Saturday
    int week;        // 0 .. 5
    int moreTop = 0; // top of the "more" line in pixels; 0 without one
    int upArrowLeft = 0;
    int downArrowLeft = 0;
    int topIndex = 0; // the first line shown
    bool canScrollUp = false;
    bool canScrollDown = false;
};

// A day's name and notes from the day-names table.
struct CalendarDayName {
    QString name;
    QString notes;
};

// The heights of the six week rows and the widths of the seven columns for a grid's client area.
struct CalendarCellLayout {
    int headingHeight = 0;
    int rowHeight = 0;
    std::array<int, 7> columnWidths{};
};
CalendarCellLayout LayoutCalendarCells(int clientWidth, int clientHeight, int headingHeight = 20);

// The date of year, month and day, the day lowered until the date exists (31 January to February
// gives its last day).
vbase::TDateTime ReducedDate(int year, int month, int day);

class EventCalendarModel final {
public:
    static constexpr int Weeks = 6;
    static constexpr int Columns = 7;
    static constexpr int Days = Weeks * Columns;
    static constexpr int SelectorMonths = 1201;

    // Shows the month of today; the month selector starts twenty years before today's year.
    EventCalendarModel();

    // Runs after every month change so the days can be loaded; none by default.
    std::function<void()> OnMonthChanged;

    int DisplayedMonth() const { return m_month; }
    int DisplayedYear() const { return m_year; }
    vbase::TDateTime FirstCellDate() const { return m_firstCellDate; }
    vbase::TDateTime LastCellDate() const { return m_firstCellDate + Days - 1; }

    // Row 1..6 (row 0 is the week-day heading), column 0..6.
    vbase::TDateTime CellDate(int row, int column) const;
    struct Cell {
        int week;
        int column;
    };
    // For a date outside the shown days the week or column lies outside 0..5 and 0..6.
    Cell DateToCell(vbase::TDateTime date) const;
    bool IsShown(vbase::TDateTime date) const;
    bool InDisplayedMonth(vbase::TDateTime date) const;

    // The grid's active cell: row 1..6 and column 0..6, or below that when none is active.
    int ActiveRow() const { return m_activeRow; }
    int ActiveColumn() const { return m_activeColumn; }
    void SetActiveCell(int row, int column);
    // CellDate of the active cell; the 1st of the shown month without one.
    vbase::TDateTime ActiveCellDate() const;

    void SetMonth(vbase::TDateTime date);
    // Shows the date's month when the date is not among the shown days, then makes its cell active.
    void GoToDate(vbase::TDateTime date);
    // The month (0 and 13 wrap into the neighbouring years) or year of the shown month, keeping the
    // active cell's day of the month as far as the month has it.
    void ChangeMonth(int month);
    void ChangeYear(int year);

    // The month selector: "January 2006" .. "January 2106" for a first year 2006.
    int FirstYear() const { return m_firstYear; }
    QStringList SelectorItems() const;
    // The item of the shown month, -1 outside the selector's months.
    int SelectorIndex() const;
    // Shows the item's month with its 1st as the active cell.
    void SelectMonthItem(int index);

    // The cell's entries, nullptr while nothing is loaded for it.
    tDayHeader* DayHeader(int week, int column) const;
    tDayHeader* DayHeaderOf(vbase::TDateTime date) const;
    tDayHeader& EnsureDayHeader(int week, int column);
    void FreeDayHeader(int week, int column);
    void FreeAllDayHeaders();

    // The day's name, nullptr for a day without one.
    const CalendarDayName* DayNameOf(vbase::TDateTime date) const;
    void SetDayName(vbase::TDateTime date, CalendarDayName name);
    void ClearDayNames(vbase::TDateTime from, vbase::TDateTime to);

    // The selected entry: column, week and the line's index, -1 when a day but no entry is chosen.
    struct Selection {
        int column = -1;
        int week = -1;
        int index = -1;
    };
    const Selection& Selected() const { return m_selection; }
    void Select(int column, int week, int index) { m_selection = {column, week, index}; }
    // The selected line when it exists in its cell.
    const tDayLine* SelectedLine() const;

private:
    std::unique_ptr<tDayHeader>& Slot(int week, int column);
    const std::unique_ptr<tDayHeader>& Slot(int week, int column) const;

    int m_month = 1;
    int m_year = 2000;
    vbase::TDateTime m_firstCellDate = 0;
    int m_activeRow = 0;
    int m_activeColumn = -1;
    int m_firstYear = 1980;
    Selection m_selection;
    std::array<std::unique_ptr<tDayHeader>, Days> m_days;
    std::array<std::optional<CalendarDayName>, Days> m_dayNames;
};

} // namespace vrooms

/*
 * Keeps a six-week grid of days for one month and turns dates into cells and back, measured from
 * the Sunday in the first cell. Moving to another month goes through SetMonth, which sets month,
 * year and first cell date and then calls OnMonthChanged. Day headers and day names are stored by
 * cell position, not by date, so they have to be replaced after such a move. The active cell is a
 * position too, which is why ChangeMonth and ChangeYear read its date before they switch.
 */
#include "rooms/engine/velEventCalendarModel.h"

#include "platform/base/RegionalSettings.h"

#include <cmath>

namespace vrooms {

namespace {

QDate DateOfDay(vbase::TDateTime date)
{
    return vbase::ToQDate(date);
}

// The Sunday on or before the 1st of the date's month.
vbase::TDateTime FirstSundayCell(int year, int month)
{
    const vbase::TDateTime first = vbase::EncodeDate(year, month, 1);
    // The remainder turns a DayOfWeek of 7 into 0, so a 1st that is a Sunday fills the first cell
    // itself.
    return first - vbase::DayOfWeek(first) % 7;
}

} // namespace

// The key keeps the spelling it was first given. The reference points into the vector, so
// appending another line may invalidate it.
tDayLine& tDayHeader::LineFor(const QString& key)
{
    for (tDayLine& line : lines) {
        if (line.key.compare(key, Qt::CaseInsensitive) == 0)
            return line;
    }
    return lines.emplace_back(tDayLine{key, {}});
}

CalendarCellLayout LayoutCalendarCells(int clientWidth, int clientHeight, int headingHeight)
{
    CalendarCellLayout layout;
    layout.headingHeight = headingHeight;
    layout.rowHeight = std::max(0, (clientHeight - headingHeight - 1) / EventCalendarModel::Weeks);
    const int width = std::max(0, clientWidth - 1);
    // Left-over pixels go one each to the leftmost columns: a client width of 703 leaves 702, so
    // two columns get 101 and five get 100.
    for (int column = 0; column < EventCalendarModel::Columns; ++column)
        layout.columnWidths[column] = width / 7 + (column < width % 7 ? 1 : 0);
    return layout;
}

vbase::TDateTime ReducedDate(int year, int month, int day)
{
    while (day > 1 && !QDate::isValid(year, month, day))
        --day;
    return vbase::EncodeDate(year, month, day);
}

// Sets the members directly, so OnMonthChanged does not run for the first month and its days need
// a separate load.
EventCalendarModel::EventCalendarModel()
{
    const QDate today = DateOfDay(vbase::Clock::Today());
    m_firstYear = today.year() - 20;
    m_month = today.month();
    m_year = today.year();
    m_firstCellDate = FirstSundayCell(m_year, m_month);
}

vbase::TDateTime EventCalendarModel::CellDate(int row, int column) const
{
    return m_firstCellDate + (row - 1) * 7 + column;
}

EventCalendarModel::Cell EventCalendarModel::DateToCell(vbase::TDateTime date) const
{
    // Truncation drops the time of day but rounds towards zero: noon before the first cell gives
    // -0.5 and so cell 0,0. Check IsShown first for a date that may lie outside the grid.
    const auto days = static_cast<int>(std::trunc(date - m_firstCellDate));
    return {days / 7, days % 7};
}

bool EventCalendarModel::IsShown(vbase::TDateTime date) const
{
    return date >= m_firstCellDate && date < m_firstCellDate + Days;
}

bool EventCalendarModel::InDisplayedMonth(vbase::TDateTime date) const
{
    const QDate day = DateOfDay(date);
    return day.year() == m_year && day.month() == m_month;
}

void EventCalendarModel::SetActiveCell(int row, int column)
{
    m_activeRow = row;
    m_activeColumn = column;
}

vbase::TDateTime EventCalendarModel::ActiveCellDate() const
{
    if (m_activeRow < 1 || m_activeColumn < 0)
        return vbase::EncodeDate(m_year, m_month, 1);
    return CellDate(m_activeRow, m_activeColumn);
}

void EventCalendarModel::SetMonth(vbase::TDateTime date)
{
    const QDate day = DateOfDay(date);
    m_month = day.month();
    m_year = day.year();
    m_firstCellDate = FirstSundayCell(m_year, m_month);
    // Runs last so that the listener sees the new month; the active cell is still the old
    // position, as callers move it afterwards.
    if (OnMonthChanged)
        OnMonthChanged();
}

void EventCalendarModel::GoToDate(vbase::TDateTime date)
{
    date = vbase::DateOf(date);
    if (!IsShown(date))
        SetMonth(date);
    const Cell cell = DateToCell(date);
    SetActiveCell(cell.week + 1, cell.column);
}

// The year comes from the shown month, not from the active cell: a grey day of the neighbouring
// month would otherwise carry its own year into the change.
void EventCalendarModel::ChangeMonth(int month)
{
    if (month == m_month)
        return;
    int year = m_year;
    if (month < 1) {
        month = 12;
        --year;
    } else if (month > 12) {
        month = 1;
        ++year;
    }
    // With 31 January 2023 active, month 2 gives 28 February. SetMonth comes before GoToDate
    // because the target may already be visible as a grey day, and GoToDate alone would then keep
    // the old month.
    const vbase::TDateTime date = ReducedDate(year, month, DateOfDay(ActiveCellDate()).day());
    SetMonth(date);
    GoToDate(date);
}

void EventCalendarModel::ChangeYear(int year)
{
    if (year == m_year)
        return;
    const vbase::TDateTime date = ReducedDate(year, m_month, DateOfDay(ActiveCellDate()).day());
    SetMonth(date);
    GoToDate(date);
}

QStringList EventCalendarModel::SelectorItems() const
{
    const QLocale& names = vbase::Regional().dates.names;
    QStringList items;
    items.reserve(SelectorMonths);
    for (int i = 0; i < SelectorMonths; ++i)
        items << names.monthName(i % 12 + 1, QLocale::LongFormat) + QLatin1Char(' ') +
                     QString::number(m_firstYear + i / 12);
    return items;
}

int EventCalendarModel::SelectorIndex() const
{
    // Reverses the arithmetic of SelectorItems: from 2006, March 2007 is 12 + 3 - 1 = 14, and item
    // 14 has month 14 % 12 + 1 = 3.
    const int index = (m_year - m_firstYear) * 12 + m_month - 1;
    return index >= 0 && index < SelectorMonths ? index : -1;
}

void EventCalendarModel::SelectMonthItem(int index)
{
    if (index < 0 || index >= SelectorMonths)
        return;
    const vbase::TDateTime first = vbase::EncodeDate(m_firstYear + index / 12, index % 12 + 1, 1);
    SetMonth(first);
    const Cell cell = DateToCell(first);
    SetActiveCell(cell.week + 1, cell.column);
}

std::unique_ptr<tDayHeader>& EventCalendarModel::Slot(int week, int column)
{
    // The bounds check sees only the combined index: week 0 with column 7 would reach week 1,
    // column 0, so keep the column within 0..6.
    return m_days.at(static_cast<std::size_t>(week * Columns + column));
}

const std::unique_ptr<tDayHeader>& EventCalendarModel::Slot(int week, int column) const
{
    return m_days.at(static_cast<std::size_t>(week * Columns + column));
}

tDayHeader* EventCalendarModel::DayHeader(int week, int column) const
{
    if (week < 0 || week >= Weeks || column < 0 || column >= Columns)
        return nullptr;
    return Slot(week, column).get();
}

tDayHeader* EventCalendarModel::DayHeaderOf(vbase::TDateTime date) const
{
    if (!IsShown(date))
        return nullptr;
    const Cell cell = DateToCell(date);
    return DayHeader(cell.week, cell.column);
}

tDayHeader& EventCalendarModel::EnsureDayHeader(int week, int column)
{
    auto& slot = Slot(week, column);
    if (!slot)
        slot = std::make_unique<tDayHeader>(column, week);
    return *slot;
}

void EventCalendarModel::FreeDayHeader(int week, int column)
{
    Slot(week, column).reset();
}

void EventCalendarModel::FreeAllDayHeaders()
{
    for (auto& day : m_days)
        day.reset();
}

const CalendarDayName* EventCalendarModel::DayNameOf(vbase::TDateTime date) const
{
    if (!IsShown(date))
        return nullptr;
    const Cell cell = DateToCell(date);
    const auto& name = m_dayNames.at(static_cast<std::size_t>(cell.week * Columns + cell.column));
    return name ? &*name : nullptr;
}

void EventCalendarModel::SetDayName(vbase::TDateTime date, CalendarDayName name)
{
    if (!IsShown(date))
        return;
    const Cell cell = DateToCell(date);
    m_dayNames.at(static_cast<std::size_t>(cell.week * Columns + cell.column)) = std::move(name);
}

void EventCalendarModel::ClearDayNames(vbase::TDateTime from, vbase::TDateTime to)
{
    for (vbase::TDateTime day = std::max(from, m_firstCellDate); day <= to && IsShown(day); ++day) {
        const Cell cell = DateToCell(day);
        m_dayNames.at(static_cast<std::size_t>(cell.week * Columns + cell.column)).reset();
    }
}

const tDayLine* EventCalendarModel::SelectedLine() const
{
    // Looked up afresh from the stored position, so a selection whose day has since been freed
    // gives nullptr instead of a dangling pointer.
    const tDayHeader* day = DayHeader(m_selection.week, m_selection.column);
    if (!day || m_selection.index < 0 || m_selection.index >= day->Count())
        return nullptr;
    return &day->lines[static_cast<std::size_t>(m_selection.index)];
}

} // namespace vrooms

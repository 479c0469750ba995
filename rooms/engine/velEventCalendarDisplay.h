#pragma once

#include "rooms/engine/velEventCalendarModel.h"

#include <QColor>
#include <QString>

// What the event calendar's cells show and where the mouse is in them, without the window.
namespace vrooms {

// Position codes of a point: an entry's line index (0 and above) or one of these.
enum CalendarHitCode : int {
    hcNotADay = -1,     // the heading row, outside the cells, or the calendar not shown yet
    hcTitleLine = -2,   // the line with the day name and number
    hcNotAllShown = -3, // the "more..." line beside the arrows
    hcScrollUp = -4,
    hcScrollDown = -5,
    hcNoEntry = -6,
};

// The grid's geometry: the cell layout and the line height of the cell font.
struct CalendarGeometry {
    CalendarCellLayout layout;
    int lineHeight = 12;

    int ColumnLeft(int column) const;
    int RowTop(int row) const; // row 0 is the heading
};

struct CalendarHit {
    int code = hcNotADay;
    vbase::TDateTime date = 0;
    tDayHeader* day = nullptr;
    int row = 0; // 1..6 for a day cell
    int column = -1;
};
CalendarHit HitTest(const EventCalendarModel& model, const CalendarGeometry& geometry, bool shown, int x, int y);

// The widths the entry area needs of the cell font and of the arrows' font.
struct CellMetrics {
    int lineHeight = 12;
    int upArrowWidth = 8;
    int downArrowWidth = 8;
};
// Which lines of the day fit in a cell of that size from its top index, with the "more" line and
// the arrows when not all fit. Returns the indexes of the lines drawn.
std::vector<int> PlanDayLines(tDayHeader& day, int cellWidth, int cellHeight, const CellMetrics& metrics);

// One line up or down; a selected entry of the cell stays among the lines shown.
void ScrollCellUp(EventCalendarModel& model, tDayHeader& day);
void ScrollCellDown(EventCalendarModel& model, tDayHeader& day);

// The guests column: empty for none, "****" above 9999.
QString GuestsText(int guests);
QColor KindColour(tEventKind kind);

// The hint of a line: its client, then every entry of its chain, lines ended by CR LF.
QString EntryHint(const tDayLine& line, vbase::TDateTime cellDate);
// The hint of the title line: the day's name and notes, when the day has a name, and its date.
QString DayNameHint(const QString& name, const QString& notes, vbase::TDateTime cellDate, bool named);
// The hint of the arrows and the "more..." line.
QString MoreLineHint(int code);

// The Properties menu's item of an entry: "Order 12 in at 6:00 pm Wedding in room HALL".
QString EntryMenuCaption(const tEventDescriptor& entry);

} // namespace vrooms

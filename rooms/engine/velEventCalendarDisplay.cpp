/*
 * Works out what an event calendar cell shows and which part of it lies under the mouse.
 * PlanDayLines fits a day's lines into the cell and writes the result into the tDayHeader: the top
 * of the "more" line, the arrow positions and whether scrolling is possible. HitTest and the
 * scroll functions read those values, so a cell has to be planned again after its size, its lines
 * or its topIndex change. The remaining functions turn entries, names and codes into texts and
 * colours and change nothing.
 */
#include "rooms/engine/velEventCalendarDisplay.h"

#include "components/data/mxTypSupFormat.h"
#include "platform/base/RegionalSettings.h"

#include <QTime>

namespace vrooms {

namespace {

const QString LineBreak = QStringLiteral("\r\n");

QString TimeText(double time)
{
    return vbase::ToQTime(time).toString(QStringLiteral("h:mm ap"));
}

QString LongDate(vbase::TDateTime date)
{
    return vbase::FormatDateAs(date, QStringLiteral("dddd, MMMM d, yyyy"));
}

} // namespace

int CalendarGeometry::ColumnLeft(int column) const
{
    int left = 0;
    for (int c = 0; c < column && c < EventCalendarModel::Columns; ++c)
        left += layout.columnWidths[static_cast<std::size_t>(c)];
    return left;
}

int CalendarGeometry::RowTop(int row) const
{
    return row <= 0 ? 0 : layout.headingHeight + (row - 1) * layout.rowHeight;
}

CalendarHit HitTest(const EventCalendarModel& model, const CalendarGeometry& geometry, bool shown, int x, int y)
{
    CalendarHit hit;
    if (!shown || x < 0 || y < geometry.layout.headingHeight || geometry.layout.rowHeight <= 0)
        return hit;
    // Day rows count from 1 because row 0 is the heading: with a heading of 20 and rows of 80, y =
    // 100 gives 80 / 80 + 1 = row 2.
    const int row = (y - geometry.layout.headingHeight) / geometry.layout.rowHeight + 1;
    int column = -1;
    for (int c = 0, left = 0; c < EventCalendarModel::Columns; ++c) {
        const int width = geometry.layout.columnWidths[static_cast<std::size_t>(c)];
        if (x >= left && x < left + width) {
            column = c;
            break;
        }
        left += width;
    }
    if (row > EventCalendarModel::Weeks || column < 0)
        return hit;
    hit.row = row;
    hit.column = column;
    hit.date = model.CellDate(row, column);
    // DayHeader counts weeks from 0 while CellDate takes the row from 1, hence the shift.
    hit.day = model.DayHeader(row - 1, column);
    const int yInCell = y - geometry.RowTop(row);
    // Guards the division below against a line height of 0.
    const int lineHeight = std::max(1, geometry.lineHeight);
    if (yInCell < lineHeight) {
        hit.code = hcTitleLine;
        return hit;
    }
    const tDayHeader* day = hit.day;
    // A moreTop of 0 means that the lines all fit, so everything below the title is entry area.
    // With a line height of 12 and topIndex 3, yInCell 30 gives (30 - 12) / 12 + 3 = entry 4.
    if (!day || day->moreTop == 0 || yInCell < day->moreTop) {
        const int index = day ? (yInCell - lineHeight) / lineHeight + day->topIndex : -1;
        hit.code = !day || day->lines.empty() || index >= day->Count() ? hcNoEntry : index;
        return hit;
    }
    const int xInCell = x - geometry.ColumnLeft(column);
    // The "more" line runs from left to right as text, up arrow, down arrow; an arrow that cannot
    // scroll answers like the text.
    if (xInCell < day->upArrowLeft)
        hit.code = hcNotAllShown;
    else if (xInCell >= day->downArrowLeft)
        hit.code = day->canScrollDown ? hcScrollDown : hcNotAllShown;
    else
        hit.code = day->canScrollUp ? hcScrollUp : hcNotAllShown;
    return hit;
}

std::vector<int> PlanDayLines(tDayHeader& day, int cellWidth, int cellHeight, const CellMetrics& metrics)
{
    const int lineHeight = std::max(1, metrics.lineHeight);
    // The title takes the first line of the cell. In a cell 60 high with lines of 12, four entries
    // fit; with six, the "more" line starts at 48 and the last entry may start at 36, so three
    // slots remain.
    const bool allFit = day.Count() * lineHeight <= cellHeight - lineHeight;
    day.moreTop = allFit ? 0 : cellHeight - lineHeight;
    const int lastTop = allFit ? cellHeight - lineHeight : cellHeight - 2 * lineHeight;
    std::vector<int> drawn;
    int index = day.topIndex;
    for (int top = lineHeight; index < day.Count() && top <= lastTop; ++index, top += lineHeight) {
        // A line with an empty chain is not drawn but still takes its slot, which keeps the slots
        // in step with the index HitTest computes.
        if (!day.lines[static_cast<std::size_t>(index)].chain.empty())
            drawn.push_back(index);
    }
    day.drawnLineCount = static_cast<int>(drawn.size());
    if (allFit) {
        day.canScrollUp = false;
        day.canScrollDown = false;
        day.upArrowLeft = 0;
        day.downArrowLeft = 0;
    } else {
        day.canScrollUp = day.topIndex >= 1;
        day.canScrollDown = index < day.Count();
        day.downArrowLeft = cellWidth - metrics.downArrowWidth;
        day.upArrowLeft = day.downArrowLeft - metrics.upArrowWidth;
    }
    return drawn;
}

void ScrollCellUp(EventCalendarModel& model, tDayHeader& day)
{
    if (day.topIndex <= 0)
        return;
    --day.topIndex;
    const auto selection = model.Selected();
    // A selection that drops off the bottom moves up by one. With three lines drawn and topIndex
    // going from 3 to 2, entry 5 would be in slot 3, past the last slot 2, so entry 4 is selected.
    if (selection.column == day.column && selection.week == day.week && selection.index > 0 &&
        selection.index - day.topIndex >= day.drawnLineCount)
        model.Select(selection.column, selection.week, selection.index - 1);
}

void ScrollCellDown(EventCalendarModel& model, tDayHeader& day)
{
    // The last entry can become the top line but cannot be scrolled away.
    if (day.topIndex >= day.Count() - 1)
        return;
    ++day.topIndex;
    const auto selection = model.Selected();
    // A selection above the new top moves to the top; a negative index is no entry and is left
    // alone.
    if (selection.column == day.column && selection.week == day.week && selection.index >= 0 &&
        selection.index < day.topIndex)
        model.Select(selection.column, selection.week, day.topIndex);
}

QString GuestsText(int guests)
{
    if (guests == 0)
        return {};
    return guests > 9999 ? QStringLiteral("****") : QString::number(guests);
}

QColor KindColour(tEventKind kind)
{
    switch (kind) {
    case tEventKind::RoomBooking: return Qt::darkGreen;
    case tEventKind::Contract: return Qt::black;
    case tEventKind::Quote: return Qt::magenta;
    case tEventKind::SpecialEvent: return QColor(0, 0, 128);
    case tEventKind::None: break;
    }
    return Qt::gray;
}

QString EntryHint(const tDayLine& line, vbase::TDateTime cellDate)
{
    if (line.chain.empty())
        return {};
    // Number and company come from the first entry of the chain, which is the one loaded last.
    const tEventDescriptor& head = line.chain.front();
    QString hint =
        QStringLiteral("Client #") + QString::number(head.clientNumber) + QStringLiteral(", ") + head.company;
    for (const tEventDescriptor& entry : line.chain) {
        switch (entry.kind) {
        case tEventKind::Contract: hint += LineBreak + QStringLiteral("ORDER "); break;
        case tEventKind::Quote: hint += LineBreak + QStringLiteral("QUOTE "); break;
        case tEventKind::RoomBooking: hint += LineBreak + QStringLiteral("ROOM BOOKING "); break;
        case tEventKind::SpecialEvent: hint += LineBreak + QStringLiteral("SPECIAL EVENT "); break;
        case tEventKind::None: hint += LineBreak + QStringLiteral("UNKNOWN"); break;
        }
        if (entry.kind != tEventKind::None)
            hint += QString::number(entry.documentNumber);
        if (!entry.reference.isEmpty())
            hint += QStringLiteral(", ") + entry.reference;
        if (!entry.contact.isEmpty())
            hint += LineBreak + QStringLiteral("  Contact ") + entry.contact;
        hint +=
            LineBreak + QStringLiteral("  In At ") + TimeText(entry.time) + QStringLiteral(" on ") + LongDate(cellDate);
        if (!entry.room.isEmpty())
            hint += LineBreak + QStringLiteral("  Room ") + entry.room;
        // There is no line break here: the guests follow the room, or the time when there is no
        // room.
        if (entry.guests != 0)
            hint += QStringLiteral("  Guests Expected ") +
                    FormatNumeric(moxNumericTypes::ntInteger, vbase::Currency::FromInt(entry.guests));
        if (!entry.salesperson.isEmpty())
            hint += LineBreak + QStringLiteral("  Salesperson ") + entry.salesperson;
    }
    return hint;
}

QString DayNameHint(const QString& name, const QString& notes, vbase::TDateTime cellDate, bool named)
{
    if (!named)
        return LongDate(cellDate);
    QString hint = name + LineBreak + LongDate(cellDate);
    if (!notes.isEmpty())
        hint += LineBreak + notes;
    return hint;
}

QString MoreLineHint(int code)
{
    switch (code) {
    case hcNotAllShown: return QStringLiteral("Not all entries shown. Use arrows to view other entries.");
    case hcScrollUp: return QStringLiteral("View prior entries, (scroll list up)");
    case hcScrollDown: return QStringLiteral("View next entries, (scroll list down)");
    default: return {};
    }
}

QString EntryMenuCaption(const tEventDescriptor& entry)
{
    QString caption;
    switch (entry.kind) {
    case tEventKind::RoomBooking: caption = QStringLiteral("Room Booking "); break;
    case tEventKind::Contract: caption = QStringLiteral("Order "); break;
    case tEventKind::Quote: caption = QStringLiteral("Quote "); break;
    case tEventKind::SpecialEvent: caption = QStringLiteral("Special Event "); break;
    case tEventKind::None: return {};
    }
    caption += QString::number(entry.documentNumber);
    // The loader stores 0 for a missing time, and such an entry gets no time in its caption.
    if (entry.time != 0)
        caption += QStringLiteral(" in at ") + TimeText(entry.time);
    if (!entry.reference.isEmpty())
        caption += QLatin1Char(' ') + entry.reference;
    if (!entry.room.isEmpty())
        caption += QStringLiteral(" in room ") + entry.room;
    return caption;
}

} // namespace vrooms

/*
 * Paints a scrolling part of a room-by-day table and turns keys, mouse, drags and tooltip requests
 * into cells, minutes and callbacks. Arrow keys and presses on day cells go through SetActiveCell,
 * which clamps, scrolls and then tells the owner. Painting and hit testing both work from
 * m_leftCol, m_topRow and m_mapping, so a pixel means the same cell in both. The std::function
 * members are optional, and each is tested before it is called.
 */
#include "rooms/windows/velRoomBookGrid.h"

#include "platform/base/RegionalSettings.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

// A text of 40 characters gives 1000 + 4000 = 5000 ms.
int HintShowMilliseconds(const QString& text)
{
    // Long enough to read: a second and a tenth of a second for every character.
    return 1000 + 100 * int(text.size());
}

// The cache is kept by reference and read on every paint, so it must outlive the grid.
TRoomBookGrid::TRoomBookGrid(vrooms::RoomDayCache& cache, QWidget* parent) : QWidget(parent), m_cache(cache)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends moves only while a button is held, and OnPointerMoved would miss
    // plain hovering.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to cover the whole widget itself; its
    // first fillRect does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
}

// Pulls the active and top rows back into the new list: with 3 rooms, active row 5 becomes 2 and
// top row 4 becomes 2. An empty list gives row 0, because std::clamp needs an upper bound no lower
// than its lower one. OnActiveCellChanged is not called here.
void TRoomBookGrid::SetRooms(const QStringList& rooms)
{
    m_rooms = rooms;
    m_activeRow = std::clamp(m_activeRow, 0, std::max(0, int(rooms.size()) - 1));
    m_topRow = std::clamp(m_topRow, 0, m_activeRow);
    update();
}

// The active cell keeps its column, so the date it stands for moves with the first date.
void TRoomBookGrid::SetFirstDate(vbase::TDateTime date)
{
    m_firstDate = vbase::DateOf(date);
    update();
}

void TRoomBookGrid::SetDayWidth(int width)
{
    // DayWidth is a divisor in VisibleColumns, KeepActiveInView, CellAt and MinuteAt, so a zero or
    // negative width must not reach the mapping.
    m_mapping = vrooms::MinuteMapping::ForWidth(std::max(width, 8));
    KeepActiveInView();
    update();
}

// Scrolls the days only; the active cell stays where it is, even when that puts it out of view.
void TRoomBookGrid::SetLeftCol(int col)
{
    m_leftCol = std::clamp(col, 1, DayColumns);
    update();
}

// Callers may pass positions outside the table. A move that clamps back to the present cell, such
// as Left in column 1, ends early without a repaint or a callback. The callback comes last, so its
// handler reads the scrolled position.
void TRoomBookGrid::SetActiveCell(int row, int col)
{
    row = std::clamp(row, 0, std::max(0, int(m_rooms.size()) - 1));
    col = std::clamp(col, 1, DayColumns);
    if (row == m_activeRow && col == m_activeCol)
        return;
    m_activeRow = row;
    m_activeCol = col;
    KeepActiveInView();
    update();
    if (OnActiveCellChanged)
        OnActiveCellChanged();
}

int TRoomBookGrid::VisibleColumns() const
{
    // Rounded up to count a partly shown day: 500 pixels wide with 180-pixel days leaves 444, and
    // (444 + 179) / 180 = 3 days, so 4 with the room column.
    const int dayArea = std::max(0, width() - RoomColumnWidth);
    return 1 + std::min(DayColumns - m_leftCol + 1, (dayArea + DayWidth() - 1) / DayWidth());
}

int TRoomBookGrid::VisibleRows() const
{
    // Whole rows only: a height of 200 gives 182 / 22 = 8. The minimum of 1 keeps Page Up and Page
    // Down moving in a very low window.
    return std::max(1, (height() - HeadingHeight) / RowHeight);
}

// Scrolls by the least that shows the active cell, counting only columns that fit whole. With room
// for 2 days, left column 1 and active column 3, the left column becomes 2.
void TRoomBookGrid::KeepActiveInView()
{
    const int fullColumns = std::max(1, (width() - RoomColumnWidth) / DayWidth());
    if (m_activeCol < m_leftCol)
        m_leftCol = m_activeCol;
    else if (m_activeCol >= m_leftCol + fullColumns)
        m_leftCol = m_activeCol - fullColumns + 1;
    if (m_activeRow < m_topRow)
        m_topRow = m_activeRow;
    else if (m_activeRow >= m_topRow + VisibleRows())
        m_topRow = m_activeRow - VisibleRows() + 1;
}

// The row and column are also written for a point inside the widget but past the last room or day,
// so callers must test the result before using them.
bool TRoomBookGrid::CellAt(const QPoint& point, int& row, int& col) const
{
    if (point.x() < 0 || point.y() < 0 || point.x() >= width() || point.y() >= height())
        return false;
    row = point.y() < HeadingHeight ? -1 : m_topRow + (point.y() - HeadingHeight) / RowHeight;
    col = point.x() < RoomColumnWidth ? 0 : m_leftCol + (point.x() - RoomColumnWidth) / DayWidth();
    return row < int(m_rooms.size()) && col <= DayColumns;
}

int TRoomBookGrid::MinuteAt(const QPoint& point) const
{
    int row = 0, col = 0;
    if (!CellAt(point, row, col) || row < 0 || col < 1)
        return -1;
    // With 180-pixel days, x = 250 lies 194 pixels into the day area, which is pixel 14 of its
    // day.
    const int x = (point.x() - RoomColumnWidth) % DayWidth();
    return m_mapping.MinuteAt(x);
}

void TRoomBookGrid::paintEvent(QPaintEvent*)
{
    m_cache.Revalidate();
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const QFontMetrics metrics = painter.fontMetrics();
    const int lastCol = std::min(DayColumns, m_leftCol + VisibleColumns() - 1);
    // The reverse of the column step in CellAt; the two must change together.
    const auto dayLeft = [this](int col) { return RoomColumnWidth + (col - m_leftCol) * DayWidth(); };

    // Headings: the month of the first day shown over the room column, then each day.
    const QRect corner(0, 0, RoomColumnWidth, HeadingHeight);
    painter.fillRect(corner, palette().button());
    painter.drawText(corner.adjusted(0, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter,
                     vbase::FormatDateAs(ColumnDate(m_leftCol), QStringLiteral("MMMM")));
    for (int col = m_leftCol; col <= lastCol; ++col) {
        const QRect cell(dayLeft(col), 0, DayWidth(), HeadingHeight);
        // The fill stops at LinePixel, so the window colour painted first shows through as the
        // line between days.
        painter.fillRect(QRect(cell.left(), 0, m_mapping.LinePixel(), HeadingHeight - 1), palette().button());
        const QString text = vrooms::DayHeadingText(DayWidth() - 4, ColumnDate(col),
                                                    [&](const QString& s) { return metrics.horizontalAdvance(s); });
        painter.drawText(cell, Qt::AlignCenter, text);
    }
    // One row more than fits whole, so that a cut-off row at the bottom is painted too.
    const int rows = std::min(int(m_rooms.size()) - m_topRow, VisibleRows() + 1);
    for (int i = 0; i < rows; ++i) {
        const int row = m_topRow + i;
        const int top = HeadingHeight + i * RowHeight;
        const QRect roomCell(0, top, RoomColumnWidth, RowHeight);
        painter.fillRect(roomCell.adjusted(0, 0, -1, -1), palette().button());
        painter.drawText(roomCell.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_rooms[row]);
        for (int col = m_leftCol; col <= lastCol; ++col) {
            // The whole column: its line to the next day is the mapping's, not a narrower day.
            const QRect cell(dayLeft(col), top, DayWidth(), RowHeight - 1);
            vrooms::PaintRoomDay(painter, cell, m_cache.Day(m_rooms[row], ColumnDate(col)),
                                 row == m_activeRow && col == m_activeCol && hasFocus(), palette().window().color());
        }
    }
}

// Overshooting is left to SetActiveCell: Page Up from row 3 with 8 visible rows asks for -5 and
// lands on 0. Other keys go to QWidget, which lets the parent have them.
void TRoomBookGrid::keyPressEvent(QKeyEvent* event)
{
    int row = m_activeRow, col = m_activeCol;
    switch (event->key()) {
    case Qt::Key_Left: --col; break;
    case Qt::Key_Right: ++col; break;
    case Qt::Key_Up: --row; break;
    case Qt::Key_Down: ++row; break;
    case Qt::Key_PageUp: row -= VisibleRows(); break;
    case Qt::Key_PageDown: row += VisibleRows(); break;
    case Qt::Key_Home: col = 1; break;
    case Qt::Key_End: col = DayColumns; break;
    default: QWidget::keyPressEvent(event); return;
    }
    SetActiveCell(row, col);
}

QPoint TRoomBookGrid::ActiveCellCentre() const
{
    return {RoomColumnWidth + (m_activeCol - m_leftCol) * DayWidth() + DayWidth() / 2,
            HeadingHeight + (m_activeRow - m_topRow) * RowHeight + RowHeight / 2};
}

void TRoomBookGrid::mousePressEvent(QMouseEvent* event)
{
    m_lastPress = event->position().toPoint();
    int row = 0, col = 0;
    const bool dayCell = CellAt(m_lastPress, row, col) && row >= 0 && col >= 1;
    if (dayCell)
        SetActiveCell(row, col);
    // Any button moves the active cell, but only the left one can begin a drag.
    m_dragArmed = dayCell && event->button() == Qt::LeftButton;
    setFocus(Qt::MouseFocusReason);
}

void TRoomBookGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (OnPointerMoved)
        OnPointerMoved(point);
    if (m_dragArmed && (event->buttons() & Qt::LeftButton) &&
        (point - m_lastPress).manhattanLength() >= QApplication::startDragDistance()) {
        // Disarmed before the callback, so one press starts at most one drag. The handler gets the
        // press point, since the pointer may already be over another cell.
        m_dragArmed = false;
        if (OnStartDrag)
            OnStartDrag(m_lastPress);
    }
}

void TRoomBookGrid::mouseReleaseEvent(QMouseEvent*)
{
    m_dragArmed = false;
}

void TRoomBookGrid::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

void TRoomBookGrid::dragMoveEvent(QDragMoveEvent* event)
{
    if (OnDragOver && event->mimeData() && OnDragOver(*event->mimeData(), event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// OnDragOver is not asked again here, so the OnDrop handler must judge the point itself.
void TRoomBookGrid::dropEvent(QDropEvent* event)
{
    if (!OnDrop || !event->mimeData())
        return;
    event->acceptProposedAction();
    OnDrop(*event->mimeData(), event->position().toPoint());
}

void TRoomBookGrid::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The active cell is marked only while the grid has focus, so a focus change needs a repaint.
    update();
    if (OnFocusChanged)
        OnFocusChanged(true);
}

void TRoomBookGrid::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
    // A pop-up or a box over the window is no leaving of the grid.
    if (OnFocusChanged && event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        OnFocusChanged(false);
}

// Over the headings and the room column the hint handler gets minute -1. An empty text takes down
// a hint still showing from another cell.
bool TRoomBookGrid::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        int row = 0, col = 0;
        const QString text =
            OnHint && CellAt(help->pos(), row, col) ? OnHint(row, col, MinuteAt(help->pos())) : QString();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this, {}, HintShowMilliseconds(text));
        return true;
    }
    return QWidget::event(event);
}

#include "moc_velRoomBookGrid.cpp"

/*
 * Turns keys, mouse and wheel into moves of the active cell, scrolling, column sizing and the
 * start or end of edits. A key move goes from MoveByKey through MoveActiveCell to SetActiveCell,
 * which ends an edit elsewhere, runs the entering-row hook, stores the position and scrolls it
 * into view. Scrolling goes by whole rows and columns: m_topRow and m_leftCol hold the first
 * unlocked ones shown, and UpdateScrollBars copies them to the scroll bars. Handlers that move,
 * scroll or edit work inside RunUserAction, so a standard exception is reported instead of passing
 * into Qt's event loop.
 */
#include "platform/ui/TableGrid.h"
#include "platform/ui/TypedCharacter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace vui {

namespace {

// Pixels on either side of a column border that still grab it: a border at x 60 answers from 57 to
// 63.
constexpr int SizingGrip = 3;
constexpr int MinColWidth = 4;

} // namespace

// ---- Scrolling

void TableGrid::SetTopRow(int row)
{
    // std::clamp needs an upper bound that is not below the lower one, so MaxTopRow is raised to
    // m_lockedRows where it is smaller.
    row = std::clamp(row, m_lockedRows, std::max(m_lockedRows, MaxTopRow()));
    // The top row has to be a shown one: the search goes down from the wanted row first, and up
    // only when nothing below is shown.
    if (const int shown = NextShownRow(row, 1); shown >= 0)
        row = shown;
    else if (const int before = NextShownRow(row, -1); before >= 0)
        row = before;
    if (row == m_topRow)
        return;
    int col = m_leftCol;
    // The hook gets row and column by reference and may change either, so both are clamped again
    // before they are stored.
    DoTopLeftCellChanging(row, col);
    m_topRow = std::clamp(row, m_lockedRows, m_rowLimit - 1);
    m_leftCol = std::clamp(col, m_lockedCols, ColCount() - 1);
    UpdateScrollBars();
    RepaintWhenAllowed();
}

void TableGrid::SetLeftCol(int col)
{
    col = std::clamp(col, m_lockedCols, std::max(m_lockedCols, MaxLeftCol()));
    if (const int shown = NextShownCol(col, 1); shown >= 0)
        col = shown;
    if (col == m_leftCol)
        return;
    int row = m_topRow;
    DoTopLeftCellChanging(row, col);
    m_topRow = std::clamp(row, m_lockedRows, m_rowLimit - 1);
    m_leftCol = std::clamp(col, m_lockedCols, ColCount() - 1);
    UpdateScrollBars();
    RepaintWhenAllowed();
}

void TableGrid::SetActiveRow(int row)
{
    SetActiveCell(row, m_activeCol);
}

void TableGrid::SetActiveCol(int col)
{
    SetActiveCell(m_activeRow, col);
}

void TableGrid::SetActiveCell(int row, int col)
{
    row = std::clamp(row, m_lockedRows, m_rowLimit - 1);
    col = std::clamp(col, m_lockedCols, ColCount() - 1);
    // A cell that refuses to end its edit stops the move here, before the entering-row hook has
    // run.
    if (InEditingState() && (row != m_editRow || col != m_editCol) && !StopEditingState(true))
        return;
    DoEnteringRow(row);
    const int oldRow = m_activeRow;
    const int oldCol = m_activeCol;
    m_activeRow = row;
    m_activeCol = col;
    // Runs even when the cell is the same, so setting the active cell again brings it back into
    // view without firing DoActiveCellChanged.
    ScrollIntoView(row, col);
    if (row != oldRow || col != oldCol) {
        // Whole rows: a row's other cells may mark the active row.
        InvalidateRow(oldRow);
        InvalidateRow(row);
        DoActiveCellChanged(row, col);
    }
}

void TableGrid::ScrollIntoView(int row, int col)
{
    // Before the grid is shown it has no size to scroll within.
    if (!isVisible())
        return;
    if (row >= m_lockedRows && !RowHidden(row)) {
        if (row < m_topRow) {
            SetTopRow(row);
        } else {
            const int offset = RowOffset(row);
            if (offset < 0 || offset + RowHeight(row) > ClientHeight()) {
                // The lowest top row that still shows the row whole.
                const int available = ClientHeight() - LockedRowsHeight();
                int top = row;
                int height = RowHeight(row);
                // Rows above are added while they fit. With rows of 18 and 82 pixels free, going
                // down to row 20 adds 19, 18 and 17 for 72 pixels; row 16 would make 90, so 17
                // becomes the top row. A row taller than the free space becomes the top row
                // itself.
                for (int above = row - 1; above >= std::max(m_topRow, m_lockedRows); --above) {
                    if (RowHidden(above))
                        continue;
                    if (height + RowHeight(above) > available)
                        break;
                    height += RowHeight(above);
                    top = above;
                }
                SetTopRow(top);
                // Rows measured as they came into view may have grown: step on until it shows whole.
                while (m_topRow < row) {
                    const int shown = RowOffset(row);
                    if (shown >= 0 && shown + RowHeight(row) <= ClientHeight())
                        break;
                    const int next = NextShownRow(m_topRow + 1, 1);
                    if (next < 0 || next == m_topRow)
                        break;
                    const int before = m_topRow;
                    SetTopRow(next);
                    // SetTopRow limits the row and its hook may change it, so a step that moves
                    // nothing has to end the loop or it would repeat forever.
                    if (m_topRow == before)
                        break;
                }
            }
        }
    }
    if (col >= m_lockedCols && !ColHidden(col)) {
        if (col < m_leftCol) {
            SetLeftCol(col);
        } else {
            const int offset = ColOffset(col);
            if (offset < 0 || offset + ColWidth(col) > ClientWidth()) {
                const int available = ClientWidth() - LockedColsWidth();
                int left = col;
                int width = ColWidth(col);
                // The same walk as for rows: columns to the left are added while they fit, and a
                // column wider than the free space becomes the left one itself.
                for (int before = col - 1; before >= std::max(m_leftCol, m_lockedCols); --before) {
                    if (ColHidden(before))
                        continue;
                    if (width + ColWidth(before) > available)
                        break;
                    width += ColWidth(before);
                    left = before;
                }
                SetLeftCol(left);
            }
        }
    }
}

void TableGrid::UpdateScrollBars()
{
    // Changing a bar makes Qt call scrollContentsBy. Without the flag, setting the vertical bar
    // would read the horizontal one while it still holds its old value and undo a new left column.
    m_syncingScrollBars = true;
    QScrollBar* vertical = verticalScrollBar();
    // Bar values count rows from the first unlocked one: with 1 locked row and a MaxTopRow of 90
    // the range is 0 to 89, and value 4 stands for top row 5.
    vertical->setRange(0, std::max(0, MaxTopRow() - m_lockedRows));
    vertical->setPageStep(std::max(1, (ClientHeight() - LockedRowsHeight()) / std::max(1, m_defaultRowHeight)));
    vertical->setValue(m_topRow - m_lockedRows);
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, std::max(0, MaxLeftCol() - m_lockedCols));
    horizontal->setPageStep(1);
    horizontal->setValue(m_leftCol - m_lockedCols);
    m_syncingScrollBars = false;
    // The editor has to follow its cell after a scroll. When the cell has no visible rectangle the
    // editor is only hidden; the edit itself goes on.
    if (InEditingState()) {
        if (TableCell* cell = m_editCell) {
            const QRect rect = CellRect(m_editRow, m_editCol);
            if (rect.isEmpty())
                cell->EditHide();
            else
                cell->EditMove(rect.adjusted(0, 0, -1, -1));
        }
    }
}

// The deltas are ignored because the bars count rows and columns, not pixels; the positions are
// read back from the bars instead.
void TableGrid::scrollContentsBy(int, int)
{
    if (m_syncingScrollBars)
        return;
    RunUserAction([this] {
        SetTopRow(m_lockedRows + verticalScrollBar()->value());
        SetLeftCol(m_lockedCols + horizontalScrollBar()->value());
    });
}

bool TableGrid::MoveByKey(const QKeyEvent& key)
{
    const bool ctrl = key.modifiers() & Qt::ControlModifier;
    int row = m_activeRow;
    int col = m_activeCol;
    auto rowsPerPage = [this] {
        // One row less than fits, so a page keeps a row of overlap: 182 free pixels at a default
        // height of 18 hold 10 rows and give a page of 9. Heights set per row are not considered.
        return std::max(1, (ClientHeight() - LockedRowsHeight()) / std::max(1, m_defaultRowHeight) - 1);
    };
    // Steps along the row and wraps into the next shown row, or the previous one for step -1. When
    // there is no such row, row and col stay unchanged, which is how the Tab case below recognises
    // the end of the grid.
    auto nextCell = [&](int step) {
        const int next = NextShownCol(col + step, step);
        if (next >= 0) {
            col = next;
            return;
        }
        const int nextRow = NextShownRow(row + step, step);
        if (nextRow >= 0) {
            row = nextRow;
            col = step > 0 ? NextShownCol(m_lockedCols, 1) : NextShownCol(ColCount() - 1, -1);
        }
    };
    switch (key.key()) {
    case Qt::Key_Up: row = NextShownRow(row - 1, -1); break;
    case Qt::Key_Down: row = NextShownRow(row + 1, 1); break;
    case Qt::Key_Left: col = NextShownCol(col - 1, -1); break;
    case Qt::Key_Right: col = NextShownCol(col + 1, 1); break;
    // Paging looks for a shown row back towards the current one, so hidden rows shorten the page
    // and do not lengthen it. With 1 locked row, a page of 9 up from row 5 aims at row 1, or row 2
    // when row 1 is hidden.
    case Qt::Key_PageUp: row = NextShownRow(std::max(m_lockedRows, row - rowsPerPage()), 1); break;
    case Qt::Key_PageDown: row = NextShownRow(std::min(m_rowLimit - 1, row + rowsPerPage()), -1); break;
    case Qt::Key_Home:
        if (ctrl)
            row = NextShownRow(m_lockedRows, 1);
        else
            col = NextShownCol(m_lockedCols, 1);
        break;
    case Qt::Key_End:
        if (ctrl)
            row = NextShownRow(m_rowLimit - 1, -1);
        else
            col = NextShownCol(ColCount() - 1, -1);
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Ctrl+Tab leaves a grid that keeps Tab for its cells, as the desktop's grids do.
        if (!m_options.tabToArrow || ctrl)
            return false;
        {
            // Shift+Tab usually arrives as Key_Backtab, but Key_Tab with the Shift modifier counts
            // as backward too.
            const bool forward = key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier);
            nextCell(forward ? 1 : -1);
            // Past the last cell, or before the first, Tab goes on through the window: a grid
            // must never hold the keyboard user.
            if (row == m_activeRow && col == m_activeCol) {
                // The base class is called by name because this class's own focusNextPrevChild
                // refuses while tabToArrow is on. An edit that refuses to end keeps the focus
                // here.
                if (!InEditingState() || StopEditingState(true))
                    QAbstractScrollArea::focusNextPrevChild(forward);
                return true;
            }
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_options.enterToArrow)
            return false;
        nextCell(1);
        break;
    default: return false;
    }
    // A negative row or column means nothing is shown in that direction. The key still counts as
    // used, so it is not offered to the scroll area.
    if (row < 0 || col < 0 || (row == m_activeRow && col == m_activeCol))
        return true;
    MoveActiveCell(row, col);
    return true;
}

void TableGrid::MoveActiveCell(int row, int col)
{
    // Ends the edit even when the target is the cell being edited, as after a click in a locked
    // column of the active row; SetActiveCell alone would let that edit go on.
    if (InEditingState() && !StopEditingState(true))
        return;
    SetActiveCell(row, col);
    // SetActiveCell may have clamped the position or stayed where it was, so an edit starts only
    // if the wanted cell was reached.
    if (m_options.alwaysEditing && m_activeRow == row && m_activeCol == col)
        StartEditingState();
}

// ---- Keys and mouse

void TableGrid::keyPressEvent(QKeyEvent* event)
{
    // Starts as true so that every early return, and an action that raised, counts as handled;
    // only a key nobody took reaches the line that clears it.
    bool handled = true;
    RunUserAction([&] {
        if (MoveByKey(*event))
            return;
        switch (event->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (event->modifiers() & Qt::ControlModifier) {
                const bool forward = event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
                QAbstractScrollArea::focusNextPrevChild(forward);
                return;
            }
            break;
        case Qt::Key_F2: StartEditingState(); return;
        case Qt::Key_Return:
        case Qt::Key_Enter: StartEditingState(); return;
        case Qt::Key_Escape:
            if (InEditingState()) {
                StopEditingState(false);
                return;
            }
            break;
        default:
            // The character that starts an edit is also sent on to the editor, or the first letter
            // typed would be lost. It goes to the focus proxy where there is one, since that
            // widget takes the input.
            if (IsTypedCharacter(*event) && StartEditingState()) {
                if (TableCell* cell = m_editCell; cell && cell->EditorControl()) {
                    QWidget* target = cell->EditorControl()->focusProxy() ? cell->EditorControl()->focusProxy()
                                                                          : cell->EditorControl();
                    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
                    QCoreApplication::sendEvent(target, &copy);
                }
                return;
            }
            break;
        }
        handled = false;
    });
    if (handled)
        event->accept();
    else
        QAbstractScrollArea::keyPressEvent(event);
}

bool TableGrid::focusNextPrevChild(bool next)
{
    // Qt asks this for a plain Tab before delivering the key press. Returning false lets the press
    // through to keyPressEvent, and so to MoveByKey.
    if (m_options.tabToArrow)
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

int TableGrid::SizingBorderAt(const QPoint& point) const
{
    if (!m_options.allowColResize || point.y() >= LockedRowsHeight())
        return -1;
    for (int col = 0; col < ColCount(); ++col) {
        const int x = ColOffset(col);
        if (x < 0)
            continue;
        const int border = x + ColWidth(col);
        // The leftmost border in reach wins: with borders at 60 and 64, a press at 62 sizes the
        // column that ends at 60.
        if (std::abs(point.x() - border) <= SizingGrip)
            return col;
    }
    return -1;
}

void TableGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    // Checked before the cells, because the grip lies over the heading cells and a press there
    // would otherwise count as a click on a locked cell.
    if (const int col = SizingBorderAt(point); col >= 0) {
        m_sizingCol = col;
        m_sizingStartX = point.x();
        m_sizingStartWidth = ColWidth(col);
        return;
    }
    const CellPosition cell = CellAtPoint(point);
    if (cell.row < 0)
        return;
    RunUserAction([&] {
        if (cell.row < m_lockedRows || cell.col < m_lockedCols) {
            // A click in a locked column activates its row and keeps the active column; a click in
            // a heading row leaves the active cell alone.
            if (cell.row >= m_lockedRows)
                MoveActiveCell(cell.row, m_activeCol);
            DoLockedCellClick(cell.row, cell.col);
            return;
        }
        if (cell.row == m_activeRow && cell.col == m_activeCol) {
            if (!InEditingState())
                StartEditingState();
            return;
        }
        MoveActiveCell(cell.row, cell.col);
        TableCell* target = CellAt(cell.row, cell.col);
        // The first click normally just activates a cell and a second one edits it. A cell that
        // accepts the activation click is edited at once, provided the move really reached it.
        if (target && target->AcceptActivationClick() && m_activeRow == cell.row && m_activeCol == cell.col)
            StartEditingState();
    });
}

void TableGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_sizingCol >= 0) {
        // Measured from the start of the drag, not from the last move: a column of 60 grabbed at x
        // 100 is 90 wide at x 130, and at x 20 it stops at 4 until the mouse comes back.
        SetColWidth(m_sizingCol, std::max(MinColWidth, m_sizingStartWidth + point.x() - m_sizingStartX));
        return;
    }
    viewport()->setCursor(SizingBorderAt(point) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
    QAbstractScrollArea::mouseMoveEvent(event);
}

void TableGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_sizingCol >= 0) {
        m_sizingCol = -1;
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void TableGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const CellPosition cell = CellAtPoint(event->position().toPoint());
    // CellAtPoint gives -1 outside the cells, so this drops such points as well, even in a grid
    // with nothing locked.
    if (cell.row < m_lockedRows || cell.col < m_lockedCols)
        return;
    RunUserAction([&] {
        if (OnDblClick)
            OnDblClick(*this, cell.row, cell.col);
        else if (cell.row == m_activeRow && cell.col == m_activeCol)
            StartEditingState();
    });
}

void TableGrid::wheelEvent(QWheelEvent* event)
{
    int lines = QApplication::wheelScrollLines();
    if (lines <= 0)
        lines = 1;
    const int notches = event->angleDelta().y() / 120;
    // Qt reports 120 for a usual wheel notch, positive when turned away from the user: with 3
    // lines a notch, one notch takes top row 10 to row 7.
    RunUserAction([&] { SetTopRow(m_topRow - notches * lines); });
    event->accept();
}

void TableGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The frame of the active cell depends on the focus, so the cell is redrawn here and when the
    // focus goes.
    InvalidateCell(m_activeRow, m_activeCol);
}

void TableGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    InvalidateCell(m_activeRow, m_activeCol);
}

} // namespace vui

/*
 * Keeps the layout of a scrolling table and answers where its cells are and how they look. Rows
 * before m_lockedRows and columns before m_lockedCols stay in place, and the scrolled part begins
 * at m_topRow and m_leftCol. Setters that change the layout first bring these indexes back into
 * range, then update the scroll bars, report column changes and ask for a repaint. RowOffset and
 * ColOffset turn a cell into pixels and CellAtPoint goes the other way; all three skip hidden rows
 * and columns, so they must keep to the same rules.
 */
#include "platform/ui/TableGrid.h"

#include "platform/base/Abort.h"
#include "platform/ui/MessageBoxes.h"

#include <QApplication>
#include <QScrollBar>
#include <algorithm>

namespace vui {

// ---- TableGrid

TableGrid::TableGrid(QWidget* parent) : QAbstractScrollArea(parent), m_columns(2)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // Qt no longer clears the viewport before a paint event, so painting has to cover the whole
    // exposed area, including the part without cells.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    const QPalette palette = QApplication::palette();
    m_color = palette.base().color();
    m_colorUnused = palette.button().color();
    m_colors.activeFocused = palette.highlight().color();
    m_colors.activeFocusedText = palette.highlightedText().color();
    m_colors.activeUnfocused = palette.highlight().color();
    m_colors.activeUnfocusedText = palette.highlightedText().color();
    m_colors.editing = palette.base().color();
    m_colors.editingText = palette.text().color();
    m_colors.locked = palette.button().color();
    m_colors.lockedText = palette.buttonText().color();
    m_pens.normalGrid = {Qt::SolidLine, palette.mid().color()};
    m_pens.lockedGrid = {Qt::SolidLine, palette.dark().color()};
    m_pens.cellWhenFocused = {Qt::SolidLine, palette.text().color()};
    m_pens.cellWhenUnfocused = {Qt::DotLine, palette.text().color()};
    verticalScrollBar()->setTracking(m_options.thumbTrack);
    UpdateScrollBars();
}

TableGrid::~TableGrid() = default;

// Climbs the parents from the widget until it meets a grid's viewport, so the inner widget of a
// compound editor also finds its grid. With nested grids the nearest one wins. The viewport itself
// is not an editor and gives nullptr.
TableGrid* TableGrid::OfEditor(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* grid = qobject_cast<TableGrid*>(w->parentWidget()); grid && w == grid->viewport())
            return widget == w ? nullptr : grid;
    }
    return nullptr;
}

void TableGrid::SetRowLimit(int rows)
{
    // At least one scrollable row always remains: with 1 locked row, a limit of 0 becomes 2.
    rows = std::max(rows, m_lockedRows + 1);
    if (rows == m_rowLimit)
        return;
    m_rowLimit = rows;
    // Heights and hidden marks beyond the new end are dropped, so rows added again later start out
    // shown and with the default height.
    for (auto it = m_rowHeights.begin(); it != m_rowHeights.end();)
        it = it->first >= rows ? m_rowHeights.erase(it) : std::next(it);
    std::erase_if(m_hiddenRows, [rows](int row) { return row >= rows; });
    m_activeRow = std::min(m_activeRow, rows - 1);
    // MaxTopRow reads the new limit and the remaining heights, so this has to follow the steps
    // above. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp does not allow.
    m_topRow = std::clamp(m_topRow, m_lockedRows, std::max(m_lockedRows, MaxTopRow()));
    UpdateScrollBars();
    RepaintWhenAllowed();
}

void TableGrid::SetLockedRows(int rows)
{
    rows = std::max(rows, 0);
    if (rows == m_lockedRows)
        return;
    // A grid standing at its first scrollable row stays there, and so does the active row. Going
    // from 1 locked row to 0 moves a top row of 1 to 0, but leaves a top row of 5 alone. Both
    // comparisons need the old m_lockedRows, so it is assigned after them.
    if (m_topRow == m_lockedRows)
        m_topRow = rows;
    if (m_activeRow == m_lockedRows)
        m_activeRow = rows;
    m_lockedRows = rows;
    // The limit grows if needed to keep one scrollable row: locking 10 rows of 10 makes it 11.
    m_rowLimit = std::max(m_rowLimit, rows + 1);
    m_topRow = std::max(m_topRow, rows);
    m_activeRow = std::max(m_activeRow, rows);
    UpdateScrollBars();
    RepaintWhenAllowed();
}

void TableGrid::SetColCount(int cols)
{
    cols = std::max(cols, 1);
    if (cols == ColCount())
        return;
    // Columns cut off here lose their width, hidden mark and cell; growing the grid again does not
    // bring them back.
    m_columns.resize(std::size_t(cols));
    // Reduced first because it is the lower bound of the two clamps below. With 5 locked columns,
    // a count of 3 leaves 2 locked, and the active and left columns become 2.
    m_lockedCols = std::min(m_lockedCols, cols - 1);
    m_activeCol = std::clamp(m_activeCol, m_lockedCols, cols - 1);
    m_leftCol = std::clamp(m_leftCol, m_lockedCols, cols - 1);
    UpdateScrollBars();
    DoColumnsChanged(-1, -1, TableAction::taAll);
    RepaintWhenAllowed();
}

void TableGrid::SetLockedCols(int cols)
{
    // The upper bound leaves at least one column to scroll.
    cols = std::clamp(cols, 0, ColCount() - 1);
    if (cols == m_lockedCols)
        return;
    // A grid scrolled to its first scrollable column stays there.
    if (m_leftCol == m_lockedCols)
        m_leftCol = cols;
    if (m_activeCol == m_lockedCols)
        m_activeCol = cols;
    m_lockedCols = cols;
    m_leftCol = std::max(m_leftCol, cols);
    m_activeCol = std::max(m_activeCol, cols);
    UpdateScrollBars();
    RepaintWhenAllowed();
}

// Starts with the given row itself and moves by step, so a shown row is returned unchanged. With
// rows 3 and 4 hidden, a call for row 3 with step 1 gives 5. The result is -1 when the search
// leaves the scrollable rows, or starts outside them; step must not be 0.
int TableGrid::NextShownRow(int row, int step) const
{
    while (row >= m_lockedRows && row < m_rowLimit && RowHidden(row))
        row += step;
    return row >= m_lockedRows && row < m_rowLimit ? row : -1;
}

int TableGrid::NextShownCol(int col, int step) const
{
    while (col >= m_lockedCols && col < ColCount() && ColHidden(col))
        col += step;
    return col >= m_lockedCols && col < ColCount() ? col : -1;
}

int TableGrid::LockedRowsHeight() const
{
    int height = 0;
    for (int row = 0; row < m_lockedRows; ++row) {
        if (!RowHidden(row))
            height += RowHeight(row);
    }
    return height;
}

int TableGrid::LockedColsWidth() const
{
    int width = 0;
    for (int col = 0; col < m_lockedCols; ++col) {
        if (!ColHidden(col))
            width += ColWidth(col);
    }
    return width;
}

// Finds the top row at which the last rows just fill the view, by adding heights from the bottom
// up until one no longer fits. With 100 pixels available, rows of 30 and a limit of 10, rows 9, 8
// and 7 take 90 and row 6 would make 120, so the result is 7.
int TableGrid::MaxTopRow() const
{
    const int available = ClientHeight() - LockedRowsHeight();
    int height = 0;
    for (int row = m_rowLimit - 1; row >= m_lockedRows; --row) {
        if (RowHidden(row))
            continue;
        height += RowHeight(row);
        if (height > available) {
            const int next = NextShownRow(row + 1, 1);
            // No shown row follows when the last one alone is taller than the space; it then
            // becomes the top row itself.
            return next < 0 ? row : next;
        }
    }
    // Everything fits, so the first shown scrollable row is the limit, or m_lockedRows when all of
    // them are hidden.
    return std::max(m_lockedRows, NextShownRow(m_lockedRows, 1));
}

// The same search as MaxTopRow, from the rightmost column leftwards.
int TableGrid::MaxLeftCol() const
{
    const int available = ClientWidth() - LockedColsWidth();
    int width = 0;
    for (int col = ColCount() - 1; col >= m_lockedCols; --col) {
        if (ColHidden(col))
            continue;
        width += ColWidth(col);
        if (width > available) {
            const int next = NextShownCol(col + 1, 1);
            return next < 0 ? col : next;
        }
    }
    return std::max(m_lockedCols, NextShownCol(m_lockedCols, 1));
}

void TableGrid::SetDefaultRowHeight(int height)
{
    height = std::max(height, 1);
    m_defaultRowHeight = height;
    // A new default also discards the heights set for single rows.
    m_rowHeights.clear();
    UpdateScrollBars();
    RepaintWhenAllowed();
}

// Gives the height of a hidden row too, so code that adds up heights has to test RowHidden itself.
int TableGrid::RowHeight(int row) const
{
    const auto it = m_rowHeights.find(row);
    return it == m_rowHeights.end() ? m_defaultRowHeight : it->second;
}

void TableGrid::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= m_rowLimit || height == RowHeight(row))
        return;
    // The map holds only rows that differ from the default, so setting a row back to the default
    // removes its entry.
    if (height == m_defaultRowHeight)
        m_rowHeights.erase(row);
    else
        m_rowHeights[row] = std::max(height, 1);
    UpdateScrollBars();
    RepaintWhenAllowed();
}

void TableGrid::SetRowHidden(int row, bool hidden)
{
    if (row < 0 || row >= m_rowLimit || hidden == RowHidden(row))
        return;
    if (hidden)
        m_hiddenRows.insert(row);
    else
        m_hiddenRows.erase(row);
    UpdateScrollBars();
    RepaintWhenAllowed();
}

void TableGrid::ResetRows()
{
    m_rowHeights.clear();
    m_hiddenRows.clear();
    UpdateScrollBars();
    RepaintWhenAllowed();
}

int TableGrid::ColWidth(int col) const
{
    return col >= 0 && col < ColCount() ? m_columns[std::size_t(col)].width : 0;
}

void TableGrid::SetColWidth(int col, int width)
{
    if (col < 0 || col >= ColCount())
        return;
    // A column may be 0 wide, while a row is at least 1 high.
    width = std::max(width, 0);
    Column& column = m_columns[std::size_t(col)];
    if (column.width == width)
        return;
    column.width = width;
    UpdateScrollBars();
    // Reported after the width and the scroll bars are up to date, so a handler reads the new
    // layout.
    DoColumnsChanged(col, -1, TableAction::taSingle);
    RepaintWhenAllowed();
}

bool TableGrid::ColHidden(int col) const
{
    return col >= 0 && col < ColCount() && m_columns[std::size_t(col)].hidden;
}

void TableGrid::SetColHidden(int col, bool hidden)
{
    if (col < 0 || col >= ColCount() || m_columns[std::size_t(col)].hidden == hidden)
        return;
    m_columns[std::size_t(col)].hidden = hidden;
    UpdateScrollBars();
    DoColumnsChanged(col, -1, TableAction::taSingle);
    RepaintWhenAllowed();
}

TableCell* TableGrid::ColDefaultCell(int col) const
{
    return col >= 0 && col < ColCount() ? m_columns[std::size_t(col)].cell.data() : nullptr;
}

void TableGrid::SetColDefaultCell(int col, TableCell* cell)
{
    if (col < 0 || col >= ColCount() || m_columns[std::size_t(col)].cell == cell)
        return;
    m_columns[std::size_t(col)].cell = cell;
    // One cell may serve several columns, but it knows a single grid: this replaces the grid it
    // was attached to before.
    if (cell)
        cell->SetTable(this);
    DoColumnsChanged(col, -1, TableAction::taSingle);
    RepaintWhenAllowed();
}

void TableGrid::SetLockedRowsCell(TableCell* cell)
{
    m_lockedRowsCell = cell;
    if (cell)
        cell->SetTable(this);
    RepaintWhenAllowed();
}

TableCell* TableGrid::CellAt(int row, int col) const
{
    // The locked rows' cell goes before the column's own, also where locked rows and locked
    // columns cross. Without it the column's cell serves the locked rows too. The result is
    // nullptr when neither is set.
    if (row < m_lockedRows && m_lockedRowsCell)
        return m_lockedRowsCell;
    return ColDefaultCell(col);
}

void TableGrid::SetAccess(CellAccess access)
{
    m_access = access;
    RepaintWhenAllowed();
}

void TableGrid::SetOptions(const TableOptions& options)
{
    m_options = options;
    // With tracking off, a scroll bar reports its new value only when the dragged slider is
    // released.
    verticalScrollBar()->setTracking(options.thumbTrack);
    horizontalScrollBar()->setTracking(options.thumbTrack);
}

void TableGrid::SetColor(const QColor& colour)
{
    m_color = colour;
    RepaintWhenAllowed();
}

void TableGrid::SetColorUnused(const QColor& colour)
{
    m_colorUnused = colour;
    RepaintWhenAllowed();
}

void TableGrid::SuspendPainting()
{
    // Calls nest: only the first one switches updates off, and only the matching last
    // ResumePainting switches them on again.
    if (m_paintSuspended++ == 0)
        viewport()->setUpdatesEnabled(false);
}

void TableGrid::ResumePainting()
{
    // A call without a matching SuspendPainting is ignored, so the counter cannot go negative.
    if (m_paintSuspended == 0)
        return;
    if (--m_paintSuspended == 0) {
        viewport()->setUpdatesEnabled(true);
        // Update requests made while updates were off had no effect, so the whole viewport is
        // repainted once.
        viewport()->update();
    }
}

void TableGrid::RepaintWhenAllowed()
{
    // No test of m_paintSuspended is needed, since Qt ignores update() while updates are disabled.
    viewport()->update();
}

void TableGrid::InvalidateTable()
{
    viewport()->update();
}

void TableGrid::InvalidateCell(int row, int col)
{
    const QRect rect = CellRect(row, col);
    // The rectangle is empty for a cell that is hidden, scrolled away or zero wide.
    if (!rect.isEmpty())
        viewport()->update(rect);
}

void TableGrid::InvalidateRow(int row)
{
    const int top = RowOffset(row);
    if (top >= 0)
        viewport()->update(QRect(0, top, ClientWidth(), RowHeight(row)));
}

int TableGrid::ClientHeight() const
{
    return viewport()->height();
}

int TableGrid::ClientWidth() const
{
    return viewport()->width();
}

// Gives the top edge in viewport pixels, or -1 for a row that is out of range, hidden, scrolled
// away or starting below the view. With one locked row, a top row of 5 and all heights 20, row 7
// is at 20 + 20 + 20 = 60, while rows 1 to 4 give -1. A row cut off by the lower edge still has an
// offset.
int TableGrid::RowOffset(int row) const
{
    if (row < 0 || row >= m_rowLimit || RowHidden(row))
        return -1;
    int y = 0;
    if (row < m_lockedRows) {
        for (int above = 0; above < row; ++above) {
            if (!RowHidden(above))
                y += RowHeight(above);
        }
        return y < ClientHeight() ? y : -1;
    }
    if (row < m_topRow)
        return -1;
    y = LockedRowsHeight();
    for (int above = m_topRow; above < row; ++above) {
        if (RowHidden(above))
            continue;
        y += RowHeight(above);
        // Stopping at the lower edge keeps the walk short for a row far down a long table.
        if (y >= ClientHeight())
            return -1;
    }
    return y < ClientHeight() ? y : -1;
}

// The column counterpart of RowOffset, with the same meaning of -1.
int TableGrid::ColOffset(int col) const
{
    if (col < 0 || col >= ColCount() || ColHidden(col))
        return -1;
    int x = 0;
    if (col < m_lockedCols) {
        for (int before = 0; before < col; ++before) {
            if (!ColHidden(before))
                x += ColWidth(before);
        }
        return x < ClientWidth() ? x : -1;
    }
    if (col < m_leftCol)
        return -1;
    x = LockedColsWidth();
    for (int before = m_leftCol; before < col; ++before) {
        if (!ColHidden(before))
            x += ColWidth(before);
        if (x >= ClientWidth())
            return -1;
    }
    return x < ClientWidth() ? x : -1;
}

QRect TableGrid::CellRect(int row, int col) const
{
    const int y = RowOffset(row);
    const int x = ColOffset(col);
    if (x < 0 || y < 0)
        return {};
    // Not clipped to the viewport: a cell at the right or lower edge may reach beyond it.
    return QRect(x, y, ColWidth(col), RowHeight(row));
}

TableGrid::CellPosition TableGrid::CellAtPoint(const QPoint& point) const
{
    CellPosition position;
    if (point.x() < 0 || point.y() < 0 || point.x() >= ClientWidth() || point.y() >= ClientHeight())
        return position;
    // y holds the lower edge of the last shown row visited and runs on from the locked rows into
    // the scrolled ones. With one locked row, a top row of 5 and heights of 20, a point at 45
    // passes the edges 20 and 40 and lands in row 6, whose edge is 60. A point exactly at 40 also
    // belongs to row 6.
    int y = 0;
    auto hitRow = [&](int row) {
        if (RowHidden(row))
            return false;
        y += RowHeight(row);
        if (point.y() < y) {
            position.row = row;
            return true;
        }
        return false;
    };
    bool found = false;
    for (int row = 0; row < m_lockedRows && !found; ++row)
        found = hitRow(row);
    for (int row = m_topRow; row < m_rowLimit && !found && y < ClientHeight(); ++row)
        found = hitRow(row);
    int x = 0;
    auto hitCol = [&](int col) {
        if (ColHidden(col))
            return false;
        x += ColWidth(col);
        if (point.x() < x) {
            position.col = col;
            return true;
        }
        return false;
    };
    found = false;
    for (int col = 0; col < m_lockedCols && !found; ++col)
        found = hitCol(col);
    for (int col = m_leftCol; col < ColCount() && !found && x < ClientWidth(); ++col)
        found = hitCol(col);
    // A point below the last row or right of the last column hits only one of the two, which
    // counts as no cell at all.
    if (position.row < 0 || position.col < 0)
        return {};
    return position;
}

void TableGrid::AdjustAttributes(int row, int col, moxCellAttributes& attributes) const
{
    const bool locked = row < m_lockedRows || col < m_lockedCols;
    // Only unset colours are filled, so a colour of the cell's own also holds in locked rows and
    // columns.
    if (!attributes.color.isValid())
        attributes.color = locked ? m_colors.locked : m_color;
    if (!attributes.fontColor.isValid())
        attributes.fontColor = locked ? m_colors.lockedText : QApplication::palette().text().color();
    // Relies on CellAccess being ordered by strictness: the stricter of the two wins. A read-only
    // cell in a normal grid stays read-only, and a read-only grid makes a normal cell read-only.
    if (int(attributes.access) < int(m_access))
        attributes.access = m_access;
    const bool editingHere = InEditingState() && row == m_editRow && col == m_editCol;
    // The active cell's colours replace even the cell's own. A cell being edited is left out and
    // keeps its normal colours here.
    if (!locked && !editingHere && row == m_activeRow && col == m_activeCol) {
        const bool focused = hasFocus();
        attributes.color = focused ? m_colors.activeFocused : m_colors.activeUnfocused;
        attributes.fontColor = focused ? m_colors.activeFocusedText : m_colors.activeUnfocusedText;
    }
    // Called last, so a handler sees the resolved values and can override them, the active cell's
    // colours included. The cast is needed because handlers take a non-const grid.
    if (OnGetCellAttributes)
        OnGetCellAttributes(const_cast<TableGrid&>(*this), row, col, attributes);
}

// ---- Hooks

void TableGrid::DoBeginEdit(int row, int col, bool& allowIt)
{
    // Set before the event, so editing is allowed when there is no handler or the handler leaves
    // the flag alone.
    allowIt = true;
    if (OnBeginEdit)
        OnBeginEdit(*this, row, col, allowIt);
}

void TableGrid::DoEnteringRow(int row)
{
    if (row == m_lastEnteredRow)
        return;
    // Remembered before the call, so a handler that leads back here for the same row does not
    // trigger the event again.
    m_lastEnteredRow = row;
    if (OnEnteringRow)
        OnEnteringRow(*this, row);
}

void TableGrid::DoColumnsChanged(int col1, int col2, TableAction action)
{
    // The event runs before the headings are adjusted, so a handler still finds the old heading
    // texts.
    if (OnColumnsChanged)
        OnColumnsChanged(*this, col1, col2, action);
    if (auto* headings = qobject_cast<ColumnHeadingCell*>(m_lockedRowsCell.data()))
        headings->ColumnsChanged(col1, col2, action);
}

void TableGrid::DoLockedCellClick(int row, int col)
{
    if (OnLockedCellClick)
        OnLockedCellClick(*this, row, col);
}

void TableGrid::DoTopLeftCellChanging(int& row, int& col)
{
    // Row and column are passed by reference, so a handler can change the position about to be
    // scrolled to.
    if (OnTopLeftCellChanging)
        OnTopLeftCellChanging(*this, row, col);
}

void TableGrid::DoActiveCellChanged(int row, int col)
{
    if (OnActiveCellChanged)
        OnActiveCellChanged(*this, row, col);
}

CellData TableGrid::DoGetCellData(int row, int col)
{
    CellData cell;
    if (OnGetCellData)
        OnGetCellData(*this, row, col, cell);
    // Still std::monostate when no handler supplied a value, which tells the cell to use its own
    // source.
    return cell;
}

void TableGrid::ReportActionError(const std::exception& error) const
{
    // Abort ends an action silently, so it is dropped without a message; other exceptions are
    // shown to the user.
    if (dynamic_cast<const vbase::Abort*>(&error))
        return;
    ShowError(error);
}

} // namespace vui

#include "moc_TableGrid.cpp"

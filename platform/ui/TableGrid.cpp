#include "platform/ui/TableGrid.h"

#include "platform/base/Abort.h"
#include "platform/ui/MessageBoxes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace vui {

namespace {

constexpr int SizingGrip = 3;
constexpr int MinColWidth = 4;

bool IsText(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

} // namespace

// ---- TableCell

TableCell::TableCell(QObject* owner) : QObject(owner) {}

TableCell::~TableCell() = default;

void TableCell::SetTable(TableGrid* table)
{
    m_table = table;
}

void TableCell::Changed()
{
    if (m_table)
        m_table->InvalidateTable();
}

void TableCell::SetAccess(CellAccess access)
{
    if (access != m_access) {
        m_access = access;
        Changed();
    }
}

void TableCell::SetAdjust(CellAdjust adjust)
{
    if (adjust != m_adjust) {
        m_adjust = adjust;
        Changed();
    }
}

void TableCell::SetColor(const QColor& colour)
{
    m_color = colour;
    m_tableColor = false;
    Changed();
}

void TableCell::SetTableColor(bool on)
{
    m_tableColor = on;
    Changed();
}

void TableCell::SetFont(const QFont& font)
{
    m_font = font;
    m_tableFont = false;
    Changed();
}

void TableCell::SetFontColor(const QColor& colour)
{
    m_fontColor = colour;
    Changed();
}

void TableCell::SetTableFont(bool on)
{
    m_tableFont = on;
    Changed();
}

void TableCell::SetTextHiColor(const QColor& colour)
{
    m_textHiColor = colour;
    Changed();
}

void TableCell::SetTextStyle(CellTextStyle style)
{
    m_textStyle = style;
    Changed();
}

void TableCell::SetMargin(int margin)
{
    if (margin != m_margin) {
        m_margin = margin;
        Changed();
    }
}

void TableCell::Paint(QPainter& canvas, const QRect& rect, int row, int col, const moxCellAttributes& attributes,
                      CellData data)
{
    if (!DoOwnerDraw(canvas, rect, row, col, attributes, data))
        PaintCell(canvas, rect, row, col, attributes, data);
}

void TableCell::PaintCell(QPainter& canvas, const QRect& rect, int, int, const moxCellAttributes& attributes, CellData)
{
    canvas.fillRect(rect, attributes.color);
}

void TableCell::EditHide()
{
    if (QWidget* editor = EditorControl())
        editor->hide();
}

void TableCell::EditMove(const QRect& rect)
{
    if (QWidget* editor = EditorControl()) {
        if (editor->geometry() != rect)
            editor->setGeometry(rect);
        editor->show();
        editor->update();
    }
}

bool TableCell::CanStopEditing(bool)
{
    return true;
}

TableKeyWant TableCell::FilterTableKey(const QKeyEvent& key) const
{
    return m_table ? m_table->FilterKey(key) : TableKeyWant::No;
}

void TableCell::SaveEditedData(CellData) {}

void TableCell::StartEditing(int, int, const QRect&, const moxCellAttributes&, CellData) {}

void TableCell::StopEditing(bool, CellData)
{
    EditHide();
}

bool TableCell::DoOwnerDraw(QPainter& canvas, const QRect& rect, int row, int col,
                            const moxCellAttributes& attributes, CellData data)
{
    bool done = false;
    if (OnOwnerDraw)
        OnOwnerDraw(*this, canvas, rect, row, col, attributes, data, done);
    return done;
}

void TableCell::ResolveAttributes(int row, int col, moxCellAttributes& attributes)
{
    attributes.access = m_access;
    attributes.adjust = m_adjust;
    attributes.textStyle = m_textStyle;
    attributes.color = m_tableColor ? QColor() : m_color;
    attributes.font = m_font;
    attributes.fontColor = m_fontColor;
    attributes.textHiColor = m_textHiColor.isValid() ? m_textHiColor : QApplication::palette().highlightedText().color();
    if (m_table) {
        if (m_tableFont)
            attributes.font = m_table->font();
        m_table->AdjustAttributes(row, col, attributes);
    }
    if (!attributes.color.isValid())
        attributes.color = QApplication::palette().base().color();
    if (!attributes.fontColor.isValid())
        attributes.fontColor = QApplication::palette().text().color();
    if (attributes.access == CellAccess::otxDefault)
        attributes.access = CellAccess::otxNormal;
    if (attributes.adjust == CellAdjust::otaDefault)
        attributes.adjust = CellAdjust::otaCenterLeft;
}

// ---- ColumnHeadingCell

ColumnHeadingCell::ColumnHeadingCell(QObject* owner) : TableCell(owner)
{
    SetAdjust(CellAdjust::otaCenter);
}

void ColumnHeadingCell::SetHeadings(const QStringList& headings)
{
    m_headings = headings;
    Changed();
}

void ColumnHeadingCell::SetShowLetters(bool on)
{
    m_showLetters = on;
    Changed();
}

void ColumnHeadingCell::SetUseWordWrap(bool on)
{
    m_useWordWrap = on;
    Changed();
}

void ColumnHeadingCell::ColumnsChanged(int col1, int col2, TableAction action)
{
    switch (action) {
    case TableAction::taExchange:
        while (m_headings.size() <= std::max(col1, col2))
            m_headings.append(QString());
        if (col1 >= 0 && col2 >= 0)
            m_headings.swapItemsAt(col1, col2);
        break;
    case TableAction::taInsert:
        if (col1 >= 0 && col1 <= m_headings.size())
            m_headings.insert(col1, QString());
        break;
    case TableAction::taDelete:
        if (col1 >= 0 && col1 < m_headings.size())
            m_headings.removeAt(col1);
        break;
    default:
        break;
    }
}

void ColumnHeadingCell::PaintCell(QPainter& canvas, const QRect& rect, int, int col,
                                  const moxCellAttributes& attributes, CellData)
{
    canvas.fillRect(rect, attributes.color);
    if (attributes.access == CellAccess::otxInvisible)
        return;
    QString text;
    if (m_showLetters) {
        for (int n = col; n >= 0; n = n / 26 - 1)
            text.prepend(QChar('A' + n % 26));
    } else if (col < m_headings.size()) {
        text = m_headings.at(col);
    }
    int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextShowMnemonic;
    switch (attributes.adjust) {
    case CellAdjust::otaTopLeft:
    case CellAdjust::otaCenterLeft:
    case CellAdjust::otaBottomLeft:
        flags = (flags & ~Qt::AlignHCenter) | Qt::AlignLeft;
        break;
    case CellAdjust::otaTopRight:
    case CellAdjust::otaCenterRight:
    case CellAdjust::otaBottomRight:
        flags = (flags & ~Qt::AlignHCenter) | Qt::AlignRight;
        break;
    default:
        break;
    }
    if (m_useWordWrap)
        flags |= Qt::TextWordWrap;
    canvas.save();
    canvas.setFont(attributes.font);
    canvas.setPen(attributes.fontColor);
    canvas.drawText(rect.adjusted(Margin(), 0, -Margin(), 0), flags & ~Qt::TextShowMnemonic, text);
    canvas.restore();
}

// ---- TableGrid

TableGrid::TableGrid(QWidget* parent) : QAbstractScrollArea(parent), m_columns(2)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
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
    rows = std::max(rows, m_lockedRows + 1);
    if (rows == m_rowLimit)
        return;
    m_rowLimit = rows;
    for (auto it = m_rowHeights.begin(); it != m_rowHeights.end();)
        it = it->first >= rows ? m_rowHeights.erase(it) : std::next(it);
    std::erase_if(m_hiddenRows, [rows](int row) { return row >= rows; });
    m_activeRow = std::min(m_activeRow, rows - 1);
    m_topRow = std::clamp(m_topRow, m_lockedRows, std::max(m_lockedRows, MaxTopRow()));
    UpdateScrollBars();
    RepaintWhenAllowed();
}

void TableGrid::SetLockedRows(int rows)
{
    rows = std::max(rows, 0);
    if (rows == m_lockedRows)
        return;
    if (m_topRow == m_lockedRows)
        m_topRow = rows;
    if (m_activeRow == m_lockedRows)
        m_activeRow = rows;
    m_lockedRows = rows;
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
    m_columns.resize(std::size_t(cols));
    m_lockedCols = std::min(m_lockedCols, cols - 1);
    m_activeCol = std::clamp(m_activeCol, m_lockedCols, cols - 1);
    m_leftCol = std::clamp(m_leftCol, m_lockedCols, cols - 1);
    UpdateScrollBars();
    DoColumnsChanged(-1, -1, TableAction::taAll);
    RepaintWhenAllowed();
}

void TableGrid::SetLockedCols(int cols)
{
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
            return next < 0 ? row : next;
        }
    }
    return std::max(m_lockedRows, NextShownRow(m_lockedRows, 1));
}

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

void TableGrid::SetTopRow(int row)
{
    row = std::clamp(row, m_lockedRows, std::max(m_lockedRows, MaxTopRow()));
    if (const int shown = NextShownRow(row, 1); shown >= 0)
        row = shown;
    else if (const int before = NextShownRow(row, -1); before >= 0)
        row = before;
    if (row == m_topRow)
        return;
    int col = m_leftCol;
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
    if (InEditingState() && (row != m_editRow || col != m_editCol) && !StopEditingState(true))
        return;
    DoEnteringRow(row);
    const int oldRow = m_activeRow;
    const int oldCol = m_activeCol;
    m_activeRow = row;
    m_activeCol = col;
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

void TableGrid::SetDefaultRowHeight(int height)
{
    height = std::max(height, 1);
    m_defaultRowHeight = height;
    m_rowHeights.clear();
    UpdateScrollBars();
    RepaintWhenAllowed();
}

int TableGrid::RowHeight(int row) const
{
    const auto it = m_rowHeights.find(row);
    return it == m_rowHeights.end() ? m_defaultRowHeight : it->second;
}

void TableGrid::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= m_rowLimit || height == RowHeight(row))
        return;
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
    width = std::max(width, 0);
    Column& column = m_columns[std::size_t(col)];
    if (column.width == width)
        return;
    column.width = width;
    UpdateScrollBars();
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
    if (m_paintSuspended++ == 0)
        viewport()->setUpdatesEnabled(false);
}

void TableGrid::ResumePainting()
{
    if (m_paintSuspended == 0)
        return;
    if (--m_paintSuspended == 0) {
        viewport()->setUpdatesEnabled(true);
        viewport()->update();
    }
}

void TableGrid::RepaintWhenAllowed()
{
    viewport()->update();
}

void TableGrid::InvalidateTable()
{
    viewport()->update();
}

void TableGrid::InvalidateCell(int row, int col)
{
    const QRect rect = CellRect(row, col);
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
        if (y >= ClientHeight())
            return -1;
    }
    return y < ClientHeight() ? y : -1;
}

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
    return QRect(x, y, ColWidth(col), RowHeight(row));
}

TableGrid::CellPosition TableGrid::CellAtPoint(const QPoint& point) const
{
    CellPosition position;
    if (point.x() < 0 || point.y() < 0 || point.x() >= ClientWidth() || point.y() >= ClientHeight())
        return position;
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
    if (position.row < 0 || position.col < 0)
        return {};
    return position;
}

void TableGrid::AdjustAttributes(int row, int col, moxCellAttributes& attributes) const
{
    const bool locked = row < m_lockedRows || col < m_lockedCols;
    if (!attributes.color.isValid())
        attributes.color = locked ? m_colors.locked : m_color;
    if (!attributes.fontColor.isValid())
        attributes.fontColor = locked ? m_colors.lockedText : QApplication::palette().text().color();
    if (int(attributes.access) < int(m_access))
        attributes.access = m_access;
    const bool editingHere = InEditingState() && row == m_editRow && col == m_editCol;
    if (!locked && !editingHere && row == m_activeRow && col == m_activeCol) {
        const bool focused = hasFocus();
        attributes.color = focused ? m_colors.activeFocused : m_colors.activeUnfocused;
        attributes.fontColor = focused ? m_colors.activeFocusedText : m_colors.activeUnfocusedText;
    }
    if (OnGetCellAttributes)
        OnGetCellAttributes(const_cast<TableGrid&>(*this), row, col, attributes);
}

// ---- Painting

void TableGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    PaintGrid(painter);
}

void TableGrid::PaintGrid(QPainter& painter)
{
    const int width = ClientWidth();
    const int height = ClientHeight();
    struct ShownCol {
        int col;
        int x;
    };
    std::vector<ShownCol> cols;
    int x = 0;
    for (int col = 0; col < m_lockedCols; ++col) {
        if (!ColHidden(col)) {
            cols.push_back({col, x});
            x += ColWidth(col);
        }
    }
    for (int col = m_leftCol; col < ColCount() && x < width; ++col) {
        if (!ColHidden(col)) {
            cols.push_back({col, x});
            x += ColWidth(col);
        }
    }
    const int right = x;
    int y = 0;
    auto paintRow = [&](int row) {
        if (RowHidden(row))
            return;
        const int rowHeight = RowHeight(row);
        if (row >= m_lockedRows)
            PaintingRow(row);
        for (const ShownCol& shown : cols)
            PaintCellAt(painter, row, shown.col, QRect(shown.x, y, ColWidth(shown.col), rowHeight));
        y += rowHeight;
    };
    for (int row = 0; row < m_lockedRows && y < height; ++row)
        paintRow(row);
    for (int row = m_topRow; row < m_rowLimit && y < height; ++row)
        paintRow(row);
    if (right < width)
        painter.fillRect(QRect(right, 0, width - right, height), m_colorUnused);
    if (y < height)
        painter.fillRect(QRect(0, y, std::min(right, width), height - y), m_colorUnused);
}

void TableGrid::PaintCellAt(QPainter& painter, int row, int col, const QRect& rect)
{
    const bool locked = row < m_lockedRows || col < m_lockedCols;
    const QRect inner = rect.adjusted(0, 0, -1, -1);
    painter.save();
    painter.setClipRect(rect);
    try {
        moxCellAttributes attributes;
        if (TableCell* cell = CellAt(row, col)) {
            cell->ResolveAttributes(row, col, attributes);
            cell->Paint(painter, inner, row, col, attributes, DoGetCellData(row, col));
        } else {
            attributes.font = font();
            AdjustAttributes(row, col, attributes);
            painter.fillRect(inner, attributes.color);
        }
    } catch (...) {
        // A cell that cannot draw leaves its place empty; painting goes on.
    }
    painter.restore();
    const GridPen& line = locked ? m_pens.lockedGrid : m_pens.normalGrid;
    if (line.style != Qt::NoPen) {
        painter.setPen(QPen(line.color, 1, line.style));
        painter.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
        painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    }
    if (!locked && row == m_activeRow && col == m_activeCol && !InEditingState()) {
        const GridPen& frame = hasFocus() ? m_pens.cellWhenFocused : m_pens.cellWhenUnfocused;
        if (frame.style != Qt::NoPen) {
            painter.setPen(QPen(frame.color, 1, frame.style));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(inner.adjusted(0, 0, -1, -1));
        }
    }
}

void TableGrid::PaintingRow(int) {}

void TableGrid::UpdateScrollBars()
{
    m_syncingScrollBars = true;
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, std::max(0, MaxTopRow() - m_lockedRows));
    vertical->setPageStep(std::max(1, (ClientHeight() - LockedRowsHeight()) / std::max(1, m_defaultRowHeight)));
    vertical->setValue(m_topRow - m_lockedRows);
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, std::max(0, MaxLeftCol() - m_lockedCols));
    horizontal->setPageStep(1);
    horizontal->setValue(m_leftCol - m_lockedCols);
    m_syncingScrollBars = false;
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

void TableGrid::scrollContentsBy(int, int)
{
    if (m_syncingScrollBars)
        return;
    RunUserAction([this] {
        SetTopRow(m_lockedRows + verticalScrollBar()->value());
        SetLeftCol(m_lockedCols + horizontalScrollBar()->value());
    });
}

void TableGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Room gained at the end shows the rows and columns before the first shown.
    RunUserAction([this] {
        if (m_topRow > MaxTopRow())
            SetTopRow(MaxTopRow());
        if (m_leftCol > MaxLeftCol())
            SetLeftCol(MaxLeftCol());
    });
    UpdateScrollBars();
}

// ---- Editing

bool TableGrid::StartEditingState()
{
    if (InEditingState())
        return true;
    const int row = m_activeRow;
    const int col = m_activeCol;
    if (row < m_lockedRows || col < m_lockedCols)
        return false;
    TableCell* cell = CellAt(row, col);
    if (!cell)
        return false;
    moxCellAttributes attributes;
    cell->ResolveAttributes(row, col, attributes);
    if (attributes.access != CellAccess::otxNormal)
        return false;
    bool allowIt = true;
    DoBeginEdit(row, col, allowIt);
    if (!allowIt)
        return false;
    ScrollIntoView(row, col);
    attributes.color = m_colors.editing;
    attributes.fontColor = m_colors.editingText;
    m_editCell = cell;
    m_editRow = row;
    m_editCol = col;
    try {
        cell->StartEditing(row, col, CellRect(row, col).adjusted(0, 0, -1, -1), attributes, DoGetCellData(row, col));
    } catch (...) {
        m_editCell = nullptr;
        m_editRow = m_editCol = -1;
        throw;
    }
    if (QWidget* editor = cell->EditorControl())
        editor->setFocus(Qt::OtherFocusReason);
    InvalidateCell(row, col);
    return true;
}

bool TableGrid::StopEditingState(bool save)
{
    if (!m_editCell || m_stoppingEdit)
        return true;
    TableCell* cell = m_editCell;
    const int row = m_editRow;
    const int col = m_editCol;
    if (save && !cell->CanStopEditing(true))
        return false;
    m_stoppingEdit = true;
    try {
        QWidget* editor = cell->EditorControl();
        if (editor && (editor->hasFocus() || editor->isAncestorOf(QApplication::focusWidget())))
            setFocus(Qt::OtherFocusReason);
        cell->StopEditing(save, DoGetCellData(row, col));
    } catch (...) {
        m_stoppingEdit = false;
        throw;
    }
    m_stoppingEdit = false;
    m_editCell = nullptr;
    m_editRow = m_editCol = -1;
    InvalidateCell(row, col);
    if (save && OnDoneEdit)
        OnDoneEdit(*this, row, col);
    return true;
}

TableKeyWant TableGrid::FilterKey(const QKeyEvent& key) const
{
    const bool ctrl = key.modifiers() & Qt::ControlModifier;
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return m_options.tabToArrow ? TableKeyWant::MustHave : TableKeyWant::No;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return m_options.enterToArrow ? TableKeyWant::MustHave : TableKeyWant::No;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return TableKeyWant::MustHave;
    case Qt::Key_Home:
    case Qt::Key_End:
        return ctrl ? TableKeyWant::MustHave : TableKeyWant::WouldLike;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return TableKeyWant::WouldLike;
    default:
        return TableKeyWant::No;
    }
}

void TableGrid::ProcessEditorKey(QKeyEvent& key)
{
    key.accept();
    RunUserAction([&] {
        if (!MoveByKey(key) && key.key() == Qt::Key_Escape)
            StopEditingState(false);
    });
}

bool TableGrid::MoveByKey(const QKeyEvent& key)
{
    const bool ctrl = key.modifiers() & Qt::ControlModifier;
    int row = m_activeRow;
    int col = m_activeCol;
    auto rowsPerPage = [this] {
        return std::max(1, (ClientHeight() - LockedRowsHeight()) / std::max(1, m_defaultRowHeight) - 1);
    };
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
    case Qt::Key_Up:
        row = NextShownRow(row - 1, -1);
        break;
    case Qt::Key_Down:
        row = NextShownRow(row + 1, 1);
        break;
    case Qt::Key_Left:
        col = NextShownCol(col - 1, -1);
        break;
    case Qt::Key_Right:
        col = NextShownCol(col + 1, 1);
        break;
    case Qt::Key_PageUp:
        row = NextShownRow(std::max(m_lockedRows, row - rowsPerPage()), 1);
        break;
    case Qt::Key_PageDown:
        row = NextShownRow(std::min(m_rowLimit - 1, row + rowsPerPage()), -1);
        break;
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
        if (!m_options.tabToArrow)
            return false;
        nextCell(key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier) ? 1 : -1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_options.enterToArrow)
            return false;
        nextCell(1);
        break;
    default:
        return false;
    }
    if (row < 0 || col < 0 || (row == m_activeRow && col == m_activeCol))
        return true;
    MoveActiveCell(row, col);
    return true;
}

void TableGrid::MoveActiveCell(int row, int col)
{
    if (InEditingState() && !StopEditingState(true))
        return;
    SetActiveCell(row, col);
    if (m_options.alwaysEditing && m_activeRow == row && m_activeCol == col)
        StartEditingState();
}

// ---- Keys and mouse

void TableGrid::keyPressEvent(QKeyEvent* event)
{
    bool handled = true;
    RunUserAction([&] {
        if (MoveByKey(*event))
            return;
        switch (event->key()) {
        case Qt::Key_F2:
            StartEditingState();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            StartEditingState();
            return;
        case Qt::Key_Escape:
            if (InEditingState()) {
                StopEditingState(false);
                return;
            }
            break;
        default:
            if (IsText(*event) && StartEditingState()) {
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
        if (target && target->AcceptActivationClick() && m_activeRow == cell.row && m_activeCol == cell.col)
            StartEditingState();
    });
}

void TableGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_sizingCol >= 0) {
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
    RunUserAction([&] { SetTopRow(m_topRow - notches * lines); });
    event->accept();
}

void TableGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    InvalidateCell(m_activeRow, m_activeCol);
}

void TableGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    InvalidateCell(m_activeRow, m_activeCol);
}

// ---- Hooks

void TableGrid::DoBeginEdit(int row, int col, bool& allowIt)
{
    allowIt = true;
    if (OnBeginEdit)
        OnBeginEdit(*this, row, col, allowIt);
}

void TableGrid::DoEnteringRow(int row)
{
    if (row == m_lastEnteredRow)
        return;
    m_lastEnteredRow = row;
    if (OnEnteringRow)
        OnEnteringRow(*this, row);
}

void TableGrid::DoColumnsChanged(int col1, int col2, TableAction action)
{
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
    CellData data;
    if (OnGetCellData)
        OnGetCellData(*this, row, col, data);
    return data;
}

void TableGrid::ReportActionError(const std::exception& error) const
{
    if (dynamic_cast<const vbase::Abort*>(&error))
        return;
    ShowError(error);
}

} // namespace vui

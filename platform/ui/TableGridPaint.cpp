/*
 * Paints the locked rows, then the rows from m_topRow down until the viewport is full, and fills
 * the space left over with the unused colour. PaintGrid works out the shown columns once for all
 * rows; PaintCellAt lets the cell draw itself, then adds the grid lines and the active cell's
 * frame. A resize first pulls the top row and left column back into range, then brings the scroll
 * bars up to date.
 */
#include "platform/ui/TableGrid.h"

#include <QPainter>
#include <algorithm>
#include <vector>

namespace vui {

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
    // The two fills do not overlap: in a view of 300 by 200 with cells ending at 240 and 150, the
    // first covers 60 by 200 on the right and the second 240 by 50 below.
    if (right < width)
        painter.fillRect(QRect(right, 0, width - right, height), m_colorUnused);
    if (y < height)
        painter.fillRect(QRect(0, y, std::min(right, width), height - y), m_colorUnused);
}

void TableGrid::PaintCellAt(QPainter& painter, int row, int col, const QRect& rect)
{
    const bool locked = row < m_lockedRows || col < m_lockedCols;
    // Leaves the last pixel column and row for the grid lines: a cell of 60 by 18 draws in 59 by
    // 17.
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
    // Reached after a failed cell too, so its clip and painter settings do not carry over to the
    // lines below or the next cell.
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
            // A one-pixel outline covers one pixel more than its rectangle each way, so it is
            // shrunk again to stay off the grid lines.
            painter.drawRect(inner.adjusted(0, 0, -1, -1));
        }
    }
}

void TableGrid::PaintingRow(int)
{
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
    // Needed even when nothing scrolled, since the page step depends on the client height.
    UpdateScrollBars();
}

} // namespace vui

#pragma once

#include "components/grid/mxBaseGrid.h"

#include <QFontMetrics>

namespace vrooms {

// A list column as AddGridColumn makes it, under its own heading when one is given, and never
// narrower than its heading.
template <class Cell>
Cell* AddColumn(moxBaseGrid& grid, int col, int width, const QString& field, moxTable* table,
                const QString& heading = {})
{
    Cell* cell = AddGridColumn<Cell>(grid, col, width, field, table);
    if (!heading.isEmpty())
        cell->SetColumnHeading(heading);
    const int needed = QFontMetrics(grid.font()).horizontalAdvance(cell->ColumnHeading()) + 12;
    if (grid.ColWidth(col) < needed)
        grid.SetColWidth(col, needed);
    return cell;
}

} // namespace vrooms

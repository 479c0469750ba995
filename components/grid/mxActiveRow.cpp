/*
 * Carries a grid's active row over to a table; record numbers start at 1.
 */
#include "components/grid/mxActiveRow.h"

#include "components/grid/mxBaseGrid.h"
#include "platform/db/Table.h"

void MoveTableToActiveRow(const moxBaseGrid& grid, vdb::Table& table)
{
    const int recNo = grid.ActiveRecNo();
    if (recNo >= 1 && recNo != table.RecNo())
        table.SetRecNo(recNo);
}

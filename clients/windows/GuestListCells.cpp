/*
 * Writes the text in a grid column's editor to the current row and posts it; on an error the row
 * is cancelled before the message appears, and the grid is repainted either way.
 */
#include "clients/windows/GuestListCells.h"

#include "components/data/mxTable.h"
#include "components/editors/mxEditProtocol.h"
#include "components/grid/mxBaseGrid.h"
#include "platform/ui/MessageBoxes.h"

void PostGuestListCell(moxBaseGrid& grid, moxTable& table, int col, const QString& item)
{
    vui::TableCell* cell = grid.ColDefaultCell(col);
    auto* editor = cell ? dynamic_cast<moxDataEditor*>(cell->EditorControl()) : nullptr;
    try {
        if (editor)
            editor->WriteToField();
        // Without a pending edit there is nothing to post.
        if (table.Editing())
            table.Post();
    } catch (const std::exception& error) {
        if (table.Editing())
            table.Cancel();
        vui::ShowError(error, QStringLiteral("The %1 was not changed: ").arg(item));
    }
    grid.InvalidateTable();
}

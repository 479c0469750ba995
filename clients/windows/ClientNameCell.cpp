/*
 * Paints the text handed over in the cell data, or the record's own when there is none, after
 * ReverseBackslashParts has reordered it.
 */
#include "clients/windows/ClientNameCell.h"

namespace vclients {

void ClientNameCell::Paint(QPainter& canvas, const QRect& rect, int row, int col, const moxCellAttributes& attributes,
                           vui::CellData data)
{
    QString** given = std::get_if<QString*>(&data);
    QString text = ReverseBackslashParts(given && *given ? **given : RecordText());
    moxEditCell::Paint(canvas, rect, row, col, attributes, &text);
}

} // namespace vclients

#include "moc_ClientNameCell.cpp"

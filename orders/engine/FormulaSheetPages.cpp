/*
 * Lays a sheet out as report pages of drawing commands. The area to print is cut into blocks of as
 * many columns and rows as fit; each block becomes a page with the title, column letters, row
 * numbers and the ruled cells. Boxes are added before their texts, so that a fill does not cover
 * the text.
 */
#include "orders/engine/FormulaSheetPages.h"

#include "platform/report/Units.h"
#include "platform/sheet/CellRef.h"
#include "platform/sheet/Sheet.h"

#include <algorithm>

namespace vorders {

namespace {

// The grid is uniform: each cell gets 32 by 6 mm whatever widths the sheet itself has. The inset
// takes 1.2 mm off each side, leaving 29.6 mm for a cell's text.
const int CellWidth = vrep::MmToUnits(32);
const int HeadingWidth = vrep::MmToUnits(12);
const int RowHeight = vrep::MmToUnits(6);
const int TitleHeight = vrep::MmToUnits(12);
const int TextInset = vrep::MmToUnits(1.2);
constexpr quint32 Black = 0xff000000;
constexpr quint32 Rule = 0xff808080;
constexpr quint32 HeadingFill = 0xffe8e8e8;

vrep::DrawCommand Text(const QRect& rect, const QString& text, vrep::Alignment alignment, bool bold = false,
                       quint32 color = Black, int size = 900)
{
    vrep::DrawCommand command;
    command.kind = vrep::DrawCommand::Kind::Text;
    command.component = QStringLiteral("FormulaSheet");
    command.rect = rect.adjusted(TextInset, 0, -TextInset, 0);
    command.text = text;
    command.end = int(text.size());
    command.alignment = alignment;
    command.font.size = size;
    command.font.bold = bold;
    command.color = color;
    return command;
}

vrep::DrawCommand Box(const QRect& rect, quint32 fill)
{
    vrep::DrawCommand command;
    command.kind = vrep::DrawCommand::Kind::Rect;
    command.component = QStringLiteral("FormulaSheet");
    command.rect = rect;
    command.color = Rule;
    command.penWidth = vrep::MmToUnits(0.2);
    command.fill = fill;
    return command;
}

// An alignment set on the cell wins. General falls through to the value's kind: text goes left,
// anything else right.
vrep::Alignment CellAlignment(const vsheet::Sheet& sheet, vsheet::CellRef cell)
{
    switch (sheet.Format(cell).alignment) {
    case vsheet::Alignment::Left: return vrep::Alignment::Left;
    case vsheet::Alignment::Center: return vrep::Alignment::Center;
    case vsheet::Alignment::Right: return vrep::Alignment::Right;
    case vsheet::Alignment::General: break;
    }
    return sheet.ValueAt(cell).Kind() == vsheet::ValueKind::Text ? vrep::Alignment::Left : vrep::Alignment::Right;
}

} // namespace

vrep::Document FormulaSheetPages(const vsheet::Sheet& sheet, const QString& title)
{
    vrep::Document document;
    document.setup.documentName = title;
    const QRect area = document.setup.PrintableArea();
    // The print area comes first, then the used range; neither means a blank sheet.
    const std::optional<vsheet::Range> printed = sheet.PrintArea() ? sheet.PrintArea() : sheet.UsedRange();
    // One row is taken off for the column letters. With a printable height of 250 mm, (250 - 12) /
    // 6 gives 39, so 38 rows fit. The minimum of 1 keeps the loops below moving on even when the
    // paper is too small.
    const int rowsPerPage = std::max(1, (area.height() - TitleHeight) / RowHeight - 1);
    const int colsPerPage = std::max(1, (area.width() - HeadingWidth) / CellWidth);

    // Adds a page with its number and title. The pointer is meant for use only until the next
    // call, since adding a page may move the earlier ones in memory.
    auto newPage = [&] {
        vrep::Page& page = document.pages.emplace_back();
        page.number = int(document.pages.size());
        page.width = document.setup.paperWidth;
        page.height = document.setup.paperHeight;
        page.commands.push_back(Text(QRect(area.left(), area.top(), area.width(), TitleHeight - RowHeight / 2), title,
                                     vrep::Alignment::Left, true, Black, 1200));
        return &page;
    };
    // The title page is made before leaving, so the document is not empty.
    if (!printed) {
        newPage();
        document.pageCount = 1;
        return document;
    }
    // Columns are the outer loop: all rows of the first column block come out before the next
    // block starts. With five columns a page, columns 3 to 14 print as 3-7, 8-12 and 13-14.
    for (int firstCol = printed->first.col; firstCol <= printed->last.col; firstCol += colsPerPage) {
        const int lastCol = std::min(printed->last.col, firstCol + colsPerPage - 1);
        for (int firstRow = printed->first.row; firstRow <= printed->last.row; firstRow += rowsPerPage) {
            const int lastRow = std::min(printed->last.row, firstRow + rowsPerPage - 1);
            vrep::Page* page = newPage();
            const int top = area.top() + TitleHeight;
            const QRect corner(area.left(), top, HeadingWidth, RowHeight);
            page->commands.push_back(Box(corner, HeadingFill));
            for (int col = firstCol; col <= lastCol; ++col) {
                const QRect heading(area.left() + HeadingWidth + (col - firstCol) * CellWidth, top, CellWidth,
                                    RowHeight);
                page->commands.push_back(Box(heading, HeadingFill));
                page->commands.push_back(Text(heading, vsheet::ColumnName(col), vrep::Alignment::Center, true));
            }
            for (int row = firstRow; row <= lastRow; ++row) {
                // The added 1 skips the row of column letters, so a block's first row starts 6 mm
                // below the top of the grid.
                const int y = top + (row - firstRow + 1) * RowHeight;
                const QRect number(area.left(), y, HeadingWidth, RowHeight);
                page->commands.push_back(Box(number, HeadingFill));
                page->commands.push_back(Text(number, QString::number(row), vrep::Alignment::Center, true));
                for (int col = firstCol; col <= lastCol; ++col) {
                    const vsheet::CellRef cell{row, col};
                    const QRect box(area.left() + HeadingWidth + (col - firstCol) * CellWidth, y, CellWidth, RowHeight);
                    const vsheet::CellFormat format = sheet.Format(cell);
                    // White is no fill: the paper shows through.
                    const quint32 fill = format.background == 0xFFFFFF ? 0 : 0xff000000 | format.background;
                    // An empty cell still gets its box, which keeps the ruling unbroken. The
                    // sheet's colours carry no opacity, so 0xff000000 is added to make them
                    // opaque.
                    page->commands.push_back(Box(box, fill));
                    const QString shown = sheet.DisplayText(cell);
                    if (!shown.isEmpty())
                        page->commands.push_back(Text(box, shown, CellAlignment(sheet, cell), format.font.bold,
                                                      0xff000000 | format.font.colour));
                }
            }
        }
    }
    document.pageCount = int(document.pages.size());
    return document;
}

} // namespace vorders

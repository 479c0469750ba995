/*
 * Builds the two grids of the totals area and a focus filter that reports when a widget is entered
 * or left. The grid makers only set up layout, cell types and limits; filling in the rows and
 * reacting to edits is left to the caller. Both grids take their category names from the code list
 * passed in.
 */
#include "orders/windows/OrderTotalsWidgets.h"

#include "components/data/mxTaxCalculator.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxNumericCell.h"

#include <QEvent>
#include <QFocusEvent>
#include <QWidget>

namespace vorders {

using vbase::Currency;

// The widget becomes the parent, so the hooks are deleted with it and need no owner.
FocusHooks::FocusHooks(QWidget* widget, std::function<void()> enter, std::function<void()> leave)
    : QObject(widget), m_enter(std::move(enter)), m_leave(std::move(leave))
{
    widget->installEventFilter(this);
}

bool FocusHooks::eventFilter(QObject*, QEvent* event)
{
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Switching windows or opening a popup is not a real move of focus. A context menu opened in
    // the middle of an edit, for example, sends FocusOut with PopupFocusReason, and the leave hook
    // stays silent.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return false;
    const auto& hook = event->type() == QEvent::FocusIn ? m_enter : m_leave;
    if (hook)
        hook();
    // False even after a hook has run, so that the widget still handles its own focus event.
    return false;
}

moxBaseGrid* MakeDiscountGrid(QWidget* parent, moxCodeList& categories)
{
    auto* grid = new moxBaseGrid(parent);
    grid->setObjectName(QStringLiteral("DiscountList"));
    grid->SetColCount(5);
    grid->SetLockedRows(1);
    auto* headings = new vui::ColumnHeadingCell(grid);
    headings->SetShowLetters(false);
    headings->SetUseWordWrap(true);
    headings->SetHeadings({QString(), QStringLiteral("Discount Category"), QStringLiteral("% Discount"),
                           QStringLiteral("Total In"), QStringLiteral("#")});
    grid->SetLockedRowsCell(headings);
    grid->SetRowHeight(0, 36);
    auto* category = new moxCTEditCell(grid);
    category->SetCodeList(&categories);
    auto* percent = new moxNumericCell(grid);
    percent->SetNumericType(moxNumericTypes::ntPercent);
    // Limits the percentage to 0 through 100.
    percent->SetRangeLo(Currency());
    percent->SetRangeHi(Currency::FromInt(100));
    auto* target = new moxCTEditCell(grid);
    target->SetCodeList(&categories);
    auto* line = new moxNumericCell(grid);
    line->SetNumericType(moxNumericTypes::ntInteger);
    line->SetRangeLo(Currency::FromInt(1));
    // Line numbers count from 1, and the upper limit follows the tax calculator's constant.
    line->SetRangeHi(Currency::FromInt(moxTaxCalculator::TextLineCount));
    // Column 0 gets no cell here; it has a blank heading and is 20 wide.
    const std::pair<int, vui::TableCell*> cells[] = {{1, category}, {2, percent}, {3, target}, {4, line}};
    for (const auto& [col, cell] : cells)
        grid->SetColDefaultCell(col, cell);
    const int widths[] = {20, 150, 70, 150, 30};
    for (int col = 0; col < 5; ++col)
        grid->SetColWidth(col, widths[col]);
    // The columns add up to 420, which leaves 20 to spare.
    grid->setMinimumWidth(440);
    return grid;
}

moxBaseGrid* MakeSalesSummaryGrid(QWidget* parent, moxCodeList& categories)
{
    auto* grid = new moxBaseGrid(parent);
    grid->setObjectName(QStringLiteral("SalesSummary"));
    grid->SetColCount(5);
    grid->SetLockedRows(1);
    auto* headings = new vui::ColumnHeadingCell(grid);
    headings->SetShowLetters(false);
    headings->SetUseWordWrap(true);
    headings->SetHeadings({QStringLiteral("Sales Category"), QStringLiteral("Sales"), QStringLiteral("Costs"),
                           QStringLiteral("% Cost/ Sales"), QStringLiteral("Sales % Of Category")});
    grid->SetLockedRowsCell(headings);
    grid->SetRowHeight(0, 36);
    auto* categoryCell = new moxCTEditCell(grid);
    categoryCell->SetCodeList(&categories);
    grid->SetColDefaultCell(0, categoryCell);
    for (int col = 1; col <= 4; ++col) {
        auto* cell = new moxNumericCell(grid);
        // Columns 1 and 2 (sales, costs) are amounts; 3 and 4 are percentages.
        cell->SetNumericType(col <= 2 ? moxNumericTypes::ntCurrency : moxNumericTypes::ntPercent);
        grid->SetColDefaultCell(col, cell);
    }
    // Wide enough for the headings and a percentage of a whole category.
    const int widths[] = {129, 80, 80, 64, 80};
    for (int col = 0; col < 5; ++col)
        grid->SetColWidth(col, widths[col]);
    // Ignores row and column, so the whole grid is read-only although its cells are edit cells.
    grid->OnGetCellAttributes = [](vui::TableGrid&, int, int, moxCellAttributes& attributes) {
        attributes.access = vui::CellAccess::otxReadOnly;
    };
    grid->SetRowLimit(1); // sized to the code list once there are amounts to show
    grid->setMinimumHeight(220);
    // The widths add up to 433, so 27 remain beyond the columns.
    grid->setMinimumWidth(460);
    return grid;
}

} // namespace vorders

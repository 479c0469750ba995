/*
 * Shows and edits one row per price list in use, over the grid's own copy of a price array. The
 * grid asks for each cell through CellData and CellAttributes, and a finished edit comes back
 * through OnDoneEdit into TypePrice or SetOverride, which change the copy, tell the owner and
 * repaint. Displaying a price also recalculates it and stores the result in the copy. SetPrices
 * has to run before there are rows to show, and the column widths travel as a layout string.
 */
#include "catalog/windows/PriceListGrid.h"

#include "catalog/windows/CatalogWindowSupport.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCheckBoxCell.h"
#include "components/grid/mxDateCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "orders/engine/velPriceListSupport.h"

#include <vector>

namespace {

vbase::Currency Hundred()
{
    return vbase::Currency::FromInt(100);
}

} // namespace

TPriceListGrid::TPriceListGrid(const QString& priceHeading, QWidget* parent) : vui::TableGrid(parent)
{
    SetColCount(5);
    SetLockedRows(1);
    auto* headings = new vui::ColumnHeadingCell(this);
    headings->SetShowLetters(false);
    SetLockedRowsCell(headings);
    QStringList texts;
    // Each call appends its heading to texts, so the calls below must stay in the order of the
    // Column enum or the headings would stand over the wrong columns.
    const auto column = [this, &texts](int col, vui::TableCell* cell, int width, const QString& heading) {
        SetColDefaultCell(col, cell);
        SetColWidth(col, width);
        texts << heading;
    };
    column(ListColumn, new moxEditCell(this), 140, QStringLiteral("Price List"));
    auto* price = new moxNumericCell(this);
    price->SetNumericType(moxNumericTypes::ntCurrency);
    column(PriceColumn, price, 100, priceHeading);
    column(OverrideColumn, new moxCheckBoxCell(this), 70, QStringLiteral("Override"));
    column(RatioColumn, new moxEditCell(this), 90, QStringLiteral("% Cost/Price"));
    column(LastSetColumn, new moxDateCell(this), 100, QStringLiteral("Price Last Set"));
    headings->SetHeadings(texts);
    OnGetCellData = [this](vui::TableGrid&, int row, int col, vui::CellData& cell) { CellData(row, col, cell); };
    OnGetCellAttributes = [this](vui::TableGrid&, int row, int col, moxCellAttributes& attributes) {
        CellAttributes(row, col, attributes);
    };
    // The edited value is read from m_price or m_override, the same members that CellData hands to
    // the grid for these two columns. Rows without a list, such as the heading, are passed over.
    OnDoneEdit = [this](vui::TableGrid&, int row, int col) {
        const int list = ListOfRow(row);
        if (list >= 0 && col == PriceColumn)
            TypePrice(list, m_price);
        else if (list >= 0 && col == OverrideColumn)
            SetOverride(list, m_override);
    };
}

// The list must be a valid index into the entries; there is no check here. The price is stored
// before OnPriceEdited runs, so the callback already sees it in Prices(). The next repaint passes
// it through CalculateListPrice again.
void TPriceListGrid::TypePrice(int list, vbase::Currency price)
{
    m_prices.entries[std::size_t(list)].price = price;
    if (OnPriceEdited)
        OnPriceEdited(list);
    InvalidateTable();
}

void TPriceListGrid::SetOverride(int list, bool overridden)
{
    m_prices.entries[std::size_t(list)].overridden = overridden;
    if (OnPriceEdited)
        OnPriceEdited(list);
    // The box also decides which cells are editable and whether the price is drawn in the warning
    // colours, so a repaint of the box alone would not do.
    InvalidateTable();
}

// With the widths set in the constructor the result is
// "000005NIL,140,0|NIL,100,0|NIL,70,0|NIL,90,0|NIL,100,0|": six digits for the column count, then
// one part per column.
QString TPriceListGrid::ColumnFormatInfo() const
{
    QString layout = QString::asprintf("%.6d", ColCount());
    for (int col = 0; col < ColCount(); ++col)
        layout += QStringLiteral("NIL,%1,0|").arg(ColWidth(col));
    return layout;
}

void TPriceListGrid::SetColumnFormatInfo(const QString& layout)
{
    bool ok = false;
    if (layout.left(6).toInt(&ok) != ColCount() || !ok)
        return;
    const QStringList columns = layout.mid(6).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    if (columns.size() != ColCount())
        return;
    // The widths are gathered first and applied only when every one has passed, so a bad layout
    // never leaves the columns half changed.
    std::vector<int> widths;
    for (const QString& column : columns) {
        // Section 1 is the text between the first two commas: "NIL,140,0" gives 140.
        const int width = column.section(QLatin1Char(','), 1, 1).toInt(&ok);
        if (!ok || width <= 0)
            return;
        widths.push_back(width);
    }
    for (int col = 0; col < ColCount(); ++col)
        SetColWidth(col, widths[std::size_t(col)]);
}

void TPriceListGrid::SetPrices(const PriceListArray& prices)
{
    m_prices = prices;
    m_lists = PriceListsInUse(RequireMainDatabase().CodeLists().clPriceList);
    // The locked heading row counts towards the limit: three lists in use make four rows.
    SetRowLimit(int(m_lists.size()) + LockedRows());
    InvalidateTable();
}

void TPriceListGrid::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    InvalidateTable();
}

// Rows follow the lists in use, not the list numbers. With lists 0, 2 and 5 in use, row 2 has
// index 1 and so list 2, while heading row 0 has index -1 and gives -1. RowOfList is the reverse
// and puts list 5 in row 3.
int TPriceListGrid::ListOfRow(int row) const
{
    const int index = row - LockedRows();
    return index >= 0 && index < m_lists.size() ? m_lists[index] : -1;
}

int TPriceListGrid::RowOfList(int list) const
{
    const int index = int(m_lists.indexOf(list));
    return index < 0 ? -1 : index + LockedRows();
}

// Not a plain getter: the calculated price replaces the stored one. Without a BaseCost function
// the calculation starts from a cost of zero.
vbase::Currency TPriceListGrid::ShownPrice(int list)
{
    const vbase::Currency price = CalculateListPrice(&m_prices, list, BaseCost ? BaseCost() : vbase::Currency());
    m_prices.entries[std::size_t(list)].price = price;
    return price;
}

// A cost of 2.50 at a price of 10.00 gives 250 / 10, so 25 percent, formatted with two decimals.
// The test for zero also keeps the division from meeting a zero price.
QString TPriceListGrid::CostRatio(vbase::Currency cost, vbase::Currency price)
{
    if (cost.IsZero() || price.IsZero())
        return {};
    return FormatNumericDigits(moxNumericTypes::ntQuantity, 2, (cost * Hundred()) / price);
}

// The grid receives a pointer to the value, so each value is put in a member that outlives this
// call; a local would be gone by the time the grid reads it. One set of members serves all rows,
// so it holds only the cell last asked for.
void TPriceListGrid::CellData(int row, int col, vui::CellData& cell)
{
    const int list = ListOfRow(row);
    if (list < 0)
        return;
    const PriceListEntry& entry = m_prices.entries[std::size_t(list)];
    switch (col) {
    case ListColumn:
        m_name = RequireMainDatabase().CodeLists().clPriceList.GetDescription(list);
        cell = &m_name;
        break;
    case PriceColumn:
        m_price = ShownPrice(list);
        cell = &m_price;
        break;
    case OverrideColumn:
        m_override = entry.overridden;
        cell = &m_override;
        break;
    case RatioColumn:
        // Calls ShownPrice itself, so the ratio is right even if the price cell of the row has not
        // been asked for yet.
        m_ratio = CostRatio(BaseCost ? BaseCost() : vbase::Currency(), ShownPrice(list));
        cell = &m_ratio;
        break;
    case LastSetColumn:
        m_lastSet = entry.dateSet;
        cell = &m_lastSet;
        break;
    default: break;
    }
}

void TPriceListGrid::CellAttributes(int row, int col, moxCellAttributes& attributes)
{
    const int list = ListOfRow(row);
    if (list < 0)
        return;
    const PriceListEntry& entry = m_prices.entries[std::size_t(list)];
    bool editable = false;
    if (!m_readOnly) {
        // A list that computes its price starts with the price locked and the box open; ticking
        // the box opens the price. A list with typed prices has the price open and the box locked.
        // An overridden entry has both open, so the override can be taken back.
        const bool typed = CanEditListPrice(&m_prices, list);
        if (col == PriceColumn)
            editable = entry.overridden || typed;
        else if (col == OverrideColumn)
            editable = entry.overridden || !typed;
    }
    attributes.access = editable ? vui::CellAccess::otxNormal : vui::CellAccess::otxReadOnly;
    // Stands outside the read-only test, so overridden prices keep their warning colours in a
    // read-only grid.
    if (col == PriceColumn && entry.overridden)
        SetCellStateColors(moxMessageStates::msWarn, attributes, attributes.color);
}

#include "moc_PriceListGrid.cpp"

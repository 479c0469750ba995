/*
 * Builds the numeric grid columns of the A/R windows and judges outstanding amounts. The money and
 * whole number builders differ only in the type they pass to one private helper, so a change to
 * the blank zeros there reaches both.
 */
#include "receivables/windows/ARWindowSupport.h"

#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "platform/base/Currency.h"

namespace varwin {

namespace {

moxNumericCell* NumericColumn(moxBaseGrid& grid, int col, const QString& field, moxTable* table, int width,
                              moxNumericTypes type)
{
    auto* cell = AddGridColumn<moxNumericCell>(grid, col, width, field, table);
    cell->SetNumericType(type);
    cell->SetBlankIfZero(true);
    // Only currency gets a fixed two decimals; an integer column keeps the cell's own setting.
    if (type == moxNumericTypes::ntCurrency)
        cell->SetDPointsDisplay(2);
    return cell;
}

} // namespace

moxNumericCell* MoneyColumn(moxBaseGrid& grid, int col, const QString& field, moxTable* table, int width)
{
    return NumericColumn(grid, col, field, table, width, moxNumericTypes::ntCurrency);
}

moxNumericCell* NumberColumn(moxBaseGrid& grid, int col, const QString& field, moxTable* table, int width)
{
    return NumericColumn(grid, col, field, table, width, moxNumericTypes::ntInteger);
}

moxIntIdCell* ClientNumberColumn(moxBaseGrid& grid, int col, moxTable* table, int width)
{
    return AddGridColumn<moxIntIdCell>(grid, col, width, QStringLiteral("Customer Number"), table);
}

void WarnWhenOutstanding(QObject*, const vbase::Variant& value, moxMessageStates& rslt)
{
    // The null test comes first, so the amount is read only from a value that has one. A nonzero
    // amount of either sign warns, -5.00 as much as 5.00.
    rslt = !value.IsNull() && value.AsCurrency() != vbase::Currency() ? moxMessageStates::msWarn
                                                                      : moxMessageStates::msNormal;
}

} // namespace varwin

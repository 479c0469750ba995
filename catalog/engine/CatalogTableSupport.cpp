/*
 * Reads prices and price lists through a row's fields and the code list, and lets a table share a
 * central table's rules through its monitor.
 */
#include "catalog/engine/CatalogTableSupport.h"

#include "components/data/mxCodeList.h"
#include "components/data/mxTable.h"
#include "orders/engine/velPriceListSupport.h"
#include "platform/db/Field.h"

void UseCentralRules(moxTable& table, moxTable& central)
{
    table.SetMonitor(&central);
}

PriceListArray PricesOf(const vdb::Table& row)
{
    return PriceListArray::FromBytes(row.FieldByName(QStringLiteral("Prices")).AsBytes());
}

vbase::Currency ListPriceOf(const vdb::Table& row, int priceList)
{
    const PriceListArray prices = PricesOf(row);
    return CalculateListPrice(&prices, priceList, row.FieldByName(QStringLiteral("Unit Cost")).AsCurrency());
}

QList<int> PriceListsInUse(moxCodeList& priceLists)
{
    QList<int> codes;
    const int used = priceLists.UsedEntries();
    // A skipped entry keeps its number: with three entries and the middle one marked unused, the
    // result is 0 and 2.
    for (int code = 0; code < used; ++code)
        if (priceLists.GetDescription(code) != moxCodeList::NotUsedText())
            codes << code;
    return codes;
}

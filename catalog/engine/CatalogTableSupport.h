#pragma once

#include "components/data/mxOrderBlobs.h"
#include "platform/base/Currency.h"

#include <QList>

class moxCodeList;
class moxTable;

namespace vdb {
class Table;
}

// What the catalog's rules and windows share: the central rules for their own tables and the price
// shown for a row on a price list.

// The form's table on the central table's file runs the central table's rules: the monitor chain
// and the before-edit and before-insert captures of the change cascades.
void UseCentralRules(moxTable& table, moxTable& central);

// The row's "Prices" (all zero when empty).
PriceListArray PricesOf(const vdb::Table& row);
// The row's price on the list, with its "Unit Cost" (0 when empty) as the base.
vbase::Currency ListPriceOf(const vdb::Table& row, int priceList);

// The price lists in use: codes 0 .. UsedEntries - 1 of clPriceList, "<not used>" ones left out.
QList<int> PriceListsInUse(moxCodeList& priceLists);

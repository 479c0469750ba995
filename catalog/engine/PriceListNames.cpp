/*
 * Edits and checks names in a code list, saving the list after each change, and maps a calculation
 * method to the fields it uses.
 */
#include "catalog/engine/PriceListNames.h"

#include "components/data/mxCodeList.h"

#include <algorithm>

namespace vcatalog {

namespace {

enum MethodCode { Typed = 0, CostPercent = 1, ListPercent = 2, CostPremium = 3, ListPremium = 4 };

} // namespace

int RemovePriceListName(moxCodeList& priceLists, int code)
{
    CodeListEntry entry;
    priceLists.GetEntry(code, entry);
    // With 4 entries in use, removing code 3 clears it and returns 2, while removing code 1 marks
    // it as not used and returns 1, so later lists keep their codes.
    const bool last = code >= priceLists.UsedEntries() - 1;
    entry.description = last ? QString() : moxCodeList::NotUsedText();
    priceLists.SetEntry(code, entry);
    priceLists.Save();
    return last ? std::max(0, code - 1) : code;
}

void StorePriceListName(moxCodeList& priceLists, int code, const QString& name)
{
    CodeListEntry entry;
    priceLists.GetEntry(code, entry);
    entry.description = name;
    priceLists.SetEntry(code, entry);
    priceLists.Save();
}

bool PriceListNameTaken(moxCodeList& priceLists, int code, const QString& name)
{
    // Goes through the whole capacity, not just the entries in use, and skips the list's own code
    // so that it can keep its name.
    for (int other = 0; other < priceLists.MaxEntries(); ++other)
        if (other != code && priceLists.GetDescription(other).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

PriceListMethodUse PriceListMethodUses(int method)
{
    // Typed and unknown method numbers leave all three false.
    return {.percentage = method == CostPercent || method == ListPercent,
            .basedOn = method == ListPercent || method == ListPremium,
            .premium = method == CostPremium || method == ListPremium};
}

} // namespace vcatalog

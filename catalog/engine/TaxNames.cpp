/*
 * Reads and stores the names of the taxes and the gratuity, which are split between the site
 * settings and the sales category list. Both functions rely on the same fixed category codes,
 * where the gratuity sits between the two taxes.
 */
#include "catalog/engine/TaxNames.h"

#include "components/data/mxCodeList.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"

namespace vcatalog {

namespace {

// Sales categories 0 to 2 and what an empty name is stored as.
constexpr const char* ReservedTaxNames[] = {"<<RESERVED FOR TAX 1>>", "<<RESERVED FOR GRATUITY>>",
                                            "<<RESERVED FOR TAX 2>>"};

} // namespace

TaxNames StoredTaxNames()
{
    const VelmoraGlobals& site = VelmoraGlobals::Instance();
    moxCodeList& categories = RequireMainDatabase().CodeLists().clSalesCategory;
    // Long names come back as the list holds them, so one that was stored empty returns as its
    // reserved text.
    return {.tax1Short = site.ShortTax1Name,
            .tax1Long = categories.GetDescription(0),
            .tax1Registration = site.Tax1Registration,
            .tax2Short = site.ShortTax2Name,
            .tax2Long = categories.GetDescription(2),
            .tax2Registration = site.Tax2Registration,
            .gratuityShort = site.ShortGratuityName,
            .gratuityLong = categories.GetDescription(1)};
}

void StoreTaxNames(const TaxNames& names)
{
    VelmoraGlobals& site = VelmoraGlobals::Instance();
    site.ShortTax1Name = names.tax1Short;
    site.ShortTax2Name = names.tax2Short;
    site.ShortGratuityName = names.gratuityShort;
    site.Tax1Registration = names.tax1Registration;
    site.Tax2Registration = names.tax2Registration;
    moxCodeList& categories = RequireMainDatabase().CodeLists().clSalesCategory;
    // Ordered by category code, not by the order of the struct's fields; it has to match
    // ReservedTaxNames, which is indexed by the same code.
    const QString* longNames[] = {&names.tax1Long, &names.gratuityLong, &names.tax2Long};
    for (int code = 0; code < 3; ++code) {
        CodeListEntry entry;
        // Loads the existing entry first, so that only its description changes.
        categories.GetEntry(code, entry);
        const QString name = longNames[code]->trimmed();
        entry.description = name.isEmpty() ? QString::fromLatin1(ReservedTaxNames[code]) : name;
        categories.SetEntry(code, entry);
    }
    categories.Save();
    site.SaveSettings();
}

} // namespace vcatalog

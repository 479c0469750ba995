/*
 * Fills a new template line with the site's default settings and the default code of each category
 * list. The values go straight into the fields of the record passed in, and nothing is posted
 * here, so the caller must have the line open for editing and post it afterwards.
 */
#include "catalog/engine/TemplateLineDefaults.h"

#include "components/data/mxCodeList.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

#include <utility>

namespace vcatalog {

void SetDirectLineDefaults(vdb::Table& line)
{
    const VelmoraGlobals& site = VelmoraGlobals::Instance();
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    line.FieldByName(QStringLiteral("Use Formula")).SetAsBoolean(false);
    line.FieldByName(QStringLiteral("Guest Multiplier")).SetAsCurrency(site.DefaultGuestMultiplier);
    line.FieldByName(QStringLiteral("Include In Gratuity")).SetAsBoolean(site.DefaultApplyGratuity);
    line.FieldByName(QStringLiteral("Add To Price Per Person")).SetAsBoolean(site.DefaultAddToPPP);
    line.FieldByName(QStringLiteral("Suppress Price/Quantity")).SetAsBoolean(site.DefaultSuppressQuantity);
    // Pairs each category field with the code list that supplies its default. A further category
    // needs only another pair, as the loop below treats them alike.
    const std::pair<const char*, moxCodeList*> defaults[] = {
        {"Tax 1 Category", &lists.clTax1Categories},     {"Tax 2 Category", &lists.clTax2Categories},
        {"Item Type", &lists.clCatalogItemType},         {"Contract Category", &lists.clContractCategory},
        {"Work Order Category", &lists.clWorkOrderCats}, {"Sales Category", &lists.clSalesCategory}};
    for (const auto& [field, list] : defaults)
        line.FieldByName(QString::fromLatin1(field)).SetAsInteger(list->GetDefaultCode());
}

} // namespace vcatalog

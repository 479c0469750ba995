/*
 * Keeps the case cost formula and the supplier field names in one place, and changes a supplier
 * together with its number.
 */
#include "catalog/engine/IngredientRules.h"

#include "components/data/mxTable.h"
#include "core/engine/CascadeSupport.h"
#include "platform/db/Field.h"

namespace vcatalog {

bool IsCaseUnit(const QString& unitName)
{
    return unitName.compare(QStringLiteral("CASE"), Qt::CaseInsensitive) == 0;
}

// A case cost of 30.00 and a case size of 24 give 1.25.
std::optional<vbase::Currency> CostCaseUnit(vbase::Currency cost, double caseSize)
{
    if (cost.IsZero() || caseSize == 0.0)
        return std::nullopt;
    return cost / caseSize;
}

QString SupplierField(SupplierRole role)
{
    return role == SupplierRole::Primary ? QStringLiteral("Primary Supplier") : QStringLiteral("Secondary Supplier");
}

QString SupplierNumberField(SupplierRole role)
{
    return SupplierField(role) + QStringLiteral(" No");
}

void SetIngredientSupplier(moxTable& ingredient, SupplierRole role, const QString& supplierShortName)
{
    vcore::EditAndPost(ingredient, [&] {
        vdb::Field& supplier = ingredient.FieldByName(SupplierField(role));
        if (supplierShortName.isEmpty())
            supplier.Clear();
        else
            supplier.SetAsString(supplierShortName);
        // The old number belonged to the previous supplier, so it is cleared even when the same
        // name is set again.
        ingredient.FieldByName(SupplierNumberField(role)).Clear();
    });
}

} // namespace vcatalog

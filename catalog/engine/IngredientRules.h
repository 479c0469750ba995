#pragma once

#include "platform/base/Currency.h"

#include <QString>

#include <optional>

class moxTable;

// What the ingredient and supplier windows share of an ingredient's rules.
namespace vcatalog {

// The costing unit that stands for a case of so many case units, in any letter case.
bool IsCaseUnit(const QString& unitName);

// "Cost Case Unit": the cost of one unit of the case, half to even at the fourth decimal; none
// while the cost or the case size is 0.
std::optional<vbase::Currency> CostCaseUnit(vbase::Currency cost, double caseSize);

enum class SupplierRole { Primary, Secondary };

// "Primary Supplier" or "Secondary Supplier", and the order number that goes with it.
QString SupplierField(SupplierRole role);
QString SupplierNumberField(SupplierRole role);

// The ingredient the table stands on gets the supplier in that role with no order number yet, or,
// for an empty supplier, loses both. Posted through the table's rules (the central ones re-cost its
// recipes); a failed post is cancelled and raised.
void SetIngredientSupplier(moxTable& ingredient, SupplierRole role, const QString& supplierShortName);

} // namespace vcatalog

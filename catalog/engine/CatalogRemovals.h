#pragma once

#include <QString>

class moxTable;

// Removing an ingredient, a supplier or a unit of measure: refused while anything names it (letter
// case ignored), since the recipes' costs and the unit conversions would lose it silently.
namespace vcatalog {

// Why the record may not go, naming what uses it; empty when nothing does.
QString IngredientRemovalRefusal(const QString& shortName);
QString SupplierRemovalRefusal(const QString& shortName);
// unitNumber: the unit's own "Transaction Number", whose row does not count as a use.
QString UnitRemovalRefusal(const QString& unitName, int unitNumber);

// Removes the record the table stands on, looking at the uses again inside the same transaction;
// raises velmoraException with the refusal when something uses it. A supplier goes with its phone
// numbers and stick-on notes.
void RemoveIngredient(moxTable& ingredient);
void RemoveSupplier(moxTable& supplier);
void RemoveUnit(moxTable& unit);

} // namespace vcatalog

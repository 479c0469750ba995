#pragma once

#include <QString>
#include <QStringList>

namespace vdb {
class Table;
}

// The part of recipe costing that the central data module needs until the recipe support tables
// land with the catalog subsystem: unit conversion, the cost of a quantity of an ingredient or a
// recipe, and the propagation of stored costs after an ingredient or a recipe is saved. Each call
// opens its own cursors on the central module's database.

// The quantity in base units of the unit's measure type, with that type (0 Counts, 1 Volume,
// 2 Weight, 3 Length); the name matches letter case exactly. 0 for a unit not listed or without
// its base units.
double UnitToBase(const QString& unitName, int& measureType, double quantity);

// Turns base units of type a into base units of type b for the item (an ingredient or recipe row)
// through its equivalent measures; 1 for one type, 0 when an equivalent is missing.
double EquivalenceFactor(const vdb::Table& item, int typeA, int typeB);

// The "CASE" pseudo-unit (any letter case) becomes caseQuantity of caseUnit per case.
void ApplyCaseSize(double& quantity, QString& unitName, const QString& caseUnit, double caseQuantity);

// The cost of a quantity of the ingredient or recipe (short names matched exactly) in a unit;
// "Serving" (any case) is one serving of a recipe. 0 whenever something needed is missing.
double IngredientCostPerUOM(const QString& ingredientShortName, const QString& useUOM, double useQuantity);
double RecipeCostPerUOM(const QString& recipeShortName, const QString& useUOM, double useQuantity);

// Re-totals the recipes named (letter case ignored) from their stored line costs, carries the
// change up through every recipe using them as a sub-recipe, and refreshes the "Unit Cost" of the
// catalog items made from the recipes changed. Failures reach the caller; the recipes must form no
// cycle.
void PropagateRecipeCosts(const QStringList& recipeShortNames);
void PropagateRecipeCost(const QString& recipeShortName);

// Re-costs every recipe line that uses the ingredient with a quantity and a unit, then propagates
// the recipes owning them. A failure is shown as "Non-Fatal Error [PICC] (...)." and goes no
// further.
void PropagateIngredientCost(const QString& ingredientShortName);

#pragma once

#include <QString>
#include <QStringList>

class moxTable;

namespace vdb {
class Table;
}

// Units of measure, the cost of a quantity of an ingredient or a recipe, the cycle check of
// sub-recipes, and the recalculation and propagation of stored recipe costs. Units, ingredients
// and recipes are found by name without regard to letter case. The unit and costing routines
// read the cursors of the recipe support files and leave them moved; none of them raises.

// The quantity in base units of the unit's measure type (0 Counts, 1 Volume, 2 Weight,
// 3 Length), with that type; 0 (and type 0) for a unit not listed or without its base units.
double UnitToBase(const QString& unitName, int& measureType, double quantity);

// "Counts", "Volume", "Weight" or "Length" for 0 to 3; any other code leaves word as it is.
void MeasureTypeName(int code, QString& word);

// Turns base units of type a into base units of type b for the item (an ingredient or recipe row)
// through its equivalent measures: 1 for one type, 0 when an equivalent is missing or a type is
// outside 0 to 3.
double EquivalenceFactor(const vdb::Table& item, int typeA, int typeB);

// The same amount of the item in another unit. One name in two letter cases returns x as it is;
// "CASE" stands for the case size of an item that has one; an unlisted source unit or a missing
// equivalent gives 0, an unlisted target leaves the amount in base units of the source.
long double ConvertQuantity(const vdb::Table& item, const QString& fromUnit, const QString& toUnit, long double x);

// The "CASE" pseudo-unit (any letter case) becomes caseQuantity of caseUnit per case.
void ApplyCaseSize(double& quantity, QString& unitName, const QString& caseUnit, double caseQuantity);

// The cost of a quantity of the ingredient or recipe in a unit; "Serving" (any case) is one
// serving of a recipe. 0 whenever something needed is missing.
double IngredientCostPerUOM(const QString& ingredientShortName, const QString& useUOM, double useQuantity);
double RecipeCostPerUOM(const QString& recipeShortName, const QString& useUOM, double useQuantity);

// False when a line for the sub-recipe in the parent would close a cycle: the parent itself, or a
// recipe that uses the parent at any depth. A name that is not a recipe passes; shared
// sub-recipes pass. The support files' recipe and line cursors are put back where they stood.
bool CanUseAsSubRecipe(const QString& subRecipeShortName, const QString& parentShortName);
// The recursive step: path holds the upper-cased names from the parent down, each closed by "|".
bool SubRecipeCycleFree(const QString& shortName, QString path);

// Recomputes the recipe bottom-up, sub-recipes first, rewriting only the line costs, the header
// and the catalog items (through the monitor's rules, its before-edit capture first) whose values
// change. Failures reach the caller; a cycle of sub-recipes in the tables is one.
void RecalcRecipeCosts(const QString& recipeShortName, moxTable* catalogMonitor);
// Every recipe; each failure is shown as "Non-fatal error [RCAR] (...)." and the run goes on.
void RecalcAllRecipes(moxTable* catalogMonitor);

// Re-totals the recipes named from their stored line costs, carries the change up through every
// recipe using them as a sub-recipe, and refreshes the "Unit Cost" of the catalog items made from
// the recipes changed, through the central catalog rules. Failures reach the caller; a cycle of
// sub-recipes in the tables is one.
void PropagateRecipeCosts(QStringList recipeShortNames);
void PropagateRecipeCost(const QString& recipeShortName);

// Re-costs every recipe line that uses the ingredient with a quantity and a unit, then propagates
// the recipes owning them. A failure is shown as "Non-Fatal Error [PICC] (...)." and goes no
// further.
void PropagateIngredientCost(const QString& ingredientShortName);

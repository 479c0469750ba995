#pragma once

#include <QString>

namespace vdb {
class Database;
class Table;
} // namespace vdb

// The scaled copies of recipes that the scaled-recipe reports print: rows of
// "RecipeHeadersScaled.DB" and "RecipeLinesScaled.DB" under a run's "Run Id".
namespace vcatalog {

enum class ScaledRecipeOutcome {
    Written,
    NoYield,       // the recipe's yield or serving size is 0
    NoQuantity,    // the servings or serving size asked for is 0
    NotConvertible // the unit asked for does not convert into the recipe's serving unit
};

// The message for an outcome other than Written, naming the recipe.
QString ScaledRecipeRefusal(ScaledRecipeOutcome outcome, const QString& shortName, const QString& servingUOM,
                            const QString& askedUOM);

// Draws a new "Run Id" (counter "Report Run Number") after removing the rows that programs which
// are no longer running left behind.
int NewScaledRecipeRun(vdb::Database& database);

// Writes the scaled copy of the recipe row for the number of servings of servingSize in unit, in
// one transaction: nothing is written unless the outcome is Written.
ScaledRecipeOutcome WriteScaledRecipe(vdb::Database& database, int runId, const vdb::Table& recipe, int servings,
                                      double servingSize, const QString& unit);
// The period variant: a wanted quantity in a unit, the recipe's serving size and unit kept.
ScaledRecipeOutcome WriteScaledRecipeForPeriod(vdb::Database& database, int runId, const vdb::Table& recipe,
                                               double quantity, const QString& unit);

// Deletes every scaled line and header of the run.
void RemoveScaledRun(vdb::Database& database, int runId);
// Deletes the runs of sessions that have ended.
void RemoveAbandonedScaledRuns(vdb::Database& database);

} // namespace vcatalog

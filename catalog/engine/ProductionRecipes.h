#pragma once

#include "platform/base/DateTime.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vdb {
class Database;
}

// The period production recipes: every recipe the register orders of a period call for, sub-recipes
// at any depth included, each written as one scaled copy (the scaled-copy writer's period variant)
// under a report run.
namespace vcatalog {

class RecipeBook;
struct RecipeEntry;

// A recipe's amount in the unit of its first usage.
struct RecipeUsage {
    QString name; // upper-cased
    long double amount = 0;
    QString unit;
};
using RecipeUsages = std::vector<RecipeUsage>;

// Adds to the recipe's usage, converting from unit into the usage's own unit on the recipe's row
// when they differ; a recipe not yet used is appended.
void AddRecipeUsage(RecipeUsages& usages, RecipeBook& book, const RecipeEntry& recipe, const QString& unit,
                    long double amount);

struct RecipeUsageOutcome {
    RecipeUsages recipes; // the directly ordered ones and their sub-recipes, in order of use
    QStringList cycles;   // "A > B > A": sub-recipe lines not followed because they close a cycle
};

// The recipes ordered in start .. end (whole days), voided orders left out, and the sub-recipes
// they need. A recipe that cannot be found, or whose yield or wanted amount is 0, drops out.
RecipeUsageOutcome CollectProductionRecipes(vdb::Database& database, vbase::TDateTime start, vbase::TDateTime end);

// The usages as the recipes' users would add them: ordered ones first, then each sub-recipe.
RecipeUsageOutcome AddSubRecipes(RecipeBook& book, const RecipeUsages& ordered);

// One scaled copy per recipe under the run, in one transaction; the number written.
int ScaleAllRecipes(vdb::Database& database, int runId, const RecipeUsages& recipes);

} // namespace vcatalog

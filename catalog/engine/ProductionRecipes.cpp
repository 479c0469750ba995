/*
 * Turns a period's ordered items into total amounts per recipe, follows the sub-recipes below
 * them, and writes scaled copies of the totals. Ordered usages are merged first, then expanded
 * through a queue that carries the path walked so far, which is how cycles are caught. A
 * RecipeBook supplies the entries and unit conversions, and the entry pointers in the queue last
 * only as long as that book. Writing is a separate step with a book of its own.
 */
#include "catalog/engine/ProductionRecipes.h"

#include "catalog/engine/ProductionSources.h"
#include "catalog/engine/RecipeScaling.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <deque>

namespace vcatalog {

namespace {

// A usage waiting to be expanded, with the recipes above it.
struct PendingUsage {
    const RecipeEntry* recipe = nullptr;
    long double amount = 0;
    QString unit;
    RecipePath path;
};

} // namespace

void AddRecipeUsage(RecipeUsages& usages, RecipeBook& book, const RecipeEntry& recipe, const QString& unit,
                    long double amount)
{
    const QString name = recipe.shortName.toUpper();
    for (RecipeUsage& usage : usages)
        if (usage.name == name) {
            // A total held in kg stays in kg: a later usage in g is converted before it is added.
            // Units that differ only in letter case need no conversion.
            usage.amount += usage.unit.compare(unit, Qt::CaseInsensitive) == 0
                                ? amount
                                : book.Convert(recipe, unit, usage.unit, amount);
            return;
        }
    usages.push_back({name, amount, unit});
}

RecipeUsageOutcome AddSubRecipes(RecipeBook& book, const RecipeUsages& ordered)
{
    RecipeUsageOutcome outcome;
    // Pending usages are not merged: each carries its own path, and the amounts add up alike in
    // the result.
    std::deque<PendingUsage> pending;
    for (const RecipeUsage& usage : ordered)
        if (const RecipeEntry* recipe = book.Find(usage.name))
            pending.push_back({recipe, usage.amount, usage.unit, RecipePath().With(recipe->shortName)});
    while (!pending.empty()) {
        // Copied before the pop, which destroys the queued element.
        const PendingUsage usage = pending.front();
        pending.pop_front();
        const RecipeEntry& recipe = *usage.recipe;
        // Without a serving size or unit there is nothing to convert to, so the amount becomes 0
        // and the recipe is skipped below, along with its sub-recipes.
        const long double wanted = recipe.servingSize == 0.0 || recipe.servingUOM.isEmpty()
                                       ? 0
                                       : book.Convert(recipe, usage.unit, recipe.servingUOM, usage.amount);
        if (wanted == 0 || recipe.yield == 0.0)
            continue;
        AddRecipeUsage(outcome.recipes, book, recipe, usage.unit, usage.amount);
        // Both figures are in the serving unit: 2000 g wanted from a yield of 1000 g gives 2, so a
        // line using 300 ml of a sub-recipe adds 600 ml of it.
        const long double multiplier = wanted / recipe.yield;
        for (const RecipeLineUse& line : recipe.lines) {
            if (line.kind != RecipeLineKind::SubRecipe || line.shortName.isEmpty() || line.useQuantity == 0.0 ||
                line.useUOM.isEmpty())
                continue;
            // Only the recipes above this one count, so a sub-recipe shared by two branches is
            // still expanded in each.
            if (usage.path.Contains(line.shortName)) {
                const QString cycle = usage.path.Cycle(line.shortName);
                // Several branches can meet the same cycle, which is listed once per spelling of
                // its path.
                if (!outcome.cycles.contains(cycle))
                    outcome.cycles << cycle;
                continue;
            }
            if (const RecipeEntry* sub = book.Find(line.shortName))
                pending.push_back({sub, line.useQuantity * multiplier, line.useUOM, usage.path.With(sub->shortName)});
        }
    }
    return outcome;
}

RecipeUsageOutcome CollectProductionRecipes(vdb::Database& database, vbase::TDateTime start, vbase::TDateTime end)
{
    RecipeBook book(database);
    RecipeUsages ordered;
    ForEachOrderedRecipeItem(database, start, end, [&](const OrderedRecipeItem& item) {
        if (item.recipeQuantityUOM.isEmpty())
            return;
        // Line quantity times recipe quantity: 30 ordered at 0.25 kg each add 7.5 kg.
        if (const RecipeEntry* recipe = book.Find(item.recipeShortName))
            AddRecipeUsage(ordered, book, *recipe, item.recipeQuantityUOM, item.lineQuantity * item.recipeQuantity);
    });
    return AddSubRecipes(book, ordered);
}

int ScaleAllRecipes(vdb::Database& database, int runId, const RecipeUsages& recipes)
{
    RecipeBook book(database);
    int written = 0;
    vdb::Transaction transaction(database);
    for (const RecipeUsage& usage : recipes) {
        const RecipeEntry* recipe = book.Find(usage.name);
        if (!recipe)
            continue;
        if (WriteScaledRecipeForPeriod(database, runId, book.Row(*recipe), static_cast<double>(usage.amount),
                                       usage.unit) == ScaledRecipeOutcome::Written)
            ++written;
    }
    transaction.Commit();
    return written;
}

} // namespace vcatalog

#pragma once

#include "platform/base/DateTime.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vdb {
class Database;
class Table;
} // namespace vdb

// What the period production reports read: the catalog items that the order register's lines of
// a period call for, and the recipes with their lines. Names are found without regard to letter
// case.
namespace vcatalog {

// A catalog item ordered by a register line that is not voided, with its recipe.
struct OrderedRecipeItem {
    QString catalogShortName; // as the catalog spells it
    QString recipeShortName;
    double recipeQuantity = 0;
    QString recipeQuantityUOM;
    double lineQuantity = 0;
};

// Every line of the register orders whose function date lies in start .. end (whole days), voided
// orders left out, whose catalog item has a recipe and a recipe quantity other than 0.
void ForEachOrderedRecipeItem(vdb::Database& database, vbase::TDateTime start, vbase::TDateTime end,
                              const std::function<void(const OrderedRecipeItem&)>& visit);

enum class RecipeLineKind { Ingredient, SubRecipe, Other };

struct RecipeLineUse {
    RecipeLineKind kind = RecipeLineKind::Other;
    QString shortName; // the ingredient or the sub-recipe
    double useQuantity = 0;
    QString useUOM;
};

struct RecipeEntry {
    QString shortName; // as the recipe spells it
    double yield = 0;  // "Yield Quantity" x "Serving Size Qty"
    double servingSize = 0;
    QString servingUOM;
    std::vector<RecipeLineUse> lines; // in line order
};

// Recipes read once each, with their lines; the conversions are those of the recipe's row.
class RecipeBook final {
public:
    explicit RecipeBook(vdb::Database& database);
    ~RecipeBook();
    RecipeBook(const RecipeBook&) = delete;
    RecipeBook& operator=(const RecipeBook&) = delete;

    // nullptr when no recipe has the name.
    const RecipeEntry* Find(const QString& shortName);
    // The amount in another unit through the recipe's row (ConvertQuantity).
    long double Convert(const RecipeEntry& recipe, const QString& fromUnit, const QString& toUnit, long double x);
    // The recipe's row, current in the book's cursor.
    const vdb::Table& Row(const RecipeEntry& recipe);

private:
    vdb::Database& m_database;
    std::unique_ptr<vdb::Table> m_recipes;
    std::unique_ptr<vdb::Table> m_lines;
    QHash<QString, std::shared_ptr<RecipeEntry>> m_entries; // by upper-cased name; null: not a recipe
};

// The names of a walk down the sub-recipes, so that a recipe met again on its own path is
// reported instead of expanded for ever.
class RecipePath final {
public:
    bool Contains(const QString& shortName) const;
    RecipePath With(const QString& shortName) const;
    // "A > B > A" for the name that closes the cycle.
    QString Cycle(const QString& shortName) const;

private:
    std::vector<QString> m_names;
};

} // namespace vcatalog

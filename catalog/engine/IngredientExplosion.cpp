/*
 * Works out how much of each ingredient a list of ordered catalog items needs and stores the
 * totals under a run. ExplodeCatalogItem turns an order into a multiplier of its recipe,
 * ExplodeRecipeLines carries that multiplier down through the sub-recipes, and AddIngredient sums
 * in memory what arrives. PriceRequirements has to follow the last item, because it converts and
 * costs finished totals. The output table is opened after that, so a failure while exploding or
 * pricing leaves no rows.
 */
#include "catalog/engine/IngredientExplosion.h"

#include "catalog/engine/ProductionSources.h"
#include "catalog/engine/RecipeCosting.h"
#include "catalog/engine/velRecipeSupport.h"
#include "components/data/FieldNames.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

#include <QHash>

#include <memory>

namespace vcatalog {

namespace {

using vbase::Currency;

// One ingredient's running total in the run.
struct Requirement {
    QString shortName;
    vbase::Variant title;
    QByteArray titleFormat;
    vbase::Variant type;
    // The unit of the first recipe line that used the ingredient; later uses in another unit are
    // converted into it.
    QString baseUOM;
    long double baseQuantity = 0;
    QString purchaseUOM;
    long double purchaseQuantity = 0;
    // Stays zero, like the purchase quantity, when the ingredient's row is not found again at
    // pricing.
    Currency cost;
};

class Explosion final {
public:
    explicit Explosion(vdb::Database& database)
        : m_recipes(database),
          m_ingredients(database, QStringLiteral("Ingredients.DB")),
          m_catalog(database, QStringLiteral("Catalog.DB"))
    {
        // Find sets its range on the active index, so both tables must be ordered by the name that
        // is looked up.
        m_ingredients.SetIndexName(QStringLiteral("by Ingredient Short Name"));
        m_ingredients.Open();
        m_catalog.SetIndexName(QStringLiteral("by Short Name"));
        m_catalog.Open();
    }

    // An order of 50 with a "Recipe Quantity" of 2 asks for 100; if that is still 100 in the
    // serving unit and the recipe yields 25, its lines are exploded with a multiplier of 4.
    void ExplodeCatalogItem(const OrderedItem& item)
    {
        if (!Find(m_catalog, item.name))
            return;
        const RecipeEntry* recipe = m_recipes.Find(Text(m_catalog, vfields::RecipeShortName));
        if (!recipe)
            return;
        const QString itemUOM = Text(m_catalog, QStringLiteral("Recipe Quantity UOM"));
        const long double wanted =
            itemUOM.isEmpty() || recipe->servingUOM.isEmpty()
                ? 0
                : m_recipes.Convert(*recipe, itemUOM, recipe->servingUOM,
                                    item.quantity * Number(m_catalog, QStringLiteral("Recipe Quantity")));
        // The path starts with the recipe itself, so a sub-recipe line that leads back to it is
        // caught as a cycle.
        if (wanted != 0 && recipe->yield != 0)
            ExplodeRecipeLines(*recipe, wanted / recipe->yield, RecipePath().With(recipe->shortName));
    }

    QStringList& Cycles() { return m_cycles; }
    const std::vector<Requirement>& Requirements() const { return m_requirements; }

private:
    // Leaves the table on the first row of that name, from which the callers then read their
    // fields; a later call moves the cursor away.
    static bool Find(vdb::Table& table, const QString& name)
    {
        table.SetRange({name}, {name});
        table.First();
        return !table.Eof();
    }

    // Adds a recipe's ingredients times the multiplier and calls itself for its sub-recipes: a
    // line using 0.5 under a multiplier of 4 adds 2.
    void ExplodeRecipeLines(const RecipeEntry& recipe, long double multiplier, const RecipePath& path)
    {
        for (const RecipeLineUse& line : recipe.lines) {
            if (line.shortName.isEmpty() || line.useQuantity == 0.0 || line.useUOM.isEmpty())
                continue;
            if (line.kind == RecipeLineKind::Ingredient) {
                AddIngredient(line, line.useQuantity * multiplier);
            } else if (line.kind == RecipeLineKind::SubRecipe) {
                // The check looks at the ancestors of this line, not at everything visited, so a
                // sub-recipe used in two branches counts in both. Without it a cycle would recurse
                // without end.
                if (path.Contains(line.shortName)) {
                    const QString cycle = path.Cycle(line.shortName);
                    // Several items can reach the same cycle; it is reported once.
                    if (!m_cycles.contains(cycle))
                        m_cycles << cycle;
                    continue;
                }
                const RecipeEntry* sub = m_recipes.Find(line.shortName);
                if (!sub)
                    continue;
                const long double wanted =
                    sub->servingUOM.isEmpty()
                        ? 0
                        : m_recipes.Convert(*sub, line.useUOM, sub->servingUOM, line.useQuantity * multiplier);
                if (wanted != 0 && sub->yield != 0)
                    ExplodeRecipeLines(*sub, wanted / sub->yield, path.With(sub->shortName));
            }
        }
    }

    // Names are looked up once each; the row is read again only to convert another unit.
    void AddIngredient(const RecipeLineUse& line, long double needed)
    {
        const QString key = line.shortName.toUpper();
        auto known = m_index.constFind(key);
        if (known == m_index.constEnd()) {
            // Stays -1 for a name without an ingredient row, and is stored that way so that later
            // lines skip the look-up.
            int position = -1;
            if (Find(m_ingredients, line.shortName)) {
                Requirement fresh;
                fresh.shortName = Text(m_ingredients, vfields::IngredientShortName);
                fresh.title = m_ingredients.FieldByName(QStringLiteral("Name")).AsVariant();
                fresh.titleFormat = m_ingredients.FieldByName(QStringLiteral("NameFmt")).AsBytes();
                fresh.type = m_ingredients.FieldByName(QStringLiteral("Ingredient Type")).AsVariant();
                fresh.purchaseUOM = Text(m_ingredients, QStringLiteral("Costing UOM"));
                fresh.baseUOM = line.useUOM;
                position = static_cast<int>(m_requirements.size());
                m_requirements.push_back(fresh);
            }
            known = m_index.insert(key, position);
            if (position >= 0) {
                // The first need becomes the total here; going on to the code below would add it
                // twice.
                m_requirements[position].baseQuantity = needed;
                return;
            }
        }
        if (*known < 0)
            return;
        Requirement& row = m_requirements[*known];
        // Equal units are added without reading the table. Otherwise the row is found again first,
        // since the cursor may stand on another ingredient by now and the conversion works from
        // the current row.
        if (row.baseUOM.compare(line.useUOM, Qt::CaseInsensitive) == 0)
            row.baseQuantity += needed;
        else if (Find(m_ingredients, row.shortName))
            row.baseQuantity += ConvertQuantity(m_ingredients, line.useUOM, row.baseUOM, needed);
    }

public:
    // The purchase quantities and costs from the totals, each ingredient's row read once.
    void PriceRequirements()
    {
        for (Requirement& row : m_requirements) {
            if (!Find(m_ingredients, row.shortName))
                continue;
            row.purchaseQuantity = row.baseUOM.isEmpty() || row.purchaseUOM.isEmpty()
                                       ? 0
                                       : ConvertQuantity(m_ingredients, row.baseUOM, row.purchaseUOM, row.baseQuantity);
            const double costingQty = Number(m_ingredients, QStringLiteral("Costing Qty"));
            // The cost applies to "Costing Qty" purchase units: 30 needed at a costing quantity of
            // 12 are 2.5 units, so a cost of 4.00 gives 10.00. A quantity of 0 counts as 1, which
            // also avoids the division by zero.
            const long double units =
                costingQty == 0.0 || costingQty == 1.0 ? row.purchaseQuantity : row.purchaseQuantity / costingQty;
            row.cost = Amount(m_ingredients, QStringLiteral("Cost")) * static_cast<double>(units);
        }
    }

private:
    // The recursion holds references to entries of this book while it looks up further ones, so
    // entries must stay in place until the explosion ends.
    RecipeBook m_recipes;
    vdb::Table m_ingredients;
    vdb::Table m_catalog;
    std::vector<Requirement> m_requirements;
    QHash<QString, int> m_index; // upper-cased name -> position in m_requirements, -1: no ingredient
    QStringList m_cycles;
};

} // namespace

// Adds to the entry of the same name in any letter case: 10 of "Soup" and then 5 of "SOUP" leave
// one "SOUP" entry of 15. The search is linear, which keeps the order of first appearance.
void AddItemQuantity(OrderedItems& items, const QString& name, long double quantity)
{
    const QString key = name.toUpper();
    for (OrderedItem& item : items)
        if (item.name == key) {
            item.quantity += quantity;
            return;
        }
    items.push_back({key, quantity});
}

OrderedItems CollectOrderedItems(vdb::Database& database, vbase::TDateTime start, vbase::TDateTime end)
{
    OrderedItems items;
    ForEachOrderedRecipeItem(database, start, end, [&](const OrderedRecipeItem& item) {
        AddItemQuantity(items, item.catalogShortName, item.lineQuantity);
    });
    return items;
}

ExplosionOutcome ExplodeIngredientRequirements(vdb::Database& database, int runId, const OrderedItems& items)
{
    Explosion explosion(database);
    for (const OrderedItem& item : items)
        explosion.ExplodeCatalogItem(item);
    explosion.PriceRequirements();

    vdb::Table rows(database, QStringLiteral("IngredientRequirements.db"));
    rows.Open();
    vdb::Transaction transaction(database);
    try {
        for (const Requirement& requirement : explosion.Requirements()) {
            rows.Insert();
            rows.FieldByName(QStringLiteral("Run Id")).SetAsInteger(runId);
            rows.FieldByName(vfields::IngredientShortName).SetAsString(requirement.shortName);
            rows.FieldByName(QStringLiteral("Ingredient Title")).SetAsVariant(requirement.title);
            // An empty format is not written, so the field keeps what Insert gave it.
            if (!requirement.titleFormat.isEmpty())
                rows.FieldByName(QStringLiteral("Ingredient TitleFmt")).SetAsBytes(requirement.titleFormat);
            rows.FieldByName(QStringLiteral("Ingredient Type")).SetAsVariant(requirement.type);
            rows.FieldByName(QStringLiteral("Base UOM")).SetAsString(requirement.baseUOM);
            rows.FieldByName(QStringLiteral("Base Quantity")).SetAsFloat(static_cast<double>(requirement.baseQuantity));
            rows.FieldByName(QStringLiteral("Purchase UOM")).SetAsString(requirement.purchaseUOM);
            rows.FieldByName(QStringLiteral("Purchase Quantity"))
                .SetAsFloat(static_cast<double>(requirement.purchaseQuantity));
            rows.FieldByName(QStringLiteral("Cost")).SetAsCurrency(requirement.cost);
            rows.Post();
        }
        transaction.Commit();
    } catch (...) {
        // The half-filled row is dropped before the exception goes on; leaving without Commit
        // keeps the rows already posted out of the table.
        if (rows.Editing())
            rows.Cancel();
        throw;
    }
    return {static_cast<int>(explosion.Requirements().size()), explosion.Cycles()};
}

} // namespace vcatalog

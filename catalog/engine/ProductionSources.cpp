/*
 * Reads the order register, the catalog and the recipes through table cursors that are narrowed by
 * ranges and moved from row to row. The order walk goes from header to lines to catalog item and
 * hands each match to a callback. RecipeBook loads a recipe with its lines at the first request
 * and answers later ones from memory, but conversions still need the recipe's row, so its cursor
 * is moved back when required. RecipePath is independent of the tables and only records names on
 * the way down.
 */
#include "catalog/engine/ProductionSources.h"

#include "catalog/engine/RecipeCosting.h"
#include "catalog/engine/velRecipeSupport.h"
#include "components/data/FieldNames.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

#include <QStringList>

namespace vcatalog {

namespace {

// Voided orders of the register.
constexpr int VoidedState = 1;

// Needs an index in use that leads with the name. On success the table stays on the first match,
// and callers read their fields from there.
bool FindNamed(vdb::Table& table, const QString& name)
{
    table.SetRange({name}, {name});
    table.First();
    return !table.Eof();
}

} // namespace

void ForEachOrderedRecipeItem(vdb::Database& database, vbase::TDateTime start, vbase::TDateTime end,
                              const std::function<void(const OrderedRecipeItem&)>& visit)
{
    vdb::Table orders(database, QStringLiteral("OrderHeadersRegister.DB"));
    orders.SetIndexName(QStringLiteral("by Date & Time"));
    orders.Open();
    orders.SetRange({start}, {end});
    vdb::Table lines(database, QStringLiteral("DetailLinesRegister.DB"));
    lines.Open();
    vdb::Table catalog(database, QStringLiteral("Catalog.DB"));
    catalog.SetIndexName(QStringLiteral("by Short Name"));
    catalog.Open();
    // The callback runs once per line, so an item ordered on three lines is visited three times
    // and summing is left to the caller.
    for (orders.First(); !orders.Eof(); orders.Next()) {
        if (orders.FieldByName(QStringLiteral("State")).AsInteger() == VoidedState)
            continue;
        const int owner = orders.FieldByName(vfields::TransactionNumber).AsInteger();
        lines.SetRange({owner}, {owner});
        for (lines.First(); !lines.Eof(); lines.Next()) {
            const QString name = Text(lines, vfields::CatalogShortName);
            if (name.isEmpty() || !FindNamed(catalog, name))
                continue;
            // The catalog cursor still stands on the row just found; only the quantity comes from
            // the order line.
            OrderedRecipeItem item{Text(catalog, vfields::CatalogShortName), Text(catalog, vfields::RecipeShortName),
                                   Number(catalog, QStringLiteral("Recipe Quantity")),
                                   Text(catalog, QStringLiteral("Recipe Quantity UOM")),
                                   Amount(lines, QStringLiteral("Quantity")).ToDouble()};
            if (!item.recipeShortName.isEmpty() && item.recipeQuantity != 0.0)
                visit(item);
        }
    }
}

RecipeBook::RecipeBook(vdb::Database& database)
    : m_database(database),
      m_recipes(std::make_unique<vdb::Table>(database, QStringLiteral("RecipeHeaders.DB"))),
      m_lines(std::make_unique<vdb::Table>(database, QStringLiteral("RecipeLines.DB")))
{
    m_recipes->SetIndexName(QStringLiteral("by Recipe Short Name"));
    m_recipes->Open();
    m_lines->Open();
}

RecipeBook::~RecipeBook() = default;

const RecipeEntry* RecipeBook::Find(const QString& shortName)
{
    const QString key = shortName.toUpper();
    // A stored null is a hit too, so a name that was not found is not searched for again.
    if (const auto known = m_entries.constFind(key); known != m_entries.constEnd())
        return known->get();
    std::shared_ptr<RecipeEntry> entry;
    if (!shortName.isEmpty() && FindNamed(*m_recipes, shortName)) {
        entry = std::make_shared<RecipeEntry>();
        entry->shortName = Text(*m_recipes, vfields::RecipeShortName);
        entry->servingSize = Number(*m_recipes, QStringLiteral("Serving Size Qty"));
        // Uses the serving size read just above: 4 servings of 250 g make a yield of 1000 g.
        entry->yield = Number(*m_recipes, QStringLiteral("Yield Quantity")) * entry->servingSize;
        entry->servingUOM = Text(*m_recipes, QStringLiteral("Serving Size UOM"));
        const int owner = m_recipes->FieldByName(vfields::TransactionNumber).AsInteger();
        m_lines->SetRange({owner}, {owner});
        for (m_lines->First(); !m_lines->Eof(); m_lines->Next()) {
            RecipeLineUse line;
            const int type = m_lines->FieldByName(QStringLiteral("Line Type")).AsInteger();
            line.kind = type == 0   ? RecipeLineKind::Ingredient
                        : type == 1 ? RecipeLineKind::SubRecipe
                                    : RecipeLineKind::Other;
            // Lines of any kind other than sub-recipe take their name from the ingredient field.
            line.shortName =
                Text(*m_lines, line.kind == RecipeLineKind::SubRecipe ? QStringLiteral("Sub-Recipe Short Name")
                                                                      : vfields::IngredientShortName);
            line.useQuantity = Number(*m_lines, QStringLiteral("Use Quantity"));
            line.useUOM = Text(*m_lines, QStringLiteral("Use UOM"));
            entry->lines.push_back(line);
        }
    }
    // The map shares ownership and entries are never replaced, so the returned pointer stays valid
    // for the book's lifetime, even when later inserts rearrange the map.
    m_entries.insert(key, entry);
    return entry.get();
}

const vdb::Table& RecipeBook::Row(const RecipeEntry& recipe)
{
    // Find moves this cursor whenever it loads another recipe, so the row is looked up again
    // unless it is already current. The returned reference is the shared cursor itself: use it
    // before the next call that may move it.
    if (Text(*m_recipes, vfields::RecipeShortName) != recipe.shortName)
        FindNamed(*m_recipes, recipe.shortName);
    return *m_recipes;
}

long double RecipeBook::Convert(const RecipeEntry& recipe, const QString& fromUnit, const QString& toUnit,
                                long double x)
{
    return ConvertQuantity(Row(recipe), fromUnit, toUnit, x);
}

bool RecipePath::Contains(const QString& shortName) const
{
    for (const QString& name : m_names)
        if (name.compare(shortName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

RecipePath RecipePath::With(const QString& shortName) const
{
    // A copy, so sibling sub-recipes each extend their own path without seeing each other's names.
    RecipePath longer = *this;
    longer.m_names.push_back(shortName);
    return longer;
}

QString RecipePath::Cycle(const QString& shortName) const
{
    QStringList names;
    // Names before the first match are dropped: on the path A, B, C the name B gives "B > C > B",
    // without the A that merely led there.
    for (const QString& name : m_names)
        if (!names.isEmpty() || name.compare(shortName, Qt::CaseInsensitive) == 0)
            names << name;
    names << (names.isEmpty() ? shortName : names.first()); // spelt as the recipe spells it
    return names.join(QStringLiteral(" > "));
}

} // namespace vcatalog

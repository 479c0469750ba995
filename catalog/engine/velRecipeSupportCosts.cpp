/*
 * Stored recipe costs are kept current in two directions. Recalculation works downwards: it brings
 * the sub-recipes of a recipe up to date before pricing the lines that use them, then totals the
 * recipe. Propagate works upwards from stored line costs: it totals the named recipes, re-costs
 * the lines using them and calls itself with the owners of those lines. Both total through
 * moxRecipeCalculator, pass new recipe costs to the catalog items and throw on a cycle of
 * sub-recipes. The public functions hold a RecipeSupportFilesScope for as long as the work runs,
 * since the database module is taken from it.
 */
#include "catalog/engine/velRecipeSupport.h"

#include "catalog/engine/RecipeCosting.h"
#include "catalog/engine/RecipeLineRules.h"
#include "catalog/engine/mxRecipeCalculator.h"
#include "catalog/engine/velRecipeSupportFiles.h"
#include "components/data/mxTable.h"
#include "core/engine/CascadeSupport.h"
#include "core/engine/velMainDatabase.h"
#include "platform/base/Currency.h"
#include "platform/db/Field.h"
#include "platform/base/Feedback.h"
#include "components/data/FieldNames.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <optional>
#include <vector>

using vbase::Currency;
using namespace vcatalog;

namespace {

using vfields::IngredientShortName;
using vfields::OwnerTransactionNumber;
using vfields::RecipeShortName;
using vfields::TransactionNumber;
const QString SubRecipeShortName = QStringLiteral("Sub-Recipe Short Name");
const QString LineType = QStringLiteral("Line Type");
const QString UseQuantity = QStringLiteral("Use Quantity");
const QString UseUOM = QStringLiteral("Use UOM");
const QString CostExtended = QStringLiteral("Cost Extended");
const QString CostPerUOM = QStringLiteral("Cost Per UOM");
const QString CostTotal = QStringLiteral("Cost Total");
using vfields::UnitCost;
const QString RecipeQuantity = QStringLiteral("Recipe Quantity");
const QString RecipeQuantityUOM = QStringLiteral("Recipe Quantity UOM");

// A null amount reads as zero, so callers that must tell a missing amount from a real zero test
// IsNull themselves.
Currency Money(const vdb::Table& table, const QString& fieldName)
{
    const vdb::Field& field = table.FieldByName(fieldName);
    return field.IsNull() ? Currency() : field.AsCurrency();
}

// Lines of type 2 and lines without a type stay out of the totals and are not priced. Since a null
// type gives false, code behind this check can read the type as an integer directly.
bool CostsOnLine(const vdb::Table& line)
{
    const vdb::Field& type = line.FieldByName(LineType);
    return !type.IsNull() && type.AsInteger() != 2;
}

// Guards the division in PostLineCost: its callers test the line's quantity here first, so the
// divisor is not 0.
bool HasQuantityAndUnit(const vdb::Table& row, const QString& quantityField, const QString& unitField)
{
    return Number(row, quantityField) != 0.0 && !Text(row, unitField).isEmpty();
}

// Writes the values and posts when any of them differs from the row's, so that a row already
// right keeps its stamps.
void PostChanged(vdb::Table& row, const std::vector<std::pair<QString, Currency>>& values)
{
    // Null counts as different even from a zero amount, so a field that was never filled gets an
    // explicit 0. One differing value is enough to write the whole list in a single post.
    const bool changed = std::any_of(values.begin(), values.end(), [&](const auto& value) {
        return row.FieldByName(value.first).IsNull() || Money(row, value.first) != value.second;
    });
    if (!changed)
        return;
    vcore::EditAndPost(row, [&] {
        for (const auto& [field, amount] : values)
            row.FieldByName(field).SetAsCurrency(amount);
    });
}

// A line that uses a quantity of an ingredient or a recipe costs it; per unit 0 when the cost is 0.
void PostLineCost(vdb::Table& line, double cost)
{
    // Takes the cost of the whole use quantity and derives the unit cost from it: 10.00 for a
    // quantity of 4 stores 10.00 extended and 2.50 per unit. Run goes the other way, from the unit
    // cost to the extended cost.
    const Currency extended = Currency::FromDouble(cost);
    PostChanged(line, {{CostExtended, extended},
                       {CostPerUOM, extended.IsZero() ? Currency() : extended / Number(line, UseQuantity)}});
}

// The header's allowance amounts, totals per serving and per serving unit from the calculator.
void PostRecipeTotals(vdb::Table& header, moxRecipeCalculator& calculator)
{
    // The calculator must hold the lines and allowances of this header and have left its updating
    // state; both callers switch that off before the totals are read.
    const Currency total = calculator.GetCostTotal();
    const auto [perServing, perServeUOM] = vcatalog::ServingCostsOf(
        total, Number(header, QStringLiteral("Yield Quantity")), Number(header, QStringLiteral("Serving Size Qty")));
    PostChanged(header, {{QStringLiteral("Cost Spice"), calculator.GetCostSpice()},
                         {QStringLiteral("Cost Garnish"), calculator.GetCostGarnish()},
                         {QStringLiteral("Cost Other"), calculator.GetCostOther()},
                         {QStringLiteral("Cost Per Serve UOM"), perServeUOM},
                         {QStringLiteral("Cost Per Serving"), perServing},
                         {CostTotal, total}});
}

// Both callers do this between SetUpdating(true) and SetUpdating(false). An allowance left null is
// passed on as zero.
void SetAllowances(moxRecipeCalculator& calculator, const vdb::Table& header)
{
    calculator.SetAllowanceSpice(Money(header, QStringLiteral("Allowance Spice")));
    calculator.SetAllowanceGarnish(Money(header, QStringLiteral("Allowance Garnish")));
    calculator.SetAllowanceOther(Money(header, QStringLiteral("Allowance Other")));
}

// The rows of the run of the table's current index that holds the name, collected before any is
// rewritten; the range is lifted again.
std::vector<vdb::Bookmark> RowsNamed(vdb::Table& table, const QString& name)
{
    // The caller selects an index that starts with the name field beforehand, because the range
    // applies to that index. Bookmarks keep the walk independent of the posts made later, which
    // could otherwise move the cursor or the rows under it.
    std::vector<vdb::Bookmark> rows;
    // Without this, an empty name would select the rows whose name is blank.
    if (name.isEmpty())
        return rows;
    table.Refresh();
    table.SetRange({name}, {name});
    for (table.First(); !table.Eof(); table.Next())
        rows.push_back(table.GetBookmark());
    table.CancelRange();
    return rows;
}

// A catalog item takes a new unit cost through its monitor's rules: the before-edit capture
// first, so that the after-post cascade carries exactly this change on.
void PostItemCost(moxTable& item, moxTable* monitor, Currency cost)
{
    // An equal cost ends here, before the monitor's hook runs, so an unchanged item causes no
    // cascade. A null cost is written even when the new cost is zero.
    if (!item.FieldByName(UnitCost).IsNull() && item.FieldByName(UnitCost).AsCurrency() == cost)
        return;
    if (monitor && monitor->BeforeEdit)
        monitor->BeforeEdit(item);
    vcore::EditAndPost(item, [&] { item.FieldByName(UnitCost).SetAsCurrency(cost); });
}

// Thrown before stepping to the next recipe, so a cycle ends as an error instead of endless
// recursion.
[[noreturn]] void RefuseCycle(const QString& recipe, const QString& subRecipe)
{
    throw velmoraException(QStringLiteral("The sub-recipes of \"%1\" lead back to \"%2\".").arg(recipe, subRecipe));
}

// Recalculates recipes with views that live as long as it does: one header and one line view per
// depth of sub-recipes, one catalog view.
class Recalculation final {
public:
    // The module and the monitor are kept by reference and pointer and must outlive this object.
    // The monitor may be null; PostItemCost then skips the before-edit capture.
    Recalculation(TMainDatabase& module, moxTable* monitor) : m_module(module), m_monitor(monitor) {}

    // path: the upper-cased names of the recipes being recalculated above this one.
    void Run(const QString& name, QSet<QString> path)
    {
        // The number of recipes above this one is its depth: 0 for the recipe asked for, 1 for its
        // sub-recipes. A nested run therefore moves other cursors and sets its range on another
        // line view than the loop below.
        Views& views = Level(path.size());
        moxTable& headers = views.headers;
        moxTable& lines = views.lines;
        headers.Refresh();
        if (!headers.Locate(RecipeShortName, name, {.caseInsensitive = true}))
            return;
        // The path is passed by value, so the name is seen by the recipes below this one but not
        // by its siblings. A sub-recipe used by two lines is therefore no cycle.
        path.insert(name.toUpper());
        lines.Refresh();
        moxRecipeCalculator calculator;
        calculator.Clear();
        calculator.SetUpdating(true);
        SetAllowances(calculator, headers);
        const int owner = headers.FieldByName(TransactionNumber).AsInteger();
        lines.SetRange({owner}, {owner});
        for (lines.First(); !lines.Eof(); lines.Next()) {
            if (!CostsOnLine(lines))
                continue;
            // Without a cost the line keeps its stored amounts, and its stored extended cost still
            // enters the total below.
            const std::optional<double> cost = UnitCostOf(lines, name, path, headers);
            // The comparison is made on the rounded unit cost; when that is unchanged, the
            // extended cost is left as stored too.
            if (cost && Currency::FromDouble(*cost) != Money(lines, CostPerUOM)) {
                // Multiplied before rounding, so the rounding error of the unit cost is not
                // multiplied by the quantity. A unit cost of 0.25 and a quantity of 8 give 2.00.
                const Currency extended = Currency::FromDouble(*cost * Number(lines, UseQuantity));
                vcore::EditAndPost(lines, [&] {
                    lines.FieldByName(CostPerUOM).SetAsCurrency(Currency::FromDouble(*cost));
                    lines.FieldByName(CostExtended).SetAsCurrency(extended);
                });
            }
            // Read back from the row, so that it covers both a line just rewritten and one left
            // alone.
            const Currency extended = Money(lines, CostExtended);
            if (!extended.IsZero())
                calculator.SetLine(lines.FieldByName(TransactionNumber).AsInteger(), extended.ToDouble());
        }
        calculator.SetUpdating(false);
        // An unchanged total leaves the header and its catalog items untouched. A null total is
        // still posted, even when the computed one is zero.
        if (calculator.GetCostTotal() == Money(headers, CostTotal) && !headers.FieldByName(CostTotal).IsNull())
            return;
        PostRecipeTotals(headers, calculator);
        // Comes after the header is posted, because the items are priced from the recipe's stored
        // costs.
        RefreshItems(headers.FieldByName(RecipeShortName).AsString());
    }

private:
    struct Views {
        explicit Views(TMainDatabase& module)
            : headers(module.db(), module.Recipes.TableName()), lines(module.db(), module.RecipeLines.TableName())
        {
            headers.Open();
            lines.Open();
        }
        moxTable headers;
        moxTable lines;
    };

    // Grows the list on demand. The views sit behind unique_ptr, so the references a running
    // recipe holds stay valid when a deeper one makes the vector reallocate.
    Views& Level(qsizetype depth)
    {
        while (static_cast<qsizetype>(m_levels.size()) <= depth)
            m_levels.push_back(std::make_unique<Views>(m_module));
        return *m_levels[static_cast<std::size_t>(depth)];
    }

    // The cost of one use unit of the line; none when it has no short name or cannot be worked out.
    std::optional<double> UnitCostOf(moxTable& lines, const QString& name, const QSet<QString>& path, moxTable& headers)
    {
        const QString useUOM = Text(lines, UseUOM);
        // Type 1 is a sub-recipe line; whatever else passed CostsOnLine is priced as an
        // ingredient.
        if (lines.FieldByName(LineType).AsInteger() == 1) {
            const QString subRecipe = Text(lines, SubRecipeShortName);
            if (subRecipe.isEmpty())
                return std::nullopt;
            // The path already holds the current recipe, so a recipe using itself is caught as
            // well. With A using B and B using A, the path is A and B when the line for A is met,
            // and the run stops there.
            if (path.contains(subRecipe.toUpper()))
                RefuseCycle(name, subRecipe);
            // The sub-recipe must be finished first, since KnownRecipeCost below prices this line
            // from it.
            Run(subRecipe, path);
            // The nested run may have posted to the same tables through its own views. Run carries
            // on with both views afterwards and relies on them still standing on the same rows.
            headers.Refresh();
            lines.Refresh();
            // A line without a unit costs 0 rather than nothing, so a cost stored on it earlier is
            // cleared.
            return useUOM.isEmpty() ? std::optional<double>(0.0) : KnownRecipeCost(subRecipe, useUOM, 1);
        }
        const QString ingredient = Text(lines, IngredientShortName);
        if (ingredient.isEmpty())
            return std::nullopt;
        return useUOM.isEmpty() ? std::optional<double>(0.0) : KnownIngredientCost(ingredient, useUOM, 1);
    }

    void RefreshItems(const QString& name)
    {
        // Opened at the first changed total and then reused, so a run that changes nothing does
        // not open the catalog.
        if (!m_items) {
            m_items = std::make_unique<moxTable>(m_module.db(), m_module.Catalog.TableName());
            m_items->SetMonitor(m_monitor);
            m_items->SetIndexName(QStringLiteral("by Recipe Short Name"));
            m_items->Open();
        }
        moxTable& items = *m_items;
        for (const vdb::Bookmark& row : RowsNamed(items, name)) {
            items.GotoBookmark(row);
            const double quantity = Number(items, RecipeQuantity);
            // A quantity of 0 prices the item as one serving; otherwise the cost covers the item's
            // whole recipe quantity. An item whose cost cannot be worked out keeps the one it has.
            const std::optional<double> cost = quantity == 0.0
                                                   ? KnownRecipeCost(name, QStringLiteral("Serving"), 1)
                                                   : KnownRecipeCost(name, Text(items, RecipeQuantityUOM), quantity);
            if (cost)
                PostItemCost(items, m_monitor, Currency::FromDouble(*cost));
        }
    }

    TMainDatabase& m_module;
    moxTable* m_monitor;
    std::vector<std::unique_ptr<Views>> m_levels;
    std::unique_ptr<moxTable> m_items;
};

// The upper-cased names of the recipes each recipe of a propagation step was reached from.
using Descendants = QHash<QString, QSet<QString>>;

// One call handles one level of the hierarchy: total the named recipes, re-cost the lines using
// them, recurse into the owners, then refresh the items. It ends when no owner is found, and below
// is what stops it on a cycle.
void Propagate(TMainDatabase& module, QStringList names, const Descendants& below)
{
    NameSet parents;
    Descendants parentsBelow;
    // Names whose items are refreshed by this call; a recipe that turns up as a parent is taken
    // out and left to the next level.
    NameSet pending(names);
    {
        moxTable headers(module.db(), module.Recipes.TableName());
        headers.Open();
        moxTable lines(module.db(), module.RecipeLines.TableName());
        lines.Open();
        moxRecipeCalculator calculator;
        // All names are totalled before any line using them is priced, since those prices come
        // from the new totals.
        for (const QString& name : std::as_const(names)) {
            headers.Refresh();
            if (!headers.Locate(RecipeShortName, name, {.caseInsensitive = true}))
                continue;
            calculator.Clear();
            calculator.SetUpdating(true);
            const int owner = headers.FieldByName(TransactionNumber).AsInteger();
            lines.Refresh();
            lines.SetRange({owner}, {owner});
            for (lines.First(); !lines.Eof(); lines.Next()) {
                // Line costs are taken as stored; whoever starts a propagation must have set them
                // already.
                const Currency cost = Money(lines, CostExtended);
                if (CostsOnLine(lines) && !cost.IsZero())
                    calculator.SetLine(lines.FieldByName(TransactionNumber).AsInteger(), cost.ToDouble());
            }
            lines.CancelRange();
            SetAllowances(calculator, headers);
            calculator.SetUpdating(false);
            PostRecipeTotals(headers, calculator);
        }
    }

    // Upwards: the lines using these recipes, and the recipes owning those lines.
    {
        moxTable lines(module.db(), module.RecipeLines.TableName());
        lines.SetIndexName(QStringLiteral("by Sub-Recipe Short Name"));
        lines.Open();
        moxTable owners(module.db(), module.Recipes.TableName());
        owners.SetIndexName(QStringLiteral("by Transaction Number"));
        owners.Open();
        // Indexed because names can shrink inside the loop. Removals hit positions after i, so the
        // current index stays valid.
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString name = names[i];
            const QString key = name.toUpper();
            for (const vdb::Bookmark& row : RowsNamed(lines, name)) {
                lines.GotoBookmark(row);
                // A line without quantity or unit keeps its costs, but its owner is still totalled
                // at the next level.
                if (HasQuantityAndUnit(lines, UseQuantity, UseUOM)) {
                    const std::optional<double> cost =
                        KnownRecipeCost(name, Text(lines, UseUOM), Number(lines, UseQuantity));
                    if (cost)
                        PostLineCost(lines, *cost);
                }
                owners.Refresh();
                if (!owners.FindKey({lines.FieldByName(OwnerTransactionNumber).AsVariant()}))
                    continue;
                const QString parent = Text(owners, RecipeShortName);
                const QString parentKey = parent.toUpper();
                // For Sauce used in Pasta used in Menu, Pasta is reached from Sauce, and Menu from
                // Pasta and Sauce. If a line of Sauce used Menu, Sauce would be found in that set
                // and refused.
                QSet<QString> reachedFrom = below.value(key);
                if (parentKey == key || reachedFrom.contains(parentKey))
                    RefuseCycle(parent, name);
                reachedFrom.insert(key);
                // Added to rather than assigned, because a parent can be reached through several
                // recipes. Its own set is carried along when it also belongs to this level.
                parentsBelow[parentKey] += reachedFrom + below.value(parentKey);
                parents.Add(parent);
                // With Dough and Pizza both named and Pizza using Dough, Pizza's total is out of
                // date once its Dough line is re-costed. It is dropped here so that the lines
                // using it are priced at the next level, after its new total. Walking backwards
                // keeps the remaining positions right.
                for (qsizetype later = names.size() - 1; later > i; --later) {
                    if (names[later].compare(parent, Qt::CaseInsensitive) == 0)
                        names.removeAt(later);
                }
                pending.Remove(parent);
            }
        }
    }
    // The tables of both blocks above are already destroyed here, so deeper levels do not add to a
    // growing number of open views.
    if (!parents.IsEmpty())
        Propagate(module, parents.Names(), parentsBelow);

    // A recipe handed on as a parent has its items refreshed where it was last re-totalled.
    moxTable items(module.db(), module.Catalog.TableName());
    // The central catalog table serves as monitor here, whereas a recalculation uses the one its
    // caller passes in.
    items.SetMonitor(&module.Catalog);
    items.SetIndexName(QStringLiteral("by Recipe Short Name"));
    items.Open();
    for (const QString& name : pending.Names()) {
        for (const vdb::Bookmark& row : RowsNamed(items, name)) {
            items.GotoBookmark(row);
            // Both a quantity and a unit are needed here; there is no fallback to one serving as
            // in RefreshItems.
            if (!HasQuantityAndUnit(items, RecipeQuantity, RecipeQuantityUOM))
                continue;
            if (const std::optional<double> cost =
                    KnownRecipeCost(name, Text(items, RecipeQuantityUOM), Number(items, RecipeQuantity)))
                PostItemCost(items, &module.Catalog, Currency::FromDouble(*cost));
        }
    }
}

} // namespace

// The empty path makes this recipe the top level. A name that is not found ends quietly without
// changes.
void RecalcRecipeCosts(const QString& recipeShortName, moxTable* catalogMonitor)
{
    const RecipeSupportFilesScope files;
    Recalculation(files.Files().Module(), catalogMonitor).Run(recipeShortName, {});
}

void RecalcAllRecipes(moxTable* catalogMonitor)
{
    const RecipeSupportFilesScope files;
    TMainDatabase& module = files.Files().Module();
    moxTable headers(module.db(), module.Recipes.TableName());
    headers.Open();
    // Shared by all recipes so that its views are opened once per depth and not once per recipe.
    Recalculation recalculation(module, catalogMonitor);
    for (headers.First(); !headers.Eof(); headers.Next()) {
        // Caught inside the loop, so a cycle or a failed post costs just the recipe it occurred
        // in.
        try {
            recalculation.Run(Text(headers, RecipeShortName), {});
        } catch (const std::exception& error) {
            vbase::ShowError(error, QStringLiteral("Non-fatal error [RCAR] ("), QStringLiteral(")."));
        }
        // Run posts through other views of the same table, so this one is refreshed before moving
        // on, after a failure too.
        headers.Refresh();
    }
}

void PropagateRecipeCosts(QStringList recipeShortNames)
{
    const vbase::BusyScope hourGlass;
    const RecipeSupportFilesScope files;
    Propagate(files.Files().Module(), std::move(recipeShortNames), {});
}

void PropagateRecipeCost(const QString& recipeShortName)
{
    PropagateRecipeCosts({recipeShortName});
}

void PropagateIngredientCost(const QString& ingredientShortName)
{
    try {
        const vbase::BusyScope hourGlass;
        const RecipeSupportFilesScope files;
        TMainDatabase& module = files.Files().Module();
        // Collected first and propagated after the block, when all the ingredient's lines are
        // re-costed and the two views are closed. Propagate totals from stored line costs, so
        // starting it earlier would miss lines still to come.
        NameSet owners;
        {
            moxTable headers(module.db(), module.Recipes.TableName());
            headers.SetIndexName(QStringLiteral("by Transaction Number"));
            headers.Open();
            moxTable lines(module.db(), module.RecipeLines.TableName());
            lines.SetIndexName(QStringLiteral("by Ingredient Short Name"));
            lines.Open();
            for (const vdb::Bookmark& row : RowsNamed(lines, ingredientShortName)) {
                lines.GotoBookmark(row);
                if (HasQuantityAndUnit(lines, UseQuantity, UseUOM)) {
                    if (const std::optional<double> cost =
                            KnownIngredientCost(ingredientShortName, Text(lines, UseUOM), Number(lines, UseQuantity)))
                        PostLineCost(lines, *cost);
                }
                // The owner is added even when its line was not re-costed; a line whose owner is
                // not found is passed over.
                if (headers.FindKey({lines.FieldByName(OwnerTransactionNumber).AsVariant()}))
                    owners.Add(Text(headers, RecipeShortName));
            }
        }
        if (!owners.IsEmpty())
            Propagate(module, owners.Names(), {});
    } catch (const std::exception& error) {
        vbase::ShowError(error, QStringLiteral("Non-Fatal Error [PICC] (\""), QStringLiteral("\")."));
    }
}

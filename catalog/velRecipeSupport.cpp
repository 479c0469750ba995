/*
 * Works out what quantities of ingredients and recipes cost, and carries a changed cost upwards
 * through the recipes that depend on it. CostingViews does the reading: it converts the costed and
 * the used quantity to base units and scales the known cost by their ratio, with 0 standing for
 * "cannot be costed". Propagate does the writing: it re-totals the given recipes, recosts the
 * lines that use them as sub-recipes, repeats this for the recipes owning those lines, and last
 * updates the catalog items. The public functions wrap these two on the main data module.
 */
#include "catalog/velRecipeSupport.h"

#include "components/data/mxTable.h"
#include "core/CascadeSupport.h"
#include "core/velMainDatabase.h"
#include "platform/base/Currency.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/ui/HourGlass.h"
#include "platform/ui/MessageBoxes.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

using vbase::Currency;

namespace {

// These have to match the field names in the table definitions, since fields are looked up by
// string at run time.
const QString UnitName = QStringLiteral("Unit Name");
const QString RecipeShortName = QStringLiteral("Recipe Short Name");
const QString IngredientShortName = QStringLiteral("Ingredient Short Name");
const QString SubRecipeShortName = QStringLiteral("Sub-Recipe Short Name");
const QString TransactionNumber = QStringLiteral("Transaction Number");
const QString UseQuantity = QStringLiteral("Use Quantity");
const QString UseUOM = QStringLiteral("Use UOM");
const QString CostExtended = QStringLiteral("Cost Extended");
const QString CostPerUOM = QStringLiteral("Cost Per UOM");

// An empty field reads as 0.
double Number(const vdb::Table& table, const QString& fieldName)
{
    const vdb::Field& field = table.FieldByName(fieldName);
    return field.IsNull() ? 0.0 : field.AsFloat();
}

QString Text(const vdb::Table& table, const QString& fieldName)
{
    return table.FieldByName(fieldName).AsString();
}

// Indexed by the number stored in a unit's "Measure Type". The words are also the middle part of
// the "Equivalent ..." field names.
QString MeasureTypeName(int type)
{
    static const char* const names[] = {"Counts", "Volume", "Weight", "Length"};
    if (type < 0 || type > 3)
        throw std::out_of_range("Measure type outside 0 to 3.");
    return QString::fromLatin1(names[type]);
}

// Names ordered and compared without regard to letter case, each once.
class NameSet final {
public:
    NameSet() = default;
    explicit NameSet(const QStringList& names)
    {
        for (const QString& name : names)
            Add(name);
    }

    void Add(const QString& name)
    {
        const auto at = Find(name);
        // Find gives the first name not less than the new one, so a duplicate can only be at that
        // spot. The spelling added first stays: "Stock" followed by "STOCK" leaves "Stock".
        if (at == m_names.end() || at->compare(name, Qt::CaseInsensitive) != 0)
            m_names.insert(at, name);
    }
    void Remove(const QString& name)
    {
        const auto at = Find(name);
        if (at != m_names.end() && at->compare(name, Qt::CaseInsensitive) == 0)
            m_names.erase(at);
    }
    bool IsEmpty() const { return m_names.empty(); }
    QStringList Names() const { return QStringList(m_names.begin(), m_names.end()); }

private:
    // Relies on m_names being sorted by this same comparison, which Add keeps up by inserting at
    // the place found.
    std::vector<QString>::iterator Find(const QString& name)
    {
        return std::lower_bound(m_names.begin(), m_names.end(), name, [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
    }

    std::vector<QString> m_names;
};

// The unit, ingredient and recipe files the costing reads, refreshed before every search so that
// costs posted a moment ago count.
class CostingViews final {
public:
    explicit CostingViews(TMainDatabase& module)
        : m_units(module.db(), module.UnitsOfMeasure.TableName()),
          m_ingredients(module.db(), module.Ingredients.TableName()), m_recipes(module.db(), module.Recipes.TableName())
    {
        m_units.Open();
        m_ingredients.Open();
        m_recipes.Open();
    }

    double UnitToBase(const QString& name, int& type, double quantity)
    {
        // Every failure leaves the type at 0, which is also the number for Counts. Callers
        // therefore have to judge failure by the returned 0, not by the type.
        type = 0;
        try {
            if (name.isEmpty())
                return 0.0;
            m_units.Refresh();
            if (!m_units.Locate(UnitName, name))
                return 0.0;
            const vdb::Field& base = m_units.FieldByName(QStringLiteral("Base Units"));
            const vdb::Field& measure = m_units.FieldByName(QStringLiteral("Measure Type"));
            if (base.IsNull() || measure.IsNull())
                return 0.0;
            const double result = quantity * base.AsFloat();
            type = measure.AsInteger();
            return result;
        } catch (const std::exception&) {
            return 0.0;
        }
    }

    // Gives the factor from base units of measure a to base units of measure b, as the item itself
    // equates them. If its volume equivalent comes to 2 base units and its weight equivalent to 6,
    // going from volume to weight gives 6 / 2 = 3. An equivalent that is empty or has an unknown
    // unit gives 0, which makes the caller's cost 0 as well.
    double EquivalenceFactor(const vdb::Table& item, int a, int b)
    {
        if (a == b)
            return 1.0;
        double baseA = 0.0;
        double baseB = 0.0;
        try {
            int ignored = 0;
            const auto base = [&](int type) {
                const QString prefix = QStringLiteral("Equivalent ") + MeasureTypeName(type);
                return UnitToBase(Text(item, prefix + QStringLiteral(" UOM")), ignored,
                                  Number(item, prefix + QStringLiteral(" Qty")));
            };
            baseA = base(a);
            baseB = base(b);
        } catch (const std::exception&) {
            return 0.0;
        }
        return baseA != 0.0 && baseB != 0.0 ? baseB / baseA : 0.0;
    }

    double IngredientCost(const QString& name, const QString& useUOM, double useQuantity)
    {
        try {
            if (name.isEmpty())
                return 0.0;
            m_ingredients.Refresh();
            if (!m_ingredients.Locate(IngredientShortName, name))
                return 0.0;
            double costQuantity = Number(m_ingredients, QStringLiteral("Costing Qty"));
            QString costUOM = Text(m_ingredients, QStringLiteral("Costing UOM"));
            // Has to come before the conversion, because the case size belongs to this ingredient
            // and not to the unit table.
            ApplyCaseSize(costQuantity, costUOM, Text(m_ingredients, QStringLiteral("Case Size UOM")),
                          Number(m_ingredients, QStringLiteral("Case Size Qty")));
            int costType = 0;
            int useType = 0;
            double costBase = UnitToBase(costUOM, costType, costQuantity);
            const double useBase = UnitToBase(useUOM, useType, useQuantity);
            // If a unit was unknown, its type is 0 and this branch may run needlessly; the check
            // for a zero base below still returns 0.
            if (costType != useType)
                costBase *= EquivalenceFactor(m_ingredients, costType, useType);
            const double cost = Number(m_ingredients, QStringLiteral("Cost"));
            if (cost == 0.0 || costBase == 0.0 || useBase == 0.0)
                return 0.0;
            // For example, 12.00 buys 1 CASE of 6 units with 16 base units each, so costBase is
            // 96. Using 8 base units costs 12 * 8 / 96 = 1.00.
            return cost * useBase / costBase;
        } catch (const std::exception&) {
            return 0.0;
        }
    }

    double RecipeCost(const QString& name, QString useUOM, double useQuantity)
    {
        try {
            if (name.isEmpty())
                return 0.0;
            m_recipes.Refresh();
            if (!m_recipes.Locate(RecipeShortName, name))
                return 0.0;
            const double servingSize = Number(m_recipes, QStringLiteral("Serving Size Qty"));
            const QString servingUOM = Text(m_recipes, QStringLiteral("Serving Size UOM"));
            const double yieldQuantity = servingSize * Number(m_recipes, QStringLiteral("Yield Quantity"));
            int yieldType = 0;
            double yieldBase = yieldQuantity != 0.0 ? UnitToBase(servingUOM, yieldType, yieldQuantity) : 0.0;
            // "Serving" is not looked up as a unit: it stands for this recipe's own serving size,
            // so both the quantity and the unit are replaced before the conversion.
            if (useUOM.compare(QStringLiteral("Serving"), Qt::CaseInsensitive) == 0) {
                useQuantity *= servingSize;
                useUOM = servingUOM;
            }
            int useType = 0;
            const double useBase = UnitToBase(useUOM, useType, useQuantity);
            if (yieldType != useType)
                yieldBase *= EquivalenceFactor(m_recipes, yieldType, useType);
            const double total = Number(m_recipes, QStringLiteral("Cost Total"));
            if (total == 0.0 || useBase == 0.0 || yieldBase == 0.0)
                return 0.0;
            // With 10 servings of 4 base units the yield is 40. If the total is 20.00, using 2
            // servings means 8 base units and costs 20 * 8 / 40 = 4.00.
            return total * useBase / yieldBase;
        } catch (const std::exception&) {
            return 0.0;
        }
    }

private:
    vdb::Table m_units;
    vdb::Table m_ingredients;
    vdb::Table m_recipes;
};

// Callers skip a record that fails this test, so it keeps its old cost instead of being set to 0.
bool HasQuantityAndUnit(const vdb::Table& line, const QString& quantityField, const QString& unitField)
{
    return Number(line, quantityField) != 0.0 && !Text(line, unitField).isEmpty();
}

// The line (in edit) costs its quantity at the given cost; per unit 0 when the cost is 0.
void SetLineCost(vdb::Table& line, double cost)
{
    const Currency extended = Currency::FromDouble(cost);
    line.FieldByName(CostExtended).SetAsCurrency(extended);
    // The division needs a quantity other than 0, which callers ensure through HasQuantityAndUnit.
    line.FieldByName(CostPerUOM).SetAsCurrency(extended.IsZero() ? Currency() : extended / Number(line, UseQuantity));
}

Currency Allowance(Currency lines, const vdb::Table& recipe, const char* percentField)
{
    const vdb::Field& percent = recipe.FieldByName(QString::fromLatin1(percentField));
    if (percent.IsNull() || percent.AsCurrency().IsZero())
        return {};
    return Currency::FromDouble(lines.ToDouble() * percent.AsCurrency().ToDouble() / 100.0);
}

// The recipe the header view stands on, totalled from its costed lines and its allowances, each
// allowance a percentage of the lines alone.
void Retotal(moxTable& headers, moxTable& lines)
{
    const int owner = headers.FieldByName(TransactionNumber).AsInteger();
    Currency total;
    // The range is on the owner number, so the lines table must still be on its primary key order
    // here.
    lines.SetRange({owner}, {owner});
    for (lines.First(); !lines.Eof(); lines.Next()) {
        const vdb::Field& type = lines.FieldByName(QStringLiteral("Line Type"));
        const vdb::Field& cost = lines.FieldByName(CostExtended);
        if (type.IsNull() || type.AsInteger() == 2 || cost.IsNull() || cost.AsCurrency().IsZero())
            continue;
        total += cost.AsCurrency();
    }
    lines.CancelRange();
    const Currency spice = Allowance(total, headers, "Allowance Spice");
    const Currency garnish = Allowance(total, headers, "Allowance Garnish");
    const Currency other = Allowance(total, headers, "Allowance Other");
    // Added only after all three are worked out, so no allowance is taken on another one. Lines of
    // 50.00 with 4, 0 and 10 percent give 2.00, 0.00 and 5.00, and a total of 57.00.
    total += spice + garnish + other;

    vcore::EditAndPost(headers, [&] {
        headers.FieldByName(QStringLiteral("Cost Spice")).SetAsCurrency(spice);
        headers.FieldByName(QStringLiteral("Cost Garnish")).SetAsCurrency(garnish);
        headers.FieldByName(QStringLiteral("Cost Other")).SetAsCurrency(other);
        const double yield = Number(headers, QStringLiteral("Yield Quantity"));
        const double serving = Number(headers, QStringLiteral("Serving Size Qty"));
        Currency perServeUOM;
        Currency perServing;
        // A total of 57.00 with a yield of 10 and a serving size of 2 gives 5.70 per serving and
        // 2.85 per serving unit. Without a yield or a total, both stay 0.
        if (yield != 0.0 && !total.IsZero()) {
            perServeUOM = serving == 0.0 ? Currency() : total / (yield * serving);
            perServing = total / yield;
        }
        headers.FieldByName(QStringLiteral("Cost Per Serve UOM")).SetAsCurrency(perServeUOM);
        headers.FieldByName(QStringLiteral("Cost Per Serving")).SetAsCurrency(perServing);
        headers.FieldByName(QStringLiteral("Cost Total")).SetAsCurrency(total);
    });
}

// Handles one level of the recipe tree and calls itself for the parents it finds; a level without
// parents ends the climb. The names are taken by value because the list shrinks during the walk.
void Propagate(TMainDatabase& module, CostingViews& costing, QStringList names)
{
    const vui::HourGlass hourGlass;
    NameSet parents;
    NameSet pending(names);
    moxTable headers(module.db(), module.Recipes.TableName());
    moxTable lines(module.db(), module.RecipeLines.TableName());
    headers.Open();
    lines.Open();
    // All the given recipes are re-totalled before any line is recosted, since RecipeCost reads
    // the stored "Cost Total".
    for (const QString& name : std::as_const(names)) {
        if (headers.Locate(RecipeShortName, name, {.caseInsensitive = true}))
            Retotal(headers, lines);
    }

    // Upwards: the lines using these recipes, and the recipes owning those lines.
    lines.SetIndexName(QStringLiteral("by Sub-Recipe Short Name"));
    moxTable owners(module.db(), module.Recipes.TableName());
    owners.SetIndexName(QStringLiteral("by Transaction Number"));
    owners.Open();
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString name = names[i];
        lines.Refresh();
        for (const vdb::Bookmark& row : vcore::RowsHolding(lines, SubRecipeShortName, name, true)) {
            lines.GotoBookmark(row);
            if (HasQuantityAndUnit(lines, UseQuantity, UseUOM)) {
                vcore::EditAndPost(lines, [&] {
                    SetLineCost(lines, costing.RecipeCost(name, Text(lines, UseUOM), Number(lines, UseQuantity)));
                });
            }
            owners.Refresh();
            // A line whose owner is not found has still been recosted, but it passes nothing on
            // upwards.
            if (!owners.Locate(TransactionNumber, lines.FieldByName(QStringLiteral("Owner Transaction Number")).AsInteger()))
                continue;
            const QString parent = Text(owners, RecipeShortName);
            parents.Add(parent);
            // The parent is re-totalled one level up, so handling it here would use a total about
            // to change. With A and B given and B using A, B leaves this list and is done in the
            // next call. Walking from the end keeps the remaining positions valid during removal.
            for (qsizetype later = names.size() - 1; later > i; --later) {
                if (names[later].compare(parent, Qt::CaseInsensitive) == 0)
                    names.removeAt(later);
            }
            pending.Remove(parent);
        }
    }
    if (!parents.IsEmpty())
        Propagate(module, costing, parents.Names());

    // A recipe handed on as a parent has its items refreshed where it was last re-totalled.
    moxTable items(module.db(), module.Catalog.TableName());
    items.SetMonitor(&module.Catalog);
    items.SetIndexName(QStringLiteral("by Recipe Short Name"));
    items.Open();
    for (const QString& name : pending.Names()) {
        // Runs after the parents' call has returned, and only for recipes that were not passed on,
        // so each item is costed from the total its recipe has by then.
        for (const vdb::Bookmark& row : vcore::RowsHolding(items, RecipeShortName, name, true)) {
            items.GotoBookmark(row);
            if (!HasQuantityAndUnit(items, QStringLiteral("Recipe Quantity"), QStringLiteral("Recipe Quantity UOM")))
                continue;
            vcore::EditAndPost(items, [&] {
                const double cost = costing.RecipeCost(name, Text(items, QStringLiteral("Recipe Quantity UOM")),
                                                       Number(items, QStringLiteral("Recipe Quantity")));
                items.FieldByName(QStringLiteral("Unit Cost")).SetAsCurrency(Currency::FromDouble(cost));
            });
        }
    }
}

} // namespace

double UnitToBase(const QString& unitName, int& measureType, double quantity)
{
    // Opens the three files for this one call. Code that costs many lines should keep one
    // CostingViews, as the propagation does.
    CostingViews costing(RequireMainDatabase());
    return costing.UnitToBase(unitName, measureType, quantity);
}

double EquivalenceFactor(const vdb::Table& item, int typeA, int typeB)
{
    CostingViews costing(RequireMainDatabase());
    return costing.EquivalenceFactor(item, typeA, typeB);
}

// Changes both arguments in place, and only when the unit is CASE in any letter case: 2 CASE of 24
// EACH becomes 48 EACH.
void ApplyCaseSize(double& quantity, QString& unitName, const QString& caseUnit, double caseQuantity)
{
    if (unitName.compare(QStringLiteral("CASE"), Qt::CaseInsensitive) != 0)
        return;
    quantity *= caseQuantity;
    unitName = caseUnit;
}

// Returns the cost of the whole useQuantity, so a caller that wants the price of one unit passes
// 1. The result is 0 when the ingredient, a unit or the equivalence is not found.
double IngredientCostPerUOM(const QString& ingredientShortName, const QString& useUOM, double useQuantity)
{
    CostingViews costing(RequireMainDatabase());
    return costing.IngredientCost(ingredientShortName, useUOM, useQuantity);
}

double RecipeCostPerUOM(const QString& recipeShortName, const QString& useUOM, double useQuantity)
{
    CostingViews costing(RequireMainDatabase());
    return costing.RecipeCost(recipeShortName, useUOM, useQuantity);
}

void PropagateRecipeCosts(const QStringList& recipeShortNames)
{
    TMainDatabase& module = RequireMainDatabase();
    CostingViews costing(module);
    Propagate(module, costing, recipeShortNames);
}

void PropagateRecipeCost(const QString& recipeShortName)
{
    PropagateRecipeCosts({recipeShortName});
}

// Starts one level below PropagateRecipeCosts: it recosts the lines that use the ingredient, then
// hands each owning recipe on once, however many of its lines were touched. Exceptions end in a
// message here, while the recipe versions let them through to the caller.
void PropagateIngredientCost(const QString& ingredientShortName)
{
    try {
        const vui::HourGlass hourGlass;
        TMainDatabase& module = RequireMainDatabase();
        CostingViews costing(module);
        NameSet owners;
        moxTable headers(module.db(), module.Recipes.TableName());
        headers.SetIndexName(QStringLiteral("by Transaction Number"));
        headers.Open();
        moxTable lines(module.db(), module.RecipeLines.TableName());
        lines.SetIndexName(QStringLiteral("by Ingredient Short Name"));
        lines.Open();
        for (const vdb::Bookmark& row : vcore::RowsHolding(lines, IngredientShortName, ingredientShortName, true)) {
            lines.GotoBookmark(row);
            if (HasQuantityAndUnit(lines, UseQuantity, UseUOM)) {
                vcore::EditAndPost(lines, [&] {
                    SetLineCost(lines, costing.IngredientCost(ingredientShortName, Text(lines, UseUOM),
                                                              Number(lines, UseQuantity)));
                });
            }
            if (headers.Locate(TransactionNumber, lines.FieldByName(QStringLiteral("Owner Transaction Number")).AsInteger()))
                owners.Add(Text(headers, RecipeShortName));
        }
        if (!owners.IsEmpty())
            Propagate(module, costing, owners.Names());
    } catch (const std::exception& error) {
        vui::ShowError(error, QStringLiteral("Non-Fatal Error [PICC] (\""), QStringLiteral("\")."));
    }
}

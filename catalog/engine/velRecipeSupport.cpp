/*
 * Converts quantities between units, prices an amount of an ingredient or recipe, and checks that
 * sub-recipes don't form a loop. Conversions go through base units: a unit's row gives its measure
 * type and size, and an item's own equivalents bridge two different types. The public functions
 * open a RecipeSupportFilesScope and pass its tables to the helpers, which move those shared
 * cursors. The costing and conversion functions turn exceptions into 0, while the loop check lets
 * them through. The small field readers and NameSet serve as general helpers.
 */
#include "catalog/engine/velRecipeSupport.h"

#include "catalog/engine/RecipeCosting.h"
#include "catalog/engine/velRecipeSupportFiles.h"
#include "core/engine/CascadeSupport.h"
#include "platform/base/ScopeGuard.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "components/data/FieldNames.h"

#include <algorithm>
#include <exception>

namespace vcatalog {

double Number(const vdb::Table& table, const QString& fieldName)
{
    const vdb::Field& field = table.FieldByName(fieldName);
    // Null counts as 0, so sums and products need no test of their own.
    return field.IsNull() ? 0.0 : field.AsFloat();
}

QString Text(const vdb::Table& table, const QString& fieldName)
{
    return table.FieldByName(fieldName).AsString();
}

vbase::Currency Amount(const vdb::Table& table, const QString& fieldName)
{
    const vdb::Field& field = table.FieldByName(fieldName);
    return field.IsNull() ? vbase::Currency() : field.AsCurrency();
}

NameSet::NameSet(const QStringList& names)
{
    for (const QString& name : names)
        Add(name);
}

std::vector<QString>::const_iterator NameSet::Find(const QString& name) const
{
    // The names are kept sorted without regard to case, and this gives the first one not less than
    // name. That is also the place to insert it, so callers must still test for equality.
    return std::lower_bound(m_names.begin(), m_names.end(), name,
                            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

void NameSet::Add(const QString& name)
{
    // The first spelling added is kept; "flour" after "Flour" changes nothing.
    if (!Contains(name))
        m_names.insert(Find(name), name);
}

void NameSet::Remove(const QString& name)
{
    if (Contains(name))
        m_names.erase(Find(name));
}

bool NameSet::Contains(const QString& name) const
{
    const auto at = Find(name);
    return at != m_names.end() && at->compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace vcatalog

using namespace vcatalog;

namespace {

const QString UnitName = QStringLiteral("Unit Name");
const QString BaseUnits = QStringLiteral("Base Units");
const QString MeasureType = QStringLiteral("Measure Type");
const QString CaseSizeQty = QStringLiteral("Case Size Qty");
const QString CaseSizeUOM = QStringLiteral("Case Size UOM");
using vfields::RecipeShortName;

// Moves the table to the row whose field holds the name in any letter case, seeing what was
// posted a moment ago.
bool Find(vdb::Table& table, const QString& fieldName, const QString& name)
{
    // A blank name is never looked up, so it can't match a row whose field is blank.
    if (name.isEmpty())
        return false;
    table.Refresh();
    return table.Locate(fieldName, name, {.caseInsensitive = true});
}

// The unit's measure type and the base units of one of it; false for a unit not listed or
// without either value.
bool UnitSize(vdb::Table& units, const QString& name, int& type, double& size)
{
    if (!Find(units, UnitName, name))
        return false;
    const vdb::Field& base = units.FieldByName(BaseUnits);
    const vdb::Field& measure = units.FieldByName(MeasureType);
    // On failure type and size are left as they were, so callers set them beforehand.
    if (base.IsNull() || measure.IsNull())
        return false;
    type = measure.AsInteger();
    size = base.AsFloat();
    return true;
}

double UnitToBaseIn(vdb::Table& units, const QString& name, int& type, double quantity)
{
    // A unit that isn't found leaves type 0, the same code as counts; the returned 0 is what marks
    // the failure.
    type = 0;
    try {
        int measure = 0;
        double size = 0.0;
        if (!UnitSize(units, name, measure, size))
            return 0.0;
        type = measure;
        return quantity * size;
    } catch (const std::exception&) {
        return 0.0;
    }
}

// The item's equivalent of one measure type in base units; 0 for a type whose fields the item
// does not have.
double EquivalentBase(vdb::Table& units, const vdb::Table& item, int type)
{
    QString word;
    MeasureTypeName(type, word);
    // MeasureTypeName leaves the word alone for a code it doesn't know, so an empty word means
    // there are no such fields.
    if (word.isEmpty())
        return 0.0;
    const QString prefix = QStringLiteral("Equivalent ") + word;
    // Ingredients and recipes both come through here, so the fields are probed before they are
    // read.
    if (!item.FindField(prefix + QStringLiteral(" Qty")) || !item.FindField(prefix + QStringLiteral(" UOM")))
        return 0.0;
    int ignored = 0;
    return UnitToBaseIn(units, Text(item, prefix + QStringLiteral(" UOM")), ignored,
                        Number(item, prefix + QStringLiteral(" Qty")));
}

double EquivalenceFactorIn(vdb::Table& units, const vdb::Table& item, int a, int b)
{
    if (a == b)
        return 1.0;
    try {
        const double baseA = EquivalentBase(units, item, a);
        const double baseB = EquivalentBase(units, item, b);
        // If an item equates 2 base units of type a with 10 of type b, the factor is 5, and 3 base
        // units of a become 15 of b. A missing equivalent on either side gives 0, meaning no
        // conversion.
        return baseA != 0.0 && baseB != 0.0 ? baseB / baseA : 0.0;
    } catch (const std::exception&) {
        return 0.0;
    }
}

// The measure type and base size of one of the unit for the item; "CASE" on an item with a case
// size counts that many of its case unit. Type 0 and size 0 for a unit not listed.
void ConversionSize(vdb::Table& units, const vdb::Table& item, const QString& unit, int& type, double& size)
{
    type = 0;
    size = 0.0;
    if (unit.compare(QStringLiteral("CASE"), Qt::CaseInsensitive) == 0 && item.FindField(CaseSizeQty)) {
        const QString caseUnit = Text(item, CaseSizeUOM);
        // A case of 24 units of 12 base units each has size 288. Without a usable case unit the
        // size stays 0; the units table isn't searched for "CASE" here.
        if (!caseUnit.isEmpty() && UnitSize(units, caseUnit, type, size))
            size *= Number(item, CaseSizeQty);
        return;
    }
    UnitSize(units, unit, type, size);
}

// The share of the cost that the used amount is of the whole, both in base units; none when
// either came to 0 (a unit of 0 base units or not listed, a serving size or yield of 0).
std::optional<double> Share(double cost, double used, double whole)
{
    // An empty result says that the share can't be worked out, which differs from a known cost of
    // 0.
    if (whole == 0.0 || used == 0.0)
        return std::nullopt;
    // For a cost of 12, with 4 base units used out of 16, the share is 3.
    return cost == 0.0 ? 0.0 : cost * used / whole;
}

// Walks down from the recipe with the path of names above it; the recipe and line cursors return
// to their rows and their users resume on the way back.
bool CycleFree(TRecipeSupportFiles& files, const QString& name, QString path)
{
    // Each name ends with a bar, and the test adds one in front, so only whole names match. With
    // path "|SOUP|", "Stock" extends it to "|SOUP|STOCK|"; a line in Stock that names "Soup" then
    // finds "|SOUP|" and the walk fails.
    const QString segment = name.toUpper() + QLatin1Char('|');
    if (path.contains(QLatin1Char('|') + segment))
        return false;
    // The path is this call's own copy, so two branches may both use the same sub-recipe; only a
    // repeat on the way down counts as a loop.
    path += segment;
    // Names are gathered first and followed after the block, because the recursion moves the same
    // cursors and sets its own range on the lines.
    QStringList subRecipes;
    {
        const vcore::TablePositionScope recipePosition(files.Recipes);
        // A name with no recipe has no lines and can't lead back to anything.
        if (!Find(files.Recipes, RecipeShortName, name))
            return true;
        const int owner = files.Recipes.FieldByName(QStringLiteral("Transaction Number")).AsInteger();
        const vcore::TablePositionScope linePosition(files.RecipeLines);
        files.RecipeLines.Refresh();
        files.RecipeLines.SetRange({owner}, {owner});
        // Covers an exception during the scan; the normal way out lifts the range itself.
        const vbase::OnFailure endRange([&] { files.RecipeLines.CancelRange(); });
        for (files.RecipeLines.First(); !files.RecipeLines.Eof(); files.RecipeLines.Next()) {
            const vdb::Field& type = files.RecipeLines.FieldByName(QStringLiteral("Line Type"));
            if (!type.IsNull() && type.AsInteger() == 1)
                subRecipes << Text(files.RecipeLines, QStringLiteral("Sub-Recipe Short Name"));
        }
        files.RecipeLines.CancelRange();
    }
    return std::all_of(subRecipes.begin(), subRecipes.end(),
                       [&](const QString& sub) { return sub.isEmpty() || CycleFree(files, sub, path); });
}

} // namespace

namespace vcatalog {

// An ingredient not found, or an exception, gives a known 0. Only Share returns no value, when
// either amount comes to 0 base units.
std::optional<double> KnownIngredientCost(const QString& shortName, const QString& useUOM, double useQuantity)
{
    try {
        const RecipeSupportFilesScope scope;
        TRecipeSupportFiles& files = scope.Files();
        vdb::Table& ingredient = files.Ingredients;
        if (!Find(ingredient, QStringLiteral("Ingredient Short Name"), shortName))
            return 0.0;
        double costQuantity = Number(ingredient, QStringLiteral("Costing Qty"));
        QString costUOM = Text(ingredient, QStringLiteral("Costing UOM"));
        // Has to come before the conversion, which knows nothing of the item's case size. A cost
        // of 24 for 1 case of 6 units becomes 6 units; using 2 of them then costs 24 * 2 / 6 = 8.
        ApplyCaseSize(costQuantity, costUOM, Text(ingredient, CaseSizeUOM), Number(ingredient, CaseSizeQty));
        int costType = 0;
        int useType = 0;
        double costBase = UnitToBaseIn(files.UOM, costUOM, costType, costQuantity);
        const double useBase = UnitToBaseIn(files.UOM, useUOM, useType, useQuantity);
        // Brings the costed amount to the type of the used one. Without an equivalence the factor
        // is 0, the whole becomes 0 and the cost is unknown.
        if (costType != useType)
            costBase *= EquivalenceFactorIn(files.UOM, ingredient, costType, useType);
        return Share(Number(ingredient, QStringLiteral("Cost")), useBase, costBase);
    } catch (const std::exception&) {
        return 0.0;
    }
}

std::optional<double> KnownRecipeCost(const QString& shortName, QString useUOM, double useQuantity)
{
    try {
        const RecipeSupportFilesScope scope;
        TRecipeSupportFiles& files = scope.Files();
        vdb::Table& recipe = files.Recipes;
        if (!Find(recipe, RecipeShortName, shortName))
            return 0.0;
        const double servingSize = Number(recipe, QStringLiteral("Serving Size Qty"));
        const QString servingUOM = Text(recipe, QStringLiteral("Serving Size UOM"));
        // The recipe's total cost covers the whole yield: a serving of 4 and a yield of 10 make 40
        // in the serving unit.
        const double yieldQuantity = servingSize * Number(recipe, QStringLiteral("Yield Quantity"));
        int yieldType = 0;
        double yieldBase = yieldQuantity != 0.0 ? UnitToBaseIn(files.UOM, servingUOM, yieldType, yieldQuantity) : 0.0;
        // "Serving" is resolved through the recipe's own serving size. Two servings of 4 are 8 out
        // of a yield of 40, so a recipe costing 80 gives 16.
        if (useUOM.compare(QStringLiteral("Serving"), Qt::CaseInsensitive) == 0) {
            useQuantity *= servingSize;
            useUOM = servingUOM;
        }
        int useType = 0;
        const double useBase = UnitToBaseIn(files.UOM, useUOM, useType, useQuantity);
        if (yieldType != useType)
            yieldBase *= EquivalenceFactorIn(files.UOM, recipe, yieldType, useType);
        return Share(Number(recipe, QStringLiteral("Cost Total")), useBase, yieldBase);
    } catch (const std::exception&) {
        return 0.0;
    }
}

} // namespace vcatalog

double UnitToBase(const QString& unitName, int& measureType, double quantity)
{
    measureType = 0;
    try {
        const RecipeSupportFilesScope scope;
        return UnitToBaseIn(scope.Files().UOM, unitName, measureType, quantity);
    } catch (const std::exception&) {
        return 0.0;
    }
}

void MeasureTypeName(int code, QString& word)
{
    static const char* const names[] = {"Counts", "Volume", "Weight", "Length"};
    // Any other code leaves word unchanged, so a caller that wants to notice it passes an empty
    // string.
    if (code >= 0 && code <= 3)
        word = QString::fromLatin1(names[code]);
}

double EquivalenceFactor(const vdb::Table& item, int typeA, int typeB)
{
    // Equal types need no equivalents, so the answer comes without opening the files.
    if (typeA == typeB)
        return 1.0;
    try {
        const RecipeSupportFilesScope scope;
        return EquivalenceFactorIn(scope.Files().UOM, item, typeA, typeB);
    } catch (const std::exception&) {
        return 0.0;
    }
}

long double ConvertQuantity(const vdb::Table& item, const QString& fromUnit, const QString& toUnit, long double x)
{
    // The same unit on both sides returns x as it is, even if the unit isn't listed.
    if (fromUnit.compare(toUnit, Qt::CaseInsensitive) == 0)
        return x;
    try {
        const RecipeSupportFilesScope scope;
        vdb::Table& units = scope.Files().UOM;
        int typeFrom = 0;
        int typeTo = 0;
        double sizeFrom = 0.0;
        double sizeTo = 0.0;
        ConversionSize(units, item, fromUnit, typeFrom, sizeFrom);
        ConversionSize(units, item, toUnit, typeTo, sizeTo);
        // Goes to base units of the target's type first, then divides by the target's size: 3 of
        // size 12 into size 4, both of one type, is 36 / 4 = 9.
        long double r = static_cast<long double>(EquivalenceFactorIn(units, item, typeFrom, typeTo)) * x * sizeFrom;
        if (r != 0.0L && sizeTo != 0.0)
            r /= sizeTo;
        return r;
    } catch (const std::exception&) {
        return 0.0L;
    }
}

// Rewrites both arguments in place: 2 "CASE" with a case of 24 "Bottle" becomes 48 "Bottle". Other
// units pass through untouched.
void ApplyCaseSize(double& quantity, QString& unitName, const QString& caseUnit, double caseQuantity)
{
    if (unitName.compare(QStringLiteral("CASE"), Qt::CaseInsensitive) != 0)
        return;
    quantity *= caseQuantity;
    unitName = caseUnit;
}

double IngredientCostPerUOM(const QString& ingredientShortName, const QString& useUOM, double useQuantity)
{
    // Merges an unknown cost with a real 0; callers that must tell them apart use
    // KnownIngredientCost.
    return KnownIngredientCost(ingredientShortName, useUOM, useQuantity).value_or(0.0);
}

double RecipeCostPerUOM(const QString& recipeShortName, const QString& useUOM, double useQuantity)
{
    return KnownRecipeCost(recipeShortName, useUOM, useQuantity).value_or(0.0);
}

bool CanUseAsSubRecipe(const QString& subRecipeShortName, const QString& parentShortName)
{
    // The path starts with the parent between bars, so a recipe is refused as its own sub-recipe,
    // directly or through any recipe below it.
    return SubRecipeCycleFree(subRecipeShortName, QLatin1Char('|') + parentShortName.toUpper() + QLatin1Char('|'));
}

bool SubRecipeCycleFree(const QString& shortName, QString path)
{
    // One scope serves the whole walk. The path passed in must begin and end with a bar, or its
    // first or last name won't be recognised.
    const RecipeSupportFilesScope scope;
    return CycleFree(scope.Files(), shortName, std::move(path));
}

/*
 * Turns a drop on the recipe lines grid into new or changed lines. RecipeDropModeAt translates the
 * mouse position into a mode, and DropOnRecipeLines settles that mode, finds the dropped record
 * and checks it, all before any line is touched. The change then runs inside
 * ChangeRecipeLinesAtOnce, where PlaceLine writes one line at a time with a fill function that
 * sets its fields. The numbers and costs it returns are collected for the caller to pass on to the
 * calculator.
 */
#include "catalog/engine/RecipeLineDrops.h"

#include "catalog/engine/PickerDrag.h"
#include "catalog/engine/RecipeCosting.h"
#include "catalog/engine/velRecipeSupport.h"
#include "components/data/FieldNames.h"
#include "components/data/mxOrderedTable.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"

#include <vector>

namespace vcatalog {

namespace {

using vbase::Currency;
using vfields::IngredientShortName;
using vfields::RecipeShortName;
using vfields::TransactionNumber;

const QString DroppedSubRecipe = QStringLiteral("Sub-Recipe Short Name");
const QString DroppedTitle = QStringLiteral("Line Title");
const QString DroppedNotes = QStringLiteral("Preparation Notes");

// Does nothing when either table lacks the field, so the fill functions can name fields without
// checking for them.
void CopyDroppedField(const vdb::Table& from, const QString& fromField, vdb::Table& to, const QString& toField)
{
    const vdb::Field* source = from.FindField(fromField);
    vdb::Field* target = to.FindField(toField);
    if (source && target)
        target->SetAsVariant(source->AsVariant());
}

// Quantity and unit are not set, so a replaced line keeps its own. Clearing the sub-recipe name
// keeps a line from pointing at both an ingredient and a recipe.
void FillFromIngredient(vdb::Table& line, const vdb::Table& ingredient)
{
    line.FieldByName(QStringLiteral("Line Type")).SetAsInteger(IngredientRecipeLine);
    CopyDroppedField(ingredient, QStringLiteral("Name"), line, DroppedTitle);
    CopyDroppedField(ingredient, IngredientShortName, line, IngredientShortName);
    line.FieldByName(DroppedSubRecipe).Clear();
    CopyDroppedField(ingredient, DroppedNotes, line, DroppedNotes);
    CopyDroppedField(ingredient, QStringLiteral("Preparation NotesFmt"), line, QStringLiteral("Preparation NotesFmt"));
    CopyDroppedField(ingredient, QStringLiteral("Default Scale Factor"), line, QStringLiteral("Scale Factor"));
}

// Unlike the ingredient version this leaves notes and scale factor alone, so a replaced line keeps
// the ones it had.
void FillFromRecipe(vdb::Table& line, const vdb::Table& recipe)
{
    line.FieldByName(QStringLiteral("Line Type")).SetAsInteger(SubRecipeRecipeLine);
    CopyDroppedField(recipe, QStringLiteral("Title"), line, DroppedTitle);
    CopyDroppedField(recipe, RecipeShortName, line, DroppedSubRecipe);
    line.FieldByName(IngredientShortName).Clear();
}

// Adds or rewrites the current line through fill, then posts it; its number and cost.
std::pair<int, Currency> PlaceLine(moxOrderedTable& lines, int mode, const moxOrderedTable::LineFill& fill)
{
    // Only a replace edits the current line, and it re-costs that line here because the stored
    // cost belongs to the previous ingredient or recipe.
    if (mode == CRREPLACE) {
        lines.Edit();
        fill(lines);
        // Without quantity or unit CostOfRecipeLine would return zero costs, so the stored ones
        // are left as they are.
        if (Number(lines, QStringLiteral("Use Quantity")) != 0.0 && !Text(lines, QStringLiteral("Use UOM")).isEmpty()) {
            const RecipeLineCost cost = CostOfRecipeLine(lines);
            lines.FieldByName(QStringLiteral("Cost Extended")).SetAsCurrency(cost.extended);
            lines.FieldByName(QStringLiteral("Cost Per UOM")).SetAsCurrency(cost.perUOM);
        }
        lines.Post();
    } else if (mode == CRINSERTABOVE || mode == CRCOPYABOVE) {
        lines.InsertBefore(fill);
    } else {
        lines.InsertAfter(fill);
    }
    // Read after the line has been placed, and relies on lines standing on it in each of the three
    // cases. A cost that was never set is returned as zero.
    const vdb::Field& cost = lines.FieldByName(QStringLiteral("Cost Extended"));
    return {lines.FieldByName(TransactionNumber).AsInteger(), cost.IsNull() ? Currency() : cost.AsCurrency()};
}

// Leaves the table open on the record found, and the caller goes on reading from it. The index is
// chosen before the range, whose key is a value of that index.
bool FindDropped(vdb::Table& table, const QString& index, const QString& name)
{
    table.SetIndexName(index);
    table.Open();
    table.SetRange({name}, {name});
    table.First();
    return !table.Eof();
}

} // namespace

int RecipeDropModeAt(bool overDataRow, bool headingRow, int y, int rowTop, int rowHeight, bool copy)
{
    const int above = copy ? CRCOPYABOVE : CRINSERTABOVE;
    const int below = copy ? CRCOPYBELOW : CRINSERTBELOW;
    if (headingRow)
        return above;
    if (!overDataRow)
        return below;
    // The outer 30 % at each edge, rounded down. For a row at 100 with height 20 the band is 6: y
    // up to 105 means above, 106 to 113 replace, and 114 onward below.
    const int band = static_cast<int>(0.3 * rowHeight);
    if (y - band < rowTop)
        return above;
    if (y + band >= rowTop + rowHeight)
        return below;
    return CRREPLACE;
}

RecipeDropResult DropOnRecipeLines(moxOrderedTable& lines, const QString& parentShortName, const RecipeDrop& drop)
{
    TMainDatabase& module = RequireMainDatabase();
    vdb::Database& db = *lines.GetDatabase();
    int mode = drop.mode;
    const bool hasLines = lines.RecordCount() > 0;
    // A replace needs a current line, so in an empty recipe it becomes an insert.
    if (!hasLines && mode == CRREPLACE)
        mode = CRINSERTBELOW;
    const bool ingredientDrop = !drop.ingredient.isEmpty();
    // An ingredient has no lines of its own to copy, so the copy modes fall back to the plain
    // insert on the same side.
    if (ingredientDrop && (mode == CRCOPYABOVE || mode == CRCOPYBELOW))
        mode = mode == CRCOPYABOVE ? CRINSERTABOVE : CRINSERTBELOW;

    vdb::Table source(db, ingredientDrop ? module.Ingredients.TableName() : module.Recipes.TableName());
    // An ingredient name takes precedence when the drop carries both. The search also opens
    // source, which the checks and fill functions below depend on.
    if (ingredientDrop
            ? !FindDropped(source, QStringLiteral("by Ingredient Short Name"), drop.ingredient)
            : (drop.recipe.isEmpty() || !FindDropped(source, QStringLiteral("by Recipe Short Name"), drop.recipe)))
        return {};
    // Another user may have changed the recipes since the drag entered.
    if (!ingredientDrop && !CanUseAsSubRecipe(Text(source, RecipeShortName), parentShortName))
        return {};

    // Bookmarked before the change starts, so the walk over the dropped recipe is finished when
    // the first new line appears.
    std::vector<vdb::Bookmark> copied;
    vdb::Table sourceLines(db, module.RecipeLines.TableName());
    if (mode == CRCOPYABOVE || mode == CRCOPYBELOW) {
        const int owner = source.FieldByName(TransactionNumber).AsInteger();
        sourceLines.Open();
        sourceLines.SetRange({owner}, {owner});
        for (sourceLines.First(); !sourceLines.Eof(); sourceLines.Next())
            copied.push_back(sourceLines.GetBookmark());
        if (copied.empty())
            return {};
    }

    RecipeDropResult result;
    ChangeRecipeLinesAtOnce(lines, [&] {
        // Empty here means an insert or a replace, since a copy that found no lines has already
        // returned.
        if (copied.empty()) {
            const auto [line, cost] = PlaceLine(lines, mode, [&](vdb::Table& row) {
                ingredientDrop ? FillFromIngredient(row, source) : FillFromRecipe(row, source);
            });
            result.firstLine = line;
            result.costs.emplace_back(line, cost);
        } else {
            // Costs are carried over as stored and not worked out again. The line's number, owner
            // and sequence are absent because the new line must not take them from the source.
            static const char* const Carried[] = {
                "Line Type", "Line Title",   "Ingredient Short Name", "Sub-Recipe Short Name", "Use Quantity",
                "Use UOM",   "Cost Per UOM", "Cost Extended",         "Preparation Notes",     "Scale Factor"};
            // Only the first copy uses the drop position; each later one goes below the line just
            // placed. Lines A and B dropped above X therefore end up as A, B, X and not in
            // reverse.
            int place = hasLines ? mode : CRINSERTBELOW;
            for (const vdb::Bookmark& row : copied) {
                sourceLines.GotoBookmark(row);
                const auto [line, cost] = PlaceLine(lines, place, [&](vdb::Table& copy) {
                    for (const char* field : Carried)
                        CopyDroppedField(sourceLines, QString::fromLatin1(field), copy, QString::fromLatin1(field));
                });
                if (result.firstLine == 0)
                    result.firstLine = line;
                result.costs.emplace_back(line, cost);
                place = CRINSERTBELOW;
            }
        }
        // Tells ChangeRecipeLinesAtOnce which line to make current after its refresh.
        return result.firstLine;
    });
    return result;
}

} // namespace vcatalog

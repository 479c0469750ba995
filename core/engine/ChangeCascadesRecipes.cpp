#include "core/engine/ChangeCascades.h"

#include "core/engine/CascadeSupport.h"
#include "core/engine/SubsystemHooks.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/base/Feedback.h"
#include "components/data/FieldNames.h"

#include <optional>
#include <vector>

namespace vcore {

namespace {

const QString UnitName = QStringLiteral("Unit Name");
const QString IngredientShortName = QStringLiteral("Ingredient Short Name");
using vfields::RecipeShortName;
const QString Name = QStringLiteral("Name");
using vfields::Title;

const OldValueCells UnitCells({UnitName});
const OldValueCells IngredientCells({IngredientShortName, Name});
// Empty text, not no value: the first save of a recipe propagates its cost.
const OldValueCells RecipeCells({RecipeShortName, Title}, QString());

// When the field holds exactly oldText, the row goes into edit with newText there; not posted. A
// field that cannot be replaced (its row held by another user) is left as it is, without a
// message; false then.
bool ReplaceFieldValue(vdb::Table& table, const QString& fieldName, const QString& oldText, const QString& newText)
{
    try {
        vdb::Field& field = table.FieldByName(fieldName);
        if (field.IsNull() || field.AsString() != oldText)
            return true;
        table.Edit();
        field.SetAsString(newText);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Every row of the central table, posted through it when a unit reference changed, so that the
// table's own rules run for it. False when a field was left with the old name.
bool ReplaceUnitIn(moxTable& table, const UnitReferences& references, const QString& oldName, const QString& newName,
                   bool keepPosition)
{
    bool complete = true;
    const vbase::BusyScope hourGlass;
    std::optional<TablePositionScope> position;
    if (keepPosition)
        position.emplace(table);
    try {
        table.Refresh();
        for (table.First(); !table.Eof(); table.Next()) {
            if (references.recipeItemsOnly && table.FieldByName(RecipeShortName).IsNull())
                continue;
            for (const char* field : references.fields)
                complete = ReplaceFieldValue(table, QString::fromLatin1(field), oldName, newName) && complete;
            if (table.Editing())
                table.Post();
        }
    } catch (...) {
        if (table.Editing())
            table.Cancel();
        throw;
    }
    return complete;
}

// One set-based update of a recipe file with its values bound; a blank old name selects nothing,
// so no statement is run for it. False when the statement failed (it has been reported).
bool Rename(TMainDatabase& module, const QString& sql, const vbase::Variant& oldName,
            std::initializer_list<std::pair<const char*, vbase::Variant>> values)
{
    if (IsBlank(oldName))
        return true;
    vdb::Query& query = module.Query1();
    query.SetSql(sql);
    query.ClearParams();
    query.SetParam(QStringLiteral("Old"), oldName);
    for (const auto& [name, value] : values)
        query.SetParam(QString::fromLatin1(name), value);
    return module.ExecUpdateQuery();
}

} // namespace

std::span<const UnitReferences> UnitReferenceFields()
{
    // In the order they are walked; the unit table itself last, its own rows naming other units.
    static const UnitReferences UnitTables[] = {
        {&TMainDatabase::Ingredients,
         {"Costing UOM", "Case Size UOM", "Equivalent Volume UOM", "Equivalent Weight UOM", "Equivalent Counts UOM",
          "Equivalent Length UOM"},
         false},
        {&TMainDatabase::RecipeLines, {"Use UOM"}, false},
        {&TMainDatabase::Recipes,
         {"Serving Size UOM", "Equivalent Volume UOM", "Equivalent Weight UOM", "Equivalent Counts UOM",
          "Equivalent Length UOM"},
         false},
        {&TMainDatabase::Catalog, {"Recipe Quantity UOM"}, true},
        {&TMainDatabase::UnitsOfMeasure,
         {"Smaller Unit", "Larger Unit", "Equivalent Metric Unit", "Equivalent US Unit", "Equivalent Imperial Unit",
          "Equivalent Avoir du Pois"},
         false},
    };
    return UnitTables;
}

void ChangeCascades::UnitsOfMeasureBeforeEdit(vdb::Table& dataSet)
{
    UnitCells.Capture(dataSet);
}

void ChangeCascades::UnitsOfMeasureBeforeInsert(vdb::Table& dataSet)
{
    UnitCells.Clear(dataSet);
}

void ChangeCascades::UnitsOfMeasureAfterPost(vdb::Table& sender)
{
    auto* table = dynamic_cast<moxTable*>(&sender);
    if (!table)
        return;
    const vbase::Variant oldName = table->OldValues[0];
    const vbase::Variant posted = sender.FieldByName(UnitName).AsVariant();
    if (!Changed(oldName, posted))
        return;
    bool complete = true;
    try {
        for (const UnitReferences& references : UnitReferenceFields()) {
            moxTable& central = m_module.*references.table;
            complete = ReplaceUnitIn(central, references, oldName.AsString(), posted.AsString(),
                                     &central == &m_module.UnitsOfMeasure) &&
                       complete;
        }
    } catch (...) {
        KeepOldValues(*table);
        throw;
    }
    // A reference skipped because its row was held waits for the unit's next save.
    if (!complete) {
        KeepOldValues(*table);
        return;
    }
    UnitCells.Settle(*table, {posted});
}

void ChangeCascades::IngredientsBeforeEdit(vdb::Table& dataSet)
{
    IngredientCells.Capture(dataSet);
}

void ChangeCascades::IngredientsBeforeInsert(vdb::Table& dataSet)
{
    IngredientCells.Clear(dataSet);
}

void ChangeCascades::IngredientsAfterPost(vdb::Table& sender)
{
    auto* table = dynamic_cast<moxTable*>(&sender);
    if (!table)
        return;
    const vbase::Variant oldShortName = table->OldValues[0];
    const vbase::Variant oldName = table->OldValues[1];
    const vbase::Variant shortName = sender.FieldByName(IngredientShortName).AsVariant();
    const vbase::Variant name = sender.FieldByName(Name).AsVariant();
    bool done = true;
    {
        const vbase::BusyScope hourGlass;
        try {
            if (Changed(oldShortName, shortName)) {
                done = Rename(m_module,
                              QStringLiteral("UPDATE \"RecipeLines\" SET \"Ingredient Short Name\" = :New "
                                             "WHERE \"Ingredient Short Name\" = :Old"),
                              oldShortName, {{"New", shortName}});
            }
            if (HoldsValue(oldName) && name.AsString() != oldName.AsString()) {
                done = Rename(m_module,
                              QStringLiteral("UPDATE \"RecipeLines\" SET \"Line Title\" = :Title "
                                             "WHERE \"Ingredient Short Name\" = :Old"),
                              shortName, {{"Title", name}}) &&
                       done;
            }
            CatalogCosting().PropagateIngredientCost(shortName.AsString());
        } catch (const std::exception& error) {
            done = false;
            vbase::ShowError(error, QStringLiteral("Unable to update name/title change. ("), QStringLiteral(")"));
        }
    }
    if (!done) {
        KeepOldValues(*table);
        return;
    }
    IngredientCells.Settle(*table, {shortName, name});
}

void ChangeCascades::RecipesBeforeEdit(vdb::Table& dataSet)
{
    RecipeCells.Capture(dataSet);
}

void ChangeCascades::RecipesBeforeInsert(vdb::Table& dataSet)
{
    RecipeCells.Clear(dataSet);
}

void ChangeCascades::RecipesAfterPost(vdb::Table& sender)
{
    auto* table = dynamic_cast<moxTable*>(&sender);
    if (!table || !HoldsValue(table->OldValues[0]))
        return;
    const vbase::Variant oldShortName = table->OldValues[0];
    const vbase::Variant oldTitle = table->OldValues[1];
    const vbase::Variant shortName = sender.FieldByName(RecipeShortName).AsVariant();
    const vbase::Variant title = sender.FieldByName(Title).AsVariant();
    bool done = true;
    try {
        const vbase::BusyScope hourGlass;
        const bool renamed = !(oldShortName == shortName);
        if (renamed || (HoldsValue(oldTitle) && !(title == oldTitle))) {
            // Lines using the recipe as a sub-recipe always show its current title.
            done = Rename(m_module,
                          QStringLiteral("UPDATE \"RecipeLines\" SET \"Sub-Recipe Short Name\" = :New, "
                                         "\"Line Title\" = :Title WHERE \"Sub-Recipe Short Name\" = :Old"),
                          oldShortName, {{"New", shortName}, {"Title", title}});
            if (renamed) {
                done = Rename(m_module,
                              QStringLiteral("UPDATE \"Catalog\" SET \"Recipe Short Name\" = :New "
                                             "WHERE \"Recipe Short Name\" = :Old"),
                              oldShortName, {{"New", shortName}}) &&
                       done;
            }
        }
        CatalogCosting().PropagateRecipeCost(shortName.AsString());
    } catch (...) {
        KeepOldValues(*table);
        throw;
    }
    if (!done) {
        KeepOldValues(*table);
        return;
    }
    RecipeCells.Settle(*table, {shortName, title});
}

} // namespace vcore

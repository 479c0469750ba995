/*
 * Checks that saving a unit of measure, an ingredient or a recipe updates the rows that refer to
 * it by name, and the costs that follow from ingredients and recipes. The fixture makes one editor
 * table for each of the three, wired to its cascade handlers; a test stores rows, puts the editor
 * on a record with Editing, saves through EditRow and reads the stored fields back. For units,
 * UnitFields drives both the storing and the checking. Two tests keep a row in edit state in a
 * second table, so that its update fails and the next save has to complete it.
 */
#include "core/engine/velMainDatabase.h"

#include "platform/db/Field.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/core/velRecipeTestFixture.h"

namespace {

using vbase::Variant;

const QString UnitName = QStringLiteral("Unit Name");
const QString IngredientShortName = QStringLiteral("Ingredient Short Name");
const QString RecipeShortName = QStringLiteral("Recipe Short Name");

// A column that refers to a unit by name. Adding one to UnitFields is enough for a table that
// StoreRowsNaming already writes; a new table must be added to the list there as well.
struct UnitField {
    const char* table;
    const char* field;
};

// Every field that names a unit, on a row stored with key 1 (and, for the unit table, key 11).
const UnitField UnitFields[] = {
    {"Ingredients.DB", "Costing UOM"},
    {"Ingredients.DB", "Case Size UOM"},
    {"Ingredients.DB", "Equivalent Volume UOM"},
    {"Ingredients.DB", "Equivalent Weight UOM"},
    {"Ingredients.DB", "Equivalent Counts UOM"},
    {"Ingredients.DB", "Equivalent Length UOM"},
    {"RecipeLines.DB", "Use UOM"},
    {"RecipeHeaders.DB", "Serving Size UOM"},
    {"RecipeHeaders.DB", "Equivalent Volume UOM"},
    {"RecipeHeaders.DB", "Equivalent Weight UOM"},
    {"RecipeHeaders.DB", "Equivalent Counts UOM"},
    {"RecipeHeaders.DB", "Equivalent Length UOM"},
    {"Catalog.DB", "Recipe Quantity UOM"},
    {"UnitsOfMeasure.DB", "Smaller Unit"},
    {"UnitsOfMeasure.DB", "Larger Unit"},
    {"UnitsOfMeasure.DB", "Equivalent Metric Unit"},
    {"UnitsOfMeasure.DB", "Equivalent US Unit"},
    {"UnitsOfMeasure.DB", "Equivalent Imperial Unit"},
    {"UnitsOfMeasure.DB", "Equivalent Avoir du Pois"},
};

// Recipe fixture with an editor for each kind of record that cascades. They are separate because
// each table has its own pair of handlers to capture the old values before an edit or an insert.
class RecipeCascadeTest : public vtest::RecipeTest {
protected:
    moxTable* UnitEditor()
    {
        return EditorTable(Module().UnitsOfMeasure, &vcore::ChangeCascades::UnitsOfMeasureBeforeEdit,
                           &vcore::ChangeCascades::UnitsOfMeasureBeforeInsert);
    }
    moxTable* IngredientEditor()
    {
        return EditorTable(Module().Ingredients, &vcore::ChangeCascades::IngredientsBeforeEdit,
                           &vcore::ChangeCascades::IngredientsBeforeInsert);
    }
    moxTable* RecipeEditor()
    {
        return EditorTable(Module().Recipes, &vcore::ChangeCascades::RecipesBeforeEdit,
                           &vcore::ChangeCascades::RecipesBeforeInsert);
    }

    // The editor standing on the stored row of that transaction number.
    moxTable* Editing(moxTable* editor, int tno)
    {
        // EXPECT is used because ASSERT cannot return from a function with a result. If the row is
        // missing the failure is recorded, but the test goes on with the editor wherever it
        // stands.
        EXPECT_TRUE(editor->Locate(QStringLiteral("Transaction Number"), tno));
        return editor;
    }

    // One row per file with every unit field naming unit, kept apart by key.
    void StoreRowsNaming(const QString& unit, int key)
    {
        // The unit table is left out because its row is stored through StoreUnit further down,
        // with a unit name and figures of its own.
        for (const char* table : {"Ingredients.DB", "RecipeLines.DB", "RecipeHeaders.DB", "Catalog.DB"}) {
            Values values{{QStringLiteral("Transaction Number"), key}};
            for (const UnitField& field : UnitFields) {
                // Compares the text; == on two char pointers would compare addresses, which need
                // not be equal for equal literals.
                if (qstrcmp(field.table, table) == 0)
                    values.append({QString::fromLatin1(field.field), unit});
            }
            if (qstrcmp(table, "RecipeLines.DB") == 0)
                values.append({QStringLiteral("Sequence Number"), key});
            // The item needs a recipe name to be part of the rename, because an item made from no
            // recipe keeps its unit. Key 2 gives "R2".
            if (qstrcmp(table, "Catalog.DB") == 0)
                values.append({RecipeShortName, QStringLiteral("R%1").arg(key)});
            StoreRow(QString::fromLatin1(table), values);
        }
        Values unitValues;
        for (const UnitField& field : UnitFields) {
            if (qstrcmp(field.table, "UnitsOfMeasure.DB") == 0)
                unitValues.append({QString::fromLatin1(field.field), unit});
        }
        // The unit row is numbered 10 + key and named after the key, so key 2 gives row 12 named
        // "U2". That keeps it apart from unit 1, which the tests rename, while its reference
        // fields still name the unit under test.
        StoreUnit(10 + key, QStringLiteral("U%1").arg(key), Volume, 1, unitValues);
    }

    // Applies the same offset as StoreRowsNaming: for key 2 it reads row 12 of the unit table and
    // row 2 of the others.
    Variant UnitFieldOf(const UnitField& field, int key)
    {
        const int tno = qstrcmp(field.table, "UnitsOfMeasure.DB") == 0 ? 10 + key : key;
        return Value(field.table, tno, field.field);
    }
};

TEST_F(RecipeCascadeTest, AUnitRenameReachesEveryUnitFieldHoldingExactlyTheOldName)
{
    StoreUnit(1, QStringLiteral("Litre"), Volume, 1000);
    StoreRowsNaming(QStringLiteral("Litre"), 2);
    // Same letters in another case. A match that ignores case would change these rows too, but
    // they must keep "litre".
    StoreRowsNaming(QStringLiteral("litre"), 3);
    // A catalog item made from no recipe keeps its unit.
    StoreRow(QStringLiteral("Catalog.DB"), {{QStringLiteral("Transaction Number"), 4},
                                            {QStringLiteral("Recipe Quantity UOM"), QStringLiteral("Litre")}});

    EditRow(*Editing(UnitEditor(), 1), {{UnitName, QStringLiteral("Liter")}});

    for (const UnitField& field : UnitFields) {
        SCOPED_TRACE(std::string(field.table) + " " + field.field);
        EXPECT_EQ(UnitFieldOf(field, 2), Variant(QStringLiteral("Liter")));
        EXPECT_EQ(UnitFieldOf(field, 3), Variant(QStringLiteral("litre")));
    }
    EXPECT_EQ(Value("Catalog.DB", 4, "Recipe Quantity UOM"), Variant(QStringLiteral("Litre")));
}

TEST_F(RecipeCascadeTest, AUnitReferenceWhoseRowWasHeldFollowsAtTheUnitsNextSave)
{
    StoreUnit(1, QStringLiteral("Litre"), Volume, 1000);
    StoreRowsNaming(QStringLiteral("Litre"), 2);
    moxTable* unit = Editing(UnitEditor(), 1);
    {
        vdb::Table holder(Db(), QStringLiteral("RecipeHeaders.DB"));
        holder.Open();
        ASSERT_TRUE(holder.Locate(QStringLiteral("Transaction Number"), 2));
        // Holds recipe header 2, so the rename fails for that row while the rows in the other
        // tables are updated.
        holder.Edit();
        EditRow(*unit, {{UnitName, QStringLiteral("Liter")}});
        EXPECT_EQ(Value("RecipeHeaders.DB", 2, "Serving Size UOM"), Variant(QStringLiteral("Litre")));
        EXPECT_EQ(Value("Ingredients.DB", 2, "Costing UOM"), Variant(QStringLiteral("Liter")));
        // The header must be let go before the second save, or its update would fail again.
        holder.Cancel();
    }
    // Writes the figure the unit was stored with and leaves its name alone. The header fields
    // still say "Litre", so they can only follow if the unfinished rename is carried on by this
    // save.
    EditRow(*unit, {{QStringLiteral("Base Units"), 1000.0}});
    for (const UnitField& field : UnitFields) {
        SCOPED_TRACE(std::string(field.table) + " " + field.field);
        EXPECT_EQ(UnitFieldOf(field, 2), Variant(QStringLiteral("Liter")));
    }
}

TEST_F(RecipeCascadeTest, AnIngredientRenamedAndRetitledInOneSaveRelinksRetitlesAndRecostsItsLines)
{
    StoreUnit(1, QStringLiteral("kg"), Weight, 1000);
    StoreUnit(2, QStringLiteral("g"), Weight, 1);
    StoreIngredient(5, QStringLiteral("BEF"), "20.00", 1, QStringLiteral("kg"),
                    {{QStringLiteral("Name"), QStringLiteral("Beef")}});
    StoreRecipe(20, QStringLiteral("STEW"), 1, 1, QStringLiteral("g"), "0");
    StoreRecipeLine(30, 20, IngredientLine, QStringLiteral("BEF"), 500, QStringLiteral("g"), "0",
                    {{QStringLiteral("Line Title"), QStringLiteral("Beef")}});
    // The line that must stay as it is: it belongs to another ingredient, so it keeps its title
    // and its cost of 1.00, which also counts in the recipe's total.
    StoreRecipeLine(31, 20, IngredientLine, QStringLiteral("PORK"), 500, QStringLiteral("g"), "1.00",
                    {{QStringLiteral("Line Title"), QStringLiteral("Pork")}});

    // Name and title change in the same save. The line is linked by "BEF" before it and by "BEEF"
    // after it, so the relinking must not stop the title and the new cost from reaching the line.
    EditRow(*Editing(IngredientEditor(), 5),
            {{IngredientShortName, QStringLiteral("BEEF")}, {QStringLiteral("Name"), QStringLiteral("Beef chuck")}});

    EXPECT_EQ(Value("RecipeLines.DB", 30, "Ingredient Short Name"), Variant(QStringLiteral("BEEF")));
    EXPECT_EQ(Value("RecipeLines.DB", 30, "Line Title"), Variant(QStringLiteral("Beef chuck")));
    EXPECT_EQ(Value("RecipeLines.DB", 31, "Line Title"), Variant(QStringLiteral("Pork")));
    // A gram is 1 and a kilogram 1000 in the same base, so 500 g is 0.5 kg, and at 20.00 per kg
    // the line costs 10.00.
    EXPECT_EQ(Value("RecipeLines.DB", 30, "Cost Extended"), MoneyValue("10.00"));
    // The new 10.00 of the beef line plus the stored 1.00 of the pork line.
    EXPECT_EQ(Value("RecipeHeaders.DB", 20, "Cost Total"), MoneyValue("11.00"));
}

TEST_F(RecipeCascadeTest, SavingAnUnchangedIngredientStillRecostsItsLines)
{
    StoreUnit(1, QStringLiteral("kg"), Weight, 1000);
    StoreIngredient(5, QStringLiteral("BEEF"), "20.00", 1, QStringLiteral("kg"));
    StoreRecipe(20, QStringLiteral("STEW"), 1, 1, QStringLiteral("kg"), "0");
    StoreRecipeLine(30, 20, IngredientLine, QStringLiteral("BEEF"), 2, QStringLiteral("kg"), "0");

    // No field is given a value, yet this counts as a save. The line was stored at cost 0, so the
    // 40.00 expected below, 2 kg at 20.00 each, must come from it.
    EditRow(*Editing(IngredientEditor(), 5), {});
    EXPECT_EQ(Value("RecipeLines.DB", 30, "Cost Extended"), MoneyValue("40.00"));
    EXPECT_EQ(Value("RecipeHeaders.DB", 20, "Cost Total"), MoneyValue("40.00"));
}

TEST_F(RecipeCascadeTest, AnIngredientRenameThatFailedIsCompletedByTheNextSave)
{
    StoreIngredient(5, QStringLiteral("BEF"), "0", 1, QString());
    StoreRecipeLine(30, 20, IngredientLine, QStringLiteral("BEF"), 0, QString(), "0");
    moxTable* ingredient = Editing(IngredientEditor(), 5);
    {
        vdb::Table holder(Db(), QStringLiteral("RecipeLines.DB"));
        holder.Open();
        ASSERT_TRUE(holder.Locate(QStringLiteral("Transaction Number"), 30));
        holder.Edit();
        vui::ScriptedMessageBoxes boxes;
        EditRow(*ingredient, {{IngredientShortName, QStringLiteral("BEEF")}});
        // The held line is reported once, and the save of the ingredient still goes through.
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_TRUE(boxes.LastText().startsWith(QStringLiteral("Query update failure. \"")));
        holder.Cancel();
    }
    // Read after the holder has let go, so this is the stored value: the line still names the old
    // ingredient.
    EXPECT_EQ(Value("RecipeLines.DB", 30, "Ingredient Short Name"), Variant(QStringLiteral("BEF")));
    // The ingredient already has its new name and this edit changes nothing, so the old name "BEF"
    // cannot be found by comparing the row before and after this save.
    EditRow(*ingredient, {});
    EXPECT_EQ(Value("RecipeLines.DB", 30, "Ingredient Short Name"), Variant(QStringLiteral("BEEF")));
}

TEST_F(RecipeCascadeTest, ARecipeTitleReachesItsSubRecipeLinesAndARenameItsCatalogItemsToo)
{
    StoreUnit(1, QStringLiteral("portion"), Counts, 1);
    // The recipe yields 2 at a total of 10.00, so one portion costs 10.00 / 2 = 5.00. That is the
    // figure expected at the end for the line using it, for the recipe of that line and for the
    // catalog item.
    StoreRecipe(20, QStringLiteral("STEW"), 2, 1, QStringLiteral("portion"), "10.00",
                {{QStringLiteral("Title"), QStringLiteral("Stew")}});
    // Re-totalled from its lines, which cost 10.00 as stored.
    StoreRecipeLine(39, 20, IngredientLine, QStringLiteral("BEEF"), 0, QString(), "10.00");
    StoreRecipe(21, QStringLiteral("DINNER"), 1, 1, QStringLiteral("portion"), "0");
    StoreRecipeLine(40, 21, SubRecipeLine, QStringLiteral("STEW"), 1, QStringLiteral("portion"), "0",
                    {{QStringLiteral("Line Title"), QStringLiteral("Stew")}});
    StoreItem(50, QStringLiteral("STEWITEM"), QStringLiteral("STEW"), 1, QStringLiteral("portion"), "0");
    moxTable* recipe = Editing(RecipeEditor(), 20);

    // The title is changed in a save of its own, so that its effect on the line can be told apart
    // from that of the rename that follows.
    EditRow(*recipe, {{QStringLiteral("Title"), QStringLiteral("Irish stew")}});
    EXPECT_EQ(Value("RecipeLines.DB", 40, "Line Title"), Variant(QStringLiteral("Irish stew")));
    EXPECT_EQ(Value("Catalog.DB", 50, "Recipe Short Name"), Variant(QStringLiteral("STEW")));

    // Lines refer to a recipe through Sub-Recipe Short Name and catalog items through Recipe Short
    // Name, so one rename has to reach two differently named columns.
    EditRow(*recipe, {{RecipeShortName, QStringLiteral("IRISH")}});
    EXPECT_EQ(Value("RecipeLines.DB", 40, "Sub-Recipe Short Name"), Variant(QStringLiteral("IRISH")));
    EXPECT_EQ(Value("Catalog.DB", 50, "Recipe Short Name"), Variant(QStringLiteral("IRISH")));
    // Its cost went up to the recipe using it and to the item made from it.
    EXPECT_EQ(Value("RecipeLines.DB", 40, "Cost Extended"), MoneyValue("5.00"));
    EXPECT_EQ(Value("RecipeHeaders.DB", 21, "Cost Total"), MoneyValue("5.00"));
    EXPECT_EQ(Value("Catalog.DB", 50, "Unit Cost"), MoneyValue("5.00"));
}

TEST_F(RecipeCascadeTest, TheFirstSaveOfARecipeTouchesNoRowThatNamesNoRecipe)
{
    // Ingredient and comment lines, and items made from no recipe, hold a blank recipe name.
    StoreRecipeLine(30, 20, IngredientLine, QStringLiteral("BEEF"), 0, QString(), "0",
                    {{QStringLiteral("Line Title"), QStringLiteral("Beef")}});
    StoreRecipeLine(31, 20, CommentLine, QString(), 0, QString(), "0",
                    {{QStringLiteral("Line Title"), QStringLiteral("Stir well")}});
    StoreItem(50, QStringLiteral("PLAIN"), QString(), 0, QString(), "1.00");

    // A new recipe has no old name. If that blank were matched against blank recipe fields, all
    // three rows above would be given the new recipe's name or title.
    InsertRow(*RecipeEditor(),
              {{RecipeShortName, QStringLiteral("NEW")}, {QStringLiteral("Title"), QStringLiteral("New")}});

    EXPECT_EQ(Value("RecipeLines.DB", 30, "Line Title"), Variant(QStringLiteral("Beef")));
    EXPECT_EQ(Value("RecipeLines.DB", 31, "Line Title"), Variant(QStringLiteral("Stir well")));
    // The blank link must stay blank; being given "NEW" would turn a comment line into a reference
    // to the recipe.
    EXPECT_TRUE(Value("RecipeLines.DB", 31, "Sub-Recipe Short Name").IsNull());
    EXPECT_TRUE(Value("Catalog.DB", 50, "Recipe Short Name").IsNull());
}

} // namespace

/*
 * Checks the two ways recipe costs are brought up to date in the stored tables. RecalcRecipeCosts
 * starts at a recipe and works down to its sub-recipes before totalling it, while
 * PropagateIngredientCost and PropagateRecipeCost start at what changed and climb to the recipes,
 * catalog items, templates and orders that use it. Each fixture stores a small recipe tree first,
 * the test then calls one of the routines, and the results are read back from the tables by
 * transaction number. One fixture plants a cycle to see how each routine gives up.
 */
#include "catalog/engine/velRecipeSupport.h"

#include "components/data/mxOrderBlobs.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Field.h"
#include "tests/catalog/CatalogTestFixture.h"
#include "tests/support/ScriptedFeedback.h"

#include <map>

namespace {

using vbase::Variant;
using vtest::CaseName;
using vtest::Storage;
using vtest::Storages;

// Three levels with a shared sub-recipe: PIE uses CRUST and TOPPING, both use DOUGH, which uses
// flour, butter and eggs. Stored costs start at 0.
class PastryTest : public vtest::CatalogTest {
protected:
    void SetUp() override
    {
        vtest::CatalogTest::SetUp();
        // A skip or fatal failure inside the base SetUp only returns from that function, so it
        // must be tested here before anything is stored.
        if (IsSkipped() || HasFatalFailure())
            return;
        StoreIngredient(1, QStringLiteral("FLOUR"), "2.00", 1, QStringLiteral("kg"));
        StoreIngredient(2, QStringLiteral("BUTTER"), "8.00", 1, QStringLiteral("lb"));
        StoreIngredient(3, QStringLiteral("EGGS"), "3.60", 1, QStringLiteral("dozen"));
        StoreIngredient(4, QStringLiteral("MILK"), "1.50", 1, QStringLiteral("l"));
        // The numbers after the name are the servings made and the size of one serving: DOUGH
        // makes 2 servings of 500 g.
        StoreRecipe(60, QStringLiteral("DOUGH"), 2, 500, QStringLiteral("g"), "0");
        StoreRecipeLine(70, 60, IngredientLine, QStringLiteral("FLOUR"), 600, QStringLiteral("g"), "0");
        // Written in lower case on purpose, since the link to BUTTER must hold in any letter case.
        StoreRecipeLine(71, 60, IngredientLine, QStringLiteral("butter"), 0.5, QStringLiteral("lb"), "0");
        StoreRecipeLine(72, 60, IngredientLine, QStringLiteral("EGGS"), 2, QStringLiteral("each"), "0");
        StoreRecipe(61, QStringLiteral("CRUST"), 1, 1, QStringLiteral("portion"), "0",
                    {{QStringLiteral("Allowance Spice"), Money("10")}});
        // 500 g is exactly one serving of DOUGH, so this line and the TOPPING line, which asks for
        // 1 Serving, must cost the same.
        StoreRecipeLine(73, 61, SubRecipeLine, QStringLiteral("DOUGH"), 500, QStringLiteral("g"), "0");
        StoreRecipeLine(74, 61, IngredientLine, QStringLiteral("MILK"), 0.1, QStringLiteral("l"), "0");
        StoreRecipe(62, QStringLiteral("TOPPING"), 4, 1, QStringLiteral("portion"), "0");
        StoreRecipeLine(75, 62, SubRecipeLine, QStringLiteral("dough"), 1, QStringLiteral("Serving"), "0");
        StoreRecipe(63, QStringLiteral("PIE"), 5, 1, QStringLiteral("portion"), "0");
        StoreRecipeLine(76, 63, SubRecipeLine, QStringLiteral("CRUST"), 1, QStringLiteral("portion"), "0");
        StoreRecipeLine(77, 63, SubRecipeLine, QStringLiteral("TOPPING"), 2, QStringLiteral("portion"), "0");
        // A comment line with a stored cost, there to show up in PIE's total if line types were
        // ignored.
        StoreRecipeLine(78, 63, CommentLine, QString(), 0, QString(), "9.99");
        StoreItem(80, QStringLiteral("PIEITEM"), QStringLiteral("PIE"), 1, QStringLiteral("portion"), "0");
        // No quantity and no unit: recalculation prices such an item at one serving, but
        // propagation passes it by.
        StoreItem(81, QStringLiteral("CRUSTITEM"), QStringLiteral("crust"), 0, QString(), "0");
    }

    void ExpectMoney(const char* table, int tno, const char* field, const char* amount)
    {
        EXPECT_EQ(Value(table, tno, QString::fromLatin1(field)), MoneyValue(amount))
            << table << " " << tno << " " << field;
    }

    void SetIngredientCost(const QString& shortName, const char* cost)
    {
        vdb::Table ingredients(Db(), QStringLiteral("Ingredients.DB"));
        ingredients.Open();
        // A failed ASSERT leaves only this helper; the calling test would carry on with the old
        // cost.
        ASSERT_TRUE(ingredients.Locate(QStringLiteral("Ingredient Short Name"), shortName));
        // Changes the row alone. Carrying the new cost further is left to the call under test.
        ingredients.Edit();
        ingredients.FieldByName(QStringLiteral("Cost")).SetAsCurrency(Money(cost));
        ingredients.Post();
    }

    // The modification stamps of every recipe line, recipe and catalog item.
    std::map<QString, Variant> Stamps()
    {
        std::map<QString, Variant> stamps;
        for (const char* file : {"RecipeLines.DB", "RecipeHeaders.DB", "Catalog.DB"}) {
            vdb::Table rows(Db(), QString::fromLatin1(file));
            rows.Open();
            for (rows.First(); !rows.Eof(); rows.Next()) {
                // The file name is part of the key, so rows with the same number in two tables do
                // not overwrite each other.
                stamps[QString::fromLatin1(file) + rows.FieldByName(QStringLiteral("Transaction Number")).AsString()] =
                    rows.FieldByName(QStringLiteral("Last Modified On")).AsVariant();
            }
        }
        return stamps;
    }

    // An order with one line of PIEITEM, and a template line of it, as stored before a change.
    void StoreUsesOfThePie()
    {
        // The stored figures agree with one another and with PIEITEM's cost before the change: 10
        // x 0.961 = 9.61, held in the line, under category 5 in the packed costs and as the
        // order's total.
        SalesCategoryAmounts costs;
        costs.values[5] = Money("9.61");
        StoreRow(QStringLiteral("OrderHeaders.DB"), {{QStringLiteral("Transaction Number"), 95},
                                                     {QStringLiteral("Order Number"), 95},
                                                     {QStringLiteral("Amount Total Cost"), Money("9.61")},
                                                     {QStringLiteral("Costs"), costs.ToBytes()}});
        StoreRow(QStringLiteral("DetailLines.DB"), {{QStringLiteral("Transaction Number"), 96},
                                                    {QStringLiteral("Owner Transaction Number"), 95},
                                                    {QStringLiteral("Sequence Number"), 1000},
                                                    {QStringLiteral("Catalog Short Name"), QStringLiteral("PIEITEM")},
                                                    {QStringLiteral("Quantity"), Money("10")},
                                                    {QStringLiteral("Unit Cost"), Money("0.961")},
                                                    {QStringLiteral("Extended Cost"), Money("9.61")},
                                                    {QStringLiteral("Sales Category"), 5}});
        StoreRow(QStringLiteral("TemplateDetails.DB"),
                 {{QStringLiteral("Transaction Number"), 90},
                  {QStringLiteral("Owner Transaction Number"), 89},
                  {QStringLiteral("Sequence Number"), 1000},
                  {QStringLiteral("Line Type"), 2},
                  {QStringLiteral("Catalog Short Name"), QStringLiteral("PIEITEM")},
                  {QStringLiteral("Unit Cost"), Money("0.961")}});
    }
};

TEST_P(PastryTest, RecalculatesFromTheBottomUp)
{
    // Asked for in lower case, and starting from costs of 0, so correct figures in PIE require
    // DOUGH, CRUST and TOPPING to be costed before it.
    RecalcRecipeCosts(QStringLiteral("pie"), &Module().Catalog);

    // 2.00 per kg is 0.002 per g, and 600 g make 1.20. With 4.00 for half a pound of butter and
    // 0.60 for 2 of a dozen eggs, DOUGH costs 5.80: 2.90 a serving, or 0.0058 per g.
    ExpectMoney("RecipeLines.DB", 70, "Cost Per UOM", "0.002");
    ExpectMoney("RecipeLines.DB", 70, "Cost Extended", "1.20");
    ExpectMoney("RecipeLines.DB", 71, "Cost Extended", "4.00");
    ExpectMoney("RecipeLines.DB", 72, "Cost Extended", "0.60");
    ExpectMoney("RecipeHeaders.DB", 60, "Cost Total", "5.80");
    ExpectMoney("RecipeHeaders.DB", 60, "Cost Per Serving", "2.90");
    ExpectMoney("RecipeHeaders.DB", 60, "Cost Per Serve UOM", "0.0058");
    ExpectMoney("RecipeLines.DB", 73, "Cost Extended", "2.90");
    // The lines of CRUST are 2.90 of DOUGH and 0.15 of MILK; 10 % of 3.05 is 0.305, giving 3.355.
    ExpectMoney("RecipeHeaders.DB", 61, "Cost Spice", "0.305");
    ExpectMoney("RecipeHeaders.DB", 61, "Cost Total", "3.355");
    ExpectMoney("RecipeLines.DB", 75, "Cost Per UOM", "2.90");
    ExpectMoney("RecipeHeaders.DB", 62, "Cost Total", "2.90");
    ExpectMoney("RecipeLines.DB", 76, "Cost Extended", "3.355");
    // TOPPING costs 2.90 for 4 servings, so one portion is 0.725 and the two in PIE are 1.45.
    ExpectMoney("RecipeLines.DB", 77, "Cost Per UOM", "0.725");
    ExpectMoney("RecipeLines.DB", 77, "Cost Extended", "1.45");
    // The comment line's cost never counts.
    ExpectMoney("RecipeHeaders.DB", 63, "Cost Total", "4.805");
    // 3.355 + 1.45 = 4.805, shared by 5 servings.
    ExpectMoney("RecipeHeaders.DB", 63, "Cost Per Serving", "0.961");
    ExpectMoney("Catalog.DB", 80, "Unit Cost", "0.961");
    // Without a recipe quantity the item costs one serving.
    ExpectMoney("Catalog.DB", 81, "Unit Cost", "3.355");
}

TEST_P(PastryTest, AnUpToDateRecipeIsLeftUntouched)
{
    RecalcRecipeCosts(QStringLiteral("PIE"), &Module().Catalog);
    const auto before = Stamps();
    // Sets the two runs apart in time; at the same moment a rewritten row could carry its old
    // stamp and go unnoticed.
    Later();
    RecalcRecipeCosts(QStringLiteral("PIE"), &Module().Catalog);
    // The climbing routine must likewise leave rows alone when the cost it carries is already
    // stored.
    PropagateRecipeCost(QStringLiteral("DOUGH"));
    EXPECT_EQ(Stamps(), before);
}

TEST_P(PastryTest, ANewIngredientCostReachesCatalogTemplateAndOrderLines)
{
    RecalcRecipeCosts(QStringLiteral("PIE"), &Module().Catalog);
    // Stored after the recalculation and before the price change, so the order and template hold
    // the cost that is about to become outdated.
    StoreUsesOfThePie();
    SetIngredientCost(QStringLiteral("FLOUR"), "4.00");

    PropagateIngredientCost(QStringLiteral("flour"));

    ExpectMoney("RecipeLines.DB", 70, "Cost Extended", "2.40");
    ExpectMoney("RecipeLines.DB", 70, "Cost Per UOM", "0.004");
    // 2.40 flour + 4.00 butter + 0.60 eggs = 7.00, so a 500 g serving is 3.50 and a gram 0.007.
    ExpectMoney("RecipeHeaders.DB", 60, "Cost Total", "7.00");
    ExpectMoney("RecipeHeaders.DB", 60, "Cost Per Serve UOM", "0.007");
    ExpectMoney("RecipeLines.DB", 73, "Cost Extended", "3.50");
    // (3.50 + 0.15) x 1.10: the spice allowance is worked out again on the new lines, not carried
    // over.
    ExpectMoney("RecipeHeaders.DB", 61, "Cost Total", "4.015");
    ExpectMoney("RecipeLines.DB", 75, "Cost Extended", "3.50");
    ExpectMoney("RecipeLines.DB", 77, "Cost Per UOM", "0.875");
    // 4.015 for CRUST plus 2 x 0.875 for TOPPING; a fifth of it is the 1.153 found in the catalog,
    // template and order lines.
    ExpectMoney("RecipeHeaders.DB", 63, "Cost Total", "5.765");
    ExpectMoney("Catalog.DB", 80, "Unit Cost", "1.153");
    // An item without a recipe quantity keeps its cost here.
    ExpectMoney("Catalog.DB", 81, "Unit Cost", "3.355");
    ExpectMoney("TemplateDetails.DB", 90, "Unit Cost", "1.153");
    ExpectMoney("DetailLines.DB", 96, "Unit Cost", "1.153");
    // 10 x 1.153. The order's total and its category 5 amount must follow its line, or the three
    // would disagree.
    ExpectMoney("DetailLines.DB", 96, "Extended Cost", "11.53");
    ExpectMoney("OrderHeaders.DB", 95, "Amount Total Cost", "11.53");
    EXPECT_EQ(
        SalesCategoryAmounts::FromBytes(Value("OrderHeaders.DB", 95, QStringLiteral("Costs")).AsBytes()).values[5],
        Money("11.53"));
}

// DOUGH uses PIE: the tables hold a cycle no editor would have let in.
class PlantedCycleTest : public PastryTest {
protected:
    void SetUp() override
    {
        PastryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // SALAD stands outside the cycle and must still be costed when the others fail.
        StoreRecipe(64, QStringLiteral("SALAD"), 1, 1, QStringLiteral("portion"), "0");
        StoreRecipeLine(79, 64, IngredientLine, QStringLiteral("MILK"), 1, QStringLiteral("l"), "0");
        // Closes the loop DOUGH, PIE, CRUST or TOPPING, DOUGH. It is stored straight into the
        // table, after the base SetUp has built the rest of the tree.
        StoreRecipeLine(85, 60, SubRecipeLine, QStringLiteral("Pie"), 1, QStringLiteral("portion"), "0");
    }

    // Collects the notices that are shown, so a test can count them and read their text and kind.
    vtest::ScriptedFeedback m_boxes;
};

TEST_P(PlantedCycleTest, RecalculationFailsWithAMessage)
{
    // These two routines let the exception out to the caller, whereas RecalcAllRecipes and
    // PropagateIngredientCost turn it into a notice.
    EXPECT_THROW(RecalcRecipeCosts(QStringLiteral("PIE"), &Module().Catalog), velmoraException);
    EXPECT_THROW(PropagateRecipeCost(QStringLiteral("DOUGH")), velmoraException);
}

TEST_P(PlantedCycleTest, RecalculatingEveryRecipeReportsEachFailureAndGoesOn)
{
    RecalcAllRecipes(&Module().Catalog);
    // One notice each for DOUGH, CRUST, TOPPING and PIE, since every one of them reaches the
    // cycle; SALAD raises none.
    ASSERT_EQ(m_boxes.Shown().size(), 4u);
    for (const vtest::ScriptedFeedback::Notice& box : m_boxes.Shown()) {
        EXPECT_TRUE(box.Text.startsWith(QStringLiteral("Non-fatal error [RCAR] (The sub-recipes of ")))
            << box.Text.toStdString();
        EXPECT_TRUE(box.Text.endsWith(QStringLiteral(")."))) << box.Text.toStdString();
        EXPECT_EQ(box.Kind, vbase::NoticeKind::Error);
    }
    // 1 l of MILK at 1.50: the failures did not stop this recipe from being costed and stored.
    ExpectMoney("RecipeHeaders.DB", 64, "Cost Total", "1.50");
}

TEST_P(PlantedCycleTest, PropagatingAnIngredientEndsWithAMessage)
{
    PropagateIngredientCost(QStringLiteral("FLOUR"));
    // The climb stops at the first failure, so there is one notice rather than one per recipe.
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    // The wording differs from the RCAR notice: a capital F in Fatal, and the inner message in
    // double quotes.
    EXPECT_TRUE(m_boxes.LastText().startsWith(QStringLiteral("Non-Fatal Error [PICC] (\"The sub-recipes of ")))
        << m_boxes.LastText().toStdString();
    EXPECT_TRUE(m_boxes.LastText().endsWith(QStringLiteral("\").")));
}

// STEW uses BEEF; DINNER uses STEW on two lines; catalog items are made from both.
class PropagationTest : public vtest::CatalogTest {
protected:
    void SetUp() override
    {
        vtest::CatalogTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        StoreIngredient(10, QStringLiteral("BEEF"), "20.00", 1, QStringLiteral("kg"));
        // The stored 9.00 over 4 servings gives the 2.25 found in DINNER's lines and the 4.50 of
        // two portions in STEWITEM, so whatever was made from STEW starts out in step with it.
        StoreRecipe(20, QStringLiteral("STEW"), 4, 1, QStringLiteral("portion"), "9.00",
                    {{QStringLiteral("Allowance Spice"), Money("10")}});
        // The stored 5.00 is out of date on purpose: 500 g at 20.00 per kg cost 10.00, and that
        // difference sets off the climb.
        StoreRecipeLine(30, 20, IngredientLine, QStringLiteral("BEEF"), 500, QStringLiteral("g"), "5.00");
        StoreRecipeLine(31, 20, IngredientLine, QStringLiteral("beef"), 0, QStringLiteral("g"), "3.00");
        StoreRecipeLine(32, 20, CommentLine, QString(), 0, QString(), "7.00");
        StoreRecipeLine(33, 20, IngredientLine, QStringLiteral("BEEF"), 2, QStringLiteral("zero"), "0.50");
        StoreRecipe(21, QStringLiteral("DINNER"), 1, 1, QStringLiteral("portion"), "4.50");
        // Two lines with the same sub-recipe: updating only the first one found would leave
        // DINNER's total short.
        StoreRecipeLine(40, 21, SubRecipeLine, QStringLiteral("STEW"), 1, QStringLiteral("portion"), "2.25");
        StoreRecipeLine(41, 21, SubRecipeLine, QStringLiteral("STEW"), 1, QStringLiteral("portion"), "2.25");
        StoreItem(50, QStringLiteral("STEWITEM"), QStringLiteral("STEW"), 2, QStringLiteral("portion"), "4.50");
        StoreItem(51, QStringLiteral("STEWZERO"), QStringLiteral("STEW"), 0, QStringLiteral("portion"), "1.11");
        StoreItem(52, QStringLiteral("DINNERITEM"), QStringLiteral("DINNER"), 1, QStringLiteral("portion"), "4.50");
    }
};

TEST_P(PropagationTest, ANewIngredientCostClimbsThroughSubRecipesIntoCatalogItems)
{
    PropagateIngredientCost(QStringLiteral("BEEF"));

    EXPECT_EQ(Value("RecipeLines.DB", 30, "Cost Extended"), MoneyValue("10.00"));
    EXPECT_EQ(Value("RecipeLines.DB", 30, "Cost Per UOM"), MoneyValue("0.02"));
    // No quantity: the stored costs stay, and still count in the total.
    EXPECT_EQ(Value("RecipeLines.DB", 31, "Cost Extended"), MoneyValue("3.00"));
    // A unit of 0 base units cannot be costed: the line stays as it was.
    EXPECT_EQ(Value("RecipeLines.DB", 33, "Cost Extended"), MoneyValue("0.50"));
    // (10.00 + 3.00 + 0.50) lines + 10 % spice; the comment line's cost never counts.
    EXPECT_EQ(Value("RecipeHeaders.DB", 20, "Cost Spice"), MoneyValue("1.35"));
    // 13.50 + 1.35 = 14.85 for 4 servings of 1 portion, so the cost per serving and per unit are
    // both 3.7125.
    EXPECT_EQ(Value("RecipeHeaders.DB", 20, "Cost Total"), MoneyValue("14.85"));
    EXPECT_EQ(Value("RecipeHeaders.DB", 20, "Cost Per Serving"), MoneyValue("3.7125"));
    EXPECT_EQ(Value("RecipeHeaders.DB", 20, "Cost Per Serve UOM"), MoneyValue("3.7125"));
    for (int line : {40, 41})
        EXPECT_EQ(Value("RecipeLines.DB", line, "Cost Extended"), MoneyValue("3.7125")) << line;
    // 2 x 3.7125. STEWITEM arrives at the same amount through its own quantity of 2 portions, and
    // DINNERITEM through one serving of DINNER.
    EXPECT_EQ(Value("RecipeHeaders.DB", 21, "Cost Total"), MoneyValue("7.425"));
    EXPECT_EQ(Value("Catalog.DB", 50, "Unit Cost"), MoneyValue("7.425"));
    // With a recipe quantity of 0 there is nothing to multiply, so the stored cost stays.
    EXPECT_EQ(Value("Catalog.DB", 51, "Unit Cost"), MoneyValue("1.11"));
    EXPECT_EQ(Value("Catalog.DB", 52, "Unit Cost"), MoneyValue("7.425"));
}

TEST_P(PropagationTest, ARecipeIsReTotalledFromItsStoredLines)
{
    StoreRecipe(22, QStringLiteral("BATCH"), 10, 4, QStringLiteral("portion"), "0");
    // With no quantity the line keeps its 80.00, which makes it the only source of the total.
    // 80.00 over 10 servings is 8.00, and over 4 portions each 2.00.
    StoreRecipeLine(60, 22, IngredientLine, QStringLiteral("BEEF"), 0, QString(), "80.00");
    PropagateRecipeCost(QStringLiteral("batch"));
    EXPECT_EQ(Value("RecipeHeaders.DB", 22, "Cost Total"), MoneyValue("80.00"));
    EXPECT_EQ(Value("RecipeHeaders.DB", 22, "Cost Per Serving"), MoneyValue("8.00"));
    EXPECT_EQ(Value("RecipeHeaders.DB", 22, "Cost Per Serve UOM"), MoneyValue("2.00"));
}

INSTANTIATE_TEST_SUITE_P(Recipes, PastryTest, Storages(), CaseName());
INSTANTIATE_TEST_SUITE_P(Recipes, PlantedCycleTest, Storages(), CaseName());
INSTANTIATE_TEST_SUITE_P(Recipes, PropagationTest, Storages(), CaseName());

} // namespace

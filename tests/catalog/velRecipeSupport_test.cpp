/*
 * Checks the costing of ingredients and recipes against a small stored catalog: first the price of
 * a quantity in a given unit, then how a changed cost spreads. The base fixture stores the units
 * the conversions rest on, and the parameterized test prices one row of its table per run. The
 * propagation fixture adds a chain from ingredient to recipe to outer recipe to catalog items. Its
 * tests make one propagate call and read the stored rows back, so they compare what was written to
 * the tables, not a returned value.
 */
#include "catalog/velRecipeSupport.h"

#include "core/velMainDatabase.h"
#include "platform/db/Field.h"
#include "tests/core/velRecipeTestFixture.h"

namespace {

using vbase::Variant;

class RecipeSupportTest : public vtest::RecipeTest {
protected:
    void SetUp() override
    {
        RecipeTest::SetUp();
        // The last argument is the factor to the base of the measure: a kg is 1000 g and a pair
        // counts as 2. Each and portion share factor 1, so they convert one for one.
        StoreUnit(1, QStringLiteral("each"), Counts, 1);
        StoreUnit(2, QStringLiteral("portion"), Counts, 1);
        StoreUnit(3, QStringLiteral("g"), Weight, 1);
        StoreUnit(4, QStringLiteral("kg"), Weight, 1000);
        StoreUnit(5, QStringLiteral("cup"), Volume, 236.5882);
        StoreUnit(6, QStringLiteral("ml"), Volume, 1);
        StoreUnit(7, QStringLiteral("pair"), Counts, 2);
    }
};

// One row of the pricing table. The recipe flag picks the function under test, and expected is the
// cost of the whole quantity, not of a single unit.
struct CostCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    bool recipe;
    const char* item;
    const char* unit;
    double quantity;
    double expected;
};

class CostPerUOMTest : public RecipeSupportTest, public ::testing::WithParamInterface<CostCase> {};

TEST_P(CostPerUOMTest, PricesAQuantityInAnyUnit)
{
    // The price is for a CASE, which is not a stored unit; the case size leads down to each: 12.00
    // / 24 = 0.50, so 2 each cost 1.00.
    StoreIngredient(10, QStringLiteral("FLOUR"), "12.00", 1, QStringLiteral("CASE"),
                    {{QStringLiteral("Case Size Qty"), 24.0}, {QStringLiteral("Case Size UOM"), QStringLiteral("each")}});
    // Priced by weight without equivalents: 200 g cost 5.00 / 1000 * 200 = 1.00, but a cup cannot
    // be turned into a weight and costs 0.
    StoreIngredient(11, QStringLiteral("SUGAR"), "5.00", 1, QStringLiteral("kg"));
    // One cup is declared to weigh 240 g, which links volume to weight: a cup costs 10.00 / 1000 *
    // 240 = 2.40.
    StoreIngredient(12, QStringLiteral("OIL"), "10.00", 1, QStringLiteral("kg"),
                    {{QStringLiteral("Equivalent Volume Qty"), 1.0},
                     {QStringLiteral("Equivalent Volume UOM"), QStringLiteral("cup")},
                     {QStringLiteral("Equivalent Weight Qty"), 240.0},
                     {QStringLiteral("Equivalent Weight UOM"), QStringLiteral("g")}});
    // Ten servings of one portion for 50.00: a serving costs 5.00, and a pair, being two portions,
    // 10.00.
    StoreRecipe(20, QStringLiteral("SOUP"), 10, 1, QStringLiteral("portion"), "50.00");
    // With zero servings there is nothing to divide the total by; the cost must come out as 0.
    StoreRecipe(21, QStringLiteral("NOYIELD"), 0, 1, QStringLiteral("portion"), "50.00");
    StoreRecipe(22, QStringLiteral("DEFAULT"), 10, 1, QStringLiteral("serving"), "50.00");

    const CostCase& c = GetParam();
    const QString item = QString::fromLatin1(c.item);
    const QString unit = QString::fromLatin1(c.unit);
    const double cost = c.recipe ? RecipeCostPerUOM(item, unit, c.quantity) : IngredientCostPerUOM(item, unit, c.quantity);
    EXPECT_NEAR(cost, c.expected, 1e-9);
}

// Ingredient and unit names must match in case, while Serving is accepted for a recipe in either
// spelling. A name or unit that cannot be resolved gives cost 0.
INSTANTIATE_TEST_SUITE_P(
    Costing, CostPerUOMTest,
    ::testing::Values(CostCase{"ByTheCase", false, "FLOUR", "each", 2, 1.0},
                      CostCase{"SameMeasure", false, "SUGAR", "g", 200, 1.0},
                      CostCase{"NoVolumeEquivalent", false, "SUGAR", "cup", 1, 0.0},
                      CostCase{"ThroughEquivalents", false, "OIL", "cup", 1, 2.4},
                      CostCase{"ShortNameMatchesCase", false, "sugar", "g", 200, 0.0},
                      CostCase{"UnitNameMatchesCase", false, "SUGAR", "G", 200, 0.0},
                      CostCase{"UnknownUnit", false, "SUGAR", "pinch", 1, 0.0},
                      CostCase{"OneServing", true, "SOUP", "Serving", 1, 5.0},
                      CostCase{"ServingInAnyCase", true, "SOUP", "serving", 3, 15.0},
                      CostCase{"ServingUnit", true, "SOUP", "pair", 1, 10.0},
                      CostCase{"NoYield", true, "NOYIELD", "Serving", 1, 0.0},
                      CostCase{"UnlistedServingUnit", true, "DEFAULT", "Serving", 1, 0.0},
                      CostCase{"NoSuchRecipe", true, "NONE", "Serving", 1, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecipeSupportTest, UnitToBaseMatchesTheNameExactly)
{
    // Starts at a value neither call should leave behind, which shows that the failed lookup also
    // writes the type.
    int type = -1;
    EXPECT_DOUBLE_EQ(UnitToBase(QStringLiteral("kg"), type, 2), 2000);
    EXPECT_EQ(type, Weight);
    EXPECT_DOUBLE_EQ(UnitToBase(QStringLiteral("KG"), type, 2), 0);
    EXPECT_EQ(type, 0);
}

// STEW uses BEEF; DINNER uses STEW on two lines; catalog items are made from both.
class PropagationTest : public RecipeSupportTest {
protected:
    void SetUp() override
    {
        RecipeSupportTest::SetUp();
        StoreIngredient(10, QStringLiteral("BEEF"), "20.00", 1, QStringLiteral("kg"));
        StoreRecipe(20, QStringLiteral("STEW"), 4, 1, QStringLiteral("portion"), "9.00",
                    {{QStringLiteral("Allowance Spice"), Money("10")}});
        // The stored 5.00 differs from the 10.00 that 500 g at 20.00 a kg come to, so a changed
        // value proves the line was repriced.
        StoreRecipeLine(30, 20, IngredientLine, QStringLiteral("BEEF"), 500, QStringLiteral("g"), "5.00");
        StoreRecipeLine(31, 20, IngredientLine, QStringLiteral("beef"), 0, QStringLiteral("g"), "3.00");
        StoreRecipeLine(32, 20, CommentLine, QString(), 0, QString(), "7.00");
        StoreRecipe(21, QStringLiteral("DINNER"), 1, 1, QStringLiteral("portion"), "4.50");
        // Both lines name the same sub-recipe; an update that stopped at the first match would
        // leave 2.25 in the second.
        StoreRecipeLine(40, 21, SubRecipeLine, QStringLiteral("STEW"), 1, QStringLiteral("portion"), "2.25");
        StoreRecipeLine(41, 21, SubRecipeLine, QStringLiteral("STEW"), 1, QStringLiteral("portion"), "2.25");
        StoreItem(50, QStringLiteral("STEWITEM"), QStringLiteral("STEW"), 2, QStringLiteral("portion"), "4.50");
        // With no quantity there is nothing to price, so the stored 1.11 must survive the
        // propagation.
        StoreItem(51, QStringLiteral("STEWZERO"), QStringLiteral("STEW"), 0, QStringLiteral("portion"), "1.11");
        StoreItem(52, QStringLiteral("DINNERITEM"), QStringLiteral("DINNER"), 1, QStringLiteral("portion"), "4.50");
    }
};

TEST_F(PropagationTest, ANewIngredientCostClimbsThroughSubRecipesIntoCatalogItems)
{
    PropagateIngredientCost(QStringLiteral("BEEF"));

    EXPECT_EQ(Value("RecipeLines.DB", 30, "Cost Extended"), MoneyValue("10.00"));
    EXPECT_EQ(Value("RecipeLines.DB", 30, "Cost Per UOM"), MoneyValue("0.02"));
    // No quantity: the stored costs stay, and still count in the total.
    EXPECT_EQ(Value("RecipeLines.DB", 31, "Cost Extended"), MoneyValue("3.00"));
    // (10.00 + 3.00) lines + 10 % spice; the comment line's cost never counts.
    EXPECT_EQ(Value("RecipeHeaders.DB", 20, "Cost Spice"), MoneyValue("1.30"));
    EXPECT_EQ(Value("RecipeHeaders.DB", 20, "Cost Total"), MoneyValue("14.30"));
    // 14.30 over 4 servings is 3.575, kept to the tenth of a cent; rounding to 3.58 here would
    // shift the dependent costs.
    EXPECT_EQ(Value("RecipeHeaders.DB", 20, "Cost Per Serving"), MoneyValue("3.575"));
    EXPECT_EQ(Value("RecipeHeaders.DB", 20, "Cost Per Serve UOM"), MoneyValue("3.575"));
    for (int line : {40, 41})
        EXPECT_EQ(Value("RecipeLines.DB", line, "Cost Extended"), MoneyValue("3.575")) << line;
    // Two lines of 3.575 and no spice allowance. The total is right only if both lines were
    // updated before DINNER was totalled.
    EXPECT_EQ(Value("RecipeHeaders.DB", 21, "Cost Total"), MoneyValue("7.15"));
    // Two portions of STEW at 3.575.
    EXPECT_EQ(Value("Catalog.DB", 50, "Unit Cost"), MoneyValue("7.15"));
    EXPECT_EQ(Value("Catalog.DB", 51, "Unit Cost"), MoneyValue("1.11"));
    EXPECT_EQ(Value("Catalog.DB", 52, "Unit Cost"), MoneyValue("7.15"));
}

TEST_F(PropagationTest, ARecipeIsReTotalledFromItsStoredLines)
{
    // Ten servings of 4 portions each, so the cost per serving and per portion differ: 80.00 / 10
    // = 8.00 and 8.00 / 4 = 2.00. The line has no quantity and keeps its stored 80.00.
    StoreRecipe(22, QStringLiteral("BATCH"), 10, 4, QStringLiteral("portion"), "0");
    StoreRecipeLine(60, 22, IngredientLine, QStringLiteral("BEEF"), 0, QString(), "80.00");
    PropagateRecipeCost(QStringLiteral("BATCH"));
    EXPECT_EQ(Value("RecipeHeaders.DB", 22, "Cost Total"), MoneyValue("80.00"));
    EXPECT_EQ(Value("RecipeHeaders.DB", 22, "Cost Per Serving"), MoneyValue("8.00"));
    EXPECT_EQ(Value("RecipeHeaders.DB", 22, "Cost Per Serve UOM"), MoneyValue("2.00"));
}

} // namespace

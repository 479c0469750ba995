/*
 * Checks how ordered catalog items turn into ingredient needs and into the list of recipes to
 * produce. Contracts are stored in the register, CollectOrderedItems sums them by item, and
 * ExplodeIngredientRequirements follows the recipes and their sub-recipes down to ingredients,
 * writing the rows under a run id. CollectProductionRecipes starts from the same period but
 * returns amounts per recipe, which ScaleAllRecipes then writes as scaled copies. The fixture adds
 * its own recipes to an inherited recipe tree, and helpers turn the results into strings for
 * comparison.
 */
#include "catalog/engine/IngredientExplosion.h"
#include "catalog/engine/ProductionRecipes.h"
#include "catalog/engine/ProductionSources.h"
#include "catalog/engine/RecipeScaling.h"
#include "catalog/engine/RequirementRun.h"

#include "tests/catalog/RecipeTreeFixture.h"

#include <gtest/gtest.h>

namespace {

using vtest::CaseName;
using vtest::Storages;

// The recipe tree (BANQUET > PIE > DOUGH and SAUCE, BANQUET > SAUCE) and beside it STEW, which
// yields 10 portions: 2 kg of FLOUR, 8 NAPKIN (30.00 per 12) and 0.5 l of GRAVY, which yields 4
// servings of 0.5 l from 100 g of FLOUR. Contracts in the register of the week of 20 May 2024.
class ProductionRequirementsTest : public vtest::RecipeTreeTest {
protected:
    // Transaction numbers of the two added recipes. They share their table with the inherited
    // tree, so a new recipe needs a number that neither uses.
    static constexpr int Stew = 64, Gravy = 65;
    const vbase::TDateTime m_start = vbase::EncodeDate(2024, 5, 20);

    void SetUp() override
    {
        vtest::RecipeTreeTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        StoreIngredient(4, QStringLiteral("NAPKIN"), "30.00", 12, QStringLiteral("each"));
        Recipe(Stew, "STEW", "Beef stew", 10, 1, "portion", "0");
        // The lines name "napkin" and "gravy" in lower case although both are stored in capitals,
        // so the expected totals also depend on look-ups that ignore letter case.
        Line(80, Stew, IngredientLine, "FLOUR", 2, "kg", "0", "0");
        Line(81, Stew, IngredientLine, "napkin", 8, "each", "0", "0");
        Line(82, Stew, SubRecipeLine, "gravy", 0.5, "l", "0", "0");
        Recipe(Gravy, "GRAVY", "Brown gravy", 4, 0.5, "l", "0");
        Line(83, Gravy, IngredientLine, "FLOUR", 100, "g", "0", "0");
        // An item asks for a portion of its recipe: one STEW PLATE is 1 portion of STEW and one
        // GRAVY BOAT 0.25 l of GRAVY. NO RECIPE has none and must not appear in the results.
        StoreItem(1, QStringLiteral("STEW PLATE"), QStringLiteral("stew"), 1, QStringLiteral("portion"), "0");
        StoreItem(2, QStringLiteral("BANQUET"), QStringLiteral("BANQUET"), 1, QStringLiteral("portion"), "0");
        StoreItem(3, QStringLiteral("NO RECIPE"), {}, 0, {}, "0");
        StoreItem(4, QStringLiteral("GRAVY BOAT"), QStringLiteral("GRAVY"), 0.25, QStringLiteral("l"), "0");
    }

    // A contract of the register on the day of the week, with lines of (catalog item, quantity).
    void Contract(int tno, int day, int state, const std::vector<std::pair<const char*, double>>& lines)
    {
        // State 1 marks a voided contract, which is left out; states 0 and 2 count.
        StoreRow(QStringLiteral("OrderHeadersRegister.DB"), {{QStringLiteral("Transaction Number"), tno},
                                                             {QStringLiteral("Order Number"), 1000 + tno},
                                                             {QStringLiteral("Function Date"), m_start + day},
                                                             {QStringLiteral("State"), state}});
        // Line numbers are the contract's number times 100 plus the sequence, so the first line of
        // contract 2 is 201; this stays unique up to 99 lines a contract. The braced list is
        // evaluated from left to right, so the sequence is raised only after the transaction
        // number has used it.
        int sequence = 1;
        for (const auto& [item, quantity] : lines)
            StoreRow(QStringLiteral("DetailLinesRegister.DB"),
                     {{QStringLiteral("Transaction Number"), tno * 100 + sequence},
                      {QStringLiteral("Owner Transaction Number"), tno},
                      {QStringLiteral("Sequence Number"), sequence++},
                      {QStringLiteral("Catalog Short Name"), QString::fromLatin1(item)},
                      {QStringLiteral("Quantity"), vbase::Currency::FromDouble(quantity)}});
    }

    // "NAME base unit / purchase unit cost" of each row of the run.
    std::map<QString, QString> Requirements(int run)
    {
        vdb::Table rows(Db(), QStringLiteral("IngredientRequirements.db"));
        rows.Open();
        // Limits the table to one run by its leading key field.
        rows.SetRange({run}, {run});
        std::map<QString, QString> shown;
        // Rows are keyed by ingredient, so two rows for one ingredient would collapse into one
        // here. The separate checks of outcome.ingredients guard the number. Ten significant
        // digits hide the noise of binary fractions.
        for (rows.First(); !rows.Eof(); rows.Next())
            shown[rows.FieldByName(QStringLiteral("Ingredient Short Name")).AsString()] =
                QStringLiteral("%1 %2 / %3 %4 %5")
                    .arg(rows.FieldByName(QStringLiteral("Base Quantity")).AsFloat(), 0, 'g', 10)
                    .arg(rows.FieldByName(QStringLiteral("Base UOM")).AsString())
                    .arg(rows.FieldByName(QStringLiteral("Purchase Quantity")).AsFloat(), 0, 'g', 10)
                    .arg(rows.FieldByName(QStringLiteral("Purchase UOM")).AsString())
                    .arg(rows.FieldByName(QStringLiteral("Cost")).AsCurrency().ToDouble());
        return shown;
    }

    QString Usages(const vcatalog::RecipeUsages& usages)
    {
        // Keeps the order of the usages, so the expected strings check the sequence of recipes as
        // well as their amounts.
        QStringList shown;
        for (const auto& usage : usages)
            shown << QStringLiteral("%1 %2 %3")
                         .arg(usage.name)
                         .arg(static_cast<double>(usage.amount), 0, 'g', 10)
                         .arg(usage.unit);
        return shown.join(QStringLiteral(", "));
    }

    void PlantCycle() // DOUGH uses BANQUET, which uses DOUGH through PIE
    {
        Line(78, Dough, SubRecipeLine, "banquet", 1, "portion", "0", "0");
    }
};

TEST_P(ProductionRequirementsTest, ExplodesOrderedItemsThroughTheirSubRecipes)
{
    // The two spellings must merge into one item of 20 + 10 = 30, under the name the catalog uses.
    // Contract 2 lies on the last day of the period, which is included.
    Contract(1, 0, 0, {{"stew plate", 20}, {"NO RECIPE", 5}});
    Contract(2, 6, 2, {{"STEW PLATE", 10}});   // invoiced
    Contract(3, 3, 1, {{"STEW PLATE", 1000}}); // voided
    Contract(4, 7, 0, {{"STEW PLATE", 1000}}); // after the period
    const auto items = vcatalog::CollectOrderedItems(Db(), m_start, m_start + 6);
    // Stops before items[0] is read if the list is empty.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].name, QStringLiteral("STEW PLATE"));
    EXPECT_EQ(static_cast<double>(items[0].quantity), 30.0);

    // Costs follow from the amounts: 6.075 kg of flour at 2.00 is 12.15, and 24 napkins at 30.00 /
    // 12 = 2.50 each are 60.
    const auto outcome = vcatalog::ExplodeIngredientRequirements(Db(), 9, items);
    EXPECT_EQ(outcome.ingredients, 2);
    EXPECT_TRUE(outcome.cycles.isEmpty());
    // 3 batches of STEW: 6 kg of flour, and 1.5 l of gravy is 0.75 of its batch: 75 g more.
    const std::map<QString, QString> expected{{QStringLiteral("FLOUR"), QStringLiteral("6.075 kg / 6.075 kg 12.15")},
                                              {QStringLiteral("NAPKIN"), QStringLiteral("24 each / 24 each 60")}};
    EXPECT_EQ(Requirements(9), expected);
}

TEST_P(ProductionRequirementsTest, ASharedSubRecipeAddsUpAlongEveryPath)
{
    Contract(1, 0, 0, {{"BANQUET", 30}});
    const auto outcome =
        vcatalog::ExplodeIngredientRequirements(Db(), 9, vcatalog::CollectOrderedItems(Db(), m_start, m_start + 6));
    // 60 pie portions are 15 pies: 15 kg of dough, 15 l of sauce, and the banquets' own 15 l.
    const std::map<QString, QString> expected{{QStringLiteral("EGG"), QStringLiteral("60 each / 60 each 600")},
                                              {QStringLiteral("FLOUR"), QStringLiteral("15 kg / 15 kg 30")}};
    // The sauce is reached twice, through PIE and directly, 15 l each time. Counting a recipe only
    // on its first visit would lose half of it.
    EXPECT_EQ(Requirements(9), expected);
    EXPECT_EQ(outcome.ingredients, 2);
}

TEST_P(ProductionRequirementsTest, ACycleInTheTablesIsReportedAndTheRestStillCounts)
{
    PlantCycle();
    Contract(1, 0, 0, {{"BANQUET", 30}});
    const auto outcome =
        vcatalog::ExplodeIngredientRequirements(Db(), 9, vcatalog::CollectOrderedItems(Db(), m_start, m_start + 6));
    // The path is reported from the recipe where the cycle starts to its second appearance, and
    // the walk stops there.
    EXPECT_EQ(outcome.cycles, QStringList{QStringLiteral("BANQUET > PIE > DOUGH > BANQUET")});
    // The eggs are the same 60 as without the cycle. If the ingredient were missing, the map would
    // give an empty string and the comparison would fail.
    EXPECT_EQ(Requirements(9)[QStringLiteral("EGG")], QStringLiteral("60 each / 60 each 600"));

    const auto recipes = vcatalog::CollectProductionRecipes(Db(), m_start, m_start + 6);
    EXPECT_EQ(recipes.cycles, QStringList{QStringLiteral("BANQUET > PIE > DOUGH > BANQUET")});
    // BANQUET stays at the 30 ordered: the portions that DOUGH asks for through the planted line
    // are not added.
    EXPECT_EQ(Usages(recipes.recipes), QStringLiteral("BANQUET 30 portion, PIE 60 portion, SAUCE 30 l, DOUGH 15 kg"));
}

TEST_P(ProductionRequirementsTest, NothingOrderedInThePeriodGivesNoItems)
{
    Contract(1, 0, 1, {{"STEW PLATE", 10}}); // voided
    // An item without a recipe and a name that is not in the catalog are both passed over without
    // an error.
    Contract(2, 0, 0, {{"NO RECIPE", 10}, {"UNKNOWN", 3}});
    EXPECT_TRUE(vcatalog::CollectOrderedItems(Db(), m_start, m_start + 6).empty());
    EXPECT_TRUE(vcatalog::CollectProductionRecipes(Db(), m_start, m_start + 6).recipes.empty());
}

TEST_P(ProductionRequirementsTest, ProductionRecipesSumEachRecipeInTheUnitOfItsFirstUse)
{
    // 30 stews are 3 batches; each needs 0.5 l of gravy: 1.5 l, and the gravy boats 10 x 0.25 l.
    Contract(1, 0, 0, {{"STEW PLATE", 20}, {"gravy boat", 10}});
    Contract(2, 2, 2, {{"STEW PLATE", 10}});
    Contract(3, 2, 1, {{"STEW PLATE", 100}}); // voided
    const auto outcome = vcatalog::CollectProductionRecipes(Db(), m_start, m_start + 6);
    // GRAVY is needed on two levels, 1.5 l inside the stews and 10 x 0.25 = 2.5 l for the boats,
    // and appears once with 4 l.
    EXPECT_EQ(Usages(outcome.recipes), QStringLiteral("STEW 30 portion, GRAVY 4 l"));

    const int run = vcatalog::NewScaledRecipeRun(Db());
    EXPECT_EQ(vcatalog::ScaleAllRecipes(Db(), run, outcome.recipes), 2);
    vdb::Table scaled(Db(), QStringLiteral("RecipeHeadersScaled.DB"));
    scaled.Open();
    // Scaled copies keep the transaction number of the original recipe, so a row is found by run
    // and number together.
    ASSERT_TRUE(scaled.Locate(QStringLiteral("Run Id;Transaction Number"), {run, Stew}));
    EXPECT_DOUBLE_EQ(scaled.FieldByName(QStringLiteral("Yield Quantity")).AsFloat(), 30.0);
    ASSERT_TRUE(scaled.Locate(QStringLiteral("Run Id;Transaction Number"), {run, Gravy}));
    // The yield counts servings, not litres: 4 l / 0.5 l = 8.
    EXPECT_DOUBLE_EQ(scaled.FieldByName(QStringLiteral("Yield Quantity")).AsFloat(), 8.0) << "4 l of 0.5 l servings";
    vdb::Table lines(Db(), QStringLiteral("RecipeLinesScaled.DB"));
    lines.Open();
    ASSERT_TRUE(lines.Locate(QStringLiteral("Run Id;Transaction Number"), {run, 80}));
    EXPECT_DOUBLE_EQ(lines.FieldByName(QStringLiteral("Use Quantity")).AsFloat(), 6.0);
    // Removing the run must clear its headers and its lines, as both tables were filled under the
    // same id.
    vcatalog::RemoveScaledRun(Db(), run);
    EXPECT_EQ(RowCount(QStringLiteral("RecipeHeadersScaled.DB")), 0);
    EXPECT_EQ(RowCount(QStringLiteral("RecipeLinesScaled.DB")), 0);
}

TEST_P(ProductionRequirementsTest, AnotherUnitOfTheSameRecipeIsConvertedIntoTheFirst)
{
    // The cup comes first and sets the unit to ounces. The jug's pound is then 16 oz, and 2 + 16 =
    // 18.
    StoreRecipe(66, QStringLiteral("JUS"), 16, 1, QStringLiteral("oz"), "0");
    StoreItem(5, QStringLiteral("JUS CUP"), QStringLiteral("JUS"), 2, QStringLiteral("oz"), "0");
    StoreItem(6, QStringLiteral("JUS JUG"), QStringLiteral("jus"), 1, QStringLiteral("LB"), "0");
    Contract(1, 0, 0, {{"JUS CUP", 1}, {"JUS JUG", 1}});
    EXPECT_EQ(Usages(vcatalog::CollectProductionRecipes(Db(), m_start, m_start + 6).recipes),
              QStringLiteral("JUS 18 oz"));
}

INSTANTIATE_TEST_SUITE_P(Storages, ProductionRequirementsTest, Storages(), CaseName());

} // namespace

/*
 * Exercises the recipe cost rules on stored recipes: re-costing one line, writing a calculator's
 * results into a header, and swapping two lines. The fixture tests open an editor on a recipe,
 * work on its line or header table, call the rule and then read back that table or the stored
 * rows. Both costing functions tell by their return value whether something had to change, and
 * when nothing did they must leave the table out of edit mode.
 */
#include "catalog/engine/RecipeLineRules.h"

#include "tests/catalog/RecipeTreeFixture.h"

#include <gtest/gtest.h>

namespace {

using vbase::Currency;
using vtest::CaseName;
using vtest::Storages;

class RecipeLineRulesTest : public vtest::RecipeTreeTest {};

Currency MoneyOf(const vdb::Table& row, const char* field)
{
    return row.FieldByName(QString::fromLatin1(field)).AsCurrency();
}

TEST_P(RecipeLineRulesTest, ReCostingWritesOnlyWhatChanged)
{
    auto editor = Open(Dough);
    moxOrderedTable& lines = *editor.lines;
    ASSERT_TRUE(lines.Locate(QStringLiteral("Transaction Number"), 71));
    EXPECT_FALSE(vcatalog::RecostRecipeLine(lines)) << "stored costs are right";
    EXPECT_FALSE(lines.Editing());

    lines.Edit();
    // The new quantity is not posted, so the rule has to work from the edit buffer: 4 units at
    // 10.00 each give 40.00 extended.
    lines.FieldByName(QStringLiteral("Use Quantity")).SetAsFloat(4);
    EXPECT_EQ(vcatalog::RecostRecipeLine(lines), Money("40.00"));
    EXPECT_EQ(MoneyOf(lines, "Cost Per UOM"), Money("10.00"));
    // A quantity of zero clears both costs instead of leaving the old 10.00 per unit behind. The
    // Cancel below then drops these edits, so the stored line stays as it was.
    lines.FieldByName(QStringLiteral("Use Quantity")).SetAsFloat(0);
    EXPECT_EQ(vcatalog::RecostRecipeLine(lines), Currency());
    EXPECT_EQ(MoneyOf(lines, "Cost Extended"), Currency());
    EXPECT_EQ(MoneyOf(lines, "Cost Per UOM"), Currency());
    lines.Cancel();
}

TEST(RecipeServingCosts, NoDivisionByZero)
{
    const Currency total = Currency::Parse(QStringLiteral("30.00"));
    EXPECT_EQ(vcatalog::ServingCostsOf(total, 0, 2), std::make_pair(Currency(), Currency()));
    EXPECT_EQ(vcatalog::ServingCostsOf(total, 3, 0), std::make_pair(Currency::Parse(QStringLiteral("10")), Currency()));
    // 30.00 over 3 servings is 10 per serving, and 10 over a serving size of 2 is 5 per unit. With
    // no servings both results are zero; with no serving size only the second one is.
    EXPECT_EQ(vcatalog::ServingCostsOf(total, 3, 2),
              std::make_pair(Currency::Parse(QStringLiteral("10")), Currency::Parse(QStringLiteral("5"))));
}

TEST_P(RecipeLineRulesTest, LiveCostsIncludeAllowancesAndRewriteOnlyChangedFields)
{
    auto editor = Open(Pie);
    moxTable& header = *editor.header;
    moxRecipeCalculator calculator;
    vcatalog::LoadRecipeCalculator(calculator, header);
    EXPECT_FALSE(vcatalog::WriteRecipeCosts(header, calculator)) << "the stored costs are current";
    EXPECT_FALSE(header.Editing());

    header.Edit();
    header.FieldByName(QStringLiteral("Allowance Spice")).SetAsCurrency(Money("10"));
    header.Post();
    // The calculator was loaded before the edit, so it is given the new allowance as well. 10 % of
    // 32.00 is 3.20, which makes the total 35.20; over four servings of size 1 that is 8.80 for
    // both serving costs.
    calculator.SetAllowanceSpice(Money("10"));
    EXPECT_TRUE(vcatalog::WriteRecipeCosts(header, calculator));
    EXPECT_EQ(MoneyOf(header, "Cost Spice"), Money("3.20"));
    EXPECT_EQ(MoneyOf(header, "Cost Total"), Money("35.20"));
    EXPECT_EQ(MoneyOf(header, "Cost Per Serving"), Money("8.80"));
    EXPECT_EQ(MoneyOf(header, "Cost Per Serve UOM"), Money("8.80"));
    EXPECT_TRUE(MoneyOf(header, "Cost Garnish").IsZero());
    header.Post();
    EXPECT_FALSE(vcatalog::WriteRecipeCosts(header, calculator));
}

TEST_P(RecipeLineRulesTest, ASavedHeaderCarriesItsCostToTheParents)
{
    StoreItem(80, QStringLiteral("PIEITEM"), QStringLiteral("PIE"), 1, QStringLiteral("portion"), "8.00");
    auto editor = Open(Pie);
    moxRecipeCalculator calculator;
    vcatalog::LoadRecipeCalculator(calculator, *editor.header);
    ASSERT_TRUE(editor.lines->Locate(QStringLiteral("Transaction Number"), 74));
    editor.lines->Edit();
    editor.lines->FieldByName(QStringLiteral("Cost Extended")).SetAsCurrency(Money("18.00"));
    editor.lines->Post();
    calculator.SetLine(74, 18.0); // the sauce line got dearer
    ASSERT_TRUE(vcatalog::WriteRecipeCosts(*editor.header, calculator));
    editor.header->Post();
    // Posting the pie header comes first, then the parents are checked. 40.00 over 4 portions is
    // 10.00, so the banquet's 2 portions cost 20.00 and its total, with 5.00 for its other
    // ingredient, is 25.00. Item 80 holds one portion and rises from 8.00 to 10.00.
    EXPECT_EQ(Value("RecipeHeaders.DB", Pie, QStringLiteral("Cost Total")), MoneyValue("40.00"));
    EXPECT_EQ(Value("RecipeLines.DB", 75, QStringLiteral("Cost Extended")), MoneyValue("20.00"));
    EXPECT_EQ(Value("RecipeHeaders.DB", Banquet, QStringLiteral("Cost Total")), MoneyValue("25.00"));
    EXPECT_EQ(Value("Catalog.DB", 80, QStringLiteral("Unit Cost")), MoneyValue("10.00"));
}

TEST_P(RecipeLineRulesTest, ExchangeSwapsOnlyTheSequenceNumbers)
{
    auto editor = Open(Banquet);
    ASSERT_EQ(LinesOf(Banquet), (QStringList{"PIE/2 portion", "SAUCE/0.5 l", "#Serve hot"}));
    vcatalog::ExchangeRecipeLines(*editor.lines, 1, 3);
    EXPECT_EQ(LinesOf(Banquet), (QStringList{"#Serve hot", "SAUCE/0.5 l", "PIE/2 portion"}));
    EXPECT_EQ(Value("RecipeLines.DB", 75, QStringLiteral("Sequence Number")), vbase::Variant(77000));
    EXPECT_EQ(Value("RecipeLines.DB", 77, QStringLiteral("Sequence Number")), vbase::Variant(75000));
    EXPECT_EQ(editor.lines->FieldByName(QStringLiteral("Transaction Number")).AsInteger(), 75);
}

TEST_P(RecipeLineRulesTest, AFailedExchangeLeavesBothLines)
{
    auto editor = Open(Banquet);
    // The exchange changes two rows. Failing from the second post on checks that a change already
    // made to the first row is undone too.
    FailLinePostsFrom(2);
    EXPECT_THROW(vcatalog::ExchangeRecipeLines(*editor.lines, 1, 2), velmoraException);
    EXPECT_EQ(LinesOf(Banquet), (QStringList{"PIE/2 portion", "SAUCE/0.5 l", "#Serve hot"}));
    EXPECT_EQ(Value("RecipeLines.DB", 75, QStringLiteral("Sequence Number")), vbase::Variant(75000));
    EXPECT_EQ(Value("RecipeLines.DB", 76, QStringLiteral("Sequence Number")), vbase::Variant(76000));
    EXPECT_FALSE(editor.lines->Editing());
}

INSTANTIATE_TEST_SUITE_P(Storages, RecipeLineRulesTest, Storages(), CaseName());

} // namespace

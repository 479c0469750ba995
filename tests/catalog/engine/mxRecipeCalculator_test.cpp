/*
 * Checks how moxRecipeCalculator adds up line costs and puts the spice, garnish and other
 * allowances on top as percentages. Lines are keyed by id, and a change recalculates at once
 * unless a batch is open, in which case its end does so once. Unlike a bar calculator fixture that
 * clears first, this one leaves Clear to each test, because nothing is totalled before it.
 */
#include "catalog/engine/mxRecipeCalculator.h"
#include "tests/support/Money.h"

#include <gtest/gtest.h>

namespace {

using vbase::Currency;

using vtest::Money;

class RecipeCalculatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_calculator.OnReCalc = [this](moxRecipeCalculator&) { ++m_recalcs; };
    }

    moxRecipeCalculator m_calculator;
    int m_recalcs = 0;
};

TEST_F(RecipeCalculatorTest, TheRunningSumIsMoneyAfterEveryLine)
{
    m_calculator.Clear();
    // The sum is rounded to four decimals after each line: 10.00004 becomes 10.0000, and adding
    // 0.00004 rounds back to 10.0000. Summing the raw doubles first would give 10.00008, hence
    // 10.0001.
    m_calculator.SetLine(1, 10.00004);
    m_calculator.SetLine(2, 0.00004);
    EXPECT_EQ(m_calculator.GetCostTotal(), Money("10.0000"));
    m_calculator.SetAllowanceSpice(Money("10"));
    EXPECT_EQ(m_calculator.GetCostSpice(), Money("1.00"));
    EXPECT_EQ(m_calculator.GetCostTotal(), Money("11.00"));
}

TEST_F(RecipeCalculatorTest, AllowancesArePercentagesOfTheLinesAlone)
{
    m_calculator.Clear();
    m_calculator.SetLine(1, 12.5);
    m_calculator.SetAllowanceSpice(Money("10"));
    // A negative allowance lowers the total. Each percentage is taken of 12.5, not of a running
    // total: 12.5 + 1.25 - 0.25 + 0.0625 = 13.5625.
    m_calculator.SetAllowanceGarnish(Money("-2"));
    m_calculator.SetAllowanceOther(Money("0.5"));
    EXPECT_EQ(m_calculator.GetCostSpice(), Money("1.25"));
    EXPECT_EQ(m_calculator.GetCostGarnish(), Money("-0.25"));
    // 0.0625, half to even at the fourth decimal: 0.0625 stays.
    EXPECT_EQ(m_calculator.GetCostOther(), Money("0.0625"));
    EXPECT_EQ(m_calculator.GetCostTotal(), Money("13.5625"));
    m_calculator.SetAllowanceOther({});
    EXPECT_EQ(m_calculator.GetCostOther(), Currency());
}

TEST_F(RecipeCalculatorTest, LinesAreKeyedAndRemovedByTheirId)
{
    m_calculator.Clear();
    m_calculator.SetLine(1, 1.0);
    m_calculator.SetLine(2, 2.0);
    // Id 1 is replaced, not added to: 5 + 2 = 7, and later 5 + 0.5 = 5.5.
    m_calculator.SetLine(1, 5.0);
    EXPECT_EQ(m_calculator.GetCostTotal(), Money("7"));
    m_calculator.RemoveLine(2);
    m_calculator.RemoveLine(99);
    m_calculator.SetLine(3, 0.5);
    EXPECT_EQ(m_calculator.GetCostTotal(), Money("5.5"));
    m_calculator.Clear();
    EXPECT_EQ(m_calculator.GetCostTotal(), Money("5.5")) << "Clear does not recalculate";
    m_calculator.Recalculate();
    EXPECT_EQ(m_calculator.GetCostTotal(), Currency());
}

TEST_F(RecipeCalculatorTest, FiresOncePerBatchAndNotForUnchangedAllowances)
{
    m_calculator.SetLine(1, 3.0);
    EXPECT_EQ(m_recalcs, 0) << "inactive until the first Clear";
    EXPECT_EQ(m_calculator.GetCostTotal(), Currency());

    m_calculator.Clear();
    m_calculator.SetUpdating(true);
    for (int line = 1; line <= 5; ++line)
        m_calculator.SetLine(line, 1.0);
    m_calculator.SetAllowanceSpice(Money("10"));
    EXPECT_EQ(m_recalcs, 0);
    m_calculator.SetUpdating(false);
    EXPECT_EQ(m_recalcs, 1);
    // Five lines of 1.0 plus 10 % spice; the allowance change shares the batch's single
    // recalculation.
    EXPECT_EQ(m_calculator.GetCostTotal(), Money("5.50"));

    m_calculator.SetAllowanceSpice(Money("10"));
    // Ending a batch that was not begun is harmless when no change is pending.
    m_calculator.SetUpdating(false);
    m_calculator.RemoveLine(42);
    EXPECT_EQ(m_recalcs, 1);
    m_calculator.SetLine(6, 1.0);
    EXPECT_EQ(m_recalcs, 2);
    m_calculator.SetUpdating(true);
    m_calculator.SetUpdating(false);
    EXPECT_EQ(m_recalcs, 2) << "a batch without a change recalculates nothing";
}

} // namespace

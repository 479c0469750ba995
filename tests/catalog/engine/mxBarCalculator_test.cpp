/*
 * Drives moxBarCalculator through its public calls and checks sales, cost and corkage against
 * hand-worked amounts. Lines go in by key, are summed by category and in total, and a successful
 * recalculation raises OnReCalc, which the fixture counts. Totals stay at zero until the first
 * Clear, so the fixture clears in SetUp, while the state tests build their own object. Between
 * SetUpdating(true) and SetUpdating(false) changes are held back and totalled once.
 */
#include "catalog/engine/mxBarCalculator.h"
#include "tests/support/Money.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using vbase::Currency;

using vtest::Money;

class BarCalculatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_calculator.OnReCalc = [this](moxBarCalculator&) { ++m_recalcs; };
        // Clear raises no event, so m_recalcs is still 0 when a test body starts.
        m_calculator.Clear();
    }

    moxBarCalculator m_calculator;
    int m_recalcs = 0;
};

TEST_F(BarCalculatorTest, AnEmptyBarTotalsZero)
{
    m_calculator.Recalculate();
    EXPECT_EQ(m_calculator.GetTotalSales(), Currency());
    EXPECT_EQ(m_calculator.GetTotalCost(), Currency());
    EXPECT_EQ(m_calculator.CorkageBottles(), 0);
    for (int code = 0; code < 256; ++code)
        ASSERT_EQ(m_calculator.GetCategorySales(code), Currency()) << code;
}

TEST_F(BarCalculatorTest, SalesCostAndCorkageOfALine)
{
    m_calculator.SetChargeCorkage(true);
    m_calculator.SetCorkageFee(Money("10.00"));
    // 1.5 x 4.00 = 6.00 sales and 1.5 x 1.25 = 1.875 cost; the part bottle counts whole, so
    // corkage is 2 x 10.00.
    m_calculator.SetLine(1, 7, true, Money("1.5"), Money("4.00"), Money("1.25"));
    EXPECT_EQ(m_calculator.GetTotalSales(), Money("6.00"));
    EXPECT_EQ(m_calculator.GetTotalCost(), Money("1.875"));
    EXPECT_EQ(m_calculator.CorkageBottles(), 2);
    EXPECT_EQ(m_calculator.CorkageTotal(), Money("20.00"));
    EXPECT_EQ(m_calculator.GetCategorySales(7), Money("6.00"));
    EXPECT_EQ(m_calculator.GetCategoryCost(7), Money("1.875"));

    m_calculator.SetLine(1, 7, false, Money("1.5"), Money("4.00"), Money("1.25"));
    EXPECT_EQ(m_calculator.CorkageBottles(), 0) << "the same key holds one line";
    EXPECT_EQ(m_calculator.CorkageTotal(), Currency());
}

TEST_F(BarCalculatorTest, PartBottlesCountWhole)
{
    struct Case {
        const char* quantity;
        int bottles;
    };
    // The expected counts equal adding 0.9999 and cutting toward zero: 2.0001 becomes 3.0000, so
    // 3, and -2.5 becomes -1.5001, so -1. Neither a charge nor a fee is set, so the count does not
    // depend on them.
    for (const Case& c :
         {Case{"2.0000", 2}, Case{"2.0001", 3}, Case{"0.5", 1}, Case{"0", 0}, Case{"-0.5", 0}, Case{"-2.5", -1}}) {
        m_calculator.SetLine(1, 3, true, Money(c.quantity), Money("1"), Money("1"));
        EXPECT_EQ(m_calculator.CorkageBottles(), c.bottles) << c.quantity;
    }
}

TEST_F(BarCalculatorTest, TotalsByCategoryAreSumsOfLineAmountsRoundedHalfEven)
{
    m_calculator.SetUpdating(true);
    // 0.3333 x 0.15 = 0.049995 -> 0.0500; 0.0005 x 0.5 = 0.00025 -> 0.0002 (even).
    m_calculator.SetLine(1, 10, false, Money("0.3333"), Money("0.15"), Money("0.15"));
    m_calculator.SetLine(2, 10, false, Money("0.0005"), Money("0.5"), Money("0.5"));
    m_calculator.SetLine(3, 11, false, Money("3"), Money("2.50"), Money("1.00"));
    m_calculator.SetUpdating(false);
    // 0.0500 + 0.0002; rounding the second line half up would give 0.0503.
    EXPECT_EQ(m_calculator.GetCategorySales(10), Money("0.0502"));
    EXPECT_EQ(m_calculator.GetCategorySales(11), Money("7.50"));
    EXPECT_EQ(m_calculator.GetCategoryCost(11), Money("3.00"));
    EXPECT_EQ(m_calculator.GetTotalSales(), Money("7.5502"));
    // Reading a code outside 0 to 255 gives zero, whereas a line stored under such a code makes
    // the recalculation throw.
    EXPECT_EQ(m_calculator.GetCategorySales(256), Currency());
    EXPECT_EQ(m_calculator.GetCategorySales(-1), Currency());
}

TEST_F(BarCalculatorTest, RecalculatesOncePerBatchAndOnlyOnChange)
{
    m_calculator.SetUpdating(true);
    for (int line = 1; line <= 10; ++line)
        m_calculator.SetLine(line, 5, true, Money("1"), Money("2"), Money("1"));
    EXPECT_EQ(m_recalcs, 0);
    m_calculator.SetUpdating(false);
    EXPECT_EQ(m_recalcs, 1);

    // None of the steps up to the next check alters a line or a setting, so the count must stay at
    // 1.
    m_calculator.SetCorkageFee(Currency());
    m_calculator.SetChargeCorkage(false);
    m_calculator.RemoveLine(99);
    m_calculator.SetUpdating(true);
    m_calculator.SetUpdating(false);
    EXPECT_EQ(m_recalcs, 1);
    m_calculator.RemoveLine(10);
    EXPECT_EQ(m_recalcs, 2);
    // Nine lines of 1 x 2 remain.
    EXPECT_EQ(m_calculator.GetTotalSales(), Money("18"));
}

TEST_F(BarCalculatorTest, CorkageOffAndOnAgainKeepsItsTotal)
{
    m_calculator.SetChargeCorkage(true);
    m_calculator.SetCorkageFee(Money("7.50"));
    m_calculator.SetLine(1, 5, true, Money("3"), Money("20"), Money("8"));
    m_calculator.SetChargeCorkage(false);
    m_calculator.SetChargeCorkage(true);
    EXPECT_EQ(m_calculator.CorkageTotal(), Money("22.50"));
}

TEST(BarCalculatorStateTest, InactiveUntilClearedAndFailuresLeaveItDirty)
{
    moxBarCalculator calculator;
    int recalcs = 0;
    calculator.OnReCalc = [&recalcs](moxBarCalculator&) { ++recalcs; };
    calculator.SetLine(1, 5, false, Money("1"), Money("2"), Money("1"));
    EXPECT_EQ(calculator.GetTotalSales(), Currency());
    EXPECT_EQ(recalcs, 0);

    calculator.Clear();
    calculator.SetUpdating(true);
    calculator.SetLine(1, 5, false, Money("1"), Money("2"), Money("1"));
    // SetLine accepts category 300; the failure comes only when the batch ends and the lines are
    // totalled.
    calculator.SetLine(2, 300, false, Money("1"), Money("2"), Money("1"));
    EXPECT_THROW(calculator.SetUpdating(false), std::out_of_range);
    EXPECT_EQ(recalcs, 0);
    calculator.RemoveLine(2);
    EXPECT_EQ(calculator.GetTotalSales(), Money("2"));
    EXPECT_EQ(recalcs, 1);
}

TEST(BarCalculatorStateTest, ABottleCountBeyondThirtyTwoBitsFails)
{
    moxBarCalculator calculator;
    calculator.Clear();
    calculator.SetUpdating(true);
    // Each count fits a signed 32-bit integer, whose limit is 2147483647, but their sum of
    // 4000000000 does not. Price and cost are zero, so the amounts cannot be what overflows.
    calculator.SetLine(1, 5, true, Currency::FromInt(2'000'000'000), {}, {});
    calculator.SetLine(2, 5, true, Currency::FromInt(2'000'000'000), {}, {});
    EXPECT_THROW(calculator.SetUpdating(false), std::overflow_error);
}

} // namespace

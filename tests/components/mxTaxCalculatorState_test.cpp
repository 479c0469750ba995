/*
 * Checks how moxTaxCalculator behaves around a calculation: when it recalculates, what it reports
 * on failure and what can be read from it afterwards. The fixture connects the calculator to a
 * one-row tax table and counts OnReCalc calls, which stand for completed calculations. A typical
 * test calls Open, which leaves an update bracket open, sets its lines and closes the bracket with
 * SetUpdating(false) to get one calculation. The failure cases are parameters that spoil the input
 * within the bracket and mend it after the error.
 */
#include "components/data/mxDiscountSet.h"
#include "components/data/mxTaxCalculator.h"
#include "mxTaxCalculatorFixture.h"
#include "platform/sheet/Workbook.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using vbase::Currency;
using vbase::EncodeDate;

// A line taxed in class 1 for both taxes and subject to the service charge. The price is text, so
// cents are exact.
TaxCalculatorLine Line(std::int32_t number, const char* price, int category = 3)
{
    return {.transactionNumber = number,
            .extendedPrice = Money(price),
            .salesCategory = category,
            .tax1Category = 1,
            .tax2Category = 1,
            .calculateServiceCharge = true};
}

// Tax 1 of class 1 at 7 %, tax 2 of class 1 at 6 %, site service charge 15 %.
class TaxCalculatorState : public ::testing::Test {
protected:
    TaxCalculatorState()
    {
        // The calculator keeps using the fixture's table, so m_taxes is declared before m_calc and
        // is destroyed after it.
        m_calc.SetTaxTable(&m_taxes.Table());
        m_calc.OnReCalc = [this](moxTaxCalculator&) { ++m_recalcs; };
    }

    void Open(int packagePricing = 0)
    {
        m_calc.Reset();
        // Opened before the date and the pricing mode are set, as each change would otherwise
        // calculate by itself and upset the counts. The caller has to close the bracket.
        m_calc.SetUpdating(true);
        m_calc.SetFunctionDate(EncodeDate(2024, 3, 1));
        m_calc.SetPackagePricing(packagePricing);
    }

    TaxDefinitionsFixture m_taxes{{TaxDefinitionRow{}}};
    moxTaxCalculator m_calc;
    int m_recalcs = 0;
};

struct FailureCase {
    const char* name;
    std::function<void(moxTaxCalculator&, TDiscountSet&)> spoil; // inside the open bracket
    const char* message;
    // Runs after the failure and outside the bracket, so a change made through the calculator may
    // recalculate at once.
    std::function<void(moxTaxCalculator&, TDiscountSet&)> mend;
};

// GoogleTest finds this function by its name and argument type and uses it to print the parameter,
// which it could otherwise show just as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

// Builds a workbook whose cell B10 evaluates to a division error, whatever B5 holds. The
// calculator is expected to name that cell in its message.
QByteArray DividingByZero()
{
    vsheet::Workbook book;
    book.SheetAt(0).SetFormula(vsheet::CellRef::FromA1(u"B10"), QStringLiteral("=B5/0"));
    return book.Write();
}

class TaxCalculatorFailure : public TaxCalculatorState, public ::testing::WithParamInterface<FailureCase> {};

// A failed calculation must never pass for an order worth 0: the caller is told, and nothing
// half-computed is left to read.
TEST_P(TaxCalculatorFailure, IsReportedWithItsMessageAndLeavesNoPartialTotals)
{
    const FailureCase& c = GetParam();
    TDiscountSet discounts;
    DefaultDiscountSet(discounts, 3);
    m_calc.SetDiscounts(&discounts);
    Open();
    // A valid line worth 100.00, so there is an amount that a calculation broken off midway could
    // leave behind in the totals.
    m_calc.SetLine(Line(1, "100.00"));
    c.spoil(m_calc, discounts);
    try {
        // Closing the bracket starts the calculation, so the exception comes from here and not
        // from the setters called by spoil.
        m_calc.SetUpdating(false);
        FAIL() << "the calculation should fail";
    } catch (const std::exception& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), QString::fromLatin1(c.message));
    }
    // The failure is kept as state in addition to being thrown, so code that did not catch the
    // exception can still find out.
    EXPECT_TRUE(m_calc.LastCalculationFailed());
    EXPECT_EQ(m_calc.LastError(), QString::fromLatin1(c.message));
    // OnReCalc must stay silent on failure, as its receivers would read the totals as a finished
    // result.
    EXPECT_EQ(m_recalcs, 0);
    EXPECT_EQ(m_calc.GetTotal(TaxTotal::SubTotal), Currency());
    EXPECT_EQ(m_calc.GetTotal(TaxTotal::Total), Currency());
    EXPECT_EQ(m_calc.GetCategoryAmount(3), Currency());

    // 100.00 + 15.00 service charge + 7 % and 6 % of 115.00 (8.05, 6.90).
    c.mend(m_calc, discounts);
    // Needed for the discount case, where the mend edits the set directly and the calculator is
    // not told of it.
    m_calc.Recalculate();
    EXPECT_FALSE(m_calc.LastCalculationFailed());
    EXPECT_EQ(m_calc.LastError(), QString());
    EXPECT_EQ(m_calc.GetTotal(TaxTotal::Total), Money("129.95"));
    // The exact count depends on the case: a mend made through the calculator may recalculate by
    // itself before the explicit call.
    EXPECT_GT(m_recalcs, 0);
}

INSTANTIATE_TEST_SUITE_P(
    TotalsEngine, TaxCalculatorFailure,
    ::testing::Values(FailureCase{"FormulaModeWithoutWorkbook",
                                  [](moxTaxCalculator& calc, TDiscountSet&) {
                                      calc.SetPackagePricing(4);
                                      // Formula pricing is selected with an empty workbook, which
                                      // must be reported as missing rather than priced at zero.
                                      calc.SetPackageFormula(QByteArray());
                                  },
                                  "Error: no package formula found.",
                                  [](moxTaxCalculator& calc, TDiscountSet&) { calc.SetPackagePricing(0); }},
                      FailureCase{"ErrorInTheWorkbook",
                                  [](moxTaxCalculator& calc, TDiscountSet&) {
                                      calc.SetPackagePricing(4);
                                      calc.SetPackageFormula(DividingByZero());
                                  },
                                  "Error: package formula cell B10 gives #DIV/0!.",
                                  [](moxTaxCalculator& calc, TDiscountSet&) { calc.SetPackagePricing(0); }},
                      FailureCase{"SalesCategoryOutOfRange",
                                  [](moxTaxCalculator& calc, TDiscountSet&) { calc.SetLine(Line(2, "5.00", 256)); },
                                  "Range check error",
                                  [](moxTaxCalculator& calc, TDiscountSet&) { calc.RemoveLine(2); }},
                      FailureCase{"TaxClassOutOfRange",
                                  [](moxTaxCalculator& calc, TDiscountSet&) {
                                      TaxCalculatorLine line = Line(2, "5.00");
                                      // The classes run from 0 to 4, so 5 is the first value past
                                      // the rate table.
                                      line.tax2Category = 5;
                                      calc.SetLine(line);
                                  },
                                  "Range check error",
                                  [](moxTaxCalculator& calc, TDiscountSet&) { calc.RemoveLine(2); }},
                      FailureCase{"DiscountTextLineOutOfRange",
                                  [](moxTaxCalculator&, TDiscountSet& set) {
                                      set.entries[3].percent = Money("10");
                                      // The mend resets the percent and leaves this 6 in place,
                                      // and the calculation then succeeds. The text line therefore
                                      // matters just for an entry that has a percent.
                                      set.entries[3].textLine = 6;
                                  },
                                  "Range check error",
                                  [](moxTaxCalculator&, TDiscountSet& set) { set.entries[3].percent = Currency(); }}),
    [](const ::testing::TestParamInfo<FailureCase>& tested) { return tested.param.name; });

TEST_F(TaxCalculatorState, ClosedTaxTableGivesNothingAndSaysSo)
{
    Open();
    m_calc.SetLine(Line(1, "100.00"));
    m_calc.SetUpdating(false);
    // Real totals must exist first; otherwise the zeros checked below would not show that closing
    // the table cleared them.
    ASSERT_EQ(m_calc.GetTotal(TaxTotal::Total), Money("129.95"));
    m_recalcs = 0;

    m_taxes.Table().Close();
    // Unlike the failures above, a closed table does not throw here. It is reported through
    // LastCalculationFailed and LastError alone.
    m_calc.Recalculate();
    EXPECT_EQ(m_recalcs, 0);
    EXPECT_TRUE(m_calc.LastCalculationFailed());
    EXPECT_EQ(m_calc.LastError(), QStringLiteral("Tax definitions are not open."));
    EXPECT_EQ(m_calc.GetTotal(TaxTotal::Total), Currency());
    EXPECT_EQ(m_calc.GetCategoryAmount(3), Currency());
}

TEST_F(TaxCalculatorState, BracketCalculatesOnceAndNotWithoutAFunctionDate)
{
    // Open is not used here because it would set the function date that this test needs to be
    // absent.
    m_calc.SetUpdating(true);
    m_calc.SetLine(Line(1, "100.00"));
    m_calc.SetUpdating(false); // no function date yet
    EXPECT_EQ(m_recalcs, 0);
    EXPECT_EQ(m_calc.GetTotal(TaxTotal::Total), Currency());

    m_calc.SetUpdating(true);
    m_calc.SetUpdating(true);
    m_calc.SetFunctionDate(EncodeDate(2024, 3, 1));
    m_calc.SetLine(Line(2, "50.00"));
    // Closes the inner of two brackets, so the calculation has to wait for the outer one.
    m_calc.SetUpdating(false);
    EXPECT_EQ(m_recalcs, 0);
    m_calc.SetUpdating(false);
    EXPECT_EQ(m_recalcs, 1);
    // The line set before the date was known has been kept: 100.00 + 50.00.
    EXPECT_EQ(m_calc.GetTotal(TaxTotal::SubTotal), Money("150.00"));

    // Outside a bracket every change recalculates at once; an unchanged value does nothing.
    m_calc.SetGuestCount(12);
    EXPECT_EQ(m_recalcs, 2);
    m_calc.SetGuestCount(12);
    EXPECT_EQ(m_recalcs, 2);
}

TEST_F(TaxCalculatorState, LinesAreKeyedByTransactionNumber)
{
    Open();
    m_calc.SetLine(Line(1, "100.00"));
    m_calc.SetLine(Line(2, "30.00"));
    // Replaces the first line instead of adding to it, so the subtotal is 40.00 + 30.00 = 70.00
    // and not 170.00.
    m_calc.SetLine(Line(1, "40.00"));
    m_calc.SetLine(Line(0, "999.00")); // no number: ignored
    m_calc.SetUpdating(false);
    EXPECT_EQ(m_calc.GetTotal(TaxTotal::SubTotal), Money("70.00"));

    // Removing an unknown number changes nothing and so must not recalculate; the count of 1 is
    // from closing the bracket.
    m_calc.RemoveLine(7);
    EXPECT_EQ(m_recalcs, 1);
    m_calc.RemoveLine(1);
    EXPECT_EQ(m_recalcs, 2);
    EXPECT_EQ(m_calc.GetTotal(TaxTotal::SubTotal), Money("30.00"));
}

TEST_F(TaxCalculatorState, OverriddenServiceChargeRateHoldsUntilTheSiteRateIsUsedAgain)
{
    Open();
    m_calc.SetUseSiteGratuity(false);
    // The rate takes effect because the site rate was switched off just before: 10 % of 200.00 is
    // 20.00.
    m_calc.SetServiceChargeRate(Money("10"));
    m_calc.SetLine(Line(1, "200.00"));
    m_calc.SetUpdating(false);
    EXPECT_EQ(m_calc.GetTotal(TaxTotal::TotalGratuity), Money("20.00"));
    EXPECT_EQ(m_calc.ServiceChargeRate(), Money("10"));

    // Takes effect at once, as the bracket is closed. The site's 15 % of 200.00 gives 30.00, and
    // the rate read back is the site's again, not the 10 set earlier.
    m_calc.SetUseSiteGratuity(true);
    EXPECT_EQ(m_calc.GetTotal(TaxTotal::TotalGratuity), Money("30.00"));
    EXPECT_EQ(m_calc.ServiceChargeRate(), Money("15"));
}

TEST_F(TaxCalculatorState, PerGuestPackageWithoutGuestsHasNoPerPersonPart)
{
    Open(1);
    TaxCalculatorLine perPerson = Line(2, "70.00", 5);
    // Marks the 70.00 as part of the price per person. No guest count is set, so this line must
    // add nothing to any total.
    perPerson.addToPricePerPerson = true;
    m_calc.SetLine(Line(1, "100.00"));
    m_calc.SetLine(perPerson);
    m_calc.SetUpdating(false);
    for (int i = TaxTotal::PPNet; i <= TaxTotal::PPTotalEach; ++i)
        EXPECT_EQ(m_calc.GetTotal(i), Currency()) << "total " << i;
    EXPECT_EQ(m_calc.GetCategoryAmount(5), Currency());
    // Listed in the order of the totals that start at ExNet, since the loop pairs them by offset.
    // With no per-person part, the extra amounts equal the overall ones.
    const int ex[] = {TaxTotal::SubTotal, TaxTotal::TotalGratuity, TaxTotal::Tax1, TaxTotal::Tax2, TaxTotal::Total};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(m_calc.GetTotal(TaxTotal::ExNet + k), m_calc.GetTotal(ex[k])) << "total " << TaxTotal::ExNet + k;
    // The same as for the 100.00 line alone, so the per-person line has brought in neither service
    // charge nor tax.
    EXPECT_EQ(m_calc.GetTotal(TaxTotal::Total), Money("129.95"));
}

TEST_F(TaxCalculatorState, IndexesOutsideTheTablesGiveZero)
{
    Open();
    m_calc.SetLine(Line(1, "100.00"));
    m_calc.SetUpdating(false);
    // Count is one past the last total. Reading outside the tables gives zero without an
    // exception, whereas a line with sales category 256 makes the calculation itself fail.
    EXPECT_EQ(m_calc.GetTotal(TaxTotal::Count), Currency());
    EXPECT_EQ(m_calc.GetTotal(-1), Currency());
    EXPECT_EQ(m_calc.GetCategoryAmount(256), Currency());
    EXPECT_EQ(m_calc.GetCategoryCost(-1), Currency());
}

} // namespace

/*
 * Checks how the quantities and amounts of one bar line follow from its counts, its prices and the
 * number of guests, and how a calculator's lines become header totals. A typical test builds a
 * BarLineAmounts with Line, hands it to one rule together with a guest routine, and reads the
 * changed fields back. Consumption is start plus added minus closing, and the extended amounts are
 * that consumption times the unit price and unit cost. The rules differ in what they do with a
 * missing multiplier or a failing guest routine, so several tests pin just that.
 */
#include "catalog/engine/EventBarLineRules.h"

#include "catalog/engine/mxBarCalculator.h"
#include "orders/engine/velPriceListSupport.h"
#include "tests/support/Money.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using vbase::Currency;
using namespace vcatalog;

using vtest::Money;

// guests x multiplier, rounded up to a whole number with code 1; code 9 fails.
Currency FromGuests(int rounding, int guests, Currency, Currency multiplier)
{
    if (rounding == 9)
        throw std::runtime_error("no such rounding");
    const Currency quantity = multiplier * guests;
    if (rounding != 1)
        return quantity;
    // Adding Scale - 1 before the integer division lifts any fraction to the next whole number:
    // 0.5 x 25 guests = 12.5 becomes 13, while an exact 15 stays 15. The division truncates toward
    // zero, so this holds for quantities of zero or more.
    const std::int64_t whole = (quantity.Raw() + Currency::Scale - 1) / Currency::Scale;
    return Currency::FromInt(whole);
}

// Sets only counts and prices. The guest multiplier and its rounding keep their defaults, so a
// test about guests has to set the multiplier itself before it calls a rule.
BarLineAmounts Line(const char* start, const char* add, const char* close, const char* price, const char* cost = "0")
{
    BarLineAmounts line;
    line.QuantityStart = Money(start);
    line.QuantityAdd = Money(add);
    line.QuantityClose = Money(close);
    line.UnitPrice = Money(price);
    line.UnitCost = Money(cost);
    return line;
}

TEST(BarLineRulesTest, ConsumptionFromStartAddedAndClosingCounts)
{
    struct Case {
        BarLineAmounts line;
        const char* consumed;
        const char* extendedPrice;
        const char* extendedCost;
    };
    // The first case reads 10 + 5 - 3 = 12 consumed, 12 x 4.00 = 48.00 and 12 x 1.10 = 13.20. The
    // last one closes with more than was there, 1 + 0 - 3 = -2: the negative consumption is not
    // cut off at 0 and carries through to a price of -4.00.
    for (const Case& c : {Case{Line("10", "5", "3", "4.00", "1.10"), "12", "48.00", "13.20"},
                          Case{Line("24", "12", "7.5", "3.25"), "28.5", "92.625", "0"},
                          // 0.3333 x 0.15 = 0.049995: rounded once, half to even at the fourth decimal.
                          Case{Line("0.3333", "0", "0", "0.15", "0.15"), "0.3333", "0.05", "0.05"},
                          Case{Line("1", "0", "3", "2.00"), "-2", "-4.00", "0"}}) {
        BarLineAmounts line = c.line;
        ConsumeBarLine(line);
        EXPECT_EQ(line.QuantityConsumed, Money(c.consumed));
        EXPECT_EQ(line.ExtendedPrice, Money(c.extendedPrice));
        EXPECT_EQ(line.ExtendedCost, Money(c.extendedCost));
    }
}

TEST(BarLineRulesTest, BeforePostAMultiplierLineFollowsTheGuests)
{
    BarLineAmounts line = Line("3", "2", "1", "2.00");
    line.GuestMultiplier = Money("0.5");
    line.GuestMultiplierRounding = 1;
    // 0.5 x 25 = 12.5 is rounded up to 13 and replaces the typed 3. The consumption is then taken
    // from the new start: 13 + 2 - 1 = 14, at 2.00 each 28.00.
    PrepareBarLineForPost(line, 25, FromGuests);
    EXPECT_EQ(line.QuantityStart, Money("13"));
    EXPECT_EQ(line.QuantityConsumed, Money("14"));
    EXPECT_EQ(line.ExtendedPrice, Money("28.00"));

    // A failing guest quantity keeps the opening quantity; the consumption still follows.
    line.GuestMultiplierRounding = 9;
    // With 40 guests a working routine would give 20, so a start still at 13 shows that the
    // exception was absorbed. The changed added count proves the consumption is worked out anew:
    // 13 + 5 - 1 = 17.
    line.QuantityAdd = Money("5");
    PrepareBarLineForPost(line, 40, FromGuests);
    EXPECT_EQ(line.QuantityStart, Money("13"));
    EXPECT_EQ(line.QuantityConsumed, Money("17"));

    // Without a multiplier the typed opening quantity stays.
    BarLineAmounts typed = Line("10", "5", "3", "4.00");
    PrepareBarLineForPost(typed, 25, FromGuests);
    EXPECT_EQ(typed.QuantityStart, Money("10"));
    EXPECT_EQ(typed.ExtendedPrice, Money("48.00"));
}

// The forms hand the price-list routine over as it is: its default and multiplier may not swap.
TEST(BarLineRulesTest, ThePriceListsGuestRoutineIsTakenAsItIs)
{
    BarLineAmounts line = Line("3", "0", "0", "2.00");
    line.GuestMultiplier = Money("0.5");
    line.GuestMultiplierRounding = 1;
    // The start of 3 differs from the expected 0.5 x 25 = 12.5, rounded up to 13, so a routine
    // that returned the old quantity would be noticed.
    PrepareBarLineForPost(line, 25, QuantityFromGuests);
    EXPECT_EQ(line.QuantityStart, Money("13"));
    line.QuantityStart = Money("3");
    // 0.5 x 41 = 20.5 becomes 21. The other guest count keeps this result apart from the 13 of the
    // call before.
    EXPECT_TRUE(OpenFromGuests(line, 41, true, QuantityFromGuests));
    EXPECT_EQ(line.QuantityStart, Money("21"));
}

TEST(BarLineRulesTest, TheLineEditorOpensFromTheGuests)
{
    BarLineAmounts line = Line("5", "2", "0", "1.00");
    line.GuestMultiplier = Money("1");
    line.GuestMultiplierRounding = 1;
    // The result tells whether the opening quantity changed. Here 5 becomes 1 x 40 = 40, and the
    // consumption follows as 40 + 2 - 0 = 42; the same call again finds 40 already there and
    // returns false.
    EXPECT_TRUE(OpenFromGuests(line, 40, true, FromGuests));
    EXPECT_EQ(line.QuantityStart, Money("40"));
    EXPECT_EQ(line.QuantityConsumed, Money("42"));
    EXPECT_FALSE(OpenFromGuests(line, 40, true, FromGuests)) << "nothing changed";
    // No guests known, no multiplier or a failure: the opening quantity becomes 0.
    EXPECT_TRUE(OpenFromGuests(line, 40, false, FromGuests));
    EXPECT_EQ(line.QuantityStart, Currency());
    // The start is put back to a non-zero value so that the fall to 0 counts as a change. Unlike
    // PrepareBarLineForPost, which keeps the opening quantity when the routine fails, this rule
    // clears it.
    line.QuantityStart = Money("7");
    line.GuestMultiplierRounding = 9;
    EXPECT_TRUE(OpenFromGuests(line, 40, true, FromGuests));
    EXPECT_EQ(line.QuantityStart, Currency());
}

TEST(BarLineRulesTest, ACopiedLineStartsAgainFromTheNewGuests)
{
    BarLineAmounts line = Line("8", "4", "2", "3.00", "1.00");
    line.GuestMultiplier = Money("0.25");
    line.GuestMultiplierRounding = 1;
    // The old counts 8, 4 and 2 are dropped: the start becomes 0.25 x 60 = 15, added and closing
    // go to 0, and so 15 are consumed at 3.00 = 45.00.
    CopyBarLineQuantities(line, 60, FromGuests);
    EXPECT_EQ(line.QuantityStart, Money("15"));
    EXPECT_EQ(line.QuantityAdd, Currency());
    EXPECT_EQ(line.QuantityClose, Currency());
    EXPECT_EQ(line.QuantityConsumed, Money("15"));
    EXPECT_EQ(line.ExtendedPrice, Money("45.00"));

    BarLineAmounts noMultiplier = Line("8", "4", "2", "3.00");
    // Without a multiplier there is nothing to derive a start from, and the old 8 is not carried
    // into the copy.
    CopyBarLineQuantities(noMultiplier, 60, FromGuests);
    EXPECT_EQ(noMultiplier.QuantityStart, Currency());
    BarLineAmounts noOpening = Line("0", "4", "2", "3.00");
    noOpening.GuestMultiplier = Money("1");
    // A line that opened with 0 stays at 0 even with a multiplier, although 1 x 60 would give 60.
    CopyBarLineQuantities(noOpening, 60, FromGuests);
    EXPECT_EQ(noOpening.QuantityStart, Currency());
}

TEST(BarLineRulesTest, FillsFromCatalogItemsAndTemplateLines)
{
    const CatalogItemDefaults byGuests{.DefaultQuantity = {},
                                       .DefaultGuestMultiplier = Money("2"),
                                       .DefaultGuestMultRound = 1,
                                       .UnitCost = Money("0.80"),
                                       .ListPrice = Money("2.50")};
    // With no default quantity the multiplier decides: 2 x 15 = 30, priced at 30 x 2.50 = 75.00
    // and costed at 30 x 0.80 = 24.00. The third argument ends up in ChargeCorkage.
    BarLineAmounts line = BarLineFromCatalogItem(byGuests, 15, true, FromGuests);
    EXPECT_EQ(line.QuantityStart, Money("30"));
    EXPECT_EQ(line.GuestMultiplier, Money("2"));
    EXPECT_EQ(line.QuantityConsumed, Money("30"));
    EXPECT_EQ(line.ExtendedPrice, Money("75.00"));
    EXPECT_EQ(line.ExtendedCost, Money("24.00"));
    EXPECT_TRUE(line.ChargeCorkage);

    CatalogItemDefaults bySix = byGuests;
    bySix.DefaultQuantity = Money("6");
    // A default quantity wins over the item's multiplier here, and the line's multiplier is left
    // at 0. That matters later, since PrepareBarLineForPost would otherwise replace the 6 by a
    // quantity from the guests.
    line = BarLineFromCatalogItem(bySix, 15, false, FromGuests);
    EXPECT_EQ(line.QuantityStart, Money("6"));
    EXPECT_EQ(line.GuestMultiplier, Currency());
    EXPECT_FALSE(line.ChargeCorkage);

    const TemplateLineValues direct{.Quantity = {},
                                    .GuestMultiplier = Money("0.5"),
                                    .GuestMultiplierRounding = 1,
                                    .UnitCost = Money("1"),
                                    .ListPrice = Money("3")};
    // 0.5 x 15 = 7.5 becomes 8, and 8 x 3 = 24.
    line = BarLineFromTemplateLine(direct, 15, false, FromGuests);
    EXPECT_EQ(line.QuantityStart, Money("8"));
    EXPECT_EQ(line.GuestMultiplier, Money("0.5"));
    EXPECT_EQ(line.ExtendedPrice, Money("24"));

    // A template catalog line's own quantity wins over the item's defaults.
    TemplateLineValues four = direct;
    four.Quantity = Money("4");
    // Only the quantity comes from the template line. The price is the item's 2.50, not the line's
    // own 3, hence 4 x 2.50 = 10.00.
    line = BarLineFromTemplateItem(four, &byGuests, 15, true, FromGuests);
    EXPECT_EQ(line.QuantityStart, Money("4"));
    EXPECT_EQ(line.GuestMultiplier, Currency());
    EXPECT_EQ(line.UnitPrice, Money("2.50"));
    EXPECT_EQ(line.ExtendedPrice, Money("10.00"));
    // Then its multiplier, then the item's default quantity, then the item's multiplier.
    line = BarLineFromTemplateItem(direct, &byGuests, 15, true, FromGuests);
    EXPECT_EQ(line.QuantityStart, Money("8"));
    TemplateLineValues plain = direct;
    plain.GuestMultiplier = {};
    // bySix holds both a default quantity of 6 and a multiplier of 2, and with a plain template
    // line the multiplier gives the result: 2 x 15 = 30. The 6 is used once that multiplier is
    // cleared, as onlySix shows below.
    line = BarLineFromTemplateItem(plain, &bySix, 15, true, FromGuests);
    EXPECT_EQ(line.QuantityStart, Money("30")) << "the item's multiplier on the template line's rounding";
    EXPECT_EQ(line.GuestMultiplier, Money("2"));
    CatalogItemDefaults onlySix = bySix;
    onlySix.DefaultGuestMultiplier = {};
    line = BarLineFromTemplateItem(plain, &onlySix, 15, true, FromGuests);
    EXPECT_EQ(line.QuantityStart, Money("6"));
    // Without a catalog item the quantity and the price are both 0, even though the template line
    // still has a list price of 3.
    line = BarLineFromTemplateItem(plain, nullptr, 15, true, FromGuests);
    EXPECT_EQ(line.QuantityStart, Currency());
    EXPECT_EQ(line.UnitPrice, Currency());
}

TEST(BarLineRulesTest, HeaderTotalsKeepCorkageOnlyWhileCharged)
{
    moxBarCalculator calculator;
    calculator.Clear();
    calculator.SetCorkageFee(Money("10"));
    calculator.SetChargeCorkage(true);
    calculator.SetUpdating(true);
    // The first line gives 1.5 x 4.00 = 6.00 in sales and 1.5 x 1.25 = 1.875 in costs for category
    // 4. The second adds 10.00 and 4.00, which makes the totals 16.00 and 5.875.
    calculator.SetLine(1, 4, true, Money("1.5"), Money("4.00"), Money("1.25"));
    calculator.SetLine(2, 120, false, Money("2"), Money("5.00"), Money("2.00"));
    calculator.SetUpdating(false);

    BarHeaderTotals totals = BarTotals(calculator, 100);
    // Only the first line is marked for corkage; its 1.5 counts as 2 bottles, and 2 x 10 = 20.
    EXPECT_EQ(totals.CorkageBottles, 2);
    EXPECT_EQ(totals.CorkageFees, Money("20"));
    EXPECT_EQ(totals.TotalSales, Money("16.00"));
    EXPECT_EQ(totals.TotalCosts, Money("5.875"));
    EXPECT_EQ(totals.Sales.values[4], Money("6.00"));
    EXPECT_EQ(totals.Costs.values[4], Money("1.875"));
    // Beyond the list's entries the blocks hold 0, though the calculator has the amount.
    EXPECT_EQ(totals.Sales.values[120], Currency());

    // Switching the charge off clears both the fee and the bottle count in the totals, though the
    // lines and the fee set above have not been touched.
    calculator.SetChargeCorkage(false);
    totals = BarTotals(calculator, 100);
    EXPECT_EQ(totals.CorkageBottles, 0);
    EXPECT_EQ(totals.CorkageFees, Currency());
}

} // namespace

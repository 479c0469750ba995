/*
 * Checks price list arithmetic: rounding a price, turning a guest count into a quantity, and
 * calculating, permitting and stamping list prices. The rounding and quantity tests are driven by
 * case tables and need no database. The list price tests run on a site database: they store
 * definitions with AddPriceList, build the stored prices with Prices and then call the routine
 * under test, which looks the definitions up in the database. The definitions must therefore be in
 * place before the call. Two tests also check that the shared definitions table is left on the row
 * where it stood.
 */
#include "orders/engine/velPriceListSupport.h"

#include "tests/orders/velOrdersFixture.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using vbase::Currency;
using vtest::Money;

// Amounts are text, so a case such as 12.0001 is written as a decimal and not as a binary
// floating-point literal.
struct RoundCase {
    int method;
    const char* amount;
    const char* expected;
};

class RoundPriceTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundPriceTest, RoundsByMethod)
{
    const RoundCase& c = GetParam();
    EXPECT_EQ(RoundPrice(c.method, Money(c.amount)), Money(c.expected))
        << "method " << c.method << " amount " << c.amount;
}

// The cases sit on and beside the rounding steps. Method 1 moves 12.30 on to 12.35, where method 8
// leaves it alone; methods 3 and 9 differ in the same way on 12.00, giving 12.25 and 12.00.
// Methods 0, 10 and -1 return the amount unchanged. Among the large cases, 21474836.48 is
// 2147483648 hundredths, one more than a signed 32-bit integer holds, so a narrower intermediate
// value would show up as a wrong price.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundPriceTest,
    ::testing::Values(RoundCase{1, "12.35", "12.35"}, RoundCase{1, "12.34", "12.35"}, RoundCase{1, "12.36", "12.40"},
                      RoundCase{1, "12.96", "13.00"}, RoundCase{1, "12.3456", "12.35"},
                      RoundCase{1, "12.0001", "12.05"}, RoundCase{1, "-12.34", "-12.25"},
                      RoundCase{1, "12.30", "12.35"}, RoundCase{1, "12.00", "12.05"}, RoundCase{2, "12.30", "12.30"},
                      RoundCase{2, "12.31", "12.40"}, RoundCase{2, "12.95", "13.00"},
                      RoundCase{2, "12.0001", "12.0001"}, RoundCase{3, "12.00", "12.25"},
                      RoundCase{3, "12.10", "12.25"}, RoundCase{3, "12.30", "12.50"}, RoundCase{3, "12.60", "12.75"},
                      RoundCase{3, "12.75", "12.75"}, RoundCase{3, "12.80", "13.00"}, RoundCase{4, "12.00", "12.00"},
                      RoundCase{4, "12.01", "13.00"}, RoundCase{4, "-12.34", "-11.00"}, RoundCase{5, "12.30", "12.39"},
                      RoundCase{5, "12.39", "12.39"}, RoundCase{6, "12.30", "12.35"}, RoundCase{6, "12.36", "12.39"},
                      RoundCase{7, "12.30", "12.30"}, RoundCase{7, "12.31", "12.35"}, RoundCase{7, "12.36", "12.39"},
                      RoundCase{8, "12.30", "12.30"}, RoundCase{8, "12.31", "12.35"}, RoundCase{8, "12.36", "12.40"},
                      RoundCase{9, "12.00", "12.00"}, RoundCase{9, "12.10", "12.25"}, RoundCase{9, "12.80", "13.00"},
                      RoundCase{0, "12.34", "12.34"}, RoundCase{10, "12.34", "12.34"}, RoundCase{-1, "12.34", "12.34"},
                      // Whole units beyond 32 bits.
                      RoundCase{1, "30000000.34", "30000000.35"}, RoundCase{4, "21474836.48", "21474837.00"},
                      RoundCase{3, "5000000000.10", "5000000000.25"}, RoundCase{2, "-21474837.31", "-21474837.31"}));

// Zero needs a rule of its own, since method 1 lifts 12.00 to 12.05 and method 3 lifts it to
// 12.25; the same step taken from zero would put a price on a free item. The loop covers methods 0
// to 9 and one unknown number at each end.
TEST(RoundPrice, ZeroStaysZeroForEveryMethod)
{
    for (int method = -1; method <= 10; ++method)
        EXPECT_EQ(RoundPrice(method, Currency{}), Currency{}) << method;
}

TEST(RoundPrice, OverflowRaisesRatherThanWraps)
{
    // The amount lies 100 raw units below the 64-bit limit, so the next whole unit, to which
    // method 4 rounds up, no longer fits.
    const Currency top = Currency::FromRaw(std::numeric_limits<std::int64_t>::max() - 100);
    EXPECT_THROW(RoundPrice(4, top), std::overflow_error);
}

struct GuestCase {
    int rounding;
    int guests;
    const char* multiplier;
    const char* expected;
};

class QuantityFromGuestsTest : public ::testing::TestWithParam<GuestCase> {};

TEST_P(QuantityFromGuestsTest, FollowsTheRounding)
{
    const GuestCase& c = GetParam();
    // The 7 is the value that comes back when the multiplier is 0, whatever the guest count.
    EXPECT_EQ(QuantityFromGuests(c.rounding, c.guests, Money("7"), Money(c.multiplier)), Money(c.expected));
}

// 25 guests x 0.5 is 12.5, which rounding 1 turns into 13, roundings 2 and 3 turn into 12, and 0
// leaves as it is. Rounding 3 also has a floor of 1: one guest gives 0.5 and no guests give 0, yet
// both yield 1. The unknown rounding 7 acts like 0, so 3 x 0.3333 stays 0.9999.
INSTANTIATE_TEST_SUITE_P(Cases, QuantityFromGuestsTest,
                         ::testing::Values(GuestCase{1, 25, "0.5", "13"}, GuestCase{2, 25, "0.5", "12"},
                                           GuestCase{3, 25, "0.5", "12"}, GuestCase{0, 25, "0.5", "12.5"},
                                           GuestCase{1, 24, "0.5", "12"}, GuestCase{3, 1, "0.5", "1"},
                                           GuestCase{3, 0, "0.5", "1"}, GuestCase{7, 3, "0.3333", "0.9999"},
                                           GuestCase{1, 25, "0", "7"}, GuestCase{3, 1000, "0", "7"}));

class ListPriceTest : public vtest::OrdersTest {};

TEST_P(ListPriceTest, MethodsOverCostAndOtherLists)
{
    AddPriceList(0, 0);
    AddPriceList(1, 1, 0, 0, "120");
    AddPriceList(2, 3, 0, 0, "100", "2.50");
    AddPriceList(3, 2, 1, 1, "110"); // list 1 x 110 %, rounded by method 1
    AddPriceList(4, 4, 0, 3, "100", "1.00");
    AddPriceList(5, 7); // an unknown method keeps the stored price
    // Lists 1 to 4 store a price of 1, which none of the calculations below yields, so a stored
    // price returned in place of a calculated one fails the test.
    const PriceListArray prices = Prices({{0, "9.99"}, {1, "1"}, {2, "1"}, {3, "1"}, {4, "1"}, {5, "4.44"}});
    EXPECT_EQ(CalculateListPrice(&prices, 0, Money("10.00")), Money("9.99"));
    EXPECT_EQ(CalculateListPrice(&prices, 1, Money("10.00")), Money("12.00"));
    EXPECT_EQ(CalculateListPrice(&prices, 2, Money("10.00")), Money("12.50"));
    // A cost of zero gives a price of zero: the 2.50 premium is not charged on its own.
    EXPECT_EQ(CalculateListPrice(&prices, 2, Currency{}), Currency{});
    EXPECT_EQ(CalculateListPrice(&prices, 3, Money("10.00")), Money("13.25")); // 13.20 -> 13.25
    // List 4 builds on the rounded price of list 3: 13.25 + 1.00 = 14.25, where the unrounded
    // 13.20 would give 14.20.
    EXPECT_EQ(CalculateListPrice(&prices, 4, Money("10.00")), Money("14.25"));
    EXPECT_EQ(CalculateListPrice(&prices, 5, Money("10.00")), Money("4.44"));
}

TEST_P(ListPriceTest, OverrideMissingDefinitionAndUnusedListsGiveStoredPriceOrZero)
{
    AddPriceList(1, 1, 0, 0, "120");
    // List 1 is marked as overridden, so its stored 8.00 wins over the calculated 10.00 x 120 % =
    // 12.00.
    const PriceListArray prices = Prices({{1, "8.00"}, {6, "6.00"}, {19, "19.00"}}, {1});
    EXPECT_EQ(CalculateListPrice(&prices, 1, Money("10.00")), Money("8.00")); // override
    EXPECT_EQ(CalculateListPrice(&prices, 6, Money("10.00")), Money("6.00")); // no definition row
    EXPECT_EQ(CalculateListPrice(nullptr, 1, Money("10.00")), Currency{});
    EXPECT_EQ(CalculateListPrice(&prices, 20, Money("10.00")), Currency{});
    EXPECT_EQ(CalculateListPrice(&prices, -1, Money("10.00")), Currency{});
    // Only entries 0 to 18 keep a description now. List 19 then gives zero although 19.00 is still
    // stored for it, while list 6 is unaffected.
    SetCodeListEntries(Module().CodeLists().clPriceList, 19);
    EXPECT_EQ(CalculateListPrice(&prices, 19, Money("10.00")), Currency{}); // at UsedEntries
    EXPECT_EQ(CalculateListPrice(&prices, 6, Money("10.00")), Money("6.00"));
}

TEST_P(ListPriceTest, AStoredCycleGivesTheStoredPriceOfTheListMetAgain)
{
    // Each list is based on the other, so following Based On blindly would never end. The walk
    // stops at the list it meets a second time and starts the calculation from that list's stored
    // price.
    AddPriceList(1, 2, 0, 2, "200");
    AddPriceList(2, 4, 0, 1, "100", "1.00");
    const PriceListArray prices = Prices({{1, "5.00"}, {2, "3.00"}});
    // 1 -> 2 -> 1 again: list 1's stored 5.00 + 1.00, then x 200 %.
    EXPECT_EQ(CalculateListPrice(&prices, 1, Money("10.00")), Money("12.00"));
    EXPECT_EQ(CalculateListPrice(&prices, 2, Money("10.00")), Money("7.00")); // 3.00 x 2 + 1.00
}

TEST_P(ListPriceTest, ThePositionAndTheUsersOfTheDefinitionsAreRestored)
{
    AddPriceList(0, 0);
    AddPriceList(1, 1, 0, 0, "120");
    AddPriceList(2, 2, 0, 1, "100");
    moxTable& lists = Module().PriceListDefinitions;
    // The table is parked on list 0, while pricing list 2 needs the definitions of lists 2 and 1.
    ASSERT_TRUE(lists.Locate("Price List Number", 0));
    int scrolls = 0;
    QObject user;
    // Counting scroll notices also catches a move that is undone later but was announced to the
    // table's users in between.
    lists.RegisterUser(&user, [&](moxTable&, bool&) { ++scrolls; }, {}, {}, {}, {}, {});
    const PriceListArray prices = Prices({});
    EXPECT_EQ(CalculateListPrice(&prices, 2, Money("10.00")), Money("12.00"));
    EXPECT_EQ(lists.FieldByName("Price List Number").AsInteger(), 0);
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(lists.UpdateCount(), 0);
    // The registered user is a local object, so it has to be taken off the table before it goes
    // out of scope.
    lists.UnregisterUser(&user);
}

TEST_P(ListPriceTest, CanEditListPriceAsksTheCatalogRight)
{
    AddPriceList(0, 0);
    AddPriceList(1, 1, 0, 0, "120");
    const PriceListArray prices = Prices({}, {3});
    LogInWith({{"Catalog", 2}});
    EXPECT_TRUE(CanEditListPrice(&prices, 0));  // fixed
    EXPECT_FALSE(CanEditListPrice(&prices, 1)); // calculated
    EXPECT_TRUE(CanEditListPrice(&prices, 3));  // overridden, no definition needed
    EXPECT_FALSE(CanEditListPrice(&prices, 4)); // no definition
    EXPECT_TRUE(CanEditListPrice(&prices, 25)); // outside the lists
    LogInWith({{"Catalog", 1}});
    EXPECT_FALSE(CanEditListPrice(&prices, 0));
    EXPECT_FALSE(CanEditListPrice(&prices, 25));
}

TEST_P(ListPriceTest, SetListPriceChangeStampsTheBasedOnTree)
{
    AddPriceList(0, 0);
    AddPriceList(1, 2, 0, 0);
    AddPriceList(2, 4, 0, 1);
    AddPriceList(3, 2, 0, 1);
    AddPriceList(4, 1, 0, 0); // cost-based: not part of the tree
    AddPriceList(5, 2, 0, 3);
    moxTable& lists = Module().PriceListDefinitions;
    ASSERT_TRUE(lists.Locate("Price List Number", 4));
    PriceListArray prices;
    // The change spreads from list 0 to 1, from 1 to 2 and 3, and from 3 to 5. List 4 also names
    // list 0 in Based On, but method 1 works from the cost, so that link does not count.
    SetListPriceChange(prices, 0, 45000.0, Money("3.25"));
    for (const int list : {0, 1, 2, 3, 5}) {
        EXPECT_EQ(prices.entries[std::size_t(list)].dateSet, 45000.0) << list;
        EXPECT_EQ(prices.entries[std::size_t(list)].costWhenSet, Money("3.25")) << list;
    }
    EXPECT_EQ(prices.entries[4].dateSet, 0.0);
    EXPECT_EQ(lists.FieldByName("Price List Number").AsInteger(), 4);
    SetListPriceChange(prices, 20, 46000.0, Money("1")); // nothing
    EXPECT_EQ(prices.entries[0].dateSet, 45000.0);
}

TEST_P(ListPriceTest, SetListPriceChangeEndsOnAStoredCycle)
{
    AddPriceList(1, 2, 0, 2);
    AddPriceList(2, 4, 0, 1);
    AddPriceList(3, 2, 0, 2);
    PriceListArray prices;
    // Lists 1 and 2 point at each other and list 3 hangs off the cycle. The walk must not go round
    // for ever, and it must still reach list 3.
    SetListPriceChange(prices, 1, 45000.0, Money("2"));
    for (const int list : {1, 2, 3})
        EXPECT_EQ(prices.entries[std::size_t(list)].dateSet, 45000.0) << list;
}

TEST_P(ListPriceTest, CanBasePriceListOnRefusesCyclesAndBrokenChains)
{
    AddPriceList(0, 0);
    AddPriceList(1, 1);
    AddPriceList(2, 4, 0, 1);
    AddPriceList(3, 2, 0, 0);
    AddPriceList(4, 2, 0, 9); // no row for 9
    AddPriceList(5, 2, 0, 6);
    AddPriceList(6, 4, 0, 5); // 5 and 6 a stored cycle
    // The first argument is the list to be changed, the second the one it would build on. The
    // chain that starts at the second must come to an end without passing through the first.
    EXPECT_FALSE(CanBasePriceListOn(3, 3));
    EXPECT_FALSE(CanBasePriceListOn(1, 2)); // 2 is based on 1
    EXPECT_TRUE(CanBasePriceListOn(1, 3));  // 3 ends at a fixed list
    EXPECT_FALSE(CanBasePriceListOn(1, 4));
    // This chain runs from 5 to 6 and back to 5 without touching list 1, so looking out for the
    // changed list alone would not end the walk.
    EXPECT_FALSE(CanBasePriceListOn(1, 5));
    EXPECT_FALSE(CanBasePriceListOn(1, 20));
    EXPECT_FALSE(CanBasePriceListOn(-1, 0));
    EXPECT_TRUE(CanBasePriceListOn(7, 0));
}

INSTANTIATE_TEST_SUITE_P(Storages, ListPriceTest, vtest::Storages(), vtest::CaseName());

} // namespace

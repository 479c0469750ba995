/*
 * Checks the totals that are worked out from a header's lines and stored back in the header, for
 * orders and sales credits. The fixture stores two dated tax definitions and attaches them to one
 * calculator, which the recalculation uses and which still holds the totals afterwards. Tests post
 * their lines and header fields first, then recalculate and read the header again. Besides sums
 * worked out by hand, they cover refused dates, zero results, rounding of formula lines, separate
 * discounts per header and a table that lacks most of the total fields.
 */
#include "orders/engine/velHeaderTotals.h"

#include "components/data/mxDiscountSet.h"
#include "components/data/mxTaxCalculator.h"
#include "tests/orders/velOrdersFixture.h"

#include <gtest/gtest.h>

namespace {

using vbase::Currency;
using vtest::Money;

// Owns the calculator; the table pointers refer to tables that the base fixture hands out.
class HeaderTotalsTest : public vtest::OrdersTest {
protected:
    void SetUp() override
    {
        OrdersTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Tax 1 at 10 % in class 0 and 0 % in class 1, tax 2 at 5 % in class 0 from 2024; the service
        // charge is taxed in class 1, so it carries no tax.
        AddTaxDefinition(vbase::EncodeDate(2020, 1, 1), "8", "0");
        AddTaxDefinition(vbase::EncodeDate(2024, 5, 1), "10", "5");
        taxes = FormTable(Module().TaxDefs);
        // The index gives the definitions in reverse order of date. It is set before the table is
        // handed to the calculator.
        taxes->SetIndexName(QStringLiteral("by Reverse Effective Date"));
        calculator.SetTaxTable(taxes);
        order = OrderForm();
        lines = LinesOf(*order);
    }

    void TearDown() override
    {
        // The calculator is a member and outlives TearDown, so it must let go of the tax table
        // before the base fixture takes the tables down.
        calculator.SetTaxTable(nullptr);
        OrdersTest::TearDown();
    }

    // Only the class 0 rates differ between the definitions; the class 1 rate of tax 1, the 15 %
    // service charge and its tax classes are the same in both.
    void AddTaxDefinition(vbase::TDateTime effective, const char* tax1, const char* tax2)
    {
        InsertRow("TaxDefinitions.DB", {{"Effective Date", effective},
                                        {"Tax 1 Enabled", true},
                                        {"Tax 2 Enabled", true},
                                        {"Tax 1 Rate 0", Money(tax1)},
                                        {"Tax 1 Rate 1", Money("0")},
                                        {"Tax 2 Rate 0", Money(tax2)},
                                        {"Site Gratuity Rate", Money("15")},
                                        {"Gratuity Tax 1 Rate", 1},
                                        {"Gratuity Tax 2 Rate", 1}});
    }

    // Sets a full set of plain defaults first and the caller's fields after them, so a field named
    // in both ends up with the caller's value. The default sales category is 3 and both tax
    // classes are 0, which means a line is taxed unless a test says otherwise.
    void AddLine(moxOrderedTable& into, std::initializer_list<std::pair<const char*, vbase::Variant>> fields)
    {
        into.InsertAfter();
        into.Edit();
        Set(into, {{"Sales Category", 3},
                   {"Tax 1 Category", 0},
                   {"Tax 2 Category", 0},
                   {"Calculate Service Charge", false},
                   {"Add To Price Per Person", false},
                   {"Quantity", Money("1")}});
        Set(into, fields);
        into.Post();
    }

    // Line A: 100.00 at cost 40.00 in category 3, with service charge; line B: 50.00 at cost 10.00 in
    // category 4, tax class 1 for both taxes.
    void AddTwoLines()
    {
        AddLine(*lines, {{"Extended Price", Money("100.00")},
                         {"Extended Cost", Money("40.00")},
                         {"Calculate Service Charge", true}});
        AddLine(*lines, {{"Extended Price", Money("50.00")},
                         {"Extended Cost", Money("10.00")},
                         {"Sales Category", 4},
                         {"Tax 1 Category", 1},
                         {"Tax 2 Category", 1}});
    }

    Currency Stored(const char* name) { return order->FieldByName(name).AsCurrency(); }
    // The sales by category are stored as bytes in one field and have to be decoded for
    // comparison.
    SalesCategoryAmounts StoredSales()
    {
        return SalesCategoryAmounts::FromBytes(order->FieldByName("Sales").AsBytes());
    }

    // Posts a known old total, so a test can tell whether the recalculation replaced it or left
    // it.
    void StoreTotal(const char* amount)
    {
        order->Edit();
        order->FieldByName("Amount Total").SetAsCurrency(Money(amount));
        order->Post();
    }

    moxTaxCalculator calculator;
    moxTable* taxes = nullptr;
    moxTable* order = nullptr;
    moxOrderedTable* lines = nullptr;
};

TEST_P(HeaderTotalsTest, TotalsWorkedOutByHandAreStored)
{
    AddTwoLines();
    order->Edit();
    // The deposit is entered by the test and not derived from the lines; it enters only into the
    // balance.
    order->FieldByName("Amount Deposit Total").SetAsCurrency(Money("25.00"));
    order->Post();
    RecalculateHeaderTotals(*order, *lines, calculator);
    EXPECT_EQ(order->State(), vdb::DataSetState::Browse);
    // Service charge 15 % of 100.00; tax 1 10 % and tax 2 5 % of line A only.
    EXPECT_EQ(Stored("Amount Sub Total"), Money("150.00"));
    EXPECT_EQ(Stored("Amount Total Cost"), Money("50.00"));
    EXPECT_EQ(Stored("Amount Total Gratuity"), Money("15.00"));
    EXPECT_EQ(Stored("Amount Tax 1"), Money("10.00"));
    EXPECT_EQ(Stored("Amount Tax 2"), Money("5.00"));
    EXPECT_EQ(Stored("Amount Tax 1 Rate 0"), Money("10.00"));
    EXPECT_EQ(Stored("Amount Tax 1 Rate 1"), Currency{});
    // 150.00 + 15.00 service charge + 10.00 tax 1 + 5.00 tax 2 = 180.00, and less the deposit of
    // 25.00 the balance is 155.00.
    EXPECT_EQ(Stored("Amount Total"), Money("180.00"));
    EXPECT_EQ(Stored("Amount Balance"), Money("155.00"));
    const SalesCategoryAmounts sales = StoredSales();
    // The first three slots are not line categories: they receive tax 1, the service charge and
    // tax 2. The lines follow in the slots of their own categories, 3 and 4.
    EXPECT_EQ(sales.values[0], Money("10.00"));
    EXPECT_EQ(sales.values[1], Money("15.00"));
    EXPECT_EQ(sales.values[2], Money("5.00"));
    EXPECT_EQ(sales.values[3], Money("100.00"));
    EXPECT_EQ(sales.values[4], Money("50.00"));
    const SalesCategoryAmounts costs = SalesCategoryAmounts::FromBytes(order->FieldByName("Costs").AsBytes());
    EXPECT_EQ(costs.values[3], Money("40.00"));
    EXPECT_EQ(costs.values[4], Money("10.00"));
}

TEST_P(HeaderTotalsTest, CategoriesAtOrAboveMaxEntriesStayZero)
{
    AddTwoLines();
    // With four entries the valid categories are 0 to 3, so line B in category 4 gets no slot. Its
    // 50.00 still counts in the header total, which stays 180.00.
    Module().CodeLists().clSalesCategory.SetMaxEntries(4);
    RecalculateHeaderTotals(*order, *lines, calculator);
    const SalesCategoryAmounts sales = StoredSales();
    EXPECT_EQ(sales.values[3], Money("100.00"));
    EXPECT_EQ(sales.values[4], Currency{});
    EXPECT_EQ(Stored("Amount Total"), Money("180.00"));
}

TEST_P(HeaderTotalsTest, PerPersonFieldsArePerExpectedGuest)
{
    // The line is taxed, yet the price per person is 300.00 / 30 = 10.00, without the tax. The
    // cost is 100.00 / 30, stored as 3.33.
    AddLine(
        *lines,
        {{"Extended Price", Money("300.00")}, {"Extended Cost", Money("100.00")}, {"Add To Price Per Person", true}});
    order->Edit();
    order->FieldByName("Expected Guest Total").SetAsInteger(30);
    order->Post();
    RecalculateHeaderTotals(*order, *lines, calculator);
    EXPECT_EQ(Stored("Amount Calculated PPP"), Money("10.00"));
    EXPECT_EQ(Stored("Amount Calculated CPP"), Money("3.33"));
    order->Edit();
    // Without a guest count there is nothing to divide by, and the field must fall back to zero
    // and not keep the 10.00 from before.
    order->FieldByName("Expected Guest Total").Clear();
    order->Post();
    RecalculateHeaderTotals(*order, *lines, calculator);
    EXPECT_EQ(Stored("Amount Calculated PPP"), Currency{});
}

TEST_P(HeaderTotalsTest, AGenuineZeroIsStored)
{
    StoreTotal("1250.00");
    // The order has no lines, so zero is the correct result and has to overwrite the old 1250.00.
    // The next two tests show the opposite: after an error the old total stays.
    RecalculateHeaderTotals(*order, *lines, calculator);
    EXPECT_EQ(Stored("Amount Total"), Currency{});
    EXPECT_EQ(Stored("Amount Balance"), Currency{});
}

TEST_P(HeaderTotalsTest, AFailedCalculationKeepsTheStoredTotalsAndReports)
{
    AddTwoLines();
    StoreTotal("1250.00");
    order->Edit();
    order->FieldByName("Function Date").SetAsDateTime(vbase::EncodeDate(2019, 1, 1)); // before every definition
    order->Post();
    // Caught by hand, because the message matters as well as the exception. ADD_FAILURE reports a
    // call that returned normally.
    try {
        RecalculateHeaderTotals(*order, *lines, calculator);
        ADD_FAILURE() << "no error";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Unable to locate valid tax definition.");
    }
    EXPECT_EQ(Stored("Amount Total"), Money("1250.00"));
    // The header must not be left in edit state by the error, or the next change would join an
    // unfinished one.
    EXPECT_EQ(order->State(), vdb::DataSetState::Browse);
}

TEST_P(HeaderTotalsTest, AnEmptyFunctionDateIsRefused)
{
    AddTwoLines();
    StoreTotal("1250.00");
    order->Edit();
    // An empty date is refused with a message of its own, unlike a date for which no definition is
    // found.
    order->FieldByName("Function Date").Clear();
    order->Post();
    try {
        RecalculateHeaderTotals(*order, *lines, calculator);
        ADD_FAILURE() << "no error";
    } catch (const velmoraException& error) {
        EXPECT_EQ(error.Message(), "Invalid function date");
    }
    EXPECT_EQ(Stored("Amount Total"), Money("1250.00"));
}

TEST_P(HeaderTotalsTest, FormulaLineQuantitiesAreRoundedHalfToEvenOnTheBlankWorkbook)
{
    order->Edit();
    order->FieldByName("Package Pricing").SetAsInteger(2); // a formula without a workbook of its own
    // The service charge is overridden with zero and both taxes are exempted, so the formula lines
    // can be looked at on their own.
    order->FieldByName("Override Service Charge").SetAsBoolean(true);
    order->FieldByName("Service Charge").SetAsCurrency(Currency{});
    order->FieldByName("Tax 1 Exemption").SetAsString("exempt");
    order->FieldByName("Tax 2 Exemption").SetAsString("exempt");
    order->FieldByName("Expected Guest Total").SetAsInteger(0);
    order->Post();
    // These lines carry no extended price, so the amount has to come from unit price and rounded
    // quantity. Rounding to even takes 2.5 down to 2 and 3.5 up to 4, giving 20.00 + 40.00;
    // rounding halves up would give 3 and 4, or 70.00.
    AddLine(*lines, {{"Use Formula", true}, {"Unit Price", Money("10.00")}, {"Quantity", Money("2.5")}});
    AddLine(*lines, {{"Use Formula", true}, {"Unit Price", Money("10.00")}, {"Quantity", Money("3.5")}});
    RecalculateHeaderTotals(*order, *lines, calculator);
    EXPECT_EQ(StoredSales().values[3], Money("60.00")); // 2 and 4 of 10.00
    ASSERT_NE(calculator.FormulaWorkbook(), nullptr);
}

TEST_P(HeaderTotalsTest, EachHeaderIsTotalledWithItsOwnDiscounts)
{
    AddTwoLines();
    TDiscountSet discounts = TDiscountSet::FromBytes(order->FieldByName("Discounts").AsBytes());
    discounts.entries[3].percent = Money("10");
    discounts.entries[3].targetCategory = 3;
    discounts.entries[3].textLine = 1;
    order->Edit();
    order->FieldByName("Discounts").SetAsBytes(discounts.ToBytes());
    order->Post();
    // A second form table keeps both orders current at the same time, so each can be totalled with
    // its own lines.
    moxTable* second = FormTable(Module().Orders);
    second->Insert();
    second->FieldByName("Function Date").SetAsDateTime(vbase::EncodeDate(2024, 6, 2));
    second->Post();
    moxOrderedTable* secondLines = LinesOf(*second);
    AddLine(*secondLines, {{"Extended Price", Money("100.00")}});

    RecalculateHeaderTotals(*order, *lines, calculator);
    EXPECT_EQ(Stored("Amount % Discounts"), Money("10.00"));
    EXPECT_EQ(DiscountLineAmounts::FromBytes(order->FieldByName("DiscountAmounts").AsBytes()).values[0],
              Money("10.00"));
    RecalculateHeaderTotals(*second, *secondLines, calculator);
    // The second order has a line in the same category but no discount. Anything other than zero
    // would be carried over from the first order.
    EXPECT_EQ(second->FieldByName("Amount % Discounts").AsCurrency(), Currency{});
    // The calculator must not keep a discount set once the call is over.
    EXPECT_EQ(calculator.Discounts(), nullptr);
}

TEST_P(HeaderTotalsTest, ACreditWithoutIssueDateIsTotalledWithTodaysDefinition)
{
    moxTable* credit = FormTable(Module().SalesCredits);
    credit->Insert();
    credit->FieldByName("Customer Number").SetAsInteger(1);
    credit->Post();
    moxOrderedTable* creditLines = LinesOf(*credit);
    // The negative price makes every part negative: -100.00 - 15.00 - 10.00 - 5.00 = -130.00.
    AddLine(*creditLines, {{"Extended Price", Money("-100.00")}, {"Calculate Service Charge", true}});
    RecalculateCreditTotals(*credit, *creditLines, calculator);
    // Today is 14 May 2024: the 2024 definition's 10 % and 5 %, and the site's service charge.
    EXPECT_EQ(credit->FieldByName("Amount Tax 1").AsCurrency(), Money("-10.00"));
    EXPECT_EQ(credit->FieldByName("Amount Tax 2").AsCurrency(), Money("-5.00"));
    EXPECT_EQ(credit->FieldByName("Amount Total Gratuity").AsCurrency(), Money("-15.00"));
    EXPECT_EQ(credit->FieldByName("Amount Total").AsCurrency(), Money("-130.00"));
}

TEST_P(HeaderTotalsTest, AnOldTableWithTheMisspeltFieldAndFewTotals)
{
    // This table has two of the total fields only, one of them under a misspelt name. Storing has
    // to pass over the fields that do not exist and must still find the misspelt one.
    vdb::TableDef old{.fileName = "OldHeaders.DB",
                      .subsystem = "orders",
                      .purpose = "test",
                      .fields = {{"Transaction Number", vdb::FieldType::Integer},
                                 {"Amount Total", vdb::FieldType::Currency},
                                 {"Amoutn Ex Net", vdb::FieldType::Currency}},
                      .primaryKey = {"Transaction Number"},
                      .indexes = {}};
    Db().EnsureTables({old});
    AddTwoLines();
    RecalculateHeaderTotals(*order, *lines, calculator); // the engine now holds the totals
    auto headers = Open("OldHeaders.DB");
    headers->Append();
    headers->FieldByName("Transaction Number").SetAsInteger(1);
    // Writes into the record being appended, with no lines and no new calculation: the amounts are
    // those the calculator kept from the call before.
    StoreHeaderTotals(calculator, *headers);
    EXPECT_EQ(headers->FieldByName("Amount Total").AsCurrency(), Money("180.00"));
    EXPECT_EQ(headers->FieldByName("Amoutn Ex Net").AsCurrency(), calculator.GetTotal(TaxTotal::ExNet));
    // The appended record was filled but never posted, so it is discarded here.
    headers->Cancel();
}

INSTANTIATE_TEST_SUITE_P(Storages, HeaderTotalsTest, vtest::Storages(), vtest::CaseName());

} // namespace

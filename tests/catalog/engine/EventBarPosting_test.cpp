/*
 * Posts event bars to their orders and checks the order lines, the stored totals and the bar's
 * move from the current files to register and history. Each test adds bars through the fixture,
 * calls PostEventBar with a choice of costs, sales transfer and zero price lines, and then reads
 * the tables back. A posting works as a whole: it succeeds and closes the bar, or it returns a
 * message and leaves the data as it was. The last test covers the choice proposed to the user and
 * the question asked before posting.
 */
#include "catalog/engine/EventBarPosting.h"

#include "tests/catalog/EventBarTestFixture.h"
#include "tests/support/RowSnapshot.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using vbase::Currency;
using vcatalog::BarPostingChoice;
using vcatalog::BarSalesTransfer;
using vtest::Money;
using PostedLine = vtest::BarOrderLine;

// Takes its values in the order of the expected line: short name, quantity, extended price,
// extended cost. The amounts are totals, not unit values, so ten bottles at 4.00 are written as
// "40.00".
PostedLine Posted(const char* shortName, const char* quantity, const char* price, const char* cost)
{
    return {QString::fromLatin1(shortName), Money(quantity), Money(price), Money(cost)};
}

struct ChoiceCase {
    const char* name;
    BarPostingChoice choice;
    std::vector<PostedLine> lines;
};

class EventBarPostingTest : public vtest::EventBarTest {};

TEST_P(EventBarPostingTest, EachChoiceGivesItsLinesAndClosesTheBar)
{
    // The same mixed bar is posted under each choice. Wine costs 15.00 and juice 2.00, both in
    // category 5, so the cost lines, which go by category alone, show 17.00. The sales lines also
    // split by tax pair, which keeps wine and juice apart as 40.00 and 6.00. Corkage is 7 x 5.00 =
    // 35.00. Water has no price and a cost of 6.00, so whether it appears depends on the costs in
    // a summary and on the zero price flag in a detail.
    const ChoiceCase cases[] = {
        {"costs only, by category",
         {true, BarSalesTransfer::None, false},
         {Posted("~Bar Costs005", "0", "0", "17.00"), Posted("~Bar Costs012", "0", "0", "6.00")}},
        {"summary with costs: corkage first, one sales line per category and tax pair",
         {true, BarSalesTransfer::Summary, false},
         {Posted("~Bar Corkage", "7", "35.00", "0"), Posted("~Bar Sales005", "0", "40.00", "15.00"),
          Posted("~Bar Sales005", "0", "6.00", "2.00"), Posted("~Bar Sales012", "0", "0", "6.00")}},
        {"summary without costs leaves out a line with no price",
         {false, BarSalesTransfer::Summary, false},
         {Posted("~Bar Corkage", "7", "35.00", "0"), Posted("~Bar Sales005", "0", "40.00", "0"),
          Posted("~Bar Sales005", "0", "6.00", "0")}},
        {"detail skips the complimentary line, corkage last",
         {true, BarSalesTransfer::Detail, false},
         {Posted("WINE", "10", "40.00", "15.00"), Posted("JUICE", "2", "6.00", "2.00"),
          Posted("~Bar Corkage", "7", "35.00", "0")}},
        {"detail with zero price lines",
         {true, BarSalesTransfer::Detail, true},
         {Posted("WINE", "10", "40.00", "15.00"), Posted("JUICE", "2", "6.00", "2.00"),
          Posted("WATER", "3", "0", "6.00"), Posted("~Bar Corkage", "7", "35.00", "0")}},
        {"detail without costs",
         {false, BarSalesTransfer::Detail, false},
         {Posted("WINE", "10", "40.00", "0"), Posted("JUICE", "2", "6.00", "0"),
          Posted("~Bar Corkage", "7", "35.00", "0")}},
        {"corkage only", {false, BarSalesTransfer::CorkageOnly, false}, {Posted("~Bar Corkage", "7", "35.00", "0")}},
        {"corkage only with costs",
         {true, BarSalesTransfer::CorkageOnly, false},
         {Posted("~Bar Corkage", "7", "35.00", "0"), Posted("~Bar Costs005", "0", "0", "17.00"),
          Posted("~Bar Costs012", "0", "0", "6.00")}},
        {"nothing at all", {false, BarSalesTransfer::None, false}, {}},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The comparison below wants exactly the lines of this case, so each case needs an order
        // without lines from an earlier one.
        moxTable* order = OrderForm();
        const int owner = order->FieldByName("Transaction Number").AsInteger();
        const Currency totalBefore = order->FieldByName("Amount Total").AsCurrency();
        // The bar names its order by Order Number, while the order's lines are looked up by its
        // Transaction Number; the two must not be mixed up.
        const int bar = AddBar(vtest::MixedBar, true, "5.00", 7, order->FieldByName("Order Number").AsInteger());

        const vcatalog::BarPostingOutcome outcome = vcatalog::PostEventBar(bar, c.choice);

        ASSERT_TRUE(outcome.posted) << outcome.message.toStdString();
        EXPECT_EQ(OrderLines(owner), c.lines);
        EXPECT_FALSE(IsCurrent(bar));
        // State 1 marks the register row as closed; a bar not yet posted has 0 there.
        EXPECT_EQ(StateOf("EventBarHeadersRegister.DB", bar), 1);
        EXPECT_EQ(StateOf("EventBarHeadersHistory.DB", bar), 1);
        EXPECT_EQ(OwnedRows("EventBarDetailLines.DB", bar), 0) << "the lines leave the current bars";
        EXPECT_EQ(OwnedRows("EventBarDetailLinesRegister.DB", bar), 3) << "their register copies stay";
        // The posting writes the order through other table objects, so the form's row has to be
        // read again before its total means anything.
        order->Refresh();
        if (c.lines.empty()) {
            EXPECT_EQ(order->FieldByName("Amount Total").AsCurrency(), totalBefore);
        }
    }
    vdb::Table history(Db(), QStringLiteral("EventBarHeadersHistory.DB"));
    history.Open();
    history.First();
    EXPECT_EQ(history.FieldByName("Posted Date").AsDateTime(), vbase::EncodeDate(2024, 5, 14));
    EXPECT_EQ(history.FieldByName("Bartender").AsString(), "Sam");
}

TEST_P(EventBarPostingTest, ALaterBarAddsToTheSameLinesAndAnotherFeeGetsItsOwn)
{
    // The second bar's cost line is not next to its twin: a line of the order lies between.
    ASSERT_TRUE(vcatalog::PostEventBar(AddBar({{"WINE", 5, 0, 0, "10", "4.00", "1.50"}}, true, "5.00", 7),
                                       {true, BarSalesTransfer::CorkageOnly, false})
                    .posted);
    // The first posting left a corkage line followed by a cost line. Inserting after the first
    // puts the coffee between them, so the next posting has to search the order for its cost line
    // instead of looking at the neighbour.
    moxOrderedTable* lines = LinesOf(*m_order);
    lines->First();
    lines->InsertAfter([](vdb::Table& line) { line.FieldByName("Title").SetAsString("Coffee"); });
    ASSERT_TRUE(vcatalog::PostEventBar(AddBar({{"BEER", 5, 0, 0, "4", "5.00", "2.00"}}, true, "5.00", 3),
                                       {true, BarSalesTransfer::CorkageOnly, false})
                    .posted);
    // This bar has no lines of its own, only two bottles at 8.00. The short name matches the
    // existing corkage line but the fee does not, so the amount may not be added there.
    ASSERT_TRUE(
        vcatalog::PostEventBar(AddBar({}, true, "8.00", 2), {false, BarSalesTransfer::CorkageOnly, false}).posted);

    // Equal fees are merged: 7 + 3 = 10 bottles and 35.00 + 15.00 = 50.00. The costs of category 5
    // add up to 10 x 1.50 + 4 x 2.00 = 23.00 on the line behind the coffee, which itself has no
    // short name. The 8.00 fee gives a separate line of 2 x 8.00 = 16.00 at the end.
    EXPECT_EQ(OrderLines(),
              (std::vector<PostedLine>{Posted("~Bar Corkage", "10", "50.00", "0"), Posted("", "0", "0", "0"),
                                       Posted("~Bar Costs005", "0", "0", "23.00"),
                                       Posted("~Bar Corkage", "2", "16.00", "0")}));
    vdb::Table catalog(Db(), QStringLiteral("Catalog.DB"));
    catalog.Open();
    // The posted lines rest on catalog items with these short names. The item for category 5
    // carries the category's title and its own print flags, and is not marked for synchronizing.
    ASSERT_TRUE(catalog.Locate("Catalog Short Name", QStringLiteral("~Bar Costs005")));
    EXPECT_EQ(catalog.FieldByName("Title").AsString(), "Category 5");
    EXPECT_TRUE(catalog.FieldByName("Print On Flag 0").AsBoolean());
    EXPECT_FALSE(catalog.FieldByName("Print On Flag 1").AsBoolean());
    EXPECT_TRUE(catalog.FieldByName("Print On Flag 2").AsBoolean());
    EXPECT_FALSE(catalog.FieldByName("Synchronize").AsBoolean());
    ASSERT_TRUE(catalog.Locate("Catalog Short Name", QStringLiteral("~Bar Corkage")));
    EXPECT_EQ(catalog.FieldByName("Title").AsString(), "Bottle Charge");
}

// The order's stored totals after a posting, and the same order re-totalled as the editor does.
void ExpectTotalsAsRecalculated(vdb::Database& db, moxTable& order, moxOrderedTable& lines)
{
    // The order is read again first, so that the snapshot holds what the posting stored and not
    // what this table object had loaded before.
    order.Refresh();
    const QString stored = vtest::RowSnapshot(order, {});
    moxTable taxes(db, QStringLiteral("TaxDefinitions.DB"));
    taxes.SetIndexName(QStringLiteral("by Reverse Effective Date"));
    taxes.Open();
    moxTaxCalculator calculator;
    calculator.SetTaxTable(&taxes);
    // The lines are linked anew ahead of the recalculation because the posting changed them behind
    // this table object. The recalculated row must then equal the stored one.
    lines.Relink();
    RecalculateHeaderTotals(order, lines, calculator);
    calculator.SetTaxTable(nullptr);
    EXPECT_EQ(vtest::RowSnapshot(order, {}), stored);
}

TEST_P(EventBarPostingTest, TheStoredTotalsAreTheOrderEditorsWithItsDiscountTaxDefinitionAndPackage)
{
    // A later definition would tax at other rates: the order keeps its fixed one.
    InsertRow("TaxDefinitions.DB", {{"Effective Date", vbase::EncodeDate(2024, 1, 1)},
                                    {"Tax 1 Enabled", true},
                                    {"Tax 1 Rate 0", Money("20")},
                                    {"Site Gratuity Rate", Money("0")}});
    // The discounts are one block of bytes in the order, so it is unpacked, one entry is changed
    // and the whole is written back; the other entries keep their values.
    TDiscountSet discounts = TDiscountSet::FromBytes(m_order->FieldByName("Discounts").AsBytes());
    discounts.entries[5].percent = Money("10");
    discounts.entries[5].targetCategory = 5;
    discounts.entries[5].textLine = 1;
    m_order->Edit();
    m_order->FieldByName("Discounts").SetAsBytes(discounts.ToBytes());
    // This number ties the order to the fixture's tax definition. Without the tie, the definition
    // inserted above could be picked by its date.
    m_order->FieldByName("Tax Transaction Number").SetAsInteger(m_taxDefinition);
    m_order->FieldByName("Amount Deposit Total").SetAsCurrency(Money("20.00"));
    m_order->Post();

    ASSERT_TRUE(vcatalog::PostEventBar(AddBar(vtest::MixedBar), {true, BarSalesTransfer::Summary, false}).posted);

    moxOrderedTable* lines = LinesOf(*m_order);
    ExpectTotalsAsRecalculated(Db(), *m_order, *lines);
    // Sales are 40.00 + 6.00 = 46.00, and 10 % off category 5, which holds both lines, is 4.60.
    // The wine is left with 36.00, so tax 1 at 10 % is 3.60; the later definition's 20 % would
    // give 7.20.
    EXPECT_EQ(m_order->FieldByName("Amount Sub Total").AsCurrency(), Money("46.00"));
    EXPECT_EQ(m_order->FieldByName("Amount % Discounts").AsCurrency(), Money("4.60"));
    EXPECT_EQ(m_order->FieldByName("Amount Tax 1").AsCurrency(), Money("3.60"))
        << "10 % of the wine less its discount, not 20 %";
    EXPECT_EQ(m_order->FieldByName("Amount Balance").AsCurrency(),
              m_order->FieldByName("Amount Total").AsCurrency() - Money("20.00"));

    // With package pricing the order's formula prices its lines as the editor would.
    m_order->Edit();
    m_order->FieldByName("Package Pricing").SetAsInteger(2);
    m_order->FieldByName("Package Formula PPP").SetAsCurrency(Money("25.00"));
    m_order->Post();
    // A second bar is posted under the formula. No fixed amounts are expected here, only that the
    // stored totals agree with a recalculation.
    ASSERT_TRUE(vcatalog::PostEventBar(AddBar(vtest::MixedBar), {true, BarSalesTransfer::Summary, false}).posted);
    ExpectTotalsAsRecalculated(Db(), *m_order, *lines);
}

TEST_P(EventBarPostingTest, ASecondPostingAndAMissingOrderAreRefusedWithNothingChanged)
{
    const int bar = AddBar(vtest::MixedBar);
    // The first posting has to succeed, because the lines it leaves are what both later refusals
    // are compared with.
    ASSERT_TRUE(vcatalog::PostEventBar(bar, {true, BarSalesTransfer::Summary, false}).posted);
    const std::vector<PostedLine> once = OrderLines();

    const vcatalog::BarPostingOutcome again = vcatalog::PostEventBar(bar, {true, BarSalesTransfer::Summary, false});
    EXPECT_FALSE(again.posted);
    EXPECT_FALSE(again.message.isEmpty());
    EXPECT_EQ(OrderLines(), once);

    // A bar whose register row was closed elsewhere while it stayed current.
    const int closed = AddBar(vtest::MixedBar);
    {
        // The table lives in its own block, so it is closed again before the posting opens the
        // register. Only the register row changes; the bar itself is still among the current ones.
        vdb::Table rows(Db(), QStringLiteral("EventBarHeadersRegister.DB"));
        rows.Open();
        ASSERT_TRUE(rows.Locate("Transaction Number", closed));
        rows.Edit();
        rows.FieldByName("State").SetAsInteger(1);
        rows.Post();
    }
    const vcatalog::BarPostingOutcome refused =
        vcatalog::PostEventBar(closed, {true, BarSalesTransfer::Summary, false});
    EXPECT_FALSE(refused.posted);
    // The message has to name the reason, so that this refusal can be told from one about a
    // missing order or a lock.
    EXPECT_TRUE(refused.message.contains("closed")) << refused.message.toStdString();
    EXPECT_EQ(OrderLines(), once);
    EXPECT_TRUE(IsCurrent(closed));

    // The bar refers to order number 4711, which does not exist. The choice transfers costs only,
    // so the order is needed even though no sales are to be posted.
    const int orphan = AddBar(vtest::MixedBar, false, "0", 0, 4711);
    const vcatalog::BarPostingOutcome missing = vcatalog::PostEventBar(orphan, {true, BarSalesTransfer::None, false});
    EXPECT_FALSE(missing.posted);
    EXPECT_TRUE(missing.message.contains("Order #4711")) << missing.message.toStdString();
    EXPECT_TRUE(IsCurrent(orphan));
    EXPECT_EQ(StateOf("EventBarHeadersRegister.DB", orphan), 0);
}

// A failure raised by one central rule on the way.
struct FailureCase {
    const char* name;
    // A function instead of a reference, because the module's tables can be reached only once the
    // fixture is set up for the running test.
    std::function<moxTable&(TMainDatabase&)> table;
    // Tells which hook of the table throws. The removal of the bar is a deletion, so only that
    // case uses BeforeDelete; the others strike when a row is stored.
    enum Event { Post, Delete } event;
    BarPostingChoice choice;
};

TEST_P(EventBarPostingTest, AFailureAtAnyStepLeavesEverythingAsItWas)
{
    const FailureCase cases[] = {
        {"the new catalog item",
         [](TMainDatabase& m) -> moxTable& { return m.Catalog; },
         FailureCase::Post,
         {true, BarSalesTransfer::Summary, false}},
        {"an order line",
         [](TMainDatabase& m) -> moxTable& { return m.DetailLines; },
         FailureCase::Post,
         {true, BarSalesTransfer::Summary, false}},
        {"a detail line copied",
         [](TMainDatabase& m) -> moxTable& { return m.DetailLines; },
         FailureCase::Post,
         {true, BarSalesTransfer::Detail, false}},
        {"the order's totals",
         [](TMainDatabase& m) -> moxTable& { return m.Orders; },
         FailureCase::Post,
         {true, BarSalesTransfer::Summary, false}},
        {"the register row",
         [](TMainDatabase& m) -> moxTable& { return m.EventBarsRegister; },
         FailureCase::Post,
         {true, BarSalesTransfer::Summary, false}},
        {"the history row",
         [](TMainDatabase& m) -> moxTable& { return m.EventBarHistory; },
         FailureCase::Post,
         {true, BarSalesTransfer::Summary, false}},
        {"the removal of the bar",
         [](TMainDatabase& m) -> moxTable& { return m.EventBars; },
         FailureCase::Delete,
         {true, BarSalesTransfer::Summary, false}},
    };
    // An order line posted before the bar, so that the line failure strikes an edit too.
    moxOrderedTable* lines = LinesOf(*m_order);
    lines->InsertAfter([](vdb::Table& line) { line.FieldByName("Title").SetAsString("Coffee"); });
    // One bar serves all the cases. That works only because each failed posting must leave it
    // current and unchanged.
    const int bar = AddBar(vtest::MixedBar, true, "5.00", 7);
    const char* files[] = {"OrderHeaders.DB",
                           "DetailLines.DB",
                           "DetailLinesRegister.DB",
                           "Catalog.DB",
                           "EventBarHeaders.DB",
                           "EventBarDetailLines.DB",
                           "EventBarHeadersRegister.DB",
                           "EventBarDetailLinesRegister.DB",
                           "EventBarHeadersHistory.DB"};
    // Gathers the files that a posting may touch into one list, so a single comparison covers
    // order, catalog, current bars, register and history together.
    const auto snapshot = [&] {
        QStringList all;
        for (const char* file : files)
            all << FileSnapshot(file);
        return all;
    };
    const auto before = snapshot();
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        moxTable& central = c.table(Module());
        // This is a reference to the hook itself, so the assignment below takes effect in the
        // central table. The rule installed there is copied first, since it is needed inside the
        // replacement and again to restore the hook.
        vdb::Table::NotifyEvent& event = c.event == FailureCase::Post ? central.BeforePost : central.BeforeDelete;
        const vdb::Table::NotifyEvent rule = event;
        // The original rule runs first, so the row has been through its normal handling when the
        // failure strikes. The lambda holds its own copy of the rule, because the hook it came
        // from has been overwritten.
        event = [rule](vdb::Table& row) {
            if (rule)
                rule(row);
            throw std::runtime_error("disk full");
        };
        const vcatalog::BarPostingOutcome outcome = vcatalog::PostEventBar(bar, c.choice);
        // The hook is restored before anything is checked; left in place, it would make the
        // following cases fail at this table instead of at their own.
        event = rule;
        EXPECT_FALSE(outcome.posted);
        EXPECT_TRUE(outcome.message.contains("disk full")) << outcome.message.toStdString();
        EXPECT_EQ(snapshot(), before);
    }
    // The bar that failed in every case now posts, which shows that no lock or half-written row
    // remained and that the hooks are back in place.
    ASSERT_TRUE(vcatalog::PostEventBar(bar, {true, BarSalesTransfer::Summary, false}).posted) << "and it posts after";
}

TEST_P(EventBarPostingTest, TheDialogProposesByCorkageAndBarTypeAndAsksInItsOwnWords)
{
    vdb::Table bar(Db(), QStringLiteral("EventBarHeaders.DB"));
    bar.Open();
    ASSERT_TRUE(bar.Locate("Transaction Number", AddBar({})));
    // Writes both fields into the bar's row and reads the proposal from that same row, so the
    // table must stay positioned on it between the calls.
    const auto proposed = [&](bool corkage, int type) {
        bar.Edit();
        bar.FieldByName("Charge Corkage").SetAsBoolean(corkage);
        bar.FieldByName("Bar Type").SetAsInteger(type);
        bar.Post();
        return vcatalog::DefaultPostingChoice(bar).sales;
    };
    // Corkage outranks the bar type: type 2 proposes a summary only when no corkage is charged.
    // Type 1 without corkage proposes no sales at all.
    EXPECT_EQ(proposed(true, 2), BarSalesTransfer::CorkageOnly);
    EXPECT_EQ(proposed(false, 2), BarSalesTransfer::Summary);
    EXPECT_EQ(proposed(false, 1), BarSalesTransfer::None);
    // The row still holds the last combination, with no sales proposed, and the costs are
    // nevertheless to be transferred.
    EXPECT_TRUE(vcatalog::DefaultPostingChoice(bar).transferCosts);

    // The wording is compared letter by letter, including its spelling and the double spaces, so a
    // change to the text has to be made here as well.
    EXPECT_EQ(vcatalog::PostingQuestion({false, BarSalesTransfer::None, false}),
              "You have elected not to transfer the bar's costs to its associated order. Sales will not be "
              "transfered.  Once this bar has been posted you will not be able to make any changes. Proceed with "
              "posting?");
    // Transferring only the corkage already counts as transferring sales in this sentence; only
    // None gives the negative form above.
    EXPECT_EQ(vcatalog::PostingQuestion({true, BarSalesTransfer::CorkageOnly, false}),
              "You have elected to transfer the bar's costs to its associated order. Sales will be transfered.  "
              "Once this bar has been posted you will not be able to make any changes. Proceed with posting?");
}

INSTANTIATE_TEST_SUITE_P(Storages, EventBarPostingTest, vtest::Storages(), vtest::CaseName());

} // namespace

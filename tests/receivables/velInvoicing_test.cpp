/*
 * Runs the invoicing engine on small orders and groups and compares the rows it leaves with
 * amounts worked out by hand. A test first adds bookings, documents and deposits, then calls
 * Invoice, which returns the numbers issued, and finally reads the register, history, receivables
 * batch and year-to-date tables. Failures are checked by comparing a snapshot of the tables taken
 * before the run with one taken after it, and by the message shown. The invoice date is shared
 * state of the fixture, so a test that needs another date sets it before invoicing.
 */
#include "receivables/engine/velInvoicing.h"

#include "receivables/engine/velInvoiceRecords.h"
#include "orders/engine/velPricePerPersonAllocation.h"
#include "tests/receivables/InvoicingFixture.h"

#include <gtest/gtest.h>

namespace {

using vbase::Currency;
using vtest::Money;

class InvoicingTest : public vtest::InvoicingTest {};

// The order is billed up its parent chain, totalled under the taxes of the invoice date, and leaves
// its live table for the register, the history and the sales history.
TEST_P(InvoicingTest, OrderInvoiceWritesEveryRecord)
{
    AddBooking(77, 40);
    // Held on 20 April, under the older taxes: the invoice of 20 May takes those of May.
    const int order =
        AddOrder(client, {{"Booking Number", 77},
                          {"Amount Deposit Total", Money("30.00")},
                          {"Function Date", vbase::Variant::FromDateTime(vbase::EncodeDate(2024, 4, 20))}});
    // Read before the run, because the live row is gone afterwards and the register and history
    // rows are found by this number.
    const int orderTno = RowOf("OrderHeaders.DB", "Order Number", order)->FieldByName("Transaction Number").AsInteger();

    ASSERT_EQ(Invoice(TInvoiceKind::Order, {order}), std::vector<int>{1});
    EXPECT_TRUE(m_boxes.Shown().empty()) << m_boxes.Shown().front().Text.toStdString();

    const auto invoice = RowOf("InvoiceRegister.db", "Invoice Number", 1);
    struct Expected {
        const char* field;
        vbase::Variant value;
    };
    // The bill goes to the grandparent, two levels above the client that held the function, and
    // both are kept on the row. The amounts add up as 150.00 + 15.00 + 10.00 + 5.00 = 180.00, and
    // the deposit total of 30.00 leaves a balance of 150.00.
    const Expected fields[] = {{"Invoice Date", vbase::Variant::FromDateTime(invoiceDate)},
                               {"Order Number", order},
                               {"Invoice Customer Number", grandparent},
                               {"Invoice Company Name", "Grand\\Holdings"},
                               {"Invoice Contact Name", "Gina Grand"},
                               {"Function Customer Number", client},
                               {"Function Company Name", "Child Ltd"},
                               {"Function Contact Name", "Olga Order"},
                               {"Room Short Name", "Hall"},
                               {"Salesperson", "Sam"},
                               {"Guest Count", 10},
                               {"Amount Sub Total", Money("150.00")},
                               {"Amount Total Gratuity", Money("15.00")},
                               {"Amount Tax 1", Money("10.00")},
                               {"Amount Tax 2", Money("5.00")},
                               {"Amount Tax 1 Rate 0", Money("10.00")},
                               {"Amount Total", Money("180.00")},
                               {"Amount Deposit Total", Money("30.00")},
                               {"Amount Balance", Money("150.00")}};
    for (const Expected& expected : fields)
        EXPECT_EQ(invoice->FieldByName(expected.field).AsVariant(), expected.value) << expected.field;
    EXPECT_FALSE(invoice->FieldByName("Group Invoice").AsBoolean());
    // The blob holds one amount per sales category code. The 50.00 in category 4 is the part of
    // the 150.00 sub total that carries no service charge or tax here.
    EXPECT_EQ(SalesCategoryAmounts::FromBytes(invoice->FieldByName("Sales").AsBytes()).values[4], Money("50.00"));

    EXPECT_EQ(CountRows("OrderHeaders.DB"), 0);
    EXPECT_EQ(CountRows("DetailLines.DB"), 0);
    // The lines keep the order's transaction number as their owner when they move, so the register
    // can still be joined to them.
    EXPECT_EQ(CountRows("DetailLinesRegister.DB", "Owner Transaction Number", orderTno), 2);
    const auto registerRow = RowOf("OrderHeadersRegister.DB", "Transaction Number", orderTno);
    EXPECT_EQ(registerRow->FieldByName("State").AsInteger(), 3);
    EXPECT_EQ(registerRow->FieldByName("Invoice Number").AsInteger(), 1);
    // The definition of 1 May is the one in force on the invoice date. Using it for an invoice
    // also locks it, which is checked below.
    const int taxDefinition =
        RowOf("TaxDefinitions.DB", "Effective Date", vbase::Variant::FromDateTime(vbase::EncodeDate(2024, 5, 1)))
            ->FieldByName("Transaction Number")
            .AsInteger();
    EXPECT_EQ(registerRow->FieldByName("Tax Transaction Number").AsInteger(), taxDefinition);
    EXPECT_TRUE(RowOf("TaxDefinitions.DB", "Transaction Number", taxDefinition)->FieldByName("Locked").AsBoolean());
    const auto history = RowOf("OrderHeadersHistory.DB", "Transaction Number", orderTno);
    EXPECT_EQ(history->FieldByName("State").AsInteger(), 3);
    EXPECT_EQ(MoneyIn(*history, "Amount Total"), Money("180.00"));

    // The sales history names the bill-to client's own contact, where the register kept the order's.
    const auto sales = RowOf("SalesHistory.db", "Invoice Number", 1);
    // These fields come from several sources: the bill-to client, the order and its booking. A
    // wrong source shows as a wrong name or number here even when the amounts agree.
    const Expected salesFields[] = {{"Invoice Contact Name", "Gina Grand"},
                                    {"Invoice External Id", "G-1"},
                                    {"Order Contact Name", "Olga Order"},
                                    {"Order Customer Number", client},
                                    {"Order Customer Category", 2},
                                    {"Order User Key", "K9"},
                                    {"Reference", "Spring Gala"},
                                    {"Count Total", 10},
                                    {"Count Guaranty", 8},
                                    {"Booking Number", 77},
                                    {"Booking Confirmed", true},
                                    {"Booking Type", 2},
                                    {"Gratuity Rate", Money("15")},
                                    {"Entry Type", 0},
                                    {"Amount Total Cost", Money("50.00")}};
    for (const Expected& expected : salesFields)
        EXPECT_EQ(sales->FieldByName(expected.field).AsVariant(), expected.value) << expected.field;

    // Booking actuals: revenue net of discounts, per guest of the booking, in cents.
    const auto booking = RowOf("RoomBook.DB", "Booking Number", 77);
    EXPECT_EQ(MoneyIn(*booking, "Act Revenue Total"), Money("150.00"));
    // 150.00 over the 40 guests of the booking is 3.75. Dividing by the order's own 10 guests
    // would give 15.00.
    EXPECT_EQ(MoneyIn(*booking, "Act Revenue Per Guest"), Money("3.75"));

    const auto entry = RowOf("AccountsReceivableBatch.DB", "Invoice Number", 1);
    EXPECT_EQ(entry->FieldByName("Customer Number").AsInteger(), grandparent);
    EXPECT_EQ(entry->FieldByName("Reference").AsString(),
              QStringLiteral("Invoice #1, Order #%1, On 20-Apr-2024").arg(order));
    // The batch entry is not dated with the invoice date of 20 May; only the year-to-date sales
    // and the taxes follow that date in these tests.
    EXPECT_EQ(entry->FieldByName("Transaction Date").AsDateTime(), vbase::EncodeDate(2024, 5, 14));
    EXPECT_TRUE(entry->FieldByName("Ready To Post").AsBoolean());
    EXPECT_EQ(entry->FieldByName("Source Transaction Number").AsInteger(),
              invoice->FieldByName("Transaction Number").AsInteger());
    // The entry is for the full 180.00 and not for the balance of 150.00: the deposit total on the
    // order is a figure of its own, and credits reduce the entry only by being applied to it.
    EXPECT_EQ(MoneyIn(*entry, "Amount"), Money("180.00"));
}

// Own sales for the client, child sales up the chain, totals for all, in the invoice date's year.
TEST_P(InvoicingTest, YearToDateSalesClimbTheChain)
{
    // One chain to climb. The parents are set before the update, and the rows list what must exist
    // afterwards, so a client missing from them must have no row.
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> parents; // client, parent
        int customer;
        std::vector<std::tuple<int, const char*, const char*>> rows; // client, own, child
    };
    // A parent number without a client, such as 999, ends the climb without a row. In the cycle
    // the grandparent points back to the client, whose child sales must still stay at zero: the
    // climb has to end before it counts its start twice.
    const Case cases[] = {
        {"NoParent", {}, single, {{single, "100", "0"}}},
        {"Chain", {}, client, {{client, "100", "0"}, {parent, "0", "100"}, {grandparent, "0", "100"}}},
        {"ParentNotOnFile", {{single, 999}}, single, {{single, "100", "0"}}},
        {"Cycle",
         {{grandparent, client}},
         client,
         {{client, "100", "0"}, {parent, "0", "100"}, {grandparent, "0", "100"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [child, parentNumber] : c.parents)
            SetClient(child, {{"Parent Customer", parentNumber}});
        vdb::Table rows(Db(), QStringLiteral("ClientYTDSales.DB"));
        rows.Open();
        // Delete leaves the cursor on the following row, so a Next here would skip rows.
        for (rows.First(); !rows.Eof();)
            rows.Delete();
        // Two updates of 60 and 40 must meet in the same rows as 100. An update that replaced the
        // amount would leave 40, and one that inserted again would break the row count.
        UpdateClientYTDSales(Db(), c.customer, 2024, Money("60"));
        UpdateClientYTDSales(Db(), c.customer, 2024, Money("40"));
        EXPECT_EQ(CountRows("ClientYTDSales.DB"), int(c.rows.size()));
        for (const auto& [number, own, child] : c.rows) {
            // The key is client and year. The assertion stops the test, as the reads below would
            // otherwise look at some other row.
            ASSERT_TRUE(rows.FindKey({number, 2024})) << number;
            EXPECT_EQ(MoneyIn(rows, "Own Sales"), Money(own));
            EXPECT_EQ(MoneyIn(rows, "Child Sales"), Money(child));
            EXPECT_EQ(MoneyIn(rows, "Total Sales"), Money("100"));
        }
        // The changed clients have no parent to begin with, so setting 0 puts the chain back for
        // the next case.
        for (const auto& changed : c.parents)
            SetClient(changed.first, {{"Parent Customer", 0}});
    }
}

TEST_P(InvoicingTest, AnInvoiceDateOfAnotherYearCountsInThatYear)
{
    const int order = AddOrder(single);
    // Changed after the order is added, so the order itself still belongs to 2024 and just the
    // invoice falls in 2025.
    invoiceDate = vbase::EncodeDate(2025, 1, 10);
    ASSERT_EQ(Invoice(TInvoiceKind::Order, {order}), std::vector<int>{1});
    vdb::Table ytd(Db(), QStringLiteral("ClientYTDSales.DB"));
    ytd.Open();
    EXPECT_TRUE(ytd.FindKey({single, 2025}));
    EXPECT_FALSE(ytd.FindKey({single, 2024}));
    // The batch entry keeps its date of May 2024 although the invoice is dated in 2025.
    EXPECT_EQ(RowOf("AccountsReceivableBatch.DB", "Invoice Number", 1)->FieldByName("Transaction Date").AsDateTime(),
              vbase::EncodeDate(2024, 5, 14));
}

// Ledger credits first, each netted by what the batch already applies of it; then those waiting
// in the batch; only the bill-to client's.
TEST_P(InvoicingTest, OpenCreditsOfTheOrderAreApplied)
{
    const int order = AddOrder(single, {{"Customer Company Name", "Solo Inc"}});
    const int other = AddOrder(single);
    const int ledgerDeposit = AddLedgerDeposit(single, "-100.00", order);
    // This deposit names the same order but belongs to another client, and the last one below
    // belongs to the right client but to another order. Neither may be touched.
    const int elsewhere = AddLedgerDeposit(grandparent, "-20.00", order);
    const int batchDeposit = AddBatchDeposit(single, "-50.00", order);
    const int otherOrder = AddBatchDeposit(single, "-10.00", other);
    // A payment waiting in the batch already takes 30.00 of the ledger deposit.
    const int payment = AddEntry(TARCreator::TypedEntry, single, "30.00", arMiscDebit);
    // Leaves 70.00 of the ledger deposit to take. The ledger row alone would still suggest 100.00,
    // so the run has to look at the batch as well.
    AR().ApplyToLedgerEntry(payment, ledgerDeposit);

    ASSERT_EQ(Invoice(TInvoiceKind::Order, {order}), std::vector<int>{1});
    const auto entry = RowOf("AccountsReceivableBatch.DB", "Invoice Number", 1);
    const int number = entry->FieldByName("Transaction Number").AsInteger();
    // 70.00 left on the ledger deposit and 50.00 from the batch deposit make 120.00, and 180.00
    // less 120.00 leaves 60.00 open. Ignoring the waiting payment would give 150.00 applied.
    EXPECT_EQ(Entry(number).applied, Money("120.00"));
    EXPECT_EQ(Entry(number).unapplied, Money("60.00"));
    EXPECT_TRUE(Entry(number).ready);
    EXPECT_EQ(Entry(batchDeposit).unapplied, Money("0"));
    EXPECT_EQ(Entry(otherOrder).unapplied, Money("-10.00"));
    EXPECT_EQ(Ledger(elsewhere).unapplied, Money("-20.00"));
    ExpectSignRules();
}

TEST_P(InvoicingTest, DepositLargerThanTheInvoiceLeavesNothingOpen)
{
    const int order = AddOrder(single);
    const int deposit = AddLedgerDeposit(single, "-500.00", order);
    ASSERT_EQ(Invoice(TInvoiceKind::Order, {order}), std::vector<int>{1});
    const int number =
        RowOf("AccountsReceivableBatch.DB", "Invoice Number", 1)->FieldByName("Transaction Number").AsInteger();
    // No more than the invoice's 180.00 is applied, so the entry ends at zero and does not turn
    // into a credit.
    EXPECT_EQ(Entry(number).unapplied, Money("0"));
    EXPECT_TRUE(Entry(number).ready);
    // 500.00 less the 180.00 used: the rest of the deposit stays open for later use.
    EXPECT_EQ(AR().OpenAmountOfLedgerRow(deposit), Money("-320.00"));
    ExpectSignRules();
}

// An order or group that has left its live table is never invoiced again: the numbers run on
// without a gap.
TEST_P(InvoicingTest, ASecondRunPassesOverWhatIsInvoiced)
{
    const int first = AddOrder(single);
    const int second = AddOrder(single);
    ASSERT_EQ(Invoice(TInvoiceKind::Order, {first}), std::vector<int>{1});
    // The first order is passed over without a message and without using a number, so the second
    // order takes 2 and not 3.
    EXPECT_EQ(Invoice(TInvoiceKind::Order, {first, second}), std::vector<int>{2});
    EXPECT_EQ(CountRows("InvoiceRegister.db"), 2);
    EXPECT_EQ(CountRows("SalesHistory.db"), 2);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_P(InvoicingTest, AnInvoiceDateBeforeEveryDefinitionFailsTheOrder)
{
    const int order = AddOrder(single);
    const std::string before = Everything();
    // Earlier than every tax definition on file, so there is no rate to total the order with.
    invoiceDate = vbase::EncodeDate(2019, 6, 1);
    EXPECT_TRUE(Invoice(TInvoiceKind::Order, {order}).empty());
    // Comparing the whole snapshot also catches side effects such as a used invoice number, which
    // a look at the register would miss.
    EXPECT_EQ(Everything(), before);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_TRUE(m_boxes.Shown()[0].Text.startsWith(QStringLiteral("Order %1. Error doing invoice. ").arg(order)))
        << m_boxes.Shown()[0].Text.toStdString();
}

// No invoice goes out on a partial calculation: a package formula that cannot be loaded fails it.
TEST_P(InvoicingTest, APackageFormulaThatCannotBeLoadedFailsTheOrder)
{
    // The package has a price per person as well, so the order could be totalled without the
    // workbook. It must fail all the same, because that total would be a guess.
    const int order = AddOrder(single, {{"Package Pricing", 2},
                                        {"Package Formula PPP", Money("40.00")},
                                        {"Package Formula", QByteArray("not a workbook")}});
    const std::string before = Everything();
    EXPECT_TRUE(Invoice(TInvoiceKind::Order, {order}).empty());
    EXPECT_EQ(Everything(), before);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_TRUE(m_boxes.Shown()[0].Text.startsWith(
        QStringLiteral("Order %1. Error doing invoice. Error loading formula. ").arg(order)))
        << m_boxes.Shown()[0].Text.toStdString();
}

// A package priced by its formula workbook is totalled as of the invoice date like every other
// order: 100.00 a person all in, at the new 15 % service charge and 10 % and 5 % taxes, is 76.92
// net a person (under the order's older 8 % it would be 81.30), and the lines come on top.
TEST_P(InvoicingTest, APackageFormulaPricesTheInvoiceAtTheInvoiceDatesTaxes)
{
    // The price of 100.00 a person includes service charge and taxes, so the net is found
    // backwards: 100.00 / (1 + 0.15 + 0.10 + 0.05) = 76.92. With 8 % in place of 15 % the divisor
    // would be 1.23.
    const int order = AddOrder(single, {{"Package Pricing", 2},
                                        {"Package Formula PPP", Money("100.00")},
                                        {"Package Formula", DesignedBlankWorkbook()}});
    ASSERT_EQ(Invoice(TInvoiceKind::Order, {order}), std::vector<int>{1});
    EXPECT_TRUE(m_boxes.Shown().empty()) << m_boxes.Shown().front().Text.toStdString();
    const auto invoice = RowOf("InvoiceRegister.db", "Invoice Number", 1);
    const auto sales = RowOf("SalesHistory.db", "Invoice Number", 1);
    const auto history = RowOf("OrderHeadersHistory.DB", "Order Number", order);
    // Ten guests; the lines add 100.00 with 15.00 service charge and 10.00 and 5.00 tax, and 50.00.
    const std::pair<const char*, const char*> figures[] = {
        {"Amount PP Total Each", "100.00"}, {"Amount PP Net Each", "76.92"}, {"Amount PP Gratuity", "11.54"},
        {"Amount PP Tax 1", "7.69"},        {"Amount PP Tax 2", "3.85"},     {"Amount PP Net", "769.20"},
        {"Amount PP Total", "1000.00"},     {"Amount Sub Total", "919.20"},  {"Amount Total Gratuity", "130.40"},
        {"Amount Tax 1", "86.90"},          {"Amount Tax 2", "43.50"},       {"Amount Total", "1180.00"}};
    for (const auto& [field, amount] : figures) {
        EXPECT_EQ(MoneyIn(*invoice, field), Money(amount)) << field;
        EXPECT_EQ(MoneyIn(*sales, field), Money(amount)) << field;
        EXPECT_EQ(MoneyIn(*history, field), Money(amount)) << field;
    }
    const SalesCategoryAmounts blob =
        SalesCategoryAmounts::FromBytes(invoice->FieldByName(QStringLiteral("Sales")).AsBytes());
    // 769.20 of the package and 100.00 of the lines share this category, and together with the
    // 50.00 in category 4 they make up the sub total of 919.20.
    EXPECT_EQ(blob.values[3], Money("869.20")) << "the package's net in the first site category, with the dinner";
    EXPECT_EQ(blob.values[4], Money("50.00"));
    const auto ytd = RowOf("ClientYTDSales.DB", "Customer Number", single);
    // Year-to-date sales count the sub total, without service charge and taxes; the 1180.00 total
    // would be wrong here.
    EXPECT_EQ(MoneyIn(*ytd, "Own Sales"), Money("919.20"));
}

TEST_P(InvoicingTest, GroupInvoiceSumsItsOrders)
{
    // Deposit totals sit on the group and on both orders, with different amounts, so that a
    // missing part can be told from the sum: 5.00 + 10.00 + 20.00 = 35.00.
    const int group = AddGroup(single, {{"Amount Deposit Total", Money("5.00")}});
    const int first = AddOrder(single, {{"Group Number", group}, {"Amount Deposit Total", Money("10.00")}});
    const int second = AddOrder(single, {{"Group Number", group}, {"Amount Deposit Total", Money("20.00")}});
    // The order number is 0 because this deposit belongs to the group itself. The next one belongs
    // to a single order of the group, and the group's invoice must take both.
    const int groupDeposit = AddLedgerDeposit(single, "-40.00", 0, group);
    const int orderDeposit = AddBatchDeposit(single, "-15.00", second);

    ASSERT_EQ(Invoice(TInvoiceKind::Group, {group}), std::vector<int>{1});
    EXPECT_TRUE(m_boxes.Shown().empty()) << m_boxes.Shown().front().Text.toStdString();
    const auto invoice = RowOf("InvoiceRegister.db", "Invoice Number", 1);
    EXPECT_TRUE(invoice->FieldByName("Group Invoice").AsBoolean());
    // A group invoice covers several orders, so it names none of them; the order rows point to the
    // invoice by its number instead.
    EXPECT_EQ(invoice->FieldByName("Order Number").AsInteger(), 0);
    EXPECT_EQ(invoice->FieldByName("Group Number").AsInteger(), group);
    EXPECT_EQ(invoice->FieldByName("Invoice Contact Name").AsString(), QStringLiteral("Greta Group"));
    EXPECT_EQ(invoice->FieldByName("Guest Count").AsInteger(), 30);
    EXPECT_EQ(MoneyIn(*invoice, "Amount Sub Total"), Money("300.00"));
    // Twice the 180.00 of a single order. Less the 35.00 of deposit totals this gives the balance
    // of 325.00.
    EXPECT_EQ(MoneyIn(*invoice, "Amount Total"), Money("360.00"));
    EXPECT_EQ(MoneyIn(*invoice, "Amount Deposit Total"), Money("35.00"));
    EXPECT_EQ(MoneyIn(*invoice, "Amount Balance"), Money("325.00"));
    EXPECT_EQ(SalesCategoryAmounts::FromBytes(invoice->FieldByName("Sales").AsBytes()).values[3], Money("200.00"));
    for (const int order : {first, second}) {
        const auto registerRow = RowOf("OrderHeadersRegister.DB", "Order Number", order);
        EXPECT_EQ(registerRow->FieldByName("State").AsInteger(), 3);
        EXPECT_EQ(registerRow->FieldByName("Invoice Number").AsInteger(), 1);
    }
    // The sales history keeps a row per order, so one invoice number appears twice here but once
    // in the invoice register.
    EXPECT_EQ(CountRows("SalesHistory.db", "Invoice Number", 1), 2);
    EXPECT_EQ(CountRows("OrderHeaders.DB"), 0);
    EXPECT_EQ(CountRows("GroupHeaders.DB"), 0);
    const auto history = RowOf("GroupHeadersHistory.DB", "Group Number", group);
    EXPECT_EQ(history->FieldByName("State").AsInteger(), 3);
    EXPECT_EQ(MoneyIn(*history, "Amount Total"), Money("360.00"));
    EXPECT_EQ(RowOf("GroupHeadersRegister.DB", "Group Number", group)->FieldByName("Invoice Number").AsInteger(), 1);

    const auto entry = RowOf("AccountsReceivableBatch.DB", "Invoice Number", 1);
    EXPECT_EQ(entry->FieldByName("Reference").AsString(),
              QStringLiteral("Invoice #1, Group #%1, In On 2-May-2024").arg(group));
    EXPECT_EQ(entry->FieldByName("Order Number").AsInteger(), 0);
    const int number = entry->FieldByName("Transaction Number").AsInteger();
    // 40.00 from the group's deposit and 15.00 from the order's, one in the ledger and the other
    // still in the batch.
    EXPECT_EQ(Entry(number).applied, Money("55.00"));
    // Applying from the batch does not change the ledger row, which still shows 40.00. The open
    // amount is the figure that takes the batch into account, and it is zero.
    EXPECT_EQ(Ledger(groupDeposit).unapplied, Money("-40.00"));
    EXPECT_EQ(AR().OpenAmountOfLedgerRow(groupDeposit), Money("0"));
    EXPECT_EQ(Entry(orderDeposit).unapplied, Money("0"));
    vdb::Table ytd(Db(), QStringLiteral("ClientYTDSales.DB"));
    ytd.Open();
    ASSERT_TRUE(ytd.FindKey({single, 2024}));
    EXPECT_EQ(MoneyIn(ytd, "Own Sales"), Money("300.00"));
    ExpectSignRules();
}

// The invoice sells only its own orders; the group's rows total every order of the group.
TEST_P(InvoicingTest, AGroupOrderInvoicedEarlierCountsOnlyInTheGroupTotals)
{
    const int group = AddGroup(single);
    const int early = AddOrder(single, {{"Group Number", group}});
    AddOrder(single, {{"Group Number", group}});
    ASSERT_EQ(Invoice(TInvoiceKind::Order, {early}), std::vector<int>{1});
    ASSERT_EQ(Invoice(TInvoiceKind::Group, {group}), std::vector<int>{2});
    // One order of 180.00 is left to sell. The 360.00 on the group's own rows still includes the
    // order that went out on invoice 1, so the two figures differ on purpose.
    EXPECT_EQ(MoneyIn(*RowOf("InvoiceRegister.db", "Invoice Number", 2), "Amount Total"), Money("180.00"));
    EXPECT_EQ(MoneyIn(*RowOf("GroupHeadersHistory.DB", "Group Number", group), "Amount Total"), Money("360.00"));
    EXPECT_EQ(MoneyIn(*RowOf("GroupHeadersRegister.DB", "Group Number", group), "Amount Total"), Money("360.00"));
}

TEST_P(InvoicingTest, AGroupWithoutOrdersIsInvoicedAtZero)
{
    // The stale total of 99.00 tells the two sources apart: the invoice must be totalled from the
    // orders, of which there are none, and may not take the group's stored figure.
    const int group = AddGroup(single, {{"Amount Deposit Total", Money("5.00")}, {"Amount Total", Money("99.00")}});
    ASSERT_EQ(Invoice(TInvoiceKind::Group, {group}), std::vector<int>{1});
    const auto invoice = RowOf("InvoiceRegister.db", "Invoice Number", 1);
    EXPECT_EQ(MoneyIn(*invoice, "Amount Total"), Money("0"));
    EXPECT_EQ(MoneyIn(*invoice, "Amount Deposit Total"), Money("5.00"));
    // Without orders the group's own total is carried into the history as it stood.
    EXPECT_EQ(MoneyIn(*RowOf("GroupHeadersHistory.DB", "Group Number", group), "Amount Total"), Money("99.00"));
    vdb::Table ytd(Db(), QStringLiteral("ClientYTDSales.DB"));
    ytd.Open();
    // A row is written for the year even when the sale is zero.
    ASSERT_TRUE(ytd.FindKey({single, 2024}));
    EXPECT_EQ(MoneyIn(ytd, "Total Sales"), Money("0"));
}

// One point of failure: the kind of document to invoice and the step after which the run is broken
// off. The name serves the trace.
struct FailureCase {
    const char* name;
    TInvoiceKind kind;
    TInvoiceStep step;
};

// The order and group runs do not have the same steps, so each kind has its own list. A step added
// to the engine needs a row here to be covered, and a step that the kind does not reach fails the
// test at its check of the flag.
const FailureCase FailureCases[] = {
    {"OrderTaxDefinition", TInvoiceKind::Order, TInvoiceStep::TaxDefinition},
    {"OrderRecalculated", TInvoiceKind::Order, TInvoiceStep::Recalculated},
    {"OrderBookingActuals", TInvoiceKind::Order, TInvoiceStep::BookingActuals},
    {"OrderInvoiceNumber", TInvoiceKind::Order, TInvoiceStep::InvoiceNumber},
    {"OrderSalesHistory", TInvoiceKind::Order, TInvoiceStep::SalesHistory},
    {"OrderInvoiceRegister", TInvoiceKind::Order, TInvoiceStep::InvoiceRegister},
    {"OrderOrderRegister", TInvoiceKind::Order, TInvoiceStep::OrderRegister},
    {"OrderBatchEntry", TInvoiceKind::Order, TInvoiceStep::BatchEntry},
    {"OrderOrderHistory", TInvoiceKind::Order, TInvoiceStep::OrderHistory},
    {"OrderRemoved", TInvoiceKind::Order, TInvoiceStep::OrderRemoved},
    {"OrderYearToDate", TInvoiceKind::Order, TInvoiceStep::YearToDate},
    {"GroupTaxDefinition", TInvoiceKind::Group, TInvoiceStep::TaxDefinition},
    {"GroupInvoiceNumber", TInvoiceKind::Group, TInvoiceStep::InvoiceNumber},
    {"GroupRecalculated", TInvoiceKind::Group, TInvoiceStep::Recalculated},
    {"GroupBookingActuals", TInvoiceKind::Group, TInvoiceStep::BookingActuals},
    {"GroupSalesHistory", TInvoiceKind::Group, TInvoiceStep::SalesHistory},
    {"GroupOrderRegister", TInvoiceKind::Group, TInvoiceStep::OrderRegister},
    {"GroupOrderHistory", TInvoiceKind::Group, TInvoiceStep::OrderHistory},
    {"GroupOrderRemoved", TInvoiceKind::Group, TInvoiceStep::OrderRemoved},
    {"GroupInvoiceRegister", TInvoiceKind::Group, TInvoiceStep::InvoiceRegister},
    {"GroupYearToDate", TInvoiceKind::Group, TInvoiceStep::YearToDate},
    {"GroupHistory", TInvoiceKind::Group, TInvoiceStep::GroupHistory},
    {"GroupRegister", TInvoiceKind::Group, TInvoiceStep::GroupRegister},
    {"GroupRemoved", TInvoiceKind::Group, TInvoiceStep::GroupRemoved},
    {"GroupBatchEntry", TInvoiceKind::Group, TInvoiceStep::BatchEntry},
};

// A failure at any step leaves every table as it was, told with the document's number; the
// documents invoiced afterwards take the numbers the failed ones gave back, without a gap.
TEST_P(InvoicingTest, AFailureAtAnyStepLeavesEveryTableAsItWas)
{
    // Raised before use, so the cases have bookings 71, 72 and so on, and no two documents write
    // actuals to the same one.
    int booking = 70;
    std::vector<std::pair<TInvoiceKind, int>> documents;
    for (const FailureCase& failure : FailureCases) {
        SCOPED_TRACE(failure.name);
        const bool group = failure.kind == TInvoiceKind::Group;
        AddBooking(++booking, 40);
        int number = 0;
        if (group) {
            number = AddGroup(single);
            // One of the two orders has a booking, which gives the booking step something to write
            // and so something to undo.
            AddOrder(single, {{"Group Number", number}, {"Booking Number", booking}});
            AddOrder(single, {{"Group Number", number}});
            AddLedgerDeposit(single, "-50.00", 0, number);
        } else {
            number = AddOrder(client, {{"Booking Number", booking}});
            // The deposit is held by the grandparent, since an order of this client is billed
            // there. Held by the client itself it would not be applied, and the undoing of an
            // application would go untested.
            AddLedgerDeposit(grandparent, "-50.00", number);
        }
        documents.emplace_back(failure.kind, number);
        // Taken after the document is added, so that the difference can come from the run alone.
        const std::string before = Everything();
        const std::size_t shown = m_boxes.Shown().size();
        bool failed = false;
        const std::vector<int> issued = Invoice(failure.kind, {number}, [&](TInvoiceStep step) {
            // The flag makes the hook throw once and also proves afterwards that the step was
            // reached.
            if (step == failure.step && !failed) {
                failed = true;
                throw velmoraException(QStringLiteral("disk full"));
            }
        });
        // Without this, a step that never came would let the invoice succeed and the case would
        // not test a failure.
        ASSERT_TRUE(failed);
        EXPECT_TRUE(issued.empty());
        EXPECT_EQ(Everything(), before);
        // The boxes of earlier cases are still in the list, so one more than before is expected.
        ASSERT_EQ(m_boxes.Shown().size(), shown + 1);
        EXPECT_EQ(m_boxes.Shown().back().Text,
                  QStringLiteral("%1 %2. Error doing invoice. disk full").arg(group ? "Group" : "Order").arg(number));
    }
    int expected = 0;
    // The failed documents are still in their live tables and are now invoiced in the order they
    // were added. A number lost in one failure would shift the numbers from there on.
    for (const auto& [kind, number] : documents)
        EXPECT_EQ(Invoice(kind, {number}), std::vector<int>{++expected});
    ExpectSignRules();
}

INSTANTIATE_TEST_SUITE_P(Storages, InvoicingTest, vtest::Storages(), vtest::CaseName());

} // namespace

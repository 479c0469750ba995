/*
 * Checks that a quick credit reverses an invoice: MakeQuickCredit reads the invoice's register row
 * and writes a credit header and detail lines with negated amounts. Most tests insert that
 * register row directly, which lets them choose sales, costs and totals freely, while the last one
 * invoices a real order and issues the credit as well. The rows are then read back by the
 * transaction number that MakeQuickCredit returns. Refused credits are checked by comparing a
 * snapshot of the credit tables from before with one from after.
 */
#include "core/engine/velCodeLists.h"
#include "receivables/engine/velQuickCredits.h"
#include "tests/receivables/SalesCreditsFixture.h"
#include "tests/support/RegionalScope.h"

#include <gtest/gtest.h>

namespace {

using vtest::Money;

class QuickCreditTest : public vtest::SalesCreditsTest {
protected:
    // An invoice register row as invoicing leaves it, with the sales and costs per category given.
    void AddInvoiceRow(int number, int customer, std::initializer_list<std::pair<int, const char*>> sales,
                       std::initializer_list<std::pair<int, const char*>> costs, vtest::FieldValues fields = {})
    {
        // The category code is used directly as the index into the blob, so a code given here must
        // lie within its array. Categories not named are left as the blob starts them.
        SalesCategoryAmounts salesBlob;
        for (const auto& [code, amount] : sales)
            salesBlob.values[std::size_t(code)] = Money(amount);
        SalesCategoryAmounts costBlob;
        for (const auto& [code, amount] : costs)
            costBlob.values[std::size_t(code)] = Money(amount);
        vdb::Table invoices(Db(), QStringLiteral("InvoiceRegister.db"));
        invoices.Open();
        invoices.Insert();
        // The transaction number is derived from the invoice number, 7031 for invoice 31, so rows
        // with different invoice numbers do not collide.
        Set(invoices, {{"Transaction Number", 7000 + number},
                       {"Invoice Number", number},
                       {"Invoice Customer Number", customer},
                       {"Invoice Company Name", "Solo Inc"},
                       {"Invoice Contact Name", "Sara Solo"},
                       {"Function Company Name", "Solo\\Inc"},
                       {"Function Date", vbase::Variant::FromDateTime(vbase::EncodeDate(2024, 5, 3))},
                       {"Bill To Account", "ACC-9"},
                       {"Purchase Order Number", "PO-1"},
                       {"Room Short Name", "Hall"},
                       {"Group Number", 4},
                       {"Sales", salesBlob.ToBytes()},
                       {"Costs", costBlob.ToBytes()}});
        // Set after the common values and before the row is posted, so a test can add fields or
        // replace one of those above.
        Set(invoices, fields);
        invoices.Post();
    }

    // The parts of a detail line that the tests compare, read out so that the table can be closed
    // again.
    struct MadeLine {
        int category;
        vbase::Currency price;
        vbase::Currency cost;
        bool printed;
        int sequence;
    };

    std::vector<MadeLine> LinesOf(int credit)
    {
        vdb::Table lines(Db(), QStringLiteral("DetailLines.DB"));
        lines.Open();
        // Limits the table to the lines whose leading key is this credit's transaction number.
        // They come back in key order, and the caller compares them by position.
        lines.SetRange({credit}, {credit});
        std::vector<MadeLine> made;
        for (lines.First(); !lines.Eof(); lines.Next())
            made.push_back({lines.FieldByName(QStringLiteral("Sales Category")).AsInteger(),
                            MoneyIn(lines, "Unit Price"), MoneyIn(lines, "Unit Cost"),
                            lines.FieldByName(QStringLiteral("Print On Flag 3")).AsBoolean(),
                            lines.FieldByName(QStringLiteral("Sequence Number")).AsInteger()});
        return made;
    }
};

// One line per category the invoice sold or cost in, from the highest code down, priced at the
// negated amounts; only lines that sell print on the credit.
TEST_P(QuickCreditTest, OneLinePerCategoryFromTheHighest)
{
    // The list is changed and saved before the credit is made, because the line takes its title
    // from the category list.
    moxCodeList& categories = Module().CodeLists().clSalesCategory;
    categories.SetEntry(5, {5, {}, QStringLiteral("Beverages")});
    categories.Save();
    // Category 7 has a cost and no sales, so it must still give a line. That makes three lines
    // from two sales and one cost.
    AddInvoiceRow(31, single, {{5, "100.00"}, {3, "20.00"}}, {{7, "40.00"}});
    const TQuickCreditMade made =
        MakeQuickCredit(Module(), 31, QStringLiteral("Cancelled"), QStringLiteral("all of it"));
    const std::vector<MadeLine> lines = LinesOf(made.transactionNumber);
    // Stops the test here on a wrong count, since the loop below indexes the expected lines by
    // position.
    ASSERT_EQ(lines.size(), 3u);
    // The sequence grows by 1000000 per line as the category code falls. The cost of 40.00 becomes
    // -40.00 on a line with a price of zero, and that line does not print.
    const MadeLine expected[] = {{7, Money("0"), Money("-40.00"), false, 1000000},
                                 {5, Money("-100.00"), Money("0"), true, 2000000},
                                 {3, Money("-20.00"), Money("0"), true, 3000000}};
    for (std::size_t k = 0; k < lines.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(lines[k].category, expected[k].category);
        EXPECT_EQ(lines[k].price, expected[k].price);
        EXPECT_EQ(lines[k].cost, expected[k].cost);
        EXPECT_EQ(lines[k].printed, expected[k].printed);
        EXPECT_EQ(lines[k].sequence, expected[k].sequence);
    }
    EXPECT_EQ(RowOf("DetailLines.DB", "Sales Category", 5)->FieldByName("Title").AsString(),
              QStringLiteral("Beverages"));
}

// The header holds the invoice's amounts negated, its discounts too, so that it adds up; the
// client's price list; the log line names the credit; the invoice then has a credit.
TEST_P(QuickCreditTest, TheHeaderAddsUp)
{
    // The register row holds no price list, so the 2 expected on the header can come from the
    // client's record alone.
    SetClient(single, {{"Default Price List", 2}});
    // The amounts are chosen to add up: 150.00 - 15.00 - 5.00 + 19.50 + 13.00 + 6.50 = 169.00.
    // Both discounts are present, so a sign left unturned on either would break the sum.
    AddInvoiceRow(32, single, {{3, "150.00"}}, {},
                  {{"Amount Sub Total", Money("150.00")},
                   {"Amount % Discounts", Money("15.00")},
                   {"Amount Flat Discount", Money("5.00")},
                   {"Amount Total Gratuity", Money("19.50")},
                   {"Amount Tax 1", Money("13.00")},
                   {"Amount Tax 1 Rate 0", Money("13.00")},
                   {"Amount Tax 2", Money("6.50")},
                   {"Amount Total", Money("169.00")}});
    EXPECT_FALSE(CreditExistsForInvoice(Module(), 32));
    const auto invoice = RowOf("InvoiceRegister.db", "Invoice Number", 32);
    // The question names the function's company, stored as Solo\Inc and shown as Inc Solo, and not
    // the company that was billed. The amount is shown positive although the credit will be
    // negative.
    EXPECT_EQ(QuickCreditQuestion(*invoice),
              QStringLiteral("Credit entire amount of invoice 32 for $169.00. Event held 3-May-2024 Client Inc Solo?"));
    const TQuickCreditMade made = MakeQuickCredit(Module(), 32, QStringLiteral("Cancelled"), QStringLiteral("all"));
    const auto header = RowOf("SalesCreditHeaders.db", "Transaction Number", made.transactionNumber);
    // Adds up the header the way an invoice does, subtracting the discounts. As these are negated
    // too, the subtraction raises the sum: -150.00 + 15.00 - 19.50 - 13.00 - 6.50 + 5.00 =
    // -169.00.
    const vbase::Currency sum = MoneyIn(*header, "Amount Sub Total") - MoneyIn(*header, "Amount % Discounts") +
                                MoneyIn(*header, "Amount Total Gratuity") + MoneyIn(*header, "Amount Tax 1") +
                                MoneyIn(*header, "Amount Tax 2") - MoneyIn(*header, "Amount Flat Discount");
    EXPECT_EQ(MoneyIn(*header, "Amount Total"), Money("-169.00"));
    EXPECT_EQ(sum, MoneyIn(*header, "Amount Total"));
    EXPECT_EQ(MoneyIn(*header, "Amount Tax 1 Rate 0"), Money("-13.00"));
    const struct {
        const char* field;
        vbase::Variant value;
    } fields[] = {{"Invoice Number", 32},
                  {"Customer Number", single},
                  {"Company Name", "Solo Inc"},
                  {"Contact Name", "Sara Solo"},
                  {"Bill To Account", "ACC-9"},
                  {"Purchase Order Number", "PO-1"},
                  {"Group Number", 4},
                  {"Room Short Name", "Hall"},
                  {"Price List", 2},
                  {"Reference", "Cancelled"},
                  {"Note", "all"}};
    for (const auto& expected : fields)
        EXPECT_EQ(header->FieldByName(expected.field).AsVariant(), expected.value) << expected.field;
    EXPECT_GT(made.creditNumber, 0);
    EXPECT_EQ(made.logLine, QStringLiteral("Credit %1 for invoice 32, $169.00, Cancelled").arg(made.creditNumber));
    // The same question as before the credit, now answered yes: making the credit is enough, it
    // need not be issued first.
    EXPECT_TRUE(CreditExistsForInvoice(Module(), 32));
    // The register has a row with the credit's number from the moment the credit is made.
    EXPECT_EQ(RowOf("SalesCreditHeadersRegister.DB", "Transaction Number", made.transactionNumber)
                  ->FieldByName("Credit Number")
                  .AsInteger(),
              made.creditNumber);

    // A client not on file leaves the list empty.
    AddInvoiceRow(33, 999, {{3, "1.00"}}, {});
    const TQuickCreditMade stranger = MakeQuickCredit(Module(), 33, QStringLiteral("x"), QString());
    // Null and not 0, so a missing client cannot be mistaken for a price list with that number.
    EXPECT_TRUE(RowOf("SalesCreditHeaders.db", "Transaction Number", stranger.transactionNumber)
                    ->FieldByName("Price List")
                    .IsNull());
}

// A field that cannot be copied fails the whole credit, named; nothing is stored.
TEST_P(QuickCreditTest, AFieldThatCannotBeCopiedLeavesNothing)
{
    AddInvoiceRow(34, single, {{3, "10.00"}}, {});
    const std::string before = CreditTables();
    try {
        // A reference of 300 characters is more than the field takes. Cutting it short would store
        // a text the user did not enter, so the error must stop the credit.
        MakeQuickCredit(Module(), 34, QString(300, QLatin1Char('R')), QString());
        ADD_FAILURE() << "no error";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Error assigning field Reference");
    }
    EXPECT_EQ(CreditTables(), before);
    // With this right set to 1 the same invoice is refused although the reference is now valid, so
    // the second failure comes from the rights and not from the copy.
    vtest::LogInWithRights(Module(), {{"Sales Credits", 1}});
    EXPECT_THROW(MakeQuickCredit(Module(), 34, QStringLiteral("ok"), QString()), std::exception);
    EXPECT_EQ(CreditTables(), before);
}

// A quick credit of an invoice with a service charge and two taxes, issued under the definition
// of the invoice, carries the invoice's totals negated: its lines of the reserved categories hold
// the taxes and the service charge, its other lines sell untaxed in class 0.
TEST_P(QuickCreditTest, AnIssuedQuickCreditCarriesTheInvoicesTotals)
{
    moxTable defs(Db(), QStringLiteral("TaxDefinitions.DB"));
    defs.Open();
    defs.Insert();
    // A later definition than the fixture's, and so the one the invoice takes. Class 0 is untaxed
    // and class 1 bears 10 % and 5 %, and the service charge is itself taxed in class 1.
    Set(defs, {{"Effective Date", vbase::Variant::FromDateTime(vbase::EncodeDate(2024, 5, 15))},
               {"Tax 1 Enabled", true},
               {"Tax 2 Enabled", true},
               {"Tax 1 Rate 0", Money("0")},
               {"Tax 1 Rate 1", Money("10")},
               {"Tax 2 Rate 0", Money("0")},
               {"Tax 2 Rate 1", Money("5")},
               {"Site Gratuity Rate", Money("15")},
               {"Gratuity Tax 1 Rate", 1},
               {"Gratuity Tax 2 Rate", 1}});
    defs.Post();
    ASSERT_EQ(Invoice(TInvoiceKind::Order, {AddOrder(single)}), std::vector<int>{1});
    const auto invoice = RowOf("InvoiceRegister.db", "Invoice Number", 1);
    // The 150.00 of sales bear 15.00 service charge. The taxes fall on 50.00 of sales in class 1
    // and on the 15.00, so 15 % of 65.00 is 9.75, and 150.00 + 15.00 + 9.75 = 174.75.
    ASSERT_EQ(MoneyIn(*invoice, "Amount Total"), Money("174.75"));

    const TQuickCreditMade made = MakeQuickCredit(Module(), 1, QStringLiteral("Refund"), QString());
    ASSERT_EQ(IssueCredits({made.transactionNumber}), std::vector<int>{1});
    EXPECT_TRUE(m_boxes.Shown().empty()) << m_boxes.Shown().front().Text.toStdString();
    const auto history = RowOf("SalesCreditHeadersHistory.db", "Transaction Number", made.transactionNumber);
    // Issuing totals the credit again from its lines. If the service charge or a tax were
    // calculated on top of the lines that already hold it, these totals would differ from the
    // invoice's.
    for (const char* total :
         {"Amount Sub Total", "Amount Total Gratuity", "Amount Tax 1", "Amount Tax 2", "Amount Total"})
        EXPECT_EQ(MoneyIn(*history, total), -MoneyIn(*invoice, total)) << total;
    EXPECT_EQ(MoneyIn(*history, "Amount Total Cost"), Money("-50.00"));
    // The taxes are carried whole by their lines, so no class holds a part of them.
    for (const char* perClass : {"Amount Tax 1 Rate 1", "Amount Tax 2 Rate 1"}) {
        // Makes sure the invoice has a tax in this class at all; otherwise the zero on the credit
        // would prove nothing.
        EXPECT_FALSE(MoneyIn(*invoice, perClass).IsZero()) << perClass;
        EXPECT_TRUE(MoneyIn(*history, perClass).IsZero()) << perClass;
    }
    const auto registerRow = RowOf("SalesCreditHeadersRegister.DB", "Transaction Number", made.transactionNumber);
    EXPECT_EQ(MoneyIn(*registerRow, "Amount Total"), Money("-174.75"));
    // The issued credit also has an entry in the receivables batch, and no part of it is left
    // unapplied.
    EXPECT_EQ(EntryOf(made.transactionNumber) > 0, true);
    EXPECT_TRUE(Entry(EntryOf(made.transactionNumber)).unapplied.IsZero());
}

INSTANTIATE_TEST_SUITE_P(Storages, QuickCreditTest, vtest::Storages(), vtest::CaseName());

} // namespace

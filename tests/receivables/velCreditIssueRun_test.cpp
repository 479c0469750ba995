/*
 * Checks the issue of sales credits from the open credit to everything it leaves behind: history,
 * register, sales history, ledger application and year-to-date sales. Most cases add credits
 * through the fixture, issue them with IssueCredits and read the tables back. A hook called after
 * each step lets one case fail the issue at each listed point and compare all tables with a
 * snapshot. Others cover exemptions, issue numbers, refusals and the list of open credits. A
 * credit's transaction number is the key between the tables, while its credit number and its issue
 * number are separate values.
 */
#include "receivables/engine/InvoiceLists.h"
#include "receivables/engine/velCreditIssueRun.h"
#include "tests/receivables/SalesCreditsFixture.h"

#include <gtest/gtest.h>

namespace {

using vtest::Money;

class CreditIssueTest : public vtest::SalesCreditsTest {
protected:
    // Read from the register because that row stays after the issue, when the open header is gone.
    // It cannot be used while the register row is missing.
    int CreditNumberOf(int credit)
    {
        return RowOf("SalesCreditHeadersRegister.DB", "Transaction Number", credit)
            ->FieldByName("Credit Number")
            .AsInteger();
    }

    // A client without a row for 2024 counts as zero, so the value can be taken before the first
    // sale as well as after it.
    vbase::Currency YearToDate(int customer, const char* field)
    {
        vdb::Table sales(Db(), QStringLiteral("ClientYTDSales.DB"));
        sales.Open();
        return sales.FindKey({customer, 2024}) ? MoneyIn(sales, field) : vbase::Currency{};
    }
};

// The money fields the register keeps of the credit as issued.
constexpr const char* IssuedTotals[] = {"Amount Sub Total",    "Amount % Discounts",  "Amount Total Gratuity",
                                        "Amount Tax 1",        "Amount Tax 2",        "Amount Flat Discount",
                                        "Amount Total",        "Amount Total Cost",   "Amount Tax 1 Rate 0",
                                        "Amount Tax 1 Rate 1", "Amount Tax 2 Rate 0", "Amount Tax 2 Rate 1"};

// A credit of the invoiced order's bill-to client: recalculated at the issue date's taxes, copied
// to the history with its issue number, its register row issued with the same totals, its lines
// kept only as register copies, a sales-history row, its entry applied to the invoice, and the
// function client's year-to-date sales lowered up the chain.
TEST_P(CreditIssueTest, IssuingACreditWritesEveryRecord)
{
    // The invoice gets number 1, which the credit and the lookups below refer to.
    ASSERT_EQ(Invoice(TInvoiceKind::Order, {AddOrder(client)}), std::vector<int>{1});
    // Both figures are taken after the invoice and before the credit, so the differences at the
    // end are the credit's alone.
    const vbase::Currency ownBefore = YearToDate(client, "Own Sales");
    const vbase::Currency grandBefore = YearToDate(grandparent, "Child Sales");
    // Stored with the older taxes; the issue works them out again.
    const int credit = AddCredit(grandparent, 1, {{}}, {{"Company Name", "Grand\\Holdings"}});
    const int creditNumber = CreditNumberOf(credit);
    const int invoiceEntry =
        RowOf("AccountsReceivableBatch.DB", "Invoice Number", 1)->FieldByName("Transaction Number").AsInteger();

    ASSERT_EQ(IssueCredits({credit}), std::vector<int>{1});
    // The text is read only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(m_boxes.Shown().empty()) << m_boxes.Shown().front().Text.toStdString();

    const auto history = RowOf("SalesCreditHeadersHistory.db", "Transaction Number", credit);
    EXPECT_EQ(history->FieldByName("Issue Number").AsInteger(), 1);
    EXPECT_EQ(history->FieldByName("Issue Date").AsDateTime(), invoiceDate);
    // The one line gives -100.00, with 10.00 and 5.00 of tax on it, so the total is -100 - 10 - 5
    // = -115.00.
    EXPECT_EQ(MoneyIn(*history, "Amount Sub Total"), Money("-100.00"));
    EXPECT_EQ(MoneyIn(*history, "Amount Tax 1"), Money("-10.00"));
    EXPECT_EQ(MoneyIn(*history, "Amount Tax 2"), Money("-5.00"));
    EXPECT_EQ(MoneyIn(*history, "Amount Total"), Money("-115.00"));
    // The definition effective on 1 May 2024 is the one the credit must be recalculated with. Its
    // number has to appear in the history and in the register alike.
    const int taxDefinition =
        RowOf("TaxDefinitions.DB", "Effective Date", vbase::Variant::FromDateTime(vbase::EncodeDate(2024, 5, 1)))
            ->FieldByName("Transaction Number")
            .AsInteger();
    EXPECT_EQ(history->FieldByName("Tax Transaction Number").AsInteger(), taxDefinition);

    const auto registerRow = RowOf("SalesCreditHeadersRegister.DB", "Transaction Number", credit);
    EXPECT_EQ(registerRow->FieldByName("State").AsInteger(), 3);
    EXPECT_EQ(registerRow->FieldByName("Issue Date").AsDateTime(), invoiceDate);
    EXPECT_EQ(registerRow->FieldByName("Tax Transaction Number").AsInteger(), taxDefinition);
    // The register is compared with the history field by field, so the two must hold the same
    // recalculated figures and not the older stored ones.
    for (const char* total : IssuedTotals)
        EXPECT_EQ(MoneyIn(*registerRow, total), MoneyIn(*history, total)) << total;
    EXPECT_EQ(registerRow->FieldByName("Sales").AsBytes(), history->FieldByName("Sales").AsBytes());

    EXPECT_EQ(CountRows("SalesCreditHeaders.db"), 0);
    EXPECT_EQ(CountRows("DetailLines.DB", "Owner Transaction Number", credit), 0);
    EXPECT_EQ(CountRows("DetailLinesRegister.DB", "Owner Transaction Number", credit), 1);

    const auto sales = RowOf("SalesHistory.db", "Entry Type", 1);
    // The row names two clients: the credit's own client on the invoice side and the function's
    // client on the order side. The order number is 0 although the credit refers to an order's
    // invoice.
    const struct {
        const char* field;
        vbase::Variant value;
    } salesFields[] = {{"Sales Credit Number", creditNumber},
                       {"Reference", QStringLiteral("Sales Credit #%1").arg(creditNumber)},
                       {"Invoice Number", 1},
                       {"Invoice Date", vbase::Variant::FromDateTime(invoiceDate)},
                       {"Invoice Customer Number", grandparent},
                       {"Invoice Contact Name", "Gina Grand"},
                       {"Order Customer Number", client},
                       {"Order User Key", "K9"},
                       {"Order Number", 0},
                       {"Function Date", vbase::Variant::FromDateTime(vbase::EncodeDate(2024, 5, 1))},
                       {"Amount Total", Money("-115.00")},
                       {"Amount Balance", Money("-115.00")},
                       {"Gratuity Rate", Money("15")}};
    for (const auto& expected : salesFields)
        EXPECT_EQ(sales->FieldByName(expected.field).AsVariant(), expected.value) << expected.field;

    const int entry = EntryOf(credit);
    const vtest::ARRow made = Entry(entry);
    EXPECT_EQ(made.type, arSalesCredit);
    EXPECT_EQ(made.customer, grandparent);
    EXPECT_EQ(made.amount, Money("-115.00"));
    // The entry is used up by the invoice, and an entry with nothing left open is marked ready.
    EXPECT_TRUE(made.unapplied.IsZero());
    EXPECT_TRUE(made.ready);
    EXPECT_EQ(RowOf("AccountsReceivableBatch.DB", "Transaction Number", entry)->FieldByName("Reference").AsString(),
              QStringLiteral("Sales Credit #%1, Returned wine").arg(creditNumber));
    // The 115.00 of the credit leaves 65.00 open, so the invoice stood at 180.00 before.
    EXPECT_EQ(Entry(invoiceEntry).unapplied, Money("65.00"));
    ExpectSignRules();

    // The function client loses the sub-total, each ancestor its child sales.
    EXPECT_EQ(YearToDate(client, "Own Sales"), ownBefore - Money("100.00"));
    // Sales go down by the sub-total of 100.00 and not by the 115.00 with taxes.
    EXPECT_EQ(YearToDate(grandparent, "Child Sales"), grandBefore - Money("100.00"));
}

// The credit's entry takes the open debit items of its invoice and its client, ledger first;
// another client's item of the same number and the items of a credit without an invoice stay.
TEST_P(CreditIssueTest, TheEntryIsAppliedToItsInvoiceOnly)
{
    enum class Item { Ledger, Batch };
    // Every credit here comes to -115.00. Against an invoice of 100.00 it closes the invoice and
    // keeps -15.00 open; against another client's invoice, or without an invoice number, both
    // sides stay whole.
    const struct {
        const char* name;
        Item item;
        const char* amount;
        bool sameClient;
        int invoiceNumber;
        const char* entryOpen;
        const char* itemOpen;
    } cases[] = {
        {"ledger invoice of the full amount", Item::Ledger, "115.00", true, 41, "0", "0"},
        {"ledger invoice of less", Item::Ledger, "100.00", true, 42, "-15.00", "0"},
        {"batch invoice not ready", Item::Batch, "100.00", true, 43, "-15.00", "0"},
        {"another client's invoice of that number", Item::Ledger, "115.00", false, 44, "-115.00", "115.00"},
        {"no invoice", Item::Ledger, "115.00", true, 0, "-115.00", "115.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has clients of its own, so open items left by an earlier case cannot be taken
        // by a later credit.
        const int customer = AddClient(QStringLiteral("Client of %1").arg(c.name));
        const int owner = c.sameClient ? customer : AddClient(QStringLiteral("Someone else"));
        const int item = c.item == Item::Ledger ? AddLedgerInvoice(owner, c.amount, c.invoiceNumber)
                                                : AddBatchInvoice(owner, c.amount, c.invoiceNumber);
        const int credit = AddCredit(customer, c.invoiceNumber, {{}});
        ASSERT_EQ(IssueCredits({credit}).size(), 1u);
        const vtest::ARRow entry = Entry(EntryOf(credit));
        EXPECT_EQ(entry.unapplied, Money(c.entryOpen));
        // Ready must follow from the open amount: an entry with -15.00 left is not ready, one at
        // zero is.
        EXPECT_EQ(entry.ready, entry.unapplied.IsZero());
        const vtest::ARRow target = c.item == Item::Ledger ? Ledger(item) : Entry(item);
        if (c.item == Item::Ledger) {
            // The ledger row is netted by the pending application until the entry is posted.
            EXPECT_EQ(AR().OpenAmountOfLedgerRow(item), Money(c.itemOpen));
        } else {
            EXPECT_EQ(target.unapplied, Money(c.itemOpen));
            EXPECT_TRUE(target.ready) << "fully applied, the invoice is ready";
            // The application is recorded on the invoice's side too, with the credit's sign and
            // the 100.00 that was applied, not the full 115.00.
            const std::vector<vtest::ARApplication> mirror = BatchApplications(item);
            ASSERT_EQ(mirror.size(), 1u);
            EXPECT_EQ(mirror[0].amount, Money("-100.00"));
        }
    }
    EXPECT_TRUE(m_boxes.Shown().empty()) << m_boxes.Shown().front().Text.toStdString();
    ExpectSignRules();
}

// An exemption text of the header takes the tax off every line, whatever its class.
TEST_P(CreditIssueTest, AnExemptionTakesTheTaxOffEveryLine)
{
    // The lines differ in their tax 1 category, and the exemption has to reach both. Two lines of
    // 100.00 give -200.00, tax 1 is zero and tax 2 takes 10.00, so the total is -210.00.
    const int credit = AddCredit(single, 0, {{}, {{"Tax 1 Category", 1}}}, {{"Tax 1 Exemption", "CHARITY"}});
    ASSERT_EQ(IssueCredits({credit}).size(), 1u);
    const auto history = RowOf("SalesCreditHeadersHistory.db", "Transaction Number", credit);
    EXPECT_TRUE(MoneyIn(*history, "Amount Tax 1").IsZero());
    EXPECT_EQ(MoneyIn(*history, "Amount Tax 2"), Money("-10.00"));
    EXPECT_EQ(MoneyIn(*history, "Amount Total"), Money("-210.00"));
}

// Two credits take consecutive issue numbers; the print names the range or the one credit; a
// second run over the same credits issues nothing; a credit whose register row is missing gets
// it before the checks.
TEST_P(CreditIssueTest, IssueNumbersFollowAndACreditIsIssuedOnce)
{
    const int first = AddCredit(single, 0, {{}});
    const int second = AddCredit(single, 0, {{}});
    {
        vdb::Table registerRows(Db(), QStringLiteral("SalesCreditHeadersRegister.DB"));
        registerRows.Open();
        ASSERT_TRUE(registerRows.Locate(QStringLiteral("Transaction Number"), second));
        // The second credit now has no register row, and its issue has to create one; the check of
        // the state further down would find nothing otherwise.
        registerRows.Delete();
    }
    CreditIssueRun run(Module(), invoiceDate);
    ASSERT_TRUE(run.Begin());
    EXPECT_TRUE(run.Issue(first));
    EXPECT_TRUE(run.Issue(second));
    run.End();
    EXPECT_EQ(run.IssueNumbers(), (std::vector<int>{1, 2}));
    // Issue numbers 1 and 2 differ, so the prefix names no number. With the same first and last
    // number it names that credit.
    EXPECT_EQ(CreditMailPrefix(run.FirstIssueNumber(), run.LastIssueNumber()), QStringLiteral("Sales Credit"));
    EXPECT_EQ(CreditMailPrefix(2, 2), QStringLiteral("Sales Credit 2"));
    EXPECT_EQ(RowOf("SalesCreditHeadersRegister.DB", "Transaction Number", second)->FieldByName("State").AsInteger(),
              3);
    // Credits already issued are passed over without a message, unlike an open credit whose
    // register row says issued, which is refused with one.
    EXPECT_TRUE(IssueCredits({first, second}).empty());
    EXPECT_EQ(CountRows("SalesCreditHeadersHistory.db"), 2);
    EXPECT_EQ(CountRows("SalesHistory.db", "Entry Type", 1), 2);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// The run needs "Invoicing" at level 2; a credit whose register row says issued is refused.
TEST_P(CreditIssueTest, RightsAndAnIssuedRegisterRowRefuse)
{
    const int credit = AddCredit(single, 0, {{}});
    // Level 3 for sales credits does not make up for level 1 in invoicing, so Begin refuses the
    // run.
    vtest::LogInWithRights(Module(), {{"Invoicing", 1}, {"Sales Credits", 3}});
    CreditIssueRun refused(Module(), invoiceDate);
    EXPECT_FALSE(refused.Begin());
    vtest::LogInWithRights(Module(), {{"Invoicing", 2}});
    {
        vdb::Table registerRows(Db(), QStringLiteral("SalesCreditHeadersRegister.DB"));
        registerRows.Open();
        ASSERT_TRUE(registerRows.Locate(QStringLiteral("Transaction Number"), credit));
        registerRows.Edit();
        // State 3 is the value an issued credit leaves in the register. The credit itself is still
        // open, so the two records contradict each other.
        registerRows.FieldByName(QStringLiteral("State")).SetAsInteger(3);
        registerRows.Post();
    }
    // The snapshot is taken after the register row was changed, so the comparison shows only what
    // the refused issue did.
    const std::string before = CreditTables();
    EXPECT_TRUE(IssueCredits({credit}).empty());
    EXPECT_EQ(CreditTables(), before);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    // The message joins the credit's number, the text of the step that stopped and the reason.
    EXPECT_EQ(m_boxes.Shown().back().Text,
              QStringLiteral("Credit %1. Error issuing credit. Reading the credit: Its register row says it is "
                             "issued already.")
                  .arg(CreditNumberOf(credit)));
}

// A failure at any step leaves every table as it was, told with the credit's number and the step;
// the credits issued afterwards take the issue numbers without a gap.
TEST_P(CreditIssueTest, AFailureAtAnyStepLeavesEveryTableAsItWas)
{
    ASSERT_EQ(Invoice(TInvoiceKind::Order, {AddOrder(client)}), std::vector<int>{1});
    std::vector<int> credits;
    // Every listed step gets a fresh credit, which stays open after the failure and is issued at
    // the end.
    for (const TCreditIssueStep step :
         {TCreditIssueStep::Reread, TCreditIssueStep::TaxDefinition, TCreditIssueStep::Recalculated,
          TCreditIssueStep::SalesHistory, TCreditIssueStep::BatchEntry, TCreditIssueStep::History,
          TCreditIssueStep::Register, TCreditIssueStep::Removed, TCreditIssueStep::YearToDate}) {
        SCOPED_TRACE(CreditIssueStepText(step).toStdString());
        const int credit = AddCredit(grandparent, 1, {{}, {{"Sales Category", 4}}});
        credits.push_back(credit);
        // Taken after the credit was added, as the failed issue has to leave the new credit in
        // place.
        const std::string before = CreditTables();
        const std::size_t shown = m_boxes.Shown().size();
        bool failed = false;
        const std::vector<int> issued = IssueCredits({credit}, [&](TCreditIssueStep reached) {
            // The hook throws once, at the chosen step. The flag also shows that the step was
            // reached at all; without it a step never reported would look like a clean rollback.
            if (reached == step && !failed) {
                failed = true;
                throw velmoraException(QStringLiteral("disk full"));
            }
        });
        ASSERT_TRUE(failed);
        EXPECT_TRUE(issued.empty());
        EXPECT_EQ(CreditTables(), before);
        // One more box than before means the failure was told once, and not again by an outer
        // handler.
        ASSERT_EQ(m_boxes.Shown().size(), shown + 1);
        EXPECT_EQ(m_boxes.Shown().back().Text, QStringLiteral("Credit %1. Error issuing credit. %2: disk full")
                                                   .arg(CreditNumberOf(credit))
                                                   .arg(CreditIssueStepText(step)));
    }
    // The nine credits must now take the numbers 1 to 9. A number used up by one of the failed
    // attempts would shift all that follow.
    int expected = 0;
    for (const int credit : credits)
        EXPECT_EQ(IssueCredits({credit}), std::vector<int>{++expected});
    ExpectSignRules();
}

// The check list keeps each credit's number beside its text.
TEST_P(CreditIssueTest, TheCheckListNamesEachCredit)
{
    const int credit = AddCredit(single, 12, {{}}, {{"Company Name", "Solo\\Inc"}, {"Group Number", 5}});
    // Without lines, room, reference and group it shows how the text deals with empty fields.
    const int bare = AddCredit(single, 0, {}, {{"Company Name", "Able"}, {"Room Short Name", ""}, {"Reference", ""}});
    const std::vector<TInvoiceListLine> lines = BuildOpenCreditList(Db());
    ASSERT_EQ(lines.size(), 2u);
    // The credit added second comes first, so the list does not follow the order of entry; Able
    // stands before Solo.
    EXPECT_EQ(lines[0].number, bare);
    // An empty reference drops out together with its comma, and so does the missing group. An
    // empty room is shown as *Unknown*, and invoice number 0 is printed as it is.
    EXPECT_EQ(lines[0].text, QStringLiteral("Credit #%1, for Invoice 0, Client Able, Carl Child, Room *Unknown*, "
                                            "Total = $0.00")
                                 .arg(CreditNumberOf(bare)));
    EXPECT_EQ(lines[1].number, credit);
    // The parts of the company name around the backslash change places, so Solo\Inc reads Inc
    // Solo. The minus sign stands before the currency sign.
    EXPECT_EQ(lines[1].text, QStringLiteral("Credit #%1, Returned wine, for Invoice 12, Client Inc Solo, Carl Child, "
                                            "Room Hall, PART OF GROUP #5, Total = -$115.00")
                                 .arg(CreditNumberOf(credit)));
}

INSTANTIATE_TEST_SUITE_P(Storages, CreditIssueTest, vtest::Storages(), vtest::CaseName());

} // namespace

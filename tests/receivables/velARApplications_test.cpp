/*
 * Checks how receivables entries are split into debit and credit, and how they are applied to each
 * other and to ledger rows. Two plain tests cover the split and the type sets; the others run on a
 * full site once per storage. They follow one path: add entries, apply, change or remove through
 * AR(), then read the stored rows back. An amount applied between two batch entries is stored
 * twice with opposite signs, while one applied to a ledger row is stored once. ExpectSignRules at
 * the end of these tests catches damage to rows the test did not look at.
 */
#include "tests/receivables/ReceivablesFixture.h"

#include <tuple>

namespace vtest {
namespace {

using vbase::Currency;

const QString BatchFile = QStringLiteral("AccountsReceivableBatch.DB");

// An amount to store, followed by the three values expected after the split.
struct DebitCreditCase {
    const char* name;
    const char* amount; // nullptr: empty
    bool isDebit;
    const char* debit;
    const char* credit;
};

// Zero and an empty amount both count as debits with nothing on either side. Debit and credit are
// stored as positive sizes, so -0.01 becomes a credit of 0.01.
TEST(SetDebitCredit, SplitsTheSignOfTheNamedField)
{
    const DebitCreditCase cases[] = {
        {"zero", "0", true, "0", "0"},         {"empty", nullptr, true, "0", "0"},
        {"debit", "250", true, "250", "0"},    {"cent credit", "-0.01", false, "0", "0.01"},
        {"credit", "-250", false, "0", "250"},
    };
    // No site is needed here: the function works on the current row of a table, so a bare database
    // with one table will do.
    QTemporaryDir dir;
    vdb::Database db(vdb::DatabaseLocation(dir.path()));
    // The amount field is called "Amount Applied" and there is no "Amount" field, so the split has
    // to use the name it is given.
    db.EnsureTables({{.fileName = "Rows.DB",
                      .subsystem = "receivables",
                      .purpose = "amounts to split",
                      .fields = {{"Number", vdb::FieldType::Integer},
                                 {"Amount Applied", vdb::FieldType::Currency},
                                 {"Is Debit", vdb::FieldType::Boolean},
                                 {"Amount Debit", vdb::FieldType::Currency},
                                 {"Amount Credit", vdb::FieldType::Currency}},
                      .primaryKey = {"Number"},
                      .indexes = {}}});
    vdb::Table rows(db, QStringLiteral("Rows.DB"));
    rows.Open();
    int number = 0;
    for (const DebitCreditCase& c : cases) {
        SCOPED_TRACE(c.name);
        rows.Insert();
        rows.FieldByName(QStringLiteral("Number")).SetAsInteger(++number);
        // Starts with the opposite of the expected flag, so a call that leaves the flag alone
        // fails.
        rows.FieldByName(QStringLiteral("Is Debit")).SetAsBoolean(!c.isDebit);
        // A stale 9 that has to be overwritten. For -250 the debit must go back to 0, not just the
        // credit be filled.
        rows.FieldByName(QStringLiteral("Amount Debit")).SetAsCurrency(Money("9"));
        // Skipped for the empty case, so the field is posted without a value.
        if (c.amount)
            rows.FieldByName(QStringLiteral("Amount Applied")).SetAsCurrency(Money(c.amount));
        rows.Post();
        // From browse state it puts the row into edit itself, and leaves the post to the caller.
        SetDebitCredit(rows, QStringLiteral("Amount Applied"));
        EXPECT_EQ(rows.State(), vdb::DataSetState::Edit);
        rows.Post();
        EXPECT_EQ(rows.FieldByName(QStringLiteral("Is Debit")).AsBoolean(), c.isDebit);
        EXPECT_EQ(rows.FieldByName(QStringLiteral("Amount Debit")).AsCurrency(), Money(c.debit));
        EXPECT_EQ(rows.FieldByName(QStringLiteral("Amount Credit")).AsCurrency(), Money(c.credit));
    }
}

// Goes past the highest listed type to show that 7, 8 and 9 are in neither set. The plain numbers
// also pin the stored values, which a renumbering of the constants would change.
TEST(EntryTypes, DebitAndCreditSetsAreExact)
{
    for (int type = 0; type <= 9; ++type) {
        EXPECT_EQ(IsDebitType(type), type == 0 || type == 3 || type == 6) << type;
        EXPECT_EQ(IsCreditType(type), type == 1 || type == 2 || type == 4 || type == 5) << type;
    }
}

using ApplicationsTest = ReceivablesTest;

// Shows which creators override the type passed in, and which entries may be posted straight away.
TEST_P(ApplicationsTest, CreatorsSetTypeSignAndReadiness)
{
    struct Case {
        const char* name;
        TARCreator creator;
        const char* amount;
        // The type handed to AddEntry. In most cases it differs from the expected one, to show
        // that the creator decides.
        int typedAs;
        int type;
        bool isDebit;
        const char* debit;
        const char* credit;
        bool ready;
    };
    // The sign matters for deposits: -250 is stored as a deposit and is ready, while 250 turns
    // into a miscellaneous debit that is not ready. A deposit of 0 stays a deposit but is flagged
    // as a debit. A typed entry keeps its type and waits.
    const Case cases[] = {
        {"invoice", TARCreator::Invoice, "500", arPayment, arInvoice, true, "500", "0", true},
        {"deposit of 250", TARCreator::Deposit, "-250", arPayment, arDeposit, false, "0", "250", true},
        {"deposit of nothing", TARCreator::Deposit, "0", arPayment, arDeposit, true, "0", "0", true},
        {"reversed deposit", TARCreator::Deposit, "250", arPayment, arMiscDebit, true, "250", "0", false},
        {"sales credit", TARCreator::SalesCredit, "-80", arPayment, arSalesCredit, false, "0", "80", false},
        {"quick payment", TARCreator::QuickPayment, "-120", arInvoice, arPayment, false, "0", "120", true},
        {"typed interest", TARCreator::TypedEntry, "12.5", arInterest, arInterest, true, "12.5", "0", false},
    };
    // One client is enough, because nothing is applied and the entries do not affect each other.
    const int client = AddClient(QStringLiteral("Alder"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ARRow entry = Entry(AddEntry(c.creator, client, c.amount, c.typedAs));
        EXPECT_EQ(entry.type, c.type);
        EXPECT_EQ(entry.amount, Money(c.amount));
        EXPECT_EQ(entry.isDebit, c.isDebit);
        EXPECT_EQ(entry.debit, Money(c.debit));
        EXPECT_EQ(entry.credit, Money(c.credit));
        EXPECT_EQ(entry.applied, Currency());
        EXPECT_EQ(entry.unapplied, Money(c.amount));
        EXPECT_EQ(entry.ready, c.ready);
    }
}

TEST_P(ApplicationsTest, PaymentAppliedToBatchInvoiceIsStoredUnderBoth)
{
    const int client = AddClient(QStringLiteral("Alder"));
    const int invoice = AddEntry(TARCreator::Invoice, client, "100");
    const int payment = AddEntry(TARCreator::TypedEntry, client, "-100");
    // The result has the sign of the target: 100 for the invoice, though the payment is -100.
    EXPECT_EQ(AR().ApplyToBatchEntry(payment, invoice), Money("100"));
    EXPECT_EQ(Entry(invoice).applied, Money("100"));
    EXPECT_EQ(Entry(invoice).unapplied, Currency());
    EXPECT_EQ(Entry(payment).applied, Money("-100"));
    EXPECT_EQ(Entry(payment).unapplied, Currency());
    EXPECT_TRUE(Entry(payment).ready) << "fully applied";
    // Stops the test when the count is wrong, as the next line indexes the first row.
    ASSERT_EQ(BatchApplications(payment).size(), 1U);
    EXPECT_EQ(BatchApplications(payment)[0].amount, Money("100"));
    ASSERT_EQ(BatchApplications(invoice).size(), 1U);
    // The mirror under the invoice has the sign of the payment it points to.
    EXPECT_EQ(BatchApplications(invoice)[0].amount, Money("-100"));
    EXPECT_EQ(BatchApplications(invoice)[0].target, payment);
    ExpectSignRules();
}

// The payment of 150 takes 100 from the ledger invoice first and the remaining 50 from the batch
// invoice of 80, which leaves 30 open there.
TEST_P(ApplicationsTest, AutoApplyTakesOldestLedgerItemsThenBatchEntries)
{
    const int client = AddClient(QStringLiteral("Alder"));
    const int other = AddClient(QStringLiteral("Birch"));
    const int ledgerInvoice = AddLedgerRow(client, arInvoice, "100");
    // Belongs to another client and must stay out, although 70 is open on it.
    AddLedgerRow(other, arInvoice, "70");
    // Its earlier date would put it first, so the test fails if the order is applied without
    // looking at the side.
    AddLedgerRow(client, arPayment, "-40", vbase::EncodeDate(2024, 3, 1)); // same side as the payment
    const int batchInvoice = AddEntry(TARCreator::Invoice, client, "80");
    const int payment = AddEntry(TARCreator::TypedEntry, client, "-150");
    AR().AutoApply(payment);
    EXPECT_EQ(Entry(payment).unapplied, Currency());
    EXPECT_EQ(Entry(payment).applied, Money("-150"));
    EXPECT_TRUE(Entry(payment).ready);
    EXPECT_EQ(Entry(batchInvoice).unapplied, Money("30"));
    // The open amount counts the pending 100, in contrast to the stored ledger row checked further
    // down.
    EXPECT_EQ(AR().OpenAmountOfLedgerRow(ledgerInvoice), Currency());
    // The order of the rows shows the order of applying: the ledger item comes before the batch
    // entry.
    const std::vector<ARApplication> rows = BatchApplications(payment);
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0].target, ledgerInvoice);
    EXPECT_TRUE(rows[0].inJournal);
    EXPECT_EQ(rows[0].amount, Money("100"));
    EXPECT_EQ(rows[1].target, batchInvoice);
    EXPECT_EQ(rows[1].amount, Money("50"));
    // The ledger row itself changes only when the payment is posted.
    EXPECT_EQ(Ledger(ledgerInvoice).unapplied, Money("100"));
    ExpectSignRules();
}

// Three payments compete for one ledger invoice of 100. The ledger row itself is not written, so
// the limit has to come from the applications pending in the batch.
TEST_P(ApplicationsTest, LedgerRowOffersOnlyWhatPendingApplicationsLeave)
{
    const int client = AddClient(QStringLiteral("Alder"));
    const int invoice = AddLedgerRow(client, arInvoice, "100");
    const int first = AddEntry(TARCreator::TypedEntry, client, "-40");
    EXPECT_EQ(AR().ApplyToLedgerEntry(first, invoice), Money("40"));
    EXPECT_EQ(AR().OpenAmountOfLedgerRow(invoice), Money("60"));
    // Asks for far more than is left: 100 less the pending 40 gives 60, and -440 of the payment
    // stays open. An entry that is partly applied is not ready.
    const int second = AddEntry(TARCreator::TypedEntry, client, "-500");
    EXPECT_EQ(AR().ApplyToLedgerEntry(second, invoice), Money("60"));
    EXPECT_EQ(Entry(second).unapplied, Money("-440"));
    EXPECT_FALSE(Entry(second).ready);
    // With nothing open the call returns zero and stores no row, rather than throwing or leaving
    // an application of 0.
    const int third = AddEntry(TARCreator::TypedEntry, client, "-10");
    EXPECT_EQ(AR().ApplyToLedgerEntry(third, invoice), Currency()) << "nothing left open";
    EXPECT_TRUE(BatchApplications(third).empty());
    ExpectSignRules();
}

// A payment that turns into an invoice can no longer be applied to invoices, so its applications
// go and both targets are open again.
TEST_P(ApplicationsTest, ChangingTheSideRemovesEveryApplication)
{
    const int client = AddClient(QStringLiteral("Alder"));
    const int invoice = AddEntry(TARCreator::Invoice, client, "80");
    const int ledgerInvoice = AddLedgerRow(client, arInvoice, "20");
    const int payment = AddEntry(TARCreator::TypedEntry, client, "-100");
    // Uses up the payment: 20 goes to the ledger invoice and 80 to the batch invoice.
    AR().AutoApply(payment);
    ASSERT_EQ(Entry(invoice).unapplied, Currency());
    AR().ChangeEntry(payment, arInvoice, Money("100"));
    // Covers the whole batch, so the mirror under the invoice must be gone as well.
    EXPECT_TRUE(BatchApplications().empty());
    EXPECT_EQ(Entry(invoice).applied, Currency());
    EXPECT_EQ(Entry(invoice).unapplied, Money("80"));
    EXPECT_EQ(AR().OpenAmountOfLedgerRow(ledgerInvoice), Money("20"));
    const ARRow changed = Entry(payment);
    EXPECT_EQ(changed.type, arInvoice);
    EXPECT_TRUE(changed.isDebit);
    EXPECT_EQ(changed.unapplied, Money("100"));
    ExpectSignRules();
}

// 80 of the payment is applied, so its amount may shrink to -80 but not to -50.
TEST_P(ApplicationsTest, AmountBelowWhatIsAppliedIsRefused)
{
    const int client = AddClient(QStringLiteral("Alder"));
    const int invoice = AddEntry(TARCreator::Invoice, client, "80");
    const int payment = AddEntry(TARCreator::TypedEntry, client, "-100");
    AR().ApplyToBatchEntry(payment, invoice);
    EXPECT_THROW(AR().ChangeEntry(payment, arPayment, Money("-50")), ARApplicationError);
    // 90 would be large enough in size but has the wrong sign. The credit type does not bring the
    // entry over to the debit side, so the applications are not dropped and the change is refused.
    EXPECT_THROW(AR().ChangeEntry(payment, arMiscCredit, Money("90")), ARApplicationError) << "sign against applied";
    EXPECT_EQ(Entry(payment).amount, Money("-100"));
    // The limit itself is allowed, and a change of type within the credit side keeps the
    // application.
    AR().ChangeEntry(payment, arMiscCredit, Money("-80"));
    EXPECT_EQ(Entry(payment).unapplied, Currency());
    ExpectSignRules();
}

// Here the invoice is applied to the credit, the other way round from the payment tests; both rows
// are stored either way.
TEST_P(ApplicationsTest, RemovingGivesTheTargetItsAmountBack)
{
    const int client = AddClient(QStringLiteral("Alder"));
    const int invoice = AddEntry(TARCreator::Invoice, client, "100");
    const int credit = AddEntry(TARCreator::SalesCredit, client, "-100");
    AR().ApplyToBatchEntry(invoice, credit);
    ASSERT_TRUE(Entry(credit).ready) << "a credit is ready once fully applied";
    const int application = BatchApplications(invoice).at(0).number;
    AR().RemoveApplication(invoice, application);
    EXPECT_TRUE(BatchApplications().empty()) << "the mirror goes with it";
    EXPECT_EQ(Entry(credit).unapplied, Money("-100"));
    // Readiness goes back with the amount for a credit. An invoice is ready from the start and
    // does not depend on being applied.
    EXPECT_FALSE(Entry(credit).ready);
    EXPECT_EQ(Entry(invoice).unapplied, Money("100"));
    EXPECT_TRUE(Entry(invoice).ready) << "an invoice stays ready";
    ExpectSignRules();
}

// Breaks one mirror on purpose, to show that a removal needs an exact match and leaves nothing
// half done when there is none.
TEST_P(ApplicationsTest, MirrorIsFoundByTargetOwnerAndNegatedAmount)
{
    const int client = AddClient(QStringLiteral("Alder"));
    const int invoice = AddEntry(TARCreator::Invoice, client, "100");
    const int payment = AddEntry(TARCreator::TypedEntry, client, "-60");
    // Has a mirror under the same invoice, so a search by owner alone could hit the wrong row.
    const int decoy = AddEntry(TARCreator::TypedEntry, client, "-30");
    AR().ApplyToBatchEntry(payment, invoice);
    AR().ApplyToBatchEntry(decoy, invoice);
    // The mirror of the payment's row holds -60 under the invoice; at -61 no row matches.
    const ARApplication row = BatchApplications(payment).at(0);
    // Changes a mirror behind the back of AR(). The key follows the index: target, owner, amount.
    // Under the invoice the payment is the target, so it comes first. The assertion leaves just
    // the lambda when no row is found.
    const auto setMirror = [&](const char* from, const char* to) {
        vdb::Table rows(Db(), QStringLiteral("AccountsReceivableBatchDetails.DB"));
        rows.Open();
        rows.SetIndexName(QStringLiteral("by Target Owner Amount"));
        ASSERT_TRUE(rows.FindKey({payment, invoice, vbase::Variant(Money(from))}));
        rows.Edit();
        rows.FieldByName(QStringLiteral("Amount Applied")).SetAsCurrency(Money(to));
        rows.Post();
    };
    setMirror("-60", "-61");
    // The message is checked too, which EXPECT_THROW could not do.
    try {
        AR().RemoveApplication(payment, row.number);
        ADD_FAILURE() << "removed without its mirror";
    } catch (const ARApplicationError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("The matching application under batch entry %1 was not found, so "
                                                  "the application was not removed.")
                                       .arg(invoice));
    }
    // Two applications with a mirror each make four rows. All of them are still there, so the row
    // under the payment was not deleted on its own.
    EXPECT_EQ(BatchApplications().size(), 4U) << "the removal is undone";
    EXPECT_EQ(Entry(payment).applied, Money("-60"));
    // The stored total is still 60 plus 30, as setMirror touches the detail row and not the entry.
    EXPECT_EQ(Entry(invoice).applied, Money("90"));
    // With the mirror restored, the same call on the same row number succeeds.
    setMirror("-61", "-60");
    AR().RemoveApplication(payment, row.number);
    const std::vector<ARApplication> left = BatchApplications(invoice);
    ASSERT_EQ(left.size(), 1U);
    EXPECT_EQ(left[0].target, decoy) << "the decoy's mirror stays";
    // 90 less the removed 60 leaves the 30 of the decoy.
    EXPECT_EQ(Entry(invoice).applied, Money("30"));
    ExpectSignRules();
}

// The entry is 120 and the item 80. A batch item can take 80 in all, a ledger item 50, as another
// payment holds 30 of it.
TEST_P(ApplicationsTest, ChangedAmountsMustStayWithinBothItems)
{
    struct Case {
        const char* name;
        bool toLedger;
        const char* amount;
        const char* error; // nullptr: accepted
    };
    // 130 breaks both limits, and the expected message shows that the entry's limit is reported.
    // 90 fits the entry but not the item. 0 is accepted and keeps the row with a zero amount.
    const Case cases[] = {
        {"beyond the entry", false, "130", "The amounts applied would exceed the amount of the entry."},
        {"beyond the batch item", false, "90", "The amount applied would exceed the amount of the item."},
        {"beyond the ledger item", true, "90", "The amount applied would exceed the amount of the item."},
        {"against the item's sign", true, "-10", "An applied amount takes the sign of the item it is applied to."},
        {"within both", false, "70", nullptr},
        {"within both in the ledger", true, "25", nullptr},
        {"down to nothing", true, "0", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A client of its own for each case, so entries from earlier rounds belong to someone
        // else.
        const int client = AddClient(QString::fromLatin1(c.name));
        const int item =
            c.toLedger ? AddLedgerRow(client, arInvoice, "80") : AddEntry(TARCreator::Invoice, client, "80");
        if (c.toLedger) {
            // Another payment's pending 30 leaves 50 of the ledger invoice.
            AR().ApplyToLedgerEntry(AddEntry(TARCreator::TypedEntry, client, "-30"), item);
        }
        const int payment = AddEntry(TARCreator::TypedEntry, client, "-120");
        // Applies as much as fits first, 80 in the batch or 50 in the ledger, to give a row that
        // can then be changed.
        if (c.toLedger) {
            AR().ApplyToLedgerEntry(payment, item);
        } else {
            AR().ApplyToBatchEntry(payment, item);
        }
        const ARApplication row = BatchApplications(payment).at(0);
        if (c.error) {
            try {
                AR().ChangeApplicationAmount(payment, row.number, Money(c.amount));
                ADD_FAILURE() << "accepted";
            } catch (const ARApplicationError& error) {
                EXPECT_EQ(error.Message(), QString::fromLatin1(c.error));
            }
            // Read again from the file, so a refusal that came after a write would show.
            EXPECT_EQ(BatchApplications(payment).at(0).amount, row.amount) << "the stored amount stays";
        } else {
            AR().ChangeApplicationAmount(payment, row.number, Money(c.amount));
            EXPECT_EQ(BatchApplications(payment).at(0).amount, Money(c.amount));
            // The row has the item's sign and the entry the opposite: 70 applied gives -70 on the
            // payment.
            EXPECT_EQ(Entry(payment).applied, -Money(c.amount));
            if (!c.toLedger) {
                // The change must reach the other entry as well: 80 less 70 leaves 10 open on the
                // invoice.
                EXPECT_EQ(Entry(item).unapplied, Money("80") - Money(c.amount));
            }
        }
        ExpectSignRules();
    }
}

// Tries five refusals in a row and checks once at the end that none of them left a row behind.
TEST_P(ApplicationsTest, RefusedApplicationsWriteNothing)
{
    const int client = AddClient(QStringLiteral("Alder"));
    const int other = AddClient(QStringLiteral("Birch"));
    const int payment = AddEntry(TARCreator::TypedEntry, client, "-50");
    const int otherPayment = AddEntry(TARCreator::TypedEntry, client, "-20");
    const int foreign = AddEntry(TARCreator::Invoice, other, "50");
    EXPECT_THROW(AR().ApplyToBatchEntry(payment, otherPayment), ARApplicationError) << "both credits";
    EXPECT_THROW(AR().ApplyToBatchEntry(payment, foreign), ARApplicationError) << "another client";
    // An entry cannot be its own target.
    EXPECT_THROW(AR().ApplyToBatchEntry(payment, payment), ARApplicationError);
    EXPECT_THROW(AR().ApplyToBatchEntry(payment, 999999), ARApplicationError) << "gone";
    // The ledger row is created while the arguments are evaluated, so the target exists and the
    // missing entry is the reason for the refusal.
    EXPECT_THROW(AR().ApplyToLedgerEntry(999999, AddLedgerRow(client, arInvoice, "5")), ARApplicationError)
        << "an entry not stored gets no applications";
    EXPECT_TRUE(BatchApplications().empty());
    EXPECT_EQ(Entry(payment).applied, Currency());
    ExpectSignRules();
}

// Removes first an entry that was applied to others, then one that others were applied to.
TEST_P(ApplicationsTest, RemovingAnEntryGivesBatchTargetsTheirAmountsBack)
{
    const int client = AddClient(QStringLiteral("Alder"));
    const int invoice = AddEntry(TARCreator::Invoice, client, "100");
    const int credit = AddEntry(TARCreator::SalesCredit, client, "-60");
    const int ledgerInvoice = AddLedgerRow(client, arInvoice, "40");
    const int payment = AddEntry(TARCreator::TypedEntry, client, "-80");
    // The payment of 80 gives 40 to the ledger invoice, so 40 is left for the batch invoice. The
    // credit then fills the other 60 of its 100.
    AR().ApplyToLedgerEntry(payment, ledgerInvoice);
    AR().ApplyToBatchEntry(payment, invoice);
    AR().ApplyToBatchEntry(credit, invoice);
    ASSERT_EQ(Entry(invoice).unapplied, Currency());
    ASSERT_TRUE(Entry(credit).ready) << "a credit is ready once fully applied";
    // Both targets get their 40 back, while the 60 from the credit stays on the invoice.
    AR().RemoveEntry(payment);
    EXPECT_FALSE(InBatch(payment));
    EXPECT_EQ(Entry(invoice).unapplied, Money("40"));
    EXPECT_EQ(AR().OpenAmountOfLedgerRow(ledgerInvoice), Money("40"));
    // Now the removed entry is the target. The credit is fully open again and loses its readiness.
    AR().RemoveEntry(invoice);
    EXPECT_EQ(Entry(credit).unapplied, Money("-60"));
    EXPECT_FALSE(Entry(credit).ready) << "ready only while fully applied";
    EXPECT_TRUE(BatchApplications().empty());
    ExpectSignRules();
}

TEST_P(ApplicationsTest, EntryOfADocumentIsRemovedBySource)
{
    const int client = AddClient(QStringLiteral("Alder"));
    // Built by hand because the AddEntry helper has no parameter for the source number. The type
    // is left out, as the Deposit creator sets it.
    TARNewEntry deposit{.creator = TARCreator::Deposit,
                        .customerNumber = client,
                        .amount = Money("-300"),
                        .orderNumber = 12,
                        .reference = QStringLiteral("Deposit On Order #12"),
                        .sourceTransactionNumber = 4711};
    const int entry = AR().AddEntry(deposit);
    const int invoice = AddEntry(TARCreator::Invoice, client, "500");
    // Applies 300 of the deposit to the invoice, so the removal by source has an application to
    // undo as well.
    AR().ApplyToBatchEntry(entry, invoice);
    // A source without an entry answers false and does not throw. The next call shows that the
    // neighbouring number 4711 was not touched.
    EXPECT_FALSE(AR().RemoveEntryOfSource(4712));
    EXPECT_TRUE(AR().RemoveEntryOfSource(4711));
    EXPECT_FALSE(InBatch(entry));
    EXPECT_EQ(Entry(invoice).unapplied, Money("500"));
    EXPECT_EQ(Entry(invoice).applied, Currency());
    ExpectSignRules();
}

// Runs the parameterised tests once for each value from Storages(). Where a storage is not
// available, SetUp skips them.
INSTANTIATE_TEST_SUITE_P(Storages, ApplicationsTest, Storages(), CaseName());

} // namespace
} // namespace vtest

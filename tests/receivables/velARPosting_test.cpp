/*
 * Checks the posting of accounts receivable batch entries to the ledger, and the rebuild of client
 * balances from that ledger. A test puts entries in the batch, perhaps applies them to each other,
 * runs a posting and then reads the database files back. Later fixtures build on earlier ones, so
 * the posting helpers also serve the tests with forked programs and the rebuild tests. The forked
 * programs open their own connection to the same aliases and take one-line commands, which lets a
 * test halt, kill or race a posting. Helpers look ledger rows up by reference, so references must
 * differ within one database.
 */
#include "receivables/engine/velARPosting.h"
#include "receivables/engine/velReCalcClientARTotals.h"

#include "core/engine/NamedLocks.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velUserRights.h"
#include "components/data/mxTypSupUser.h"
#include "tests/receivables/ReceivablesFixture.h"
#include "tests/support/ForkedProcess.h"
#include "tests/support/ScriptedFeedback.h"

#include <QStringList>

#include <set>

namespace vtest {
namespace {

using vbase::Currency;

// A lock wait that only tries again.
class RetryingWaiter final : public TLockWaiter {
public:
    // Nothing here shows a window or sleeps, and StopRequested stays false, so this waiter never
    // asks for a wait to be given up. A lock that is never released would therefore show up as a
    // hanging test and not as a failed expectation.
    void ProcessMessages() override {}
    void ShowWaitWindow(const QString&, const QString&) override {}
    bool StopRequested() override { return false; }
    void Pause() override {}
    void CloseWaitWindow() override {}
};

// Fixture for a single program that posts. It leaves security off unless a test turns it on, and
// its helpers work on the tables directly, so that results are read from the files and not from
// what the run reports about itself.
class PostingTest : public ReceivablesTest {
protected:
    void SetUp() override
    {
        ReceivablesTest::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it has
        // to be asked for here. Without this check the lines below would use a module that may not
        // have been set up.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The flag lives in a global object and outlasts a test. The tests on user rights set it
        // to true, so each test starts by putting it back.
        VelmoraGlobals::Instance().UseSecurity = false;
        Module().Locks().SetLockWaiter(std::make_unique<RetryingWaiter>());
    }

    void TearDown() override
    {
        // The logged-in user is also kept outside the fixture, so a clerk with few rights set by
        // one test must not stay behind for the next.
        SetLoggedInUser({});
        ReceivablesTest::TearDown();
    }

    // Runs the given posting, or a plain one when the caller needs no hook. A run without a result
    // is recorded as a failure, yet a default result is returned so that the test can go on to its
    // other checks.
    TARPostingResult Post(ARPostingRun* run = nullptr)
    {
        ARPostingRun own(Module());
        std::optional<TARPostingResult> result = (run ? *run : own).Run();
        EXPECT_TRUE(result.has_value());
        return result.value_or(TARPostingResult{});
    }

    // Writes the flag straight into the batch row, which lets a test post an entry that the
    // application code has left as not ready. The assertions return from this helper only; the
    // calling test carries on after a failure.
    void SetReady(int entry)
    {
        vdb::Table batch(Db(), QStringLiteral("AccountsReceivableBatch.DB"));
        batch.Open();
        ASSERT_TRUE(batch.FindKey({entry}));
        batch.Edit();
        batch.FieldByName(QStringLiteral("Ready To Post")).SetAsBoolean(true);
        batch.Post();
    }

    // The ledger row made from the entry, found by its reference.
    int LedgerRowOf(const QString& reference)
    {
        vdb::Table ledger(Db(), QStringLiteral("AccountsReceivableJournal.DB"));
        ledger.Open();
        // Zero stands for "not found", and callers rely on that. The loop reads on to the end
        // after a match, because a second row with the same reference is the very error it has to
        // report.
        int found = 0;
        for (ledger.First(); !ledger.Eof(); ledger.Next()) {
            if (ledger.FieldByName(QStringLiteral("Reference")).AsString() == reference) {
                EXPECT_EQ(found, 0) << reference.toStdString() << " posted twice";
                found = ledger.FieldByName(QStringLiteral("Transaction Number")).AsInteger();
            }
        }
        return found;
    }

    // The fixed date of 10 May 2024 and the invoice number 3001 are what the client's last invoice
    // fields are compared with later. Entries from other creators carry invoice number 0.
    int AddNamedEntry(TARCreator creator, int customer, const char* amount, const QString& reference,
                      int type = arPayment)
    {
        return AR().AddEntry({.creator = creator,
                              .entryType = type,
                              .customerNumber = customer,
                              .companyName = QStringLiteral("Client %1").arg(customer),
                              .transactionDate = vbase::EncodeDate(2024, 5, 10),
                              .amount = Money(amount),
                              .invoiceNumber = creator == TARCreator::Invoice ? 3001 : 0,
                              .reference = reference});
    }

    // Every row of the files a posting writes, as text.
    std::string Snapshot()
    {
        // Two snapshots are equal only if the same rows come back in the same order with the same
        // field texts. Each row starts with its file name, so equal rows of different files stay
        // apart. Blob fields are left out, so a change in one would not be noticed.
        QStringList rows;
        for (const char* file :
             {"AccountsReceivableBatch.DB", "AccountsReceivableBatchDetails.DB", "AccountsReceivableJournal.DB",
              "AccountsReceivableJournalDetails.DB", "ClientList.DB", "DepositRegister.DB"}) {
            vdb::Table table(Db(), QString::fromLatin1(file));
            table.Open();
            for (table.First(); !table.Eof(); table.Next()) {
                QString row = QString::fromLatin1(file);
                for (int i = 0; i < table.FieldCount(); ++i) {
                    if (!table.Fields(i).IsBlob())
                        row += QLatin1Char('|') + table.Fields(i).AsString();
                }
                rows << row;
            }
        }
        return rows.join(QLatin1Char('\n')).toStdString();
    }

    // The Yes is queued before the run because the rebuild asks for confirmation. The rebuild must
    // report Done, and the balances are then read afresh from the database.
    std::map<int, Currency> RebuiltBalances()
    {
        const std::map<int, Currency> before = Balances();
        ScriptedFeedback boxes;
        boxes.Answer(vbase::Answer::Yes);
        ARBalanceRebuild rebuild(Module());
        EXPECT_EQ(rebuild.Run(), TARRebuildOutcome::Done);
        return Balances();
    }
};

TEST_P(PostingTest, RunWithNothingReadyStillTakesItsNumber)
{
    const int client = AddClient(QStringLiteral("Alder"));
    // A typed payment that is applied to nothing does not count as ready, so both runs below find
    // nothing to post and the entry is still in the batch at the end.
    AddEntry(TARCreator::TypedEntry, client, "-20");
    const TARPostingResult first = Post();
    EXPECT_EQ(first.posted, 0);
    EXPECT_EQ(Post().runNumber, first.runNumber + 1);
    EXPECT_EQ(Numbers(QStringLiteral("AccountsReceivableBatch.DB")).size(), 1U);
    EXPECT_TRUE(Numbers(QStringLiteral("AccountsReceivableJournal.DB")).empty());
}

TEST_P(PostingTest, EntryMovesToTheLedgerWithItsClientAndDeposit)
{
    const int client = AddClient(QStringLiteral("Alder"));
    {
        vdb::Table deposits(Db(), QStringLiteral("DepositRegister.DB"));
        deposits.Open();
        deposits.Insert();
        // This number is the link between the two files: the entry below names 4711 as its source
        // transaction, and posting that entry is expected to turn Locked from false to true in
        // this row.
        deposits.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(4711);
        deposits.FieldByName(QStringLiteral("Order Number")).SetAsInteger(12);
        deposits.FieldByName(QStringLiteral("Amount")).SetAsCurrency(Money("300"));
        deposits.FieldByName(QStringLiteral("Locked")).SetAsBoolean(false);
        deposits.Post();
    }
    AR().AddEntry({.creator = TARCreator::Deposit,
                   .customerNumber = client,
                   .transactionDate = vbase::EncodeDate(2024, 5, 2),
                   .amount = Money("-300"),
                   .orderNumber = 12,
                   .reference = QStringLiteral("Deposit On Order #12"),
                   .sourceTransactionNumber = 4711,
                   .settlementType = 2,
                   .notes = QStringLiteral("by cheque")});
    AddNamedEntry(TARCreator::Invoice, client, "1000", QStringLiteral("invoice"));
    const int payment = AddNamedEntry(TARCreator::QuickPayment, client, "-50", QStringLiteral("payment"));
    const TARPostingResult result = Post();
    EXPECT_EQ(result.posted, 3);
    EXPECT_EQ(result.failed, 0);
    EXPECT_TRUE(Numbers(QStringLiteral("AccountsReceivableBatch.DB")).empty());
    // The three entries add up to the balance: 1000 for the invoice, less 300 for the deposit and
    // less 50 for the payment, gives 650.
    EXPECT_EQ(Balances()[client], Money("650"));

    vdb::Table ledger(Db(), QStringLiteral("AccountsReceivableJournal.DB"));
    ledger.Open();
    ASSERT_TRUE(ledger.FindKey({LedgerRowOf(QStringLiteral("Deposit On Order #12"))}));
    EXPECT_EQ(ledger.FieldByName(QStringLiteral("Batch Number")).AsInteger(), result.runNumber);
    EXPECT_GT(ledger.FieldByName(QStringLiteral("Journal Transaction No")).AsInteger(), 0);
    // The posting date differs from the transaction dates of 2 and 10 May, so a ledger row that
    // merely copied the entry's own date would fail here.
    EXPECT_EQ(ledger.FieldByName(QStringLiteral("Posted Date")).AsDateTime(), vbase::EncodeDate(2024, 5, 14));
    EXPECT_EQ(ledger.FieldByName(QStringLiteral("Settlement Type")).AsInteger(), 2);
    EXPECT_EQ(ledger.FieldByName(QStringLiteral("Order Number")).AsInteger(), 12);
    EXPECT_EQ(ledger.FieldByName(QStringLiteral("Notes")).AsString(), QStringLiteral("by cheque"));
    // The sign decides the column: the entry was made with -300, and the ledger shows it as a
    // credit of 300 without a sign.
    EXPECT_EQ(ReadRow(ledger).credit, Money("300"));
    EXPECT_FALSE(InBatch(payment));

    vdb::Table deposits(Db(), QStringLiteral("DepositRegister.DB"));
    deposits.Open();
    deposits.First();
    EXPECT_TRUE(deposits.FieldByName(QStringLiteral("Locked")).AsBoolean());
    vdb::Table clients(Db(), QStringLiteral("ClientList.DB"));
    clients.Open();
    ASSERT_TRUE(clients.FindKey({client}));
    EXPECT_EQ(clients.FieldByName(QStringLiteral("Last Invoice Number")).AsInteger(), 3001);
    EXPECT_EQ(clients.FieldByName(QStringLiteral("Last Invoice Date")).AsDateTime(), vbase::EncodeDate(2024, 5, 10));
    // The deposit is dated 2 May and the quick payment 10 May, so the later of the two is expected
    // here.
    EXPECT_EQ(clients.FieldByName(QStringLiteral("Last Payment Date")).AsDateTime(), vbase::EncodeDate(2024, 5, 10));
    ExpectSignRules();
}

TEST_P(PostingTest, PaymentPostedBeforeItsInvoiceIsAppliedAgainLater)
{
    const int client = AddClient(QStringLiteral("Alder"));
    const int invoice = AddNamedEntry(TARCreator::TypedEntry, client, "150", QStringLiteral("charge"), arMiscDebit);
    const int payment = AddNamedEntry(TARCreator::QuickPayment, client, "-100", QStringLiteral("payment"));
    // This uses up the payment of 100 and leaves 50 of the 150 charge open. The payment can then
    // be posted while the charge has to wait, which splits the pair over two runs.
    AR().ApplyToBatchEntry(payment, invoice);
    ASSERT_FALSE(Entry(invoice).ready) << "partly applied";
    Post();
    const int paymentRow = LedgerRowOf(QStringLiteral("payment"));
    EXPECT_EQ(Ledger(paymentRow).unapplied, Money("-100")) << "the application is taken off the posted row";
    // The charge keeps its application while it waits, but the target has moved from a batch entry
    // to the ledger row made from the payment. Had the old number stayed, the next run could not
    // find the other side.
    const std::vector<ARApplication> pending = BatchApplications(invoice);
    ASSERT_EQ(pending.size(), 1U);
    EXPECT_TRUE(pending[0].inJournal);
    EXPECT_EQ(pending[0].target, paymentRow);
    EXPECT_EQ(pending[0].amount, Money("-100"));
    EXPECT_EQ(Entry(invoice).unapplied, Money("50"));
    ExpectSignRules();

    // The charge is still only partly applied, so the flag has to be forced for the second run to
    // take it.
    SetReady(invoice);
    Post();
    const int invoiceRow = LedgerRowOf(QStringLiteral("charge"));
    EXPECT_EQ(Ledger(paymentRow).unapplied, Currency());
    EXPECT_EQ(Ledger(invoiceRow).unapplied, Money("50"));
    const std::vector<ARApplication> posted = LedgerApplications();
    ASSERT_EQ(posted.size(), 2U);
    // An application carries the sign that brings its own row towards zero. On the charge it is
    // -100, so 150 - 100 leaves 50; on the payment it is 100, so -100 + 100 leaves nothing.
    EXPECT_EQ(LedgerApplications(invoiceRow).at(0).amount, Money("-100"));
    EXPECT_EQ(LedgerApplications(paymentRow).at(0).amount, Money("100"));
    EXPECT_EQ(Balances()[client], Money("50"));
    ExpectSignRules();
}

TEST_P(PostingTest, EntriesAppliedToEachOtherPostOneApplicationEachWay)
{
    const int client = AddClient(QStringLiteral("Alder"));
    const int ledgerInvoice = AddLedgerRow(client, arInvoice, "40");
    const int invoice = AddNamedEntry(TARCreator::Invoice, client, "100", QStringLiteral("invoice"));
    const int payment = AddNamedEntry(TARCreator::QuickPayment, client, "-130", QStringLiteral("payment"));
    // The payment of 130 covers the 40 in the ledger and then 90 of the invoice of 100. That
    // leaves 10 open on the invoice and nothing on the payment.
    AR().AutoApply(payment);
    const ARRow invoiceBefore = Entry(invoice);
    const ARRow paymentBefore = Entry(payment);
    Post();
    const int invoiceRow = LedgerRowOf(QStringLiteral("invoice"));
    const int paymentRow = LedgerRowOf(QStringLiteral("payment"));
    EXPECT_EQ(Ledger(invoiceRow).applied, invoiceBefore.applied);
    EXPECT_EQ(Ledger(invoiceRow).unapplied, Money("10"));
    EXPECT_EQ(Ledger(paymentRow).applied, paymentBefore.applied);
    EXPECT_EQ(Ledger(paymentRow).unapplied, Currency());
    EXPECT_EQ(Ledger(ledgerInvoice).unapplied, Currency());
    // Two applications give four ledger rows, one for each side: the payment has two, the new
    // invoice one and the old ledger invoice one. If both entries of the pair wrote both sides as
    // they were posted, the 90 would be counted twice.
    EXPECT_EQ(LedgerApplications(invoiceRow).size(), 1U);
    EXPECT_EQ(LedgerApplications(paymentRow).size(), 2U);
    EXPECT_EQ(LedgerApplications(ledgerInvoice).size(), 1U);
    EXPECT_TRUE(BatchApplications().empty());
    EXPECT_EQ(Balances()[client], Money("10"));
    ExpectSignRules();
    EXPECT_EQ(RebuiltBalances(), Balances());
}

TEST_P(PostingTest, FailureAtAnyStepLeavesTheEntryAsItWas)
{
    const int client = AddClient(QStringLiteral("Alder"));
    const int ledgerInvoice = AddLedgerRow(client, arInvoice, "40");
    const int charge = AddNamedEntry(TARCreator::TypedEntry, client, "60", QStringLiteral("charge"), arMiscDebit);
    const int payment = AddNamedEntry(TARCreator::QuickPayment, client, "-100", QStringLiteral("payment"));
    AR().ApplyToLedgerEntry(payment, ledgerInvoice);
    // The payment of 100 is split into 40 for the ledger invoice and 60 for the charge, so nothing
    // stays open and both entries are ready. Each pass below therefore has two entries that can
    // fail.
    AR().ApplyToBatchEntry(payment, charge);
    for (const TARPostingStep failing :
         {TARPostingStep::EntryRead, TARPostingStep::DepositLocked, TARPostingStep::ClientUpdated,
          TARPostingStep::LedgerRowWritten, TARPostingStep::ApplicationsWritten, TARPostingStep::EntryRemoved}) {
        SCOPED_TRACE(static_cast<int>(failing));
        const std::string before = Snapshot();
        ScriptedFeedback boxes;
        ARPostingRun run(Module());
        run.AfterStep = [&](TARPostingStep step, int) {
            // The exception is thrown for every entry that reaches the step, not just for the
            // first one. The run has to catch it, undo that entry and go on to the next, which is
            // why two failures are expected.
            if (step == failing)
                throw std::runtime_error("disk full");
        };
        const TARPostingResult result = Post(&run);
        EXPECT_EQ(result.failed, 2) << "the charge is ready once fully applied";
        EXPECT_EQ(boxes.LastText(), QStringLiteral("Posting error \"disk full\"."));
        // The loop depends on this as well: every pass uses the same two entries, so anything left
        // over from one failure would spoil the next pass.
        EXPECT_EQ(Snapshot(), before);
    }
    EXPECT_EQ(Post().posted, 2);
    ExpectSignRules();
}

TEST_P(PostingTest, WithoutTheRightNothingIsPosted)
{
    const int client = AddClient(QStringLiteral("Alder"));
    AddNamedEntry(TARCreator::Invoice, client, "100", QStringLiteral("invoice"));
    moxCodeList& flags = Module().CodeLists().clSecurityFlags;
    TLoggedInUser user;
    user.TransactionNumber = 1;
    user.Username = QStringLiteral("clerk");
    // All rights start at 0 and just the one for receivables is raised, to 1. That level is not
    // enough to post, so the run must throw and the entry must stay in the batch.
    user.Rights = QByteArray(RightsSize, 0);
    user.Rights[flags.IndexOfDescription(QStringLiteral("Accounts Receivable"))] = 1;
    SetLoggedInUser(user);
    VelmoraGlobals::Instance().UseSecurity = true;
    ARPostingRun run(Module());
    EXPECT_THROW(run.Run(), velmoraException);
    EXPECT_EQ(Numbers(QStringLiteral("AccountsReceivableBatch.DB")).size(), 1U);
    EXPECT_TRUE(Module().Locks().AcquireSemaphore(nullptr, QString::fromLatin1(ARPostingRun::LockKey), {}))
        << "refused before the lock";
    // The check above has taken the lock itself, so it must be given back.
    Module().Locks().ReleaseSemaphore(QString::fromLatin1(ARPostingRun::LockKey));
}

// Parameterised tests belong to the suite they are named after and are not inherited by a derived
// fixture, so each fixture here needs an instantiation of its own.
INSTANTIATE_TEST_SUITE_P(Storages, PostingTest, Storages(), CaseName());

// Another program posting the batch: forked while this one holds no connection. Commands:
//   post            a whole run, answered "<posted>"
//   stop <step>     a run that says "at" when it reaches that step of its first entry, then waits
std::unique_ptr<ForkedProcess> StartPoster(const QString& aliasFile)
{
    return std::make_unique<ForkedProcess>([aliasFile](ForkedProcess::Channel& channel) {
        vdb::AliasFile aliases(aliasFile);
        SetCurrentUserName(QStringLiteral("POSTER"));
        TMainDatabase module(aliases, QStringList{});
        module.db().SetUserName(QStringLiteral("POSTER"));
        module.Locks().SetLockWaiter(std::make_unique<RetryingWaiter>());
        // The connection is opened once, before the first command, and is kept between commands;
        // only the posting run is new each time. An empty line ends the loop and with it the
        // program.
        for (std::string line = channel.Receive(); !line.empty(); line = channel.Receive()) {
            const QString command = QString::fromStdString(line).section(QLatin1Char(' '), 0, 0);
            std::string answer;
            try {
                ARPostingRun run(module);
                if (command == QLatin1String("stop")) {
                    const int stopAt = QString::fromStdString(line).section(QLatin1Char(' '), 1).toInt();
                    run.AfterStep = [&, stopped = false](TARPostingStep step, int) mutable {
                        if (static_cast<int>(step) == stopAt && !stopped) {
                            // The flag limits the halt to one per run, so once released the run
                            // goes through its other entries without waiting again.
                            stopped = true;
                            channel.Send("at");
                            // A test that wants the run to go on sends any line. It is used up
                            // here and is not taken for a command by the loop outside.
                            channel.Receive(); // killed meanwhile
                        }
                    };
                }
                answer = std::to_string(run.Run().value_or(TARPostingResult{}).posted);
            } catch (const std::exception& error) {
                // An error travels back as the answer, so the test sees its text where it expected
                // a number.
                answer = error.what();
            }
            channel.Send(answer);
        }
        return 0;
    });
}

class PostingProgramsTest : public PostingTest {
protected:
    // A batch of payments and invoices of two clients, applied to each other and to the ledger.
    void MakeBatch()
    {
        // One test makes several batches in the same database. The round number keeps their
        // references apart, since a repeated one would look like an entry posted twice.
        const QString round = QString::number(++m_round);
        const int parent = AddClient(QStringLiteral("Parent"));
        const int child = AddClient(QStringLiteral("Child"), parent);
        // Each pass adds three entries, nine in all. The payment of 70 pays the ledger row of 30
        // in full and 40 of the invoice of 50, so entries with links to both files and the child's
        // unlinked invoices are posted together.
        for (int i = 0; i < 3; ++i) {
            const int ledgerRow = AddLedgerRow(parent, arInvoice, "30");
            const int invoice =
                AddNamedEntry(TARCreator::Invoice, parent, "50", QStringLiteral("inv %1.%2").arg(round).arg(i));
            const int payment =
                AddNamedEntry(TARCreator::QuickPayment, parent, "-70", QStringLiteral("pay %1.%2").arg(round).arg(i));
            AR().ApplyToLedgerEntry(payment, ledgerRow);
            AR().ApplyToBatchEntry(payment, invoice);
            AddNamedEntry(TARCreator::Invoice, child, "25", QStringLiteral("child %1.%2").arg(round).arg(i));
        }
        m_references.clear();
        for (const int number : Numbers(QStringLiteral("AccountsReceivableBatch.DB"))) {
            vdb::Table batch(Db(), QStringLiteral("AccountsReceivableBatch.DB"));
            batch.Open();
            batch.FindKey({number});
            m_references.push_back(batch.FieldByName(QStringLiteral("Reference")).AsString());
        }
    }

    // The program's own connection closes while another is forked.
    std::unique_ptr<ForkedProcess> Fork()
    {
        // The applications object is built on the database connection, so it goes before the
        // module and is made again after it. References obtained from Module, Db or AR before this
        // call must not be used afterwards.
        m_ar.reset();
        m_module.reset();
        auto poster = StartPoster(AliasFileName());
        m_module = std::make_unique<TMainDatabase>(*m_aliases, QStringList{});
        // The waiter set in SetUp belonged to the module that was just closed, so the new one
        // needs its own.
        m_module->Locks().SetLockWaiter(std::make_unique<RetryingWaiter>());
        m_ar = std::make_unique<ARApplications>(Db());
        return poster;
    }

    void ExpectEveryEntryPostedOnce()
    {
        EXPECT_TRUE(Numbers(QStringLiteral("AccountsReceivableBatch.DB")).empty());
        for (const QString& reference : m_references)
            EXPECT_NE(LedgerRowOf(reference), 0) << reference.toStdString();
        ExpectSignRules();
        EXPECT_EQ(RebuiltBalances(), Balances());
    }

    std::vector<QString> m_references;
    int m_round = 0;
};

TEST_P(PostingProgramsTest, ProgramKilledAtAnyStepLeavesNothingHalfPosted)
{
    for (int step = static_cast<int>(TARPostingStep::EntryRead); step <= static_cast<int>(TARPostingStep::EntryRemoved);
         ++step) {
        SCOPED_TRACE(step);
        MakeBatch();
        std::unique_ptr<ForkedProcess> poster = Fork();
        poster->Send("stop " + std::to_string(step));
        ASSERT_EQ(poster->Receive(), "at");
        poster->Kill();
        poster.reset();
        // Whatever the killed program had begun must not stand in the way: this run has to get the
        // lock and post all that is still in the batch.
        Post();
        ExpectEveryEntryPostedOnce();
    }
}

TEST_P(PostingProgramsTest, TwoProgramsPostingAtOncePostEachEntryOnce)
{
    MakeBatch();
    std::unique_ptr<ForkedProcess> poster = Fork();
    std::unique_ptr<ForkedProcess> second = Fork();
    poster->Send("stop " + std::to_string(static_cast<int>(TARPostingStep::LedgerRowWritten)));
    ASSERT_EQ(poster->Receive(), "at");
    // The second run waits for the first one's lock; the first goes on once told.
    second->Send("post");
    poster->Send("go");
    const int first = std::stoi(poster->Receive());
    const int then = std::stoi(second->Receive());
    // Only the sum is fixed, at nine entries. How they are shared between the two programs is left
    // open, but an entry posted by both would make the sum too large.
    EXPECT_EQ(first + then, static_cast<int>(m_references.size()));
    EXPECT_EQ(poster->Wait(), 0);
    EXPECT_EQ(second->Wait(), 0);
    ExpectEveryEntryPostedOnce();
}

INSTANTIATE_TEST_SUITE_P(Storages, PostingProgramsTest, Storages(), CaseName());

class RebuildTest : public PostingProgramsTest {
protected:
    // A null amount clears the field, which is not the same as writing zero, so a test can check
    // that the rebuild copes with a balance that was never filled in.
    void SetBalance(int customer, const char* amount)
    {
        vdb::Table clients(Db(), QStringLiteral("ClientList.DB"));
        clients.Open();
        ASSERT_TRUE(clients.FindKey({customer}));
        clients.Edit();
        if (amount)
            clients.FieldByName(QStringLiteral("Account Balance")).SetAsCurrency(Money(amount));
        else
            clients.FieldByName(QStringLiteral("Account Balance")).Clear();
        clients.Post();
    }

    // Tries to take the lock and gives it back at once. The tests call this after each way a
    // rebuild can end, because a lock left behind would shut out whoever needs it next.
    bool LockIsFree()
    {
        const QString key = QStringLiteral("EXCLUSIVE SYSTEM");
        if (!Module().Locks().AcquireSemaphore(nullptr, key, key))
            return false;
        Module().Locks().ReleaseSemaphore(key);
        return true;
    }
};

TEST_P(RebuildTest, EachBalanceBecomesTheSumOfItsLedger)
{
    const int none = AddClient(QStringLiteral("Alder"));
    const int paid = AddClient(QString());
    const int invoice = AddLedgerRow(paid, arInvoice, "100");
    const int payment = AddNamedEntry(TARCreator::QuickPayment, paid, "-130", QStringLiteral("payment"));
    AR().ApplyToLedgerEntry(payment, invoice);
    AddNamedEntry(TARCreator::TypedEntry, none, "75", QStringLiteral("still in the batch"), arMiscDebit);
    Post();
    // Both balances are made wrong after the posting, one empty and one 999, so the right values
    // at the end can only come from the rebuild.
    SetBalance(none, nullptr);
    SetBalance(paid, "999");
    std::vector<QString> texts;
    ScriptedFeedback boxes;
    boxes.Answer(vbase::Answer::Yes);
    ARBalanceRebuild rebuild(Module());
    rebuild.OnClient = [&](int index, int count, const QString& text) {
        EXPECT_EQ(index, static_cast<int>(texts.size()));
        EXPECT_EQ(count, 2);
        texts.push_back(text);
    };
    EXPECT_EQ(rebuild.Run(), TARRebuildOutcome::Done);
    EXPECT_EQ(boxes.LastText(), QStringLiteral("Are you sure that you wish to proceed?"));
    // The client without a name is shown as a question mark and comes first, although Alder was
    // added before it. The order is thus not that in which clients were added.
    EXPECT_EQ(texts, (std::vector<QString>{QStringLiteral("Working on ?"), QStringLiteral("Working on Alder")}));
    EXPECT_EQ(Balances()[none], Currency()) << "entries in the batch do not count";
    // The ledger holds the invoice of 100 and the posted payment of -130, which gives -30.
    EXPECT_EQ(Balances()[paid], Money("-30"));
    EXPECT_TRUE(LockIsFree());
}

TEST_P(RebuildTest, StopLeavesTheRemainingClientsAndNoAnswerChangesNothing)
{
    const int first = AddClient(QStringLiteral("Alder"));
    const int second = AddClient(QStringLiteral("Birch"));
    SetBalance(first, "5");
    SetBalance(second, "7");
    {
        ScriptedFeedback boxes;
        boxes.Answer(vbase::Answer::No);
        EXPECT_EQ(ARBalanceRebuild(Module()).Run(), TARRebuildOutcome::NotStarted);
        EXPECT_EQ(Balances()[first], Money("5"));
        EXPECT_TRUE(LockIsFree());
    }
    ScriptedFeedback boxes;
    boxes.Answer(vbase::Answer::Yes);
    ARBalanceRebuild rebuild(Module());
    int asked = 0;
    // The first question is answered with false and the second with true. The rebuild thus
    // finishes Alder, whose empty ledger gives zero, and stops before it touches Birch.
    rebuild.StopRequested = [&] { return ++asked > 1; };
    EXPECT_EQ(rebuild.Run(), TARRebuildOutcome::Stopped);
    EXPECT_EQ(Balances()[first], Currency());
    EXPECT_EQ(Balances()[second], Money("7"));
    EXPECT_TRUE(LockIsFree());
}

TEST_P(RebuildTest, RefusedWithAnotherUserOrWithoutTheRight)
{
    const int client = AddClient(QStringLiteral("Alder"));
    SetBalance(client, "5");
    {
        std::unique_ptr<ForkedProcess> other = Fork();
        // The answer does more than report an empty batch: it can only come once the other program
        // has opened its connection, so the rebuild cannot run too early and find itself alone.
        ASSERT_EQ(other->Ask("post"), "0") << "the other program is connected";
        ScriptedFeedback boxes;
        boxes.Answer(vbase::Answer::Yes);
        // Two boxes are expected, first the question and then the message that refuses the
        // rebuild, so two answers are queued in that order.
        boxes.Answer(vbase::Answer::Ok);
        EXPECT_EQ(ARBalanceRebuild(Module()).Run(), TARRebuildOutcome::NotStarted);
        EXPECT_EQ(boxes.Shown().front().Text, QStringLiteral("Are you sure that you wish to proceed?"))
            << "asked before the lock is taken";
        EXPECT_EQ(boxes.LastText(), QStringLiteral("More than one user is working in the software. This function can "
                                                   "only be used if you are the only active user."));
        EXPECT_TRUE(LockIsFree());
        EXPECT_EQ(other->Wait(), 0);
    }
    moxCodeList& flags = Module().CodeLists().clSecurityFlags;
    TLoggedInUser user;
    user.TransactionNumber = 1;
    user.Username = QStringLiteral("clerk");
    user.Rights = QByteArray(RightsSize, 0);
    // Level 2 for receivables is still too low for a rebuild, which must throw.
    user.Rights[flags.IndexOfDescription(QStringLiteral("Accounts Receivable"))] = 2;
    SetLoggedInUser(user);
    VelmoraGlobals::Instance().UseSecurity = true;
    EXPECT_THROW(ARBalanceRebuild(Module()).Run(), velmoraException);
    // The client has no ledger rows, so a rebuild that had run would have set the balance to zero.
    // The 5 shows that neither attempt reached it.
    EXPECT_EQ(Balances()[client], Money("5"));
    EXPECT_TRUE(LockIsFree());
}

INSTANTIATE_TEST_SUITE_P(Storages, RebuildTest, Storages(), CaseName());

} // namespace
} // namespace vtest

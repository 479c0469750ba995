/*
 * Drives DepositBook against the tables of a test database and checks what a save, change, void or
 * export leaves behind. Tests save through Book(), then read back the accounts receivable entry,
 * the deposit and balance totals on the owning order or group header, and the export log. Refused
 * operations are checked by comparing Snapshot() before and after. The export tests share
 * process-wide settings, which their fixture sets again before each test. Two tests fork a second
 * process, one to hold a record in edit and one to be killed after saving.
 */
#include "receivables/engine/velDeposits.h"

#include "platform/db/Errors.h"
#include "receivables/engine/velARPosting.h"
#include "tests/receivables/DepositsFixture.h"
#include "tests/support/ForkedProcess.h"
#include "tests/support/ScriptedFeedback.h"

#include <QDir>
#include <QStringList>

namespace vtest {
namespace {

using vbase::Currency;

// This empty subclass gives the tests a suite of their own, instantiated at the end of the file
// separately from the export tests.
class DepositBookTest : public DepositsTest {};

TEST_P(DepositBookTest, ANewDepositBillsTheTopOfTheParentChain)
{
    // The sign of orderNumber carries the kind of owner: header 5001 is order 12 and gives 12,
    // while header 6001 is group 7 and gives -7. OwnerOfDeposit takes the same signed number
    // further down.
    TDepositValues order = Book().NewDepositFor(Book().OwnerOfHeader(5001));
    EXPECT_EQ(order.orderNumber, 12);
    EXPECT_EQ(order.customerNumber, top);
    EXPECT_EQ(order.companyName, QStringLiteral("Top Holdings"));
    EXPECT_EQ(Book().NewDepositFor(Book().OwnerOfHeader(6001)).orderNumber, -7);

    // A chain whose parent is missing stops at the last client found; one that repeats stops before
    // the repeat.
    vdb::Table clients(Db(), QStringLiteral("ClientList.DB"));
    clients.Open();
    ASSERT_TRUE(clients.FindKey({top}));
    clients.Edit();
    clients.FieldByName(QStringLiteral("Parent Customer")).SetAsInteger(99);
    clients.FieldByName(QStringLiteral("Invoice Parent")).SetAsBoolean(true);
    clients.Post();
    EXPECT_EQ(Book().NewDepositFor(Book().OwnerOfHeader(5001)).customerNumber, top);
    // Pointing top back at client closes the chain into a loop. Invoice Parent is still true from
    // the previous edit, so the walk has a link to follow and must end by itself.
    clients.FindKey({top});
    clients.Edit();
    clients.FieldByName(QStringLiteral("Parent Customer")).SetAsInteger(client);
    clients.Post();
    EXPECT_EQ(Book().NewDepositFor(Book().OwnerOfHeader(5001)).customerNumber, top);

    // A header number that does not exist comes back as an owner with found false, not as an
    // exception.
    EXPECT_FALSE(Book().OwnerOfHeader(4242).found);
}

TEST_P(DepositBookTest, SavingKeepsTheEntryAndTheOwnersTotalsInStep)
{
    // Save returns the deposit's transaction number, the key for finding its entry and for
    // changing or voiding it later. Order 12 is worth 1000, so a deposit of 300 leaves a balance
    // of 700.
    const int deposit = Book().Save(NewDeposit(5001, "300", QStringLiteral("cheque 41")));
    EXPECT_EQ(Order12(), (Totals{Money("300"), Money("700")}));
    auto [entry, reference] = EntryOf(deposit);
    EXPECT_EQ(entry.type, arDeposit);
    // The entry carries the deposit with its sign turned, because money received lowers what the
    // customer owes.
    EXPECT_EQ(entry.amount, Money("-300"));
    EXPECT_EQ(entry.customer, top);
    EXPECT_TRUE(entry.ready);
    EXPECT_EQ(reference, QStringLiteral("Deposit On Order #12 - cheque 41"));

    // Changed before it is posted: the total follows, the entry keeps its type and reference.
    TDepositValues changed = NewDeposit(5001, "250", QStringLiteral("cheque 42"));
    // A transaction number other than zero makes Save change that deposit instead of adding one,
    // so the same number must come back.
    changed.transactionNumber = deposit;
    EXPECT_EQ(Book().Save(changed), deposit);
    EXPECT_EQ(Order12(), (Totals{Money("250"), Money("750")}));
    std::tie(entry, reference) = EntryOf(deposit);
    EXPECT_EQ(entry.amount, Money("-250"));
    EXPECT_EQ(entry.type, arDeposit);
    EXPECT_EQ(reference, QStringLiteral("Deposit On Order #12 - cheque 41"));

    // A second deposit adds to the total; the total is the sum, whatever it held before.
    vdb::Table header(Db(), QStringLiteral("OrderHeaders.DB"));
    header.Open();
    header.Locate(QStringLiteral("Transaction Number"), 5001);
    header.Edit();
    // The planted 9999 shows whether Save adds to the stored total or sums the deposits again.
    // Adding 100 to it would give 10099; the sum of 250 and 100 gives 350, and 1000 less 350
    // leaves 650.
    header.FieldByName(QStringLiteral("Amount Deposit Total")).SetAsCurrency(Money("9999"));
    header.Post();
    Book().Save(NewDeposit(5001, "100"));
    EXPECT_EQ(Order12(), (Totals{Money("350"), Money("650")}));
    ExpectSignRules();
}

TEST_P(DepositBookTest, ReversalsGroupsAndOrdersWithoutATotal)
{
    // One deposit to save, with the entry and header totals expected afterwards. The totals are
    // the deposit total followed by the balance.
    struct Case {
        const char* name;
        int header;
        const char* file;
        const char* amount;
        int type;
        bool ready;
        const char* reference;
        Totals totals;
    };
    // The rows share one database and run in order, so totals carry over. The last row saves 0 on
    // header 5002 and still expects 200, which is the deposit of the row before it. A reversal of
    // 300 raises the balance of order 12 from 1000 to 1300, and an order without a total goes to
    // -200.
    const Case cases[] = {
        {"a reversal",
         5001,
         "OrderHeaders.DB",
         "-300",
         arMiscDebit,
         false,
         "Deposit On Order #12",
         {Money("-300"), Money("1300")}},
        {"a group",
         6001,
         "GroupHeaders.DB",
         "500",
         arDeposit,
         true,
         "Deposit On Group #7",
         {Money("500"), Money("1500")}},
        {"no order total",
         5002,
         "OrderHeaders.DB",
         "200",
         arDeposit,
         true,
         "Deposit On Order #13",
         {Money("200"), Money("-200")}},
        {"nothing received",
         5002,
         "OrderHeaders.DB",
         "0",
         arDeposit,
         true,
         "Deposit On Order #13",
         {Money("200"), Money("-200")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int deposit = Book().Save(NewDeposit(c.header, c.amount));
        const auto [entry, reference] = EntryOf(deposit);
        EXPECT_EQ(entry.type, c.type);
        EXPECT_EQ(entry.amount, -Money(c.amount));
        EXPECT_EQ(entry.ready, c.ready);
        EXPECT_EQ(reference, QString::fromLatin1(c.reference));
        EXPECT_EQ(HeaderTotals(QString::fromLatin1(c.file), c.header), c.totals);
    }
}

// A deposit of 300 is applied in full to an invoice of 500. From then on its amount may grow but
// may not fall below what is applied or change sign.
TEST_P(DepositBookTest, AnAppliedDepositRefusesAnAmountItsApplicationsCannotKeep)
{
    const int deposit = Book().Save(NewDeposit(5001, "300"));
    const int invoice = AddEntry(TARCreator::Invoice, top, "500");
    ASSERT_EQ(AR().ApplyToBatchEntry(EntryNumberOf(deposit), invoice), Money("300"));
    const std::string before = Snapshot();
    // -300 turns the sign, 200 is less than the 300 already applied, and 0 would leave nothing to
    // apply. Each must throw before anything is written.
    for (const char* amount : {"-300", "200", "0"}) {
        SCOPED_TRACE(amount);
        TDepositValues changed = NewDeposit(5001, amount);
        changed.transactionNumber = deposit;
        EXPECT_THROW(Book().Save(changed), DepositError);
        EXPECT_EQ(Snapshot(), before);
    }
    TDepositValues larger = NewDeposit(5001, "400");
    larger.transactionNumber = deposit;
    Book().Save(larger);
    // The entry is now -400 with 300 of it applied, so -100 remains open.
    EXPECT_EQ(EntryOf(deposit).first.unapplied, Money("-100"));
    EXPECT_EQ(Order12(), (Totals{Money("400"), Money("600")}));
    ExpectSignRules();
}

TEST_P(DepositBookTest, RefusedSavesWriteNothing)
{
    // Both deposits have to be saved while their orders still accept them; only then is one locked
    // and the other's order moved away.
    const int locked = Book().Save(NewDeposit(5001, "300"));
    SetLocked(locked);
    const int invoiced = Book().Save(NewDeposit(5002, "50"));
    {
        // Order 13 goes to its register, as invoicing moves it.
        vdb::Table live(Db(), QStringLiteral("OrderHeaders.DB"));
        live.Open();
        ASSERT_TRUE(live.Locate(QStringLiteral("Order Number"), 13));
        live.Delete();
    }
    // The register row keeps order number 13 and transaction number 5002, so the order can still
    // be found, but as an invoiced one. The snapshot comes after this so that the move itself does
    // not count as a change.
    AddHeader(QStringLiteral("OrderHeadersRegister.DB"), "Order Number", 13, 5002, "80");
    const std::string before = Snapshot();

    struct Case {
        const char* name;
        int transaction;
        int order;
        const char* says;
    };
    // Transaction 0 stands for a new deposit, order 0 for a missing owner, and 4242 for a deposit
    // that is no longer there. The text is matched as a fragment of the message.
    const Case cases[] = {
        {"locked", locked, 12, "Deposit has been posted and cannot be modified."},
        {"invoiced order", invoiced, 13, "Order #13 is invoiced or voided"},
        {"new on an invoiced order", 0, 13, "Order #13 is invoiced or voided"},
        {"no owner", 0, 0, "Order/Group number missing."},
        {"removed meanwhile", 4242, 12, "removed by another user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDepositValues deposit = NewDeposit(5001, "75");
        deposit.transactionNumber = c.transaction;
        deposit.orderNumber = c.order;
        try {
            Book().Save(deposit);
            // ADD_FAILURE records the failure without leaving the test, so the remaining cases
            // still run.
            ADD_FAILURE() << "saved";
        } catch (const DepositError& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QString::fromLatin1(c.says))) << error.what();
        }
        EXPECT_EQ(Snapshot(), before);
    }
    EXPECT_EQ(DepositBook::ReadOnlyReason(false, Book().OwnerOfDeposit(13)),
              QStringLiteral("Order #13 is invoiced or voided; its deposits cannot be changed."));
    // An empty reason means the deposits may be changed; group 7 has not been invoiced.
    EXPECT_TRUE(DepositBook::ReadOnlyReason(false, Book().OwnerOfDeposit(-7)).isEmpty());
    EXPECT_THROW(Book().Void(locked), DepositError);
    EXPECT_EQ(Snapshot(), before);
}

TEST_P(DepositBookTest, AnOwnerHeldInEditElsewhereRefusesTheSaveNamingTheHolder)
{
    const int deposit = Book().Save(NewDeposit(5001, "300"));
    const std::string before = Snapshot();
    // The child opens its own TMainDatabase from the alias file, so the edit it holds belongs to
    // another session. It sends "held" only after Edit has succeeded and then blocks in Receive,
    // which keeps the record locked until the parent asks for its release.
    std::unique_ptr<ForkedProcess> holder = Forked([aliasFile = AliasFileName()] {
        return std::make_unique<ForkedProcess>([aliasFile](ForkedProcess::Channel& channel) {
            vdb::AliasFile aliases(aliasFile);
            TMainDatabase module(aliases, QStringList{});
            vdb::Table held(module.db(), QStringLiteral("OrderHeaders.DB"));
            held.Open();
            if (!held.Locate(QStringLiteral("Transaction Number"), 5001))
                return 1;
            held.Edit();
            channel.Send("held");
            channel.Receive();
            held.Cancel();
            channel.Send("released");
            return 0;
        });
    });
    ASSERT_EQ(holder->Receive(), "held");
    TDepositValues changed = NewDeposit(5001, "250");
    changed.transactionNumber = deposit;
    // A change and a new deposit both have to update the total on the held header, so both are
    // refused. The snapshot shows that neither leaves a deposit or entry behind without its total.
    for (const TDepositValues& refused : {changed, NewDeposit(5001, "10")}) {
        try {
            Book().Save(refused);
            ADD_FAILURE() << "saved";
        } catch (const vdb::RecordLocked& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(QLatin1String("Record locked by "))) << error.what();
        }
        EXPECT_EQ(Snapshot(), before);
    }
    // Waiting for "released" ensures that the child has cancelled its edit before the same change
    // is tried again, this time with success.
    ASSERT_EQ(holder->Ask("release"), "released");
    EXPECT_EQ(holder->Wait(), 0);
    Book().Save(changed);
    EXPECT_EQ(Order12(), (Totals{Money("250"), Money("750")}));
}

TEST_P(DepositBookTest, TheGroupVoidGivesBackWhatItsEntryApplied)
{
    const int kept = Book().Save(NewDeposit(6001, "500"));
    const int voided = Book().Save(NewDeposit(6001, "-200"));
    // The reversal's entry is +200 and the kept deposit's is -500, so applying one to the other
    // leaves -300 open. Voiding the reversal must undo that and bring the kept entry back to -500.
    ASSERT_EQ(AR().ApplyToBatchEntry(EntryNumberOf(voided), EntryNumberOf(kept)), Money("-200"));
    Book().Void(voided);
    EXPECT_EQ(EntryNumberOf(voided), 0);
    EXPECT_EQ(EntryOf(kept).first.unapplied, Money("-500"));
    // With the reversal gone the group's deposit total goes from 300 back to 500, against a group
    // total of 2000.
    EXPECT_EQ(HeaderTotals(QStringLiteral("GroupHeaders.DB"), 6001), (Totals{Money("500"), Money("1500")}));
    EXPECT_THROW(Book().Void(voided), DepositError);
    ExpectSignRules();
}

// Switches on automatic export to a file in the test directory and adds readers for the export log
// and the deposit's lock.
class DepositExportTest : public DepositsTest {
protected:
    void SetUp() override
    {
        DepositsTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before m_dir and the settings are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        VelmoraGlobals& settings = VelmoraGlobals::Instance();
        settings.ExportARAutoRun = true;
        settings.ARExportFileName = m_dir.filePath(QStringLiteral("host/AREXPORT.TXT"));
        settings.ARExportFileFormat = 0;
        settings.ARExportKeepTransactions = false;
        QDir(m_dir.path()).mkpath(QStringLiteral("host"));
    }

    // Gives one string per log row, the transaction number followed by the reference, so a deposit
    // exported twice would show as two rows.
    QStringList Logged()
    {
        vdb::Table log(Db(), QStringLiteral("AccountsReceivableExportLog.DB"));
        log.Open();
        QStringList rows;
        for (log.First(); !log.Eof(); log.Next())
            rows << QStringLiteral("%1 %2")
                        .arg(log.FieldByName(QStringLiteral("Source Transaction No")).AsInteger())
                        .arg(log.FieldByName(QStringLiteral("Reference")).AsString());
        return rows;
    }

    bool IsLocked(int deposit)
    {
        vdb::Table deposits(Db(), QStringLiteral("DepositRegister.DB"));
        deposits.Open();
        // FindKey searches the current index, so the index must be chosen first for the key to
        // mean a transaction number.
        deposits.SetIndexName(QStringLiteral("by Transaction Number"));
        EXPECT_TRUE(deposits.FindKey({deposit}));
        return deposits.FieldByName(QStringLiteral("Locked")).AsBoolean();
    }
};

TEST_P(DepositExportTest, TheCloseExportsAndLocksOnce)
{
    const int deposit = Book().Save(NewDeposit(5001, "300"));
    EXPECT_TRUE(Book().ExportPending(deposit));
    EXPECT_TRUE(Book().ExportAndLock(deposit));
    EXPECT_TRUE(IsLocked(deposit));
    EXPECT_FALSE(Book().ExportPending(deposit));
    // The log's wording, "Deposit on order", differs in case from the entry's reference, "Deposit
    // On Order"; the two texts are compared exactly.
    EXPECT_EQ(Logged(), QStringList{QStringLiteral("%1 Deposit on order #12").arg(deposit)});

    // Without the setting nothing waits to be exported.
    const int other = Book().Save(NewDeposit(6001, "100"));
    VelmoraGlobals::Instance().ExportARAutoRun = false;
    EXPECT_FALSE(Book().ExportPending(other));
}

TEST_P(DepositExportTest, AFailedExportLeavesTheDepositUnlocked)
{
    const int deposit = Book().Save(NewDeposit(5001, "300"));
    // Without a file name the export throws. The lock must not be set in that case, or the deposit
    // would look exported while the log holds nothing.
    VelmoraGlobals::Instance().ARExportFileName.clear();
    EXPECT_THROW(Book().ExportAndLock(deposit), velmoraException);
    EXPECT_FALSE(IsLocked(deposit));
    EXPECT_TRUE(Logged().isEmpty());
}

// A program that saved a deposit and was killed before its window closed: the posting run that
// locks the deposit exports it, once.
TEST_P(DepositExportTest, AProgramKilledAfterSavingThenPostingExportsTheDepositOnce)
{
    const QString aliasFile = AliasFileName();
    const VelmoraGlobals settings = VelmoraGlobals::Instance();
    std::unique_ptr<ForkedProcess> saver = Forked([&] {
        return std::make_unique<ForkedProcess>([aliasFile, settings](ForkedProcess::Channel& channel) {
            // The child works on its own copy of the settings, captured by value before the fork.
            VelmoraGlobals::Instance() = settings;
            vdb::AliasFile aliases(aliasFile);
            TMainDatabase module(aliases, QStringList{});
            DepositBook book(module);
            TDepositValues values = book.NewDepositFor(book.OwnerOfHeader(5001));
            values.date = vbase::EncodeDate(2024, 5, 10);
            values.amount = vbase::Currency::Parse(QStringLiteral("300"));
            // The number is sent only after Save has returned, so once the parent receives it the
            // deposit is stored and the child can be killed.
            channel.Send(std::to_string(book.Save(values)));
            channel.Receive(); // killed here, its window never closed
            return 0;
        });
    });
    const int deposit = std::stoi(saver->Receive());
    saver->Kill();
    ASSERT_GT(deposit, 0);
    EXPECT_TRUE(Book().ExportPending(deposit));

    ScriptedFeedback feedback;
    ARPostingRun posting(Module());
    const std::optional<TARPostingResult> result = posting.Run();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->posted, 1);
    EXPECT_TRUE(IsLocked(deposit));
    EXPECT_EQ(Logged(), QStringList{QStringLiteral("%1 Deposit on order #12").arg(deposit)});
    QFile transfer(VelmoraGlobals::Instance().ARExportFileName);
    ASSERT_TRUE(transfer.open(QIODevice::ReadOnly));
    EXPECT_FALSE(transfer.readAll().isEmpty()) << "sent at the end of the run";

    // An exported deposit is not exported again by the run that posts it.
    const int exported = Book().Save(NewDeposit(6001, "100"));
    ASSERT_TRUE(Book().ExportAndLock(exported));
    ARPostingRun second(Module());
    ASSERT_TRUE(second.Run());
    // One row belongs to the killed program's deposit and one to ExportAndLock; a third would mean
    // that the second run had exported again.
    EXPECT_EQ(Logged().size(), 2);
}

// Both suites run once for each storage that Storages() supplies.
INSTANTIATE_TEST_SUITE_P(Storages, DepositBookTest, Storages(), CaseName());
INSTANTIATE_TEST_SUITE_P(Storages, DepositExportTest, Storages(), CaseName());

} // namespace
} // namespace vtest

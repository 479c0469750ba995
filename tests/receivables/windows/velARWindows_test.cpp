/*
 * These tests drive the receivables windows (batch list, ledger list, ledger entry, batch entry,
 * balance recalculation and quick pay) against a real database, and compare what a window shows
 * with what the tables hold afterwards. A test seeds clients, ledger rows and batch entries
 * through the fixture, opens a window, calls its handlers or clicks its buttons, then reads the
 * tables again. Message boxes are answered from a script, posting dialogs by a queued click, and
 * reports are only recorded by class. Answers and clicks must therefore be prepared before the
 * action that asks for them, because that action does not return until it is done.
 */
#include "components/editors/mxEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxNumericCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/db/Query.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "platform/ui/TableGrid.h"
#include "receivables/engine/velARExportRun.h"
#include "receivables/engine/velARQuickPay.h"
#include "receivables/windows/velARBatchList.h"
#include "receivables/windows/velARBatchPostingOptions.h"
#include "receivables/windows/velARJournalEntry.h"
#include "receivables/windows/velARJournalList.h"
#include "receivables/windows/velARQuickPayForm.h"
#include "receivables/windows/velArBatchEntry.h"
#include "receivables/windows/velReCalcClientARTotalsForm.h"
#include "reporting/engine/velReportSupportInterfaceObjects.h"
#include "tests/receivables/ReceivablesFixture.h"
#include "tests/support/ForkedProcess.h"
#include "tests/support/PdfText.h"
#include "tests/support/RegionalScope.h"
#include "tests/support/WindowShot.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace vtest {
namespace {

using vbase::Currency;
using vui::ModalResult;

// Another program applying payments: forked while this one holds no connection. The command
// "apply <ledger row> <client> <amount>" answers the amount applied.
std::unique_ptr<ForkedProcess> StartPayer(const QString& aliasFile)
{
    // The alias file's name is captured by value and the database is opened inside the child, so
    // the child works on a connection of its own and shares none with the parent.
    return std::make_unique<ForkedProcess>([aliasFile](ForkedProcess::Channel& channel) {
        vdb::AliasFile aliases(aliasFile);
        TMainDatabase module(aliases, QStringList{});
        // An empty message ends the loop and lets the child return 0. The parent has to send one
        // before it waits, or both processes would sit waiting for each other.
        for (std::string line = channel.Receive(); !line.empty(); line = channel.Receive()) {
            // For "apply 3 7 -30" words[1] is ledger row 3, words[2] client 7 and words[3] the
            // amount. The client has to be the ledger row's own, as the entry is made for the
            // client named here.
            const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '));
            std::string answer;
            // An exception's text is sent back as the answer, so the parent gets a reply in either
            // case and its comparison with the expected amount fails showing the reason.
            try {
                ARApplications ar(module.db());
                const int entry = ar.AddEntry({.creator = TARCreator::TypedEntry,
                                               .entryType = arPayment,
                                               .customerNumber = words[2].toInt(),
                                               .transactionDate = vbase::EncodeDate(2024, 5, 14),
                                               .amount = Money(words[3].toLatin1().constData()),
                                               .reference = QStringLiteral("other program")});
                // The answer has two decimals and no minus sign: a payment of -30 applied in full
                // is answered as "30.00".
                answer = ar.ApplyToLedgerEntry(entry, words[1].toInt()).ToString(2).toStdString();
            } catch (const std::exception& error) {
                answer = error.what();
            }
            channel.Send(answer);
        }
        return 0;
    });
}

// Adds to the fixture what windows need: scripted message boxes, a report runner that opens
// nothing, a user with a chosen right, and clicks in modal dialogs.
class ARWindowsTest : public ReceivablesTest {
protected:
    void SetUp() override
    {
        ReceivablesTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here before going on with a fixture that may be half built.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The runner keeps the class of each requested report in m_reports instead of opening a
        // window, which lets a test check that printing was asked for, and how often.
        SetReportWindowRunner(
            [this](QObject&, mogGeneralPParameters& parameters) { m_reports << parameters.ReportClass; });
    }
    void TearDown() override
    {
        // The runner captures this object, so it is taken out before the fixture is torn down;
        // left in place, a later report would write into a destroyed test.
        SetReportWindowRunner({});
        ReceivablesTest::TearDown();
    }

    // The user logged in with that level of "Accounts Receivable", under site security.
    void LogInWithLevel(int level)
    {
        // Rights holds one byte for each flag, at the flag's position in the code list. All start
        // at 0, so the user has this one right at the given level and nothing else.
        moxCodeList& flags = Module().CodeLists().clSecurityFlags;
        TLoggedInUser user;
        user.TransactionNumber = 1;
        user.Username = QStringLiteral("clerk");
        user.Rights = QByteArray(RightsSize, 0);
        user.Rights[flags.IndexOfDescription(QStringLiteral("Accounts Receivable"))] = char(level);
        SetLoggedInUser(user);
        VelmoraGlobals::Instance().UseSecurity = true;
    }

    // The next modal dialog of that class is answered by clicking the button.
    template <class Dialog>
    static void ClickInNextDialog(QPushButton* Dialog::*button)
    {
        // The timer is queued before the dialog exists and fires once an event loop runs, which is
        // the dialog's own. It serves one dialog: call this again before each action that opens
        // one. If the active modal window is of another class, nothing is clicked.
        QTimer::singleShot(0, [button] {
            if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget()))
                (dialog->*button)->click();
        });
    }

    std::vector<int> BatchNumbers() { return Numbers(QStringLiteral("AccountsReceivableBatch.DB")); }

    void SelectRowOf(TARBatchList& list, int entry)
    {
        // The dataset is moved to the entry first, then its record number is turned into a grid
        // row, so that both stand on the same entry. A failed ASSERT leaves this helper only, not
        // the test that called it.
        ASSERT_TRUE(list.ARBatch->Locate(QStringLiteral("Transaction Number"), entry));
        list.BatchList->SetActiveCell(list.BatchList->RowOfRecNo(list.ARBatch->RecNo()), 1);
    }

    // Answers are given before the action that asks; the texts shown can be read back afterwards.
    vui::ScriptedMessageBoxes m_boxes;
    QStringList m_reports;
};

TEST_P(ARWindowsTest, BatchListHandlersWithoutTheirRightChangeNothing)
{
    const int client = AddClient(QStringLiteral("Alder"));
    const int entry = AddEntry(TARCreator::QuickPayment, client, "-50");
    struct Case {
        const char* name;
        int level;
        std::function<void(TARBatchList&)> handler;
    };
    // Each handler gets a level just too low for it: Void is refused at 2, the other three at 1.
    // They are called directly, past the toolbar, so the handler itself has to check the right.
    const Case cases[] = {
        {"Void at level 2", 2, [](TARBatchList& list) { list.Void(); }},
        {"posting at level 1", 1, [](TARBatchList& list) { list.PostReadyEntries(); }},
        {"quick pay at level 1", 1, [](TARBatchList& list) { list.QuickPay(); }},
        {"send pending at level 1", 1, [](TARBatchList& list) { list.SendPending(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogInWithLevel(c.level);
        TARBatchList list;
        list.Show();
        SelectRowOf(list, entry);
        // Yes stands ready so that a handler which wrongly asked would also go ahead, and the
        // changed tables would show it.
        m_boxes.Answer(ModalResult::Yes);
        c.handler(list);
        EXPECT_EQ(BatchNumbers(), std::vector<int>{entry});
        EXPECT_TRUE(Numbers(QStringLiteral("AccountsReceivableJournal.DB")).empty());
        EXPECT_TRUE(m_boxes.Shown().empty()) << m_boxes.LastText().toStdString();
        EXPECT_TRUE(m_reports.isEmpty());
        // The Void button is missing at both levels. The Tools button is there at level 2 and
        // missing at level 1, so it follows the weaker right.
        const moxToolBarButtonSet shown = list.ToolBar->ShownButtons();
        EXPECT_FALSE(shown.Contains(moxToolBarButtonTypes::tbbVoid));
        EXPECT_EQ(shown.Contains(moxToolBarButtonTypes::tbbDesktop), c.level >= 2) << "the Tools button";
        list.close();
    }
}

TEST_P(ARWindowsTest, VoidAsksWithTheClientNameAndRefusesWhatADocumentMade)
{
    // The literal holds a single backslash, between last and first name. The question is expected
    // to turn it round into "John Smith".
    const int client = AddClient(QStringLiteral("Smith\\John"));
    const int typed = AddEntry(TARCreator::TypedEntry, client, "-40");
    const int invoice = AR().AddEntry({.creator = TARCreator::Invoice,
                                       .customerNumber = client,
                                       .companyName = QStringLiteral("Smith\\John"),
                                       .transactionDate = vbase::EncodeDate(2024, 5, 10),
                                       .amount = Money("100"),
                                       .invoiceNumber = 77,
                                       .reference = QStringLiteral("Invoice #77"),
                                       .sourceTransactionNumber = 77});
    // The payment of -40 leaves 60 of the invoice's 100 open. Voiding the payment later has to
    // give the 40 back.
    AR().ApplyToBatchEntry(typed, invoice);
    {
        // The name is written straight into the stored row before the list opens, so the list
        // reads it with the rest of the entry. The block closes the table first.
        vdb::Table batch(Db(), QStringLiteral("AccountsReceivableBatch.DB"));
        batch.Open();
        ASSERT_TRUE(batch.FindKey({typed}));
        batch.Edit();
        batch.FieldByName(QStringLiteral("Company Name")).SetAsString(QStringLiteral("Smith\\John"));
        batch.Post();
    }
    TARBatchList list;
    list.Show();
    // The invoice was created with a source document, so Void explains and stops: one message, and
    // both entries stay.
    SelectRowOf(list, invoice);
    list.Void();
    ASSERT_EQ(m_boxes.Shown().size(), 1U);
    EXPECT_TRUE(m_boxes.LastText().startsWith(QStringLiteral("This entry was created by the software")));
    EXPECT_EQ(BatchNumbers().size(), 2U);

    SelectRowOf(list, typed);
    // The same row is voided twice, first with No and then with Yes, which shows that No leaves
    // the entry in place and selectable.
    m_boxes.Answer(ModalResult::No);
    list.Void();
    EXPECT_EQ(m_boxes.LastText(), QStringLiteral("Remove entry for Payment, Client John Smith?"));
    EXPECT_EQ(BatchNumbers().size(), 2U) << "No keeps it";
    m_boxes.Answer(ModalResult::Yes);
    list.Void();
    EXPECT_EQ(BatchNumbers(), std::vector<int>{invoice});
    EXPECT_EQ(Entry(invoice).unapplied, Money("100")) << "the invoice has its amount back";
    ExpectSignRules();
}

// Three entries wait in the batch: an applied payment that is ready, a typed one that is not, and
// a ready one without a client. Only the first may reach the ledger.
TEST_P(ARWindowsTest, PostingMovesTheReadyEntriesReportsEachFailedOneAndPrintsTheRunsJournal)
{
    const int client = AddClient(QStringLiteral("Alder"));
    const int invoice = AddLedgerRow(client, arInvoice, "100");
    const int payment = AddEntry(TARCreator::QuickPayment, client, "-60");
    AR().ApplyToLedgerEntry(payment, invoice);
    const int unready = AddEntry(TARCreator::TypedEntry, client, "-5");
    // A ready entry whose client went: its own error, the others posted all the same.
    const int gone = AddClient(QStringLiteral("Birch"));
    const int orphan = AddEntry(TARCreator::QuickPayment, gone, "-7");
    {
        // The client's row is deleted directly in the table, which leaves the entry behind with a
        // customer number that leads nowhere.
        vdb::Table clients(Db(), QStringLiteral("ClientList.DB"));
        clients.Open();
        ASSERT_TRUE(clients.FindKey({gone}));
        clients.Delete();
    }
    ASSERT_TRUE(Entry(orphan).ready);
    TARBatchList list;
    list.resize(1366, 700);
    list.Show();
    SaveWindowShot(list, QStringLiteral("ARBatchList"));

    // Backing out in the options dialog has to leave all three entries and print nothing.
    ClickInNextDialog(&TARBatchPostingOptions::btnDontPost);
    list.PostReadyEntries();
    EXPECT_EQ(BatchNumbers().size(), 3U) << "DON'T POST";
    EXPECT_TRUE(m_reports.isEmpty());

    // The menu's enabled states are worked out by this call, so it has to come before they are
    // read.
    list.UpdateToolsMenu();
    EXPECT_TRUE(list.miPostBatch->isEnabled());
    ClickInNextDialog(&TARBatchPostingOptions::btnPost);
    // This answers the error box for the orphan. Posting goes on after a failed entry, so the box
    // and the journal both belong to the same run.
    m_boxes.Answer(ModalResult::Ok);
    list.PostReadyEntries();
    EXPECT_EQ(BatchNumbers(), (std::vector<int>{unready, orphan}));
    ASSERT_EQ(m_boxes.Shown().size(), 1U);
    EXPECT_EQ(m_boxes.LastText(), QStringLiteral("Posting error \"Client %1 of the entry was not found.\".").arg(gone));
    EXPECT_EQ(m_reports, QStringList{QStringLiteral("AR Journal")}) << "the journal of what was posted";
    EXPECT_GT(list.LastPostingRun(), 0);
    EXPECT_EQ(list.ARBatch->RecordCount(), 2) << "the list shows what is left";
    vdb::Table ledger(Db(), QStringLiteral("AccountsReceivableJournal.DB"));
    ledger.Open();
    // Each comparison adds 1 or 0, so the sum counts the ledger rows carrying this run's number.
    // The invoice was in the ledger before the run and does not count; the payment alone makes 1.
    int ofRun = 0;
    for (ledger.First(); !ledger.Eof(); ledger.Next())
        ofRun += ledger.FieldByName(QStringLiteral("Batch Number")).AsInteger() == list.LastPostingRun();
    EXPECT_EQ(ofRun, 1);
    // 100 less the payment of 60 leaves 40; posting moves the application without changing what it
    // took.
    EXPECT_EQ(Ledger(invoice).unapplied, Money("40"));
    ExpectSignRules();
}

TEST_P(ARWindowsTest, SendPendingAfterACancelledTransferSendsOnce)
{
    const QString host = m_dir.filePath(QStringLiteral("AREXPORT.TXT"));
    // The directory does not exist, so the export can be prepared but its file cannot be written.
    // That is how the test gets a pending transaction.
    VelmoraGlobals::Instance().ARExportFileName = m_dir.filePath(QStringLiteral("missing/AREXPORT.TXT"));
    VelmoraGlobals::Instance().ARExportFileFormat = 0;
    VelmoraGlobals::Instance().ARExportKeepTransactions = false;
    const int client = AddClient(QStringLiteral("Alder"));
    {
        vdb::Table deposits(Db(), QStringLiteral("DepositRegister.DB"));
        deposits.Open();
        deposits.Insert();
        deposits.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(9);
        deposits.FieldByName(QStringLiteral("Order Number")).SetAsInteger(12);
        deposits.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(client);
        deposits.FieldByName(QStringLiteral("Deposit Date")).SetAsDateTime(vbase::EncodeDate(2024, 5, 14));
        deposits.FieldByName(QStringLiteral("Amount")).SetAsCurrency(Money("150"));
        deposits.Post();
        // The deposit's export is committed before Finish tries to write the file. When Finish
        // throws, the committed part stays, and that is what the list later offers to send.
        ARExportRun run(Module());
        run.Start();
        vdb::Transaction creating(Db());
        run.ExportDeposit(deposits);
        creating.Commit();
        EXPECT_THROW(run.Finish(), velmoraException) << "the host's directory is missing";
    }
    TARBatchList list;
    list.Show();
    list.UpdateToolsMenu();
    EXPECT_TRUE(list.miSendPending->isEnabled());
    // With a reachable path the same pending transaction can go out; nothing is exported anew.
    VelmoraGlobals::Instance().ARExportFileName = host;
    m_boxes.Answer(ModalResult::Ok);
    list.SendPending();
    EXPECT_EQ(m_boxes.LastText(), QStringLiteral("1 pending A/R transaction was sent."));
    QFile sent(host);
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    const QByteArray once = sent.readAll();
    EXPECT_FALSE(once.isEmpty());
    sent.close();
    list.UpdateToolsMenu();
    EXPECT_FALSE(list.miSendPending->isEnabled()) << "nothing left to send";
    // A second call with nothing pending must not touch the file. It is opened again and compared
    // byte for byte with the first reading, so an appended or doubled line would show.
    list.SendPending();
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    EXPECT_EQ(sent.readAll(), once) << "sent once";
}

TEST_P(ARWindowsTest, LedgerShowsOutstandingRowsInTheWarningColour)
{
    const int client = AddClient(QStringLiteral("Alder"));
    const int open = AddLedgerRow(client, arInvoice, "100");
    // A row of amount 0 has nothing outstanding, which makes it the counterpart of the open
    // invoice of 100.
    const int paid = AddLedgerRow(client, arPayment, "0");
    TARJournalList list;
    list.resize(1366, 700);
    list.Show();
    SaveWindowShot(list, QStringLiteral("ARJournalList"));
    // Locating a row moves the list's current record, and its record number gives the grid row
    // whose state is asked. EXPECT is used because ASSERT cannot stand in a function that returns
    // a value.
    const auto stateOf = [&](int number) {
        EXPECT_TRUE(list.Journal->Locate(QStringLiteral("Transaction Number"), number));
        return list.mgcOutstanding->RowMsgState(list.JournalList->RowOfRecNo(list.Journal->RecNo()));
    };
    EXPECT_EQ(stateOf(open), moxMessageStates::msWarn);
    EXPECT_NE(stateOf(paid), moxMessageStates::msWarn);
    list.Print();
    EXPECT_EQ(m_reports, QStringList{QStringLiteral("AR Journal")});
}

// A client's number is a number, not an amount: its digits alone, whatever the regional
// setting groups amounts with, in the editors and in the lists' columns.
TEST_P(ARWindowsTest, ClientNumbersShowTheirDigitsWithoutAGroupSeparator)
{
    // The next client gets the number after this one, 12345. Five digits are enough for a group
    // separator to appear, as "12,345" or "12.345", if the number were formatted as an amount.
    m_lastClient = 12344;
    const int client = AddClient(QStringLiteral("Alder"));
    ASSERT_EQ(client, 12345);
    const int ledgerRow = AddLedgerRow(client, arInvoice, "100");
    const int entry = AddEntry(TARCreator::TypedEntry, client, "-40");
    // The grid's painted texts, read back from a PDF of it.
    const auto gridTexts = [&](QWidget& grid, const QString& name) {
        // The inner block ends the painter first and then the writer, in reverse order of
        // declaration, so the PDF is complete before it is read.
        const QString file = m_dir.filePath(name + QStringLiteral(".pdf"));
        {
            QPdfWriter pdf(file);
            QPainter painter(&pdf);
            painter.scale(4, 4);
            grid.render(&painter);
        }
        return PdfText(file);
    };
    for (const QLocale& locale :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(locale.name().toStdString());
        // The regional setting is changed before any window of this pass is built, so that each
        // one formats its texts under it.
        RegionalScope regional(vbase::RegionalSettings::FromLocale(locale));
        // Without a group separator in force the checks below would pass whatever the windows did.
        ASSERT_NE(vbase::Regional().numbers.thousandSeparator, QString());
        {
            TARJournalEntry view;
            view.Show();
            ASSERT_TRUE(view.ShowEntry(ledgerRow));
            // Exactly one editor of this type is expected in the window, so the first found is the
            // client's number. A second one would need the test to pick by name.
            const QList<moxIntIdEdit*> numbers = view.findChildren<moxIntIdEdit*>();
            ASSERT_EQ(numbers.size(), 1);
            EXPECT_EQ(numbers.front()->text(), QStringLiteral("12345"));
        }
        {
            TFormLaunchInfo info;
            // The form keeps a pointer to info, which is therefore declared first and destroyed
            // last. The pointer has to be set before Show, so that the form opens on this entry.
            info.Id = entry;
            TArBatchEntry form;
            form.SetTagPointer(&info);
            form.Show();
            EXPECT_EQ(form.edtClientNumber->text(), QStringLiteral("12345"));
        }
        {
            TARJournalList list;
            list.resize(1366, 700);
            list.Show();
            const QString texts = gridTexts(*list.JournalList, QStringLiteral("ledger"));
            EXPECT_TRUE(texts.contains(QStringLiteral("12345"))) << texts.toStdString();
        }
        {
            TARBatchList list;
            list.resize(1366, 700);
            list.Show();
            const QString texts = gridTexts(*list.BatchList, QStringLiteral("batch"));
            EXPECT_TRUE(texts.contains(QStringLiteral("12345"))) << texts.toStdString();
        }
    }
}

TEST_P(ARWindowsTest, LedgerEntryLooksUpEachTargetAndMarksOneNotFound)
{
    const int client = AddClient(QStringLiteral("Alder"));
    const int invoice = AddLedgerRow(client, arInvoice, "100");
    const int payment = AddEntry(TARCreator::QuickPayment, client, "-100");
    AR().ApplyToLedgerEntry(payment, invoice);
    ClickInNextDialog(&TARBatchPostingOptions::btnPost);
    {
        TARBatchList list;
        list.Show();
        list.PostReadyEntries();
    }
    vdb::Table details(Db(), QStringLiteral("AccountsReceivableJournalDetails.DB"));
    details.Open();
    // One application, once posted, leaves at least two detail rows, and the window below shows
    // one of them for the invoice.
    ASSERT_GE(details.RecordCount(), 2);
    // A target removed behind the ledger's back.
    details.Insert();
    // 1000 lies clear of the numbers the few rows above were given, and 9999 is a ledger number
    // that does not exist. The owner is the invoice, so the window lists this row among its
    // applications.
    details.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(1000);
    details.FieldByName(QStringLiteral("Owner Transaction Number")).SetAsInteger(invoice);
    details.FieldByName(QStringLiteral("Target Transaction Number")).SetAsInteger(9999);
    details.FieldByName(QStringLiteral("Amount Applied")).SetAsCurrency(Money("0"));
    details.Post();
    TARJournalEntry view;
    view.resize(1000, 600);
    view.Show();
    ASSERT_TRUE(view.ShowEntry(invoice));
    SaveWindowShot(view, QStringLiteral("ARJournalEntry"));
    ASSERT_EQ(view.Applications().size(), 2U);
    // The rows come in no assumed order and are found by their found flag. Comparing with end()
    // works because Applications returns a reference to the same container each time and nothing
    // changes it in between.
    const auto missing = std::ranges::find_if(view.Applications(), [](const auto& row) { return !row.found; });
    const auto posted = std::ranges::find_if(view.Applications(), [](const auto& row) { return row.found; });
    ASSERT_NE(missing, view.Applications().end());
    ASSERT_NE(posted, view.Applications().end());
    EXPECT_EQ(posted->type, QStringLiteral("Payment"));
    EXPECT_EQ(posted->amount, Money("-100"));
    EXPECT_GT(posted->batch, 0);
    // An unknown number returns false and also clears the rows of the entry shown before, so old
    // applications do not stay under it.
    EXPECT_FALSE(view.ShowEntry(9999));
    EXPECT_TRUE(view.Applications().empty());
}

TEST_P(ARWindowsTest, StopWorkLeavesTheClientsAfterTheCurrentOne)
{
    const int first = AddClient(QStringLiteral("Alder"));
    const int second = AddClient(QStringLiteral("Birch"));
    for (const int client : {first, second}) {
        vdb::Table clients(Db(), QStringLiteral("ClientList.DB"));
        clients.Open();
        ASSERT_TRUE(clients.FindKey({client}));
        clients.Edit();
        // Neither client has any entries, so 7 is a wrong balance that a recalculation turns into
        // 0. A balance still at 7 marks a client that was not reached.
        clients.FieldByName(QStringLiteral("Account Balance")).SetAsCurrency(Money("7"));
        clients.Post();
    }
    TReCalcClientARTotals form;
    form.Show();
    EXPECT_FALSE(form.btnStop->isVisible());
    // Starts as true so that the test also fails if the progress signal never comes.
    bool closedWhileWorking = true;
    QString workingOn;
    // The slot runs inside the click on Start, while the first client is being worked on. Only the
    // value 0 is acted on. From here it tries to close the window, which must be refused, and then
    // clicks Stop.
    QObject::connect(form.Progress, &QProgressBar::valueChanged, &form, [&](int value) {
        if (value != 0)
            return;
        workingOn = form.lWorkingOn->text();
        SaveWindowShot(form, QStringLiteral("ReCalcClientARTotals"));
        closedWhileWorking = form.close();
        EXPECT_TRUE(form.btnStop->isVisible());
        form.btnStop->click();
    });
    m_boxes.Answer(ModalResult::Yes);
    form.btnStart->click();
    EXPECT_FALSE(closedWhileWorking) << "no close while working";
    EXPECT_EQ(workingOn, QStringLiteral("Working on Alder"));
    // Alder was already in work when Stop was clicked and is finished, from 7 to 0. Stop takes
    // effect between clients, not in the middle of one.
    EXPECT_EQ(Balances()[first], Currency());
    EXPECT_EQ(Balances()[second], Money("7")) << "stopped before the next client";
    EXPECT_TRUE(form.btnStart->isVisible());
    EXPECT_FALSE(form.Working());
}

TEST_P(ARWindowsTest, QuickPayDistributesProcessesAndKeepsItsInputsWhenRefused)
{
    const int client = AddClient(QStringLiteral("Alder"));
    // The two invoices come to 150, more than the payment of 120. The earlier date puts this one
    // first among the payment's items.
    const int older = AddLedgerRow(client, arInvoice, "100", vbase::EncodeDate(2024, 3, 1));
    AddLedgerRow(client, arInvoice, "50");
    // The engine object goes before the module whose database it uses, and both go before the
    // fork. Afterwards they are built again in the opposite order.
    m_ar.reset();
    m_module.reset();
    std::unique_ptr<ForkedProcess> other = StartPayer(AliasFileName());
    m_module = std::make_unique<TMainDatabase>(*m_aliases, QStringList{});
    m_ar = std::make_unique<ARApplications>(Db());
    TARQuickPay form;
    form.resize(1366, 720);
    form.Show();
    EXPECT_FALSE(form.btnProcess->isEnabled()) << "no client";
    form.ChooseClient(client);
    // The amount is typed as 120 but held as -120, since a payment is a credit. The invoices can
    // take all of it, so nothing is left unapplied.
    form.edtAmount->SetAsCurrency(Money("120"));
    form.Distribute();
    SaveWindowShot(form, QStringLiteral("ARQuickPay"));
    EXPECT_EQ(form.Payment().Amount(), Money("-120"));
    EXPECT_EQ(form.Payment().UnApplied(), Currency());
    EXPECT_TRUE(form.btnProcess->isEnabled());

    // Another program applies to the older invoice before Process.
    ASSERT_EQ(other->Ask(QStringLiteral("apply %1 %2 -30").arg(older).arg(client).toStdString()), "30.00");
    // Taken after the other program's payment, so it already includes that entry, and any
    // difference after Process comes from the form.
    const std::vector<int> before = BatchNumbers();
    m_boxes.Answer(ModalResult::Ok);
    // The distribution was made while the older invoice still had 100 open; now it has 70. Process
    // has to notice this, write nothing and say so in one message.
    form.Process();
    EXPECT_EQ(BatchNumbers(), before) << "nothing written";
    EXPECT_EQ(m_boxes.Shown().size(), 1U);
    EXPECT_EQ(form.Payment().Client(), client) << "the inputs stay";
    EXPECT_EQ(form.Payment().Amount(), Money("-120"));
    EXPECT_EQ(form.Payment().Items()[0].outstanding, Money("70")) << "the items read again";
    EXPECT_FALSE(form.btnProcess->isEnabled());

    // The items now offer 70 and 50, exactly the 120 of the payment, so distributing again uses
    // everything and Process goes through.
    form.Distribute();
    form.Process();
    EXPECT_EQ(BatchNumbers().size(), before.size() + 1);
    EXPECT_EQ(form.lbProcessed->count(), 1);
    EXPECT_EQ(form.Payment().Client(), 0) << "ready for the next payment";
    ExpectSignRules();
    // The empty message ends the other program's loop; its exit code of 0 shows that it left in
    // the ordinary way.
    other->Send("");
    EXPECT_EQ(other->Wait(), 0);
}

// Runs each test above once for each storage the fixture offers.
INSTANTIATE_TEST_SUITE_P(Storages, ARWindowsTest, Storages(), CaseName());

} // namespace
} // namespace vtest

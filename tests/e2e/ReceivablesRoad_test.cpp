// A client's charges and their payment typed in the A/R batch, the payment applied through the
// picker by Insert and Enter and by a drag, the batch posted from the list's Tools menu (F9), the run's journal
// printed, and the ledger opened on what was posted; inside those windows by the keyboard where it reaches.
#include "tests/e2e/Road.h"

#include <algorithm>

namespace e2e {
namespace receivables_road {
namespace {

const QString kClientList = QStringLiteral("Customer List");
const QString kNewClient = QStringLiteral("New Customer");
const QString kClient = QStringLiteral("Customer #1001, Ames & Co");
const QString kBatch = QStringLiteral("Accounts Receivable Batch");
const QString kEntry = QStringLiteral("A/R Batch Entry");
const QString kPicker = QStringLiteral("Account Receivable Transaction Picker");
const QString kPosting = QStringLiteral("Post A/R Batch Ready Entries?");
const QString kReport = QStringLiteral("Report");
const QString kLedger = QStringLiteral("Accounts Receivable Ledger");
const QString kQuickPay = QStringLiteral("Quick Pay - Process Payments");
const QString kRebuild = QStringLiteral("ReCalculate Client A/R Totals");

struct Workstation {
    const char* locale;
    const char* charge;   // 120.50 as the locale types it
    const char* printed;  // 120.50 as the journal prints it
    const char* paysBoth; // -200.50, for the charge and another of 80
    const char* total;    // 200.50 as the journal prints it
};

class ReceivablesRoad : public Road, public ::testing::WithParamInterface<Workstation> {
protected:
    QString Locale() const override { return QString::fromLatin1(GetParam().locale); }
    QString Shot(const QString& name) { return desk().Shot(QString::fromLatin1(GetParam().locale) + u'-' + name); }

    void AddClient()
    {
        Open(QStringLiteral("Clients"), {kClientList});
        Tool(kClientList, QStringLiteral("Insert/New"));
        desk().WaitForWindow(kNewClient);
        desk().Fill(kNewClient, QStringLiteral("Company Name"), QStringLiteral("Ames & Co"));
        desk().Fill(kNewClient, QStringLiteral("Number"), QStringLiteral("1001"));
        Tool(kNewClient, QStringLiteral("Save"));
        desk().WaitForWindow(kClient);
        Tool(kClient, QStringLiteral("Close"));
        desk().WaitWindowGone(kClient);
        Tool(kClientList, QStringLiteral("Close"));
        desk().WaitWindowGone(kClientList);
    }

    // A new batch entry of the client, of that type, amount and reference.
    void TypeEntry(const QString& type, const QString& amount, const QString& reference)
    {
        Tool(kBatch, QStringLiteral("Insert/New"));
        desk().WaitForWindow(kEntry);
        desk().Choose(kEntry, QStringLiteral("Company Name"), QStringLiteral("Ames & Co"));
        desk().WaitUntil([&] { return desk().Field(kEntry, QStringLiteral("Client #")).Text() == u"1001"; },
                         QStringLiteral("the client's number on the entry"));
        desk().Choose(kEntry, QStringLiteral("Entry Type"), type);
        desk().Fill(kEntry, QStringLiteral("Reference"), reference);
        desk().Fill(kEntry, QStringLiteral("Amount"), amount);
        desk().Key(QStringLiteral("Tab"));
    }
};

TEST_P(ReceivablesRoad, ChargesAndTheirPaymentArePickedPostedPrintedAndSeenInTheLedger)
{
    const Workstation& at = GetParam();
    AddClient();
    Open(QStringLiteral("Accounting"), {QStringLiteral("A/R Batch (UnPosted Items)")});
    desk().WaitForWindow(kBatch);

    TypeEntry(QStringLiteral("Miscellaneous Debit"), QString::fromLatin1(at.charge), QStringLiteral("Room hire"));
    desk().Key(QStringLiteral("ctrl+s"));
    WaitForRows(QStringLiteral("AccountsReceivableBatch"), 1,
                QStringLiteral("\"Customer Number\" = 1001 AND \"Reference\" = 'Room hire' AND \"Entry Type\" = 3"));
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(kEntry);
    TypeEntry(QStringLiteral("Miscellaneous Debit"), QStringLiteral("80"), QStringLiteral("Linen"));
    desk().Key(QStringLiteral("ctrl+s"));
    WaitForRows(QStringLiteral("AccountsReceivableBatch"), 2);
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(kEntry);

    // The payment of both: Insert on its distribution grid opens the picker with the keyboard,
    // Enter applies the first charge it offers; the other is dragged onto the grid.
    TypeEntry(QStringLiteral("Payment"), QString::fromLatin1(at.paysBoth), QStringLiteral("Cheque 12"));
    desk().Click(NamedCell(kEntry, QStringLiteral("Distribution"), 1, 1));
    desk().Key(QStringLiteral("Insert"));
    desk().WaitForWindow(kPicker);
    desk().WaitUntil([&] { return NamedGrid(kPicker, QStringLiteral("BatchGrid")).data.value("rows").toInt() == 3; },
                     QStringLiteral("the two charges offered in the picker"));
    Shot(QStringLiteral("01-picker"));
    desk().Key(QStringLiteral("Return"));
    WaitForRows(QStringLiteral("AccountsReceivableBatchDetails"), 2);
    WaitForRows(QStringLiteral("AccountsReceivableBatch"), 1, QStringLiteral("\"Amount UnApplied\" = 0"));
    desk().WaitUntil([&] { return NamedGrid(kPicker, QStringLiteral("BatchGrid")).data.value("rows").toInt() == 2; },
                     QStringLiteral("the other charge left in the picker"));
    desk().Drag(NamedCell(kPicker, QStringLiteral("BatchGrid"), 1, 2).center(),
                NamedCell(kEntry, QStringLiteral("Distribution"), 1, 1).center());
    WaitForRows(QStringLiteral("AccountsReceivableBatchDetails"), 4);
    WaitForRows(QStringLiteral("AccountsReceivableBatch"), 3, QStringLiteral("\"Amount UnApplied\" = 0"));
    desk().WaitWindowGone(kPicker);
    desk().WaitUntil([&] { return Active().Title() == kEntry; }, QStringLiteral("the editor active again"));
    desk().Key(QStringLiteral("ctrl+s"));
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(kEntry);
    WaitForRows(QStringLiteral("AccountsReceivableBatch"), 3, QStringLiteral("\"Ready To Post\" = 1"));

    // Posted from the Tools menu, the run's journal printed.
    desk().WaitUntil([&] { return Active().Title() == kBatch; }, QStringLiteral("the batch list active"));
    desk().Key(QStringLiteral("F9"));
    desk().MenuPath({QStringLiteral("Post Ready Batch Entries To Ledger")});
    desk().WaitForWindow(kPosting);
    desk().Key(QStringLiteral("alt+p"));
    WaitForRows(QStringLiteral("AccountsReceivableJournal"), 3);
    WaitForRows(QStringLiteral("AccountsReceivableBatch"), 0);
    desk().WaitForWindow(kReport);
    desk().WaitUntil([&] { return Active().Title() == kReport && desk().Focused().has_value(); },
                     QStringLiteral("the report window to have the keyboard"));
    const QString text = PrintReportToPdf(QStringLiteral("journal.pdf"));
    for (const QString& printed : {QStringLiteral("A/R Journal"), QStringLiteral("Ames & Co"),
                                   QStringLiteral("Room hire"), QStringLiteral("Linen"), QStringLiteral("Cheque 12"),
                                   QStringLiteral("3 ledger rows"), QString::fromUtf8(at.printed)})
        EXPECT_TRUE(text.contains(printed)) << printed.toStdString() << " is not in the journal:\n"
                                            << text.toStdString();
    // The run's debit and credit totals are the ledger's: the charges and the payment.
    const QStringList lines = text.split(u'\n');
    const auto totals = std::find_if(lines.begin(), lines.end(),
                                     [](const QString& line) { return line.contains(QLatin1String("Totals")); });
    ASSERT_NE(totals, lines.end()) << text.toStdString();
    EXPECT_EQ(totals->count(QString::fromUtf8(at.total)), 2) << totals->toStdString();
    // Closed by its button: after the print dialog the keyboard does not always come back to the
    // report window on this desktop (the window manager shows it active, Qt has no active window).
    desk().Click(desk().Button(kReport, QStringLiteral("Close")));
    desk().WaitWindowGone(kReport);
    Tool(kBatch, QStringLiteral("Close"));
    desk().WaitWindowGone(kBatch);

    Open(QStringLiteral("Accounting"), {QStringLiteral("A/R Ledger")});
    desk().WaitForWindow(kLedger);
    desk().WaitUntil([&] { return Grid(kLedger).data.value("rows").toInt() == 4; },
                     QStringLiteral("the three posted rows in the ledger"));
    Shot(QStringLiteral("02-ledger"));
    desk().Key(QStringLiteral("alt+F4"));
    desk().WaitWindowGone(kLedger);
}

// A charge in the batch paid by Quick Pay from the Tools menu, its mnemonics for Distribute and
// Process; then the client balances rebuilt from the Maintenance menu, asked first.
TEST_P(ReceivablesRoad, AChargeIsPaidByQuickPayAndTheBalancesAreRebuilt)
{
    const Workstation& at = GetParam();
    AddClient();
    Open(QStringLiteral("Accounting"), {QStringLiteral("A/R Batch (UnPosted Items)")});
    desk().WaitForWindow(kBatch);
    TypeEntry(QStringLiteral("Miscellaneous Debit"), QString::fromLatin1(at.charge), QStringLiteral("Linen"));
    desk().Key(QStringLiteral("ctrl+s"));
    WaitForRows(QStringLiteral("AccountsReceivableBatch"), 1, QStringLiteral("\"Reference\" = 'Linen'"));
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(kEntry);

    desk().WaitUntil([&] { return Active().Title() == kBatch; }, QStringLiteral("the batch list active"));
    desk().Key(QStringLiteral("F9"));
    desk().MenuPath({QStringLiteral("Quick Pay")});
    desk().WaitForWindow(kQuickPay);
    desk().Choose(kQuickPay, QStringLiteral("Company Name"), QStringLiteral("Ames & Co"));
    desk().WaitUntil(
        [&] {
            return NamedGrid(kQuickPay, QStringLiteral("OpenItems")).data.value("rows").toInt() == 2 &&
                   desk().Field(kQuickPay, QStringLiteral("Amount")).Text().contains(QString::fromUtf8(at.printed));
        },
        QStringLiteral("the open charge listed and its amount offered"));
    desk().Key(QStringLiteral("alt+d"));
    desk().Button(kQuickPay, QStringLiteral("Process"));
    Shot(QStringLiteral("03-quick-pay"));
    desk().Key(QStringLiteral("alt+p"));
    WaitForRows(QStringLiteral("AccountsReceivableBatch"), 2, QStringLiteral("\"Amount UnApplied\" = 0"));
    WaitForRows(QStringLiteral("AccountsReceivableBatchDetails"), 2);
    Tool(kQuickPay, QStringLiteral("Close"));
    desk().WaitWindowGone(kQuickPay);
    desk().WaitUntil([&] { return Grid(kBatch).data.value("rows").toInt() == 3; },
                     QStringLiteral("the payment in the batch list"));
    desk().Key(QStringLiteral("alt+F4"));
    desk().WaitWindowGone(kBatch);

    Open(QStringLiteral("Maintenance"), {QStringLiteral("Re-Calculate Client A/R Totals")});
    desk().WaitForWindow(kRebuild);
    desk().Key(QStringLiteral("alt+s"));
    const QString question = QStringLiteral("Are you sure that you wish to proceed?");
    desk().WaitUntil(
        [&] {
            const Window box = Active();
            if (!box.data.value("modal").toBool())
                return false;
            const QList<Widget> widgets = desk().Widgets(box);
            return std::any_of(widgets.begin(), widgets.end(), [&](const Widget& w) { return w.Text() == question; });
        },
        QStringLiteral("the question active"));
    Reply(question, QStringLiteral("Yes"));
    desk().Button(kRebuild, QStringLiteral("START WORK")); // back once every client is done
    EXPECT_EQ(SiteDatabase().Value(QStringLiteral("SELECT \"Account Balance\" FROM ClientList")).toDouble(), 0.0)
        << "nothing of the client is posted";
    Tool(kRebuild, QStringLiteral("Close"));
    desk().WaitWindowGone(kRebuild);
}

INSTANTIATE_TEST_SUITE_P(Regions, ReceivablesRoad,
                         ::testing::Values(Workstation{"en_US.UTF-8", "120.50", "$120.50", "-200.50", "$200.50"},
                                           Workstation{"de_DE.UTF-8", "120,50", "120,50", "-200,50", "200,50"}),
                         [](const ::testing::TestParamInfo<Workstation>& workstation) {
                             return std::string(workstation.param.locale).substr(0, 5);
                         });

} // namespace
} // namespace receivables_road
} // namespace e2e

// The batch entry editor's picker for a client with 2,000 open items on a new SQLite site,
// offscreen: the engine's listing alone, Insert on the distribution grid to the picker shown and
// painted, and a drop applied with the picker read again.
#include "bench/BenchSite.h"
#include "components/data/mxTable.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/ui/TableGrid.h"
#include "receivables/engine/ARPickerItems.h"
#include "receivables/engine/velARApplications.h"
#include "receivables/engine/velARRecords.h"
#include "receivables/windows/velArBatchEntry.h"
#include "receivables/windows/velArPicker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMimeData>

#include <cstdio>
#include <memory>

namespace {

// The client row, the ledger and batch items, the payments and the listing call share this number.
// An item under another number would not belong to the client being measured.
constexpr int Client = 1;
// Together with BatchItems this makes the 2,000 open items: 1,500 in the ledger and 500 in the
// batch.
constexpr int LedgerItems = 1500;
constexpr int BatchItems = 500;
constexpr int Pending = 300; // ledger items partly paid by other batch entries
// Runs the listing's time is averaged over: 500 ms for 20 runs prints as 25.0 ms a listing.
constexpr int Listings = 20;

double Ms(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Runs the waiting show, layout and update events first, then renders the window into a pixmap
// that is thrown away. The grab forces a full paint even though no screen exists, so a timer read
// after this call includes the drawing.
void Paint(QWidget& window)
{
    QApplication::processEvents();
    (void)window.grab();
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication is constructed, because Qt picks its platform plugin there.
    // Set later it would have no effect, and the run would need a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vbench::Site site;
    vdb::Database& db = site.Module().db();
    ARApplications engine(db);
    QElapsedTimer timer;
    timer.start();
    {
        // One transaction holds the client and the 1,500 ledger rows, so SQLite commits once and
        // not once per row.
        vdb::Transaction transaction(db);
        vdb::Table clients(db, QStringLiteral("ClientList.DB"));
        clients.Open();
        clients.Insert();
        clients.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(Client);
        clients.FieldByName(QStringLiteral("Company Name")).SetAsString(QStringLiteral("Alder Catering"));
        clients.Post();
        moxTable ledger(db, QStringLiteral("AccountsReceivableJournal.DB"));
        ledger.Open();
        for (int row = 1; row <= LedgerItems; ++row) {
            // Amounts run from 100 to 999: row 1 gives 101, row 899 gives 999, row 900 gives 100
            // and row 1500 gives 700. The lowest stays above the 40 of the part payments made
            // further down.
            const vbase::Currency amount = vbase::Currency::FromInt(100 + row % 900);
            ledger.Insert();
            ledger.FieldByName(QStringLiteral("Entry Type")).SetAsInteger(arInvoice);
            ledger.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(Client);
            // Adds one day per row, so no two ledger items share a date. Row 1 falls on 2 January
            // 2020 and row 1500 on 9 February 2024, still before the batch entries of May 2024.
            ledger.FieldByName(QStringLiteral("Transaction Date")).SetAsDateTime(vbase::EncodeDate(2020, 1, 1) + row);
            ledger.FieldByName(QStringLiteral("Reference")).SetAsString(QStringLiteral("Invoice %1").arg(row));
            ledger.FieldByName(QStringLiteral("Amount")).SetAsCurrency(amount);
            // Gets the name of the field and not a value, so Amount has to be filled in before
            // this call.
            SetDebitCredit(ledger, QStringLiteral("Amount"));
            // Nothing is applied yet and the whole amount is unapplied. The two fields must add up
            // to Amount for the item to count as fully open.
            ledger.FieldByName(QStringLiteral("Amount Applied")).SetAsCurrency({});
            ledger.FieldByName(QStringLiteral("Amount UnApplied")).SetAsCurrency(amount);
            ledger.Post();
        }
        transaction.Commit();
    }
    // These go through the engine and not straight into a table as the ledger rows do. Amounts run
    // from 50 to 249: row 1 gives 51 and row 200 gives 50.
    for (int row = 1; row <= BatchItems; ++row)
        engine.AddEntry({.creator = TARCreator::TypedEntry,
                         .entryType = arMiscDebit,
                         .customerNumber = Client,
                         .companyName = QStringLiteral("Alder Catering"),
                         .transactionDate = vbase::EncodeDate(2024, 5, 1),
                         .amount = vbase::Currency::FromInt(50 + row % 200),
                         .reference = QStringLiteral("Charge %1").arg(row)});
    std::vector<int> ledgerRows;
    {
        vdb::Table ledger(db, QStringLiteral("AccountsReceivableJournal.DB"));
        ledger.Open();
        // The transaction numbers were not set when the rows were inserted, so they are read back
        // from the table. The walk stops after Pending rows, or at the end of the table if it
        // holds fewer.
        for (ledger.First(); !ledger.Eof() && int(ledgerRows.size()) < Pending; ledger.Next())
            ledgerRows.push_back(ledger.FieldByName(QStringLiteral("Transaction Number")).AsInteger());
    }
    // One payment of 40 goes to each of the 300 invoices. As no ledger item is below 100, none of
    // them is closed by it and they remain open items for the picker.
    for (const int target : ledgerRows) {
        const int payment = engine.AddEntry({.creator = TARCreator::TypedEntry,
                                             .entryType = arPayment,
                                             .customerNumber = Client,
                                             .companyName = QStringLiteral("Alder Catering"),
                                             .transactionDate = vbase::EncodeDate(2024, 5, 2),
                                             .amount = vbase::Currency::FromInt(-40),
                                             .reference = QStringLiteral("part")});
        engine.ApplyToLedgerEntry(payment, target);
    }
    // The payment the editor is opened on. Its 100,000 is more than the largest single item of
    // 999, so it has enough left for whichever item is dropped on it.
    const int payment = engine.AddEntry({.creator = TARCreator::TypedEntry,
                                         .entryType = arPayment,
                                         .customerNumber = Client,
                                         .companyName = QStringLiteral("Alder Catering"),
                                         .transactionDate = vbase::EncodeDate(2024, 5, 3),
                                         .amount = vbase::Currency::FromInt(-100000),
                                         .reference = QStringLiteral("cheque")});
    std::printf("filled %d ledger and %d batch items, %d partly paid: %.0f ms\n", LedgerItems, BatchItems, Pending,
                Ms(timer));

    timer.restart();
    std::size_t listed = 0;
    // Nothing is written between the runs, so keeping only the last count loses nothing.
    for (int run = 0; run < Listings; ++run)
        listed = ARPickerItems(db, Client, payment, true).size();
    std::printf("the engine's listing of %zu items: %.1f ms a listing\n", listed, Ms(timer) / Listings);

    // Declared before the editor, which is handed its address, so it is destroyed after the editor
    // and the pointer stays valid for the editor's whole life.
    TFormLaunchInfo info;
    info.Id = payment;
    TArBatchEntry editor;
    editor.SetTagPointer(&info);
    editor.resize(1000, 640);
    editor.Show();
    // Painting the editor before the timer restarts keeps the cost of opening it out of the
    // picker's figure.
    Paint(editor);
    timer.restart();
    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    // sendEvent delivers the key at once and does not take ownership, so the event can live on the
    // stack and the picker can be asked for on the next line.
    QApplication::sendEvent(editor.Distribution, &insert);
    TarPicker* picker = editor.Picker();
    // The rest of the run dereferences the picker, so a missing or hidden one ends the bench with
    // exit code 1.
    if (!picker || !picker->isVisible()) {
        std::printf("the picker did not open\n");
        return 1;
    }
    Paint(*picker);
    std::printf("Insert to the picker of %zu + %zu items shown and painted: %.1f ms\n", picker->BatchItems().size(),
                picker->LedgerItems().size(), Ms(timer));

    // Carries the last item of the picker's ledger list, which must not be empty for back(). The
    // pointer owns the data, as DropItem only gets a reference, and it is built before the timer
    // restarts so that only the drop is measured.
    const std::unique_ptr<QMimeData> mime(
        ARPickerMimeData({.inLedger = true, .transactionNumber = picker->LedgerItems().back().transactionNumber}));
    timer.restart();
    const bool applied = editor.DropItem(*mime);
    Paint(*picker);
    std::printf("a drop applied (%s), the picker read again and painted: %.1f ms\n", applied ? "yes" : "no", Ms(timer));
    // A refused drop fails the run, so a time printed for a drop that did nothing is not taken for
    // a result.
    return applied ? 0 : 1;
}

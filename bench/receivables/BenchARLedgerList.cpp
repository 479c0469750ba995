// The A/R ledger list over 100,000 ledger rows on a new SQLite site, offscreen: the first show and
// paint, the end of the list, random pages with the outstanding amounts judged for their colour,
// and a refresh after another cursor's post.
#include "bench/BenchSite.h"
#include "components/data/mxTable.h"
#include "components/grid/mxBaseGrid.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "receivables/engine/velARRecords.h"
#include "receivables/windows/velARJournalList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>

namespace {

// The ledger is filled first in one transaction, and the list window is then driven through each
// step of its use. Every step restarts the timer, acts on the grid and calls Paint before the
// timer is read, so a figure includes the drawing and not just the call. Positions come from the
// list's own record count.
constexpr int Rows = 100000;
constexpr int Jumps = 200;

double Ms(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Pending events are handled first so that layout and queued updates are done. The grab then
// renders the window into a pixmap, which forces the drawing with no screen present.
void Paint(QWidget& window)
{
    QApplication::processEvents();
    (void)window.grab();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vbench::Site site;
    vdb::Database& db = site.Module().db();
    QElapsedTimer timer;
    timer.start();
    {
        vdb::Transaction transaction(db);
        vdb::Table ledger(db, QStringLiteral("AccountsReceivableJournal.DB"));
        ledger.Open();
        for (int row = 1; row <= Rows; ++row) {
            ledger.Append();
            // Odd rows are invoices and even rows payments with negative amounts: row 1 is 101 and
            // row 2 is -52.
            const vbase::Currency amount = vbase::Currency::FromInt(row % 2 ? 100 + row % 900 : -(50 + row % 400));
            ledger.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(row);
            ledger.FieldByName(QStringLiteral("Journal Transaction No")).SetAsInteger(row);
            ledger.FieldByName(QStringLiteral("Batch Number")).SetAsInteger(1 + row / 500);
            ledger.FieldByName(QStringLiteral("Entry Type")).SetAsInteger(row % 2 ? arInvoice : arPayment);
            ledger.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(1 + row % 2000);
            ledger.FieldByName(QStringLiteral("Company Name")).SetAsString(QStringLiteral("Client %1").arg(row % 2000));
            ledger.FieldByName(QStringLiteral("Reference")).SetAsString(QStringLiteral("Reference %1").arg(row));
            ledger.FieldByName(QStringLiteral("Posted Date")).SetAsDateTime(vbase::EncodeDate(2020, 1, 1) + row / 100);
            ledger.FieldByName(QStringLiteral("Amount")).SetAsCurrency(amount);
            // Takes the Amount field by name, so it comes after the amount is set.
            SetDebitCredit(ledger, QStringLiteral("Amount"));
            // Every third row keeps its whole amount open and the others none. Both signs occur
            // among the open ones, as in row 3 with 103 and row 6 with -56.
            ledger.FieldByName(QStringLiteral("Amount UnApplied")).SetAsCurrency(row % 3 ? vbase::Currency() : amount);
            ledger.Post();
        }
        transaction.Commit();
    }
    std::printf("filled %d ledger rows: %.0f ms\n", Rows, Ms(timer));

    // Started before the window is made, so its construction counts towards the first show.
    timer.restart();
    TARJournalList list;
    list.resize(1366, 768);
    list.Show();
    Paint(list);
    std::printf("first show and paint: %.1f ms\n", Ms(timer));

    const int count = list.Journal->RecordCount();
    timer.restart();
    list.JournalList->SetActiveCell(list.JournalList->RowOfRecNo(count), 1);
    Paint(list);
    std::printf("to the last of %d rows and paint: %.1f ms\n", count, Ms(timer));

    // The fixed seed visits the same pages on each run.
    QRandomGenerator random(62);
    timer.restart();
    for (int jump = 0; jump < Jumps; ++jump) {
        // The top record lies between 1 and the count less 40, so at least 40 records follow it.
        // The count must be above 40.
        list.JournalList->SetTopRow(list.JournalList->RowOfRecNo(1 + int(random.bounded(count - 40))));
        Paint(list);
    }
    std::printf("%d random pages painted: %.2f ms a page\n", Jumps, Ms(timer) / Jumps);

    {
        // A second cursor changes row 50000 behind the list's back, and its block ends before the
        // timer restarts, so only the refresh and the paint are measured.
        vdb::Table other(db, QStringLiteral("AccountsReceivableJournal.DB"));
        other.Open();
        other.FindKey({Rows / 2});
        other.Edit();
        other.FieldByName(QStringLiteral("Reference")).SetAsString(QStringLiteral("changed"));
        other.Post();
    }
    timer.restart();
    list.RefreshList();
    Paint(list);
    std::printf("refresh after another cursor's post and paint: %.1f ms\n", Ms(timer));
    return 0;
}

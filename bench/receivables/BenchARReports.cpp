// The three A/R reports on a new SQLite site over 100,000 ledger rows of 2,000 clients with 200,000
// application rows: half the rows invoices, half payments each applied to two invoices.
#include "bench/BenchSite.h"
#include "components/data/mxTable.h"
#include "core/engine/ReportRun.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velMainDatabase.h"
#include "platform/base/DateTime.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "receivables/engine/velARChangeInPosition.h"
#include "receivables/engine/velARRecords.h"
#include "receivables/engine/velARStatements.h"
#include "receivables/engine/velAgedAR.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>

namespace {

using vbase::Currency;

// 2,000 clients of 50 rows each make the 100,000 ledger rows.
constexpr int Clients = 2000;
constexpr int RowsPerClient = 50;

// Writes one side of an application. The caller writes it twice, the second time with owner and
// target swapped and the amount negated, so that both ledger entries own a row for it.
void AddApplication(moxTable& details, int owner, int target, vbase::TDateTime day, Currency amount)
{
    details.Insert();
    details.FieldByName(QStringLiteral("Owner Transaction Number")).SetAsInteger(owner);
    details.FieldByName(QStringLiteral("Target Transaction Number")).SetAsInteger(target);
    details.FieldByName(QStringLiteral("Application Date")).SetAsDateTime(day);
    details.FieldByName(QStringLiteral("Amount Applied")).SetAsCurrency(amount);
    details.Post();
}

void AddLedger(TMainDatabase& module)
{
    vdb::Database& db = module.db();
    // Clients, ledger rows and application rows are written in this single transaction, committed
    // after the last client. Committing per row would make the filling far slower on SQLite.
    vdb::Transaction transaction(db);
    vdb::Table clients(db, QStringLiteral("ClientList.DB"));
    clients.Open();
    moxTable ledger(db, QStringLiteral("AccountsReceivableJournal.DB"));
    ledger.Open();
    moxTable details(db, QStringLiteral("AccountsReceivableJournalDetails.DB"));
    details.Open();
    // Runs on across the clients, so journal numbers are unique: client 1 has 1 to 50 and client 2
    // has 51 to 100. Invoices use it as their invoice number too.
    int journal = 0;
    const vbase::TDateTime first = vbase::EncodeDate(2024, 1, 1);
    for (int client = 1; client <= Clients; ++client) {
        // Padded to four digits so that names sort in the order of the numbers, as in Client 0007
        // before Client 0010. 2000 still fits the width.
        const QString name = QStringLiteral("Client %1").arg(client, 4, 10, QLatin1Char('0'));
        clients.Append();
        clients.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(client);
        clients.FieldByName(QStringLiteral("Company Name")).SetAsString(name);
        clients.Post();
        // The two invoices of the current group of four rows. Rows 0 and 1 fill them before the
        // first payment reads them, so the zeros are never used as targets, and the next group
        // overwrites them.
        int invoices[2] = {0, 0};
        for (int row = 0; row < RowsPerClient; ++row) {
            // Rows go in fours, two invoices and then two payments: rows 0 and 1 are invoices, 2
            // and 3 pay them. Rows 48 and 49 are invoices with no payment after them, so each
            // client ends with two untouched ones.
            const bool invoice = row % 4 < 2;
            // Rows are a week apart and clients are shifted by 0 to 4 days. Row 49 falls between 9
            // and 13 December 2024, so the whole ledger lies inside the dates the reports ask for.
            const vbase::TDateTime day = first + row * 7 + client % 5;
            // Invoices are positive and payments negative: row 0 is 100 and row 2 is -152.
            const Currency amount = Currency::FromInt(invoice ? 100 + row : -(150 + row));
            ledger.Append();
            ledger.FieldByName(QStringLiteral("Journal Transaction No")).SetAsInteger(++journal);
            ledger.FieldByName(QStringLiteral("Entry Type")).SetAsInteger(invoice ? arInvoice : arPayment);
            ledger.FieldByName(QStringLiteral("Settlement Type")).SetAsInteger(row % 3);
            ledger.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(client);
            ledger.FieldByName(QStringLiteral("Company Name")).SetAsString(name);
            ledger.FieldByName(QStringLiteral("Reference")).SetAsString(QStringLiteral("R%1").arg(journal));
            ledger.FieldByName(QStringLiteral("Invoice Number")).SetAsInteger(invoice ? journal : 0);
            ledger.FieldByName(QStringLiteral("Transaction Date")).SetAsDateTime(day);
            ledger.FieldByName(QStringLiteral("Posted Date")).SetAsDateTime(day);
            ledger.FieldByName(QStringLiteral("Amount")).SetAsCurrency(amount);
            ledger.Post();
            // Read after Post because the number is not set here; the application rows need it as
            // owner or target.
            const int number = ledger.FieldByName(QStringLiteral("Transaction Number")).AsInteger();
            if (invoice) {
                // Here row % 4 is 0 or 1, so the index stays within the array.
                invoices[row % 4] = number;
                continue;
            }
            // Each payment of two takes 60 of each of the two invoices before it.
            if (row % 4 == 3)
                for (const int target : invoices) {
                    // With the 15 taken by the payment before, an invoice has 75 applied. The
                    // smallest is 100, so at least 25 stays open and the reports have balances to
                    // show. This payment itself uses 120, for row 3 out of 153.
                    AddApplication(details, number, target, day, Currency::FromInt(60));
                    AddApplication(details, target, number, day, Currency::FromInt(-60));
                }
            else
                for (const int target : invoices) {
                    // The first payment of the pair takes only 30 in total, for row 2 out of 152,
                    // and so leaves most of itself unapplied.
                    AddApplication(details, number, target, day, Currency::FromInt(15));
                    AddApplication(details, target, number, day, Currency::FromInt(-15));
                }
        }
    }
    transaction.Commit();
}

// Runs the work once and prints the row count it returns beside the time. The timer counts whole
// milliseconds, so very short work can show as 0.
double Timed(const char* what, const std::function<int()>& work)
{
    QElapsedTimer timer;
    timer.start();
    const int rows = work();
    const double ms = double(timer.elapsed());
    std::printf("%s: %d rows in %.0f ms\n", what, rows, ms);
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    vbench::Site site;
    TMainDatabase& module = site.Module();
    VelmoraGlobals::Instance().UseSecurity = false;
    QElapsedTimer timer;
    timer.start();
    AddLedger(module);
    std::printf("Ledger of %d rows with %d application rows for %d clients made in %.0f ms\n",
                Clients * RowsPerClient, Clients * RowsPerClient * 2, Clients, double(timer.elapsed()));
    // The same list of report tables is handed to the run of each of the three reports.
    const QStringList tables{QStringLiteral("ARAgedData.DB"), QStringLiteral("ARStatementsDeposits.db"),
                             QStringLiteral("ARStatementsTransactions.db"), QStringLiteral("ARStatementsHeader.db"),
                             QStringLiteral("ARChangeInPosReport.db")};
    Timed("Aged receivables as of 30 Dec 2024", [&] {
        // The run is a local of the lambda, so making it and tearing it down both fall within the
        // measured time. The same holds for the two reports below.
        vcore::ReportRun run(module, tables);
        return CollectAgedReceivables(module, run.Id(), {.asOf = vbase::EncodeDate(2024, 12, 30)});
    });
    Timed("Statements of June 2024 for every client", [&] {
        vcore::ReportRun run(module, tables);
        // The names from A to zz take in all the clients, which are called Client 0001 to Client
        // 2000. The result carries more than a count, and its lines are what is printed as rows.
        return CollectStatements(module, run.Id(),
                                 {.period = DefaultStatementPeriod(vbase::EncodeDate(2024, 7, 10)),
                                  .fromName = QStringLiteral("A"),
                                  .thruName = QStringLiteral("zz"),
                                  .stampClients = true,
                                  .afterStatement = {}})
            .lines;
    });
    Timed("Change in position over 2024", [&] {
        vcore::ReportRun run(module, tables);
        // The period holds the whole ledger, whose first row is dated 1 January and whose last is
        // dated 13 December at the latest.
        return CollectChangeInPosition(module, run.Id(), vbase::EncodeDate(2024, 1, 1), vbase::EncodeDate(2024, 12, 31));
    });
    return 0;
}

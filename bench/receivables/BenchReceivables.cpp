// The receivables engine on a new SQLite site: posting 5,000 ready batch entries that own 10,000
// application rows, Auto Apply of one payment over 2,000 open ledger items of one client, and an
// export run of 1,000 deposits, each exported in its own transaction, then transferred and stamped.
#include "bench/BenchSite.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velMainDatabase.h"
#include "platform/base/DateTime.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "receivables/engine/velARApplications.h"
#include "receivables/engine/velARExportRun.h"
#include "receivables/engine/velARPosting.h"
#include "receivables/engine/velARRecords.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

namespace {

using vbase::Currency;

constexpr int Clients = 500;
// Has to be a multiple of Clients. Each client gets 2 * 2500 / 500 = 10 ledger invoices for its 5
// pairs; with 2,501 pairs it would still get 10, and the last pair would index past them.
constexpr int InvoicePaymentPairs = 2500; // 5,000 entries
constexpr int OpenItems = 2000;
constexpr int Documents = 1000;

// Adds the clients numbered first to first + count - 1 in one transaction.
void AddClients(vdb::Database& db, int first, int count)
{
    vdb::Transaction transaction(db);
    vdb::Table clients(db, QStringLiteral("ClientList.DB"));
    clients.Open();
    for (int number = first; number < first + count; ++number) {
        clients.Append();
        clients.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(number);
        clients.FieldByName(QStringLiteral("Company Name")).SetAsString(QStringLiteral("Client %1").arg(number));
        clients.Post();
    }
    transaction.Commit();
}

// Posted invoices of the client, its balance raised by them, as a posting would leave them.
std::vector<int> AddLedgerInvoices(vdb::Database& db, int customer, int count, Currency amount)
{
    // The invoices and the client's raised balance are committed together, so the balance never
    // stands without the rows that explain it.
    vdb::Transaction transaction(db);
    moxTable ledger(db, QStringLiteral("AccountsReceivableJournal.DB"));
    ledger.Open();
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i) {
        ledger.Insert();
        ledger.FieldByName(QStringLiteral("Entry Type")).SetAsInteger(arInvoice);
        ledger.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(customer);
        // Dates repeat after 300 rows, running from 1 January to 26 October 2024. The small sets
        // of 10 stay within 1 to 10 January, while the set of 2,000 shares its dates among several
        // invoices.
        ledger.FieldByName(QStringLiteral("Transaction Date")).SetAsDateTime(vbase::EncodeDate(2024, 1, 1) + i % 300);
        ledger.FieldByName(QStringLiteral("Amount")).SetAsCurrency(amount);
        SetDebitCredit(ledger, QStringLiteral("Amount"));
        ledger.FieldByName(QStringLiteral("Amount Applied")).SetAsCurrency({});
        ledger.FieldByName(QStringLiteral("Amount UnApplied")).SetAsCurrency(amount);
        ledger.Post();
        // The number is not set above, so it is read back after Post. The callers use it to aim
        // payments at the invoices.
        numbers.push_back(ledger.FieldByName(QStringLiteral("Transaction Number")).AsInteger());
    }
    vdb::Table clients(db, QStringLiteral("ClientList.DB"));
    clients.Open();
    // The client has to exist already, as its row is looked up and edited, not created. AddClients
    // therefore runs before this function.
    clients.FindKey({customer});
    clients.Edit();
    // Adds to the balance already there: 10 invoices of 30 raise it by 300, and the 2,000 invoices
    // of 10 raise it by 20,000.
    clients.FieldByName(QStringLiteral("Account Balance"))
        .SetAsCurrency(MoneyOf(clients.FieldByName(QStringLiteral("Account Balance"))) + amount * count);
    clients.Post();
    transaction.Commit();
    return numbers;
}

// Builds an entry dated 10 May 2024. The entry type is not given and keeps the default of the
// struct, so callers tell entries apart by the creator and the sign of the amount.
TARNewEntry Entry(TARCreator creator, int customer, Currency amount)
{
    return {.creator = creator,
            .customerNumber = customer,
            .companyName = QStringLiteral("Client %1").arg(customer),
            .transactionDate = vbase::EncodeDate(2024, 5, 10),
            .amount = amount,
            .reference = QStringLiteral("bench")};
}

double Ms(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Created before the site and kept to the end of main. Its date, 14 May 2024, is later than
    // the entries' 10 May and equal to the deposits' date.
    vbase::FixedClock clock(vbase::EncodeDate(2024, 5, 14) + vbase::EncodeTime(9, 30));
    VelmoraGlobals::Instance().UseSecurity = false;
    vbench::Site site;
    TMainDatabase& module = site.Module();
    vdb::Database& db = module.db();
    ARApplications ar(db);
    QElapsedTimer timer;

    // Each payment takes its batch invoice (a row under each) and two ledger invoices of its client.
    timer.start();
    // One client more than the pairs use. Number 501 is kept for Auto Apply, so its open items are
    // only the ones made for that test.
    AddClients(db, 1, Clients + 1);
    // Sized one larger so that a client number is its own index; slot 0 stays empty.
    std::vector<std::vector<int>> ledger(Clients + 1);
    for (int client = 1; client <= Clients; ++client)
        ledger[static_cast<std::size_t>(client)] =
            AddLedgerInvoices(db, client, 2 * InvoicePaymentPairs / Clients, Currency::FromInt(30));
    int applications = 0;
    for (int pair = 0; pair < InvoicePaymentPairs; ++pair) {
        // Deals the pairs out in turn: pair 0 goes to client 1, pair 499 to client 500 and pair
        // 500 to client 1 again.
        const int client = 1 + pair % Clients;
        const int invoice = ar.AddEntry(Entry(TARCreator::Invoice, client, Currency::FromInt(50)));
        // The three targets add up to 50 + 30 + 30 = 110, exactly the payment. pair / Clients is
        // the client's own round, so no ledger invoice is paid twice: pair 1203 is client 204 in
        // round 2 and takes invoices 4 and 5 of its list.
        const std::vector<TARApplicationOf> paid{
            {.inLedger = false, .target = invoice, .amount = Currency::FromInt(50)},
            {.inLedger = true,
             .target = ledger[static_cast<std::size_t>(client)][static_cast<std::size_t>(2 * (pair / Clients))],
             .amount = Currency::FromInt(30)},
            {.inLedger = true,
             .target = ledger[static_cast<std::size_t>(client)][static_cast<std::size_t>(2 * (pair / Clients) + 1)],
             .amount = Currency::FromInt(30)}};
        ar.AddEntryApplied(Entry(TARCreator::QuickPayment, client, Currency::FromInt(-110)), paid);
        // Two rows for the batch invoice, one under each entry, and one for each of the two ledger
        // invoices. Over 2,500 pairs that makes 10,000.
        applications += 4;
    }
    std::printf("filled %d entries owning %d application rows in %.0f ms\n", 2 * InvoicePaymentPairs, applications,
                Ms(timer));
    timer.restart();
    // The result may be empty. The report then prints zeros, and the exit code at the end becomes
    // 1.
    const std::optional<TARPostingResult> posted = ARPostingRun(module).Run();
    const double postMs = Ms(timer);
    std::printf("ARPostingRun::Run, %d entries posted, %d failed: %.0f ms, %.2f ms per entry\n",
                posted ? posted->posted : 0, posted ? posted->failed : 0, postMs, postMs / (2 * InvoicePaymentPairs));

    const int bigClient = Clients + 1;
    // Made after the posting run, so these rows do not weigh on its time.
    AddLedgerInvoices(db, bigClient, OpenItems, Currency::FromInt(10));
    // The payment is 10 * 2,000 = 20,000, exactly the sum of the open items, so Auto Apply can go
    // through the whole list before the money runs out.
    const int payment = ar.AddEntry(Entry(TARCreator::TypedEntry, bigClient, Currency::FromInt(-10 * OpenItems)));
    timer.restart();
    ar.AutoApply(payment);
    const double applyMs = Ms(timer);
    std::printf("ARApplications::AutoApply over %d open ledger items: %.0f ms, %.2f ms per item\n", OpenItems, applyMs,
                applyMs / OpenItems);

    // Set before the export run is constructed. The file goes into the site's own directory, and
    // its size is read from the same path for the report.
    VelmoraGlobals::Instance().ARExportFileName = site.Directory() + QStringLiteral("/AREXPORT.TXT");
    {
        vdb::Transaction transaction(db);
        vdb::Table deposits(db, QStringLiteral("DepositRegister.DB"));
        deposits.Open();
        // Deposits differ in amount, from 101 to 1,100, and rotate through the 500 clients and
        // settlement types 0 to 3. Each client gets two deposits and each type 250.
        for (int d = 1; d <= Documents; ++d) {
            deposits.Append();
            deposits.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(d);
            deposits.FieldByName(QStringLiteral("Order Number")).SetAsInteger(d);
            deposits.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(1 + d % Clients);
            deposits.FieldByName(QStringLiteral("Deposit Date")).SetAsDateTime(vbase::EncodeDate(2024, 5, 14));
            deposits.FieldByName(QStringLiteral("Amount")).SetAsCurrency(Currency::FromInt(100 + d));
            deposits.FieldByName(QStringLiteral("Settlement Type")).SetAsInteger(d % 4);
            deposits.Post();
        }
        transaction.Commit();
    }
    timer.restart();
    ARExportRun run(module);
    // Start is called once before the first deposit and is counted in the export time.
    run.Start();
    vdb::Table deposits(db, QStringLiteral("DepositRegister.DB"));
    deposits.Open();
    for (deposits.First(); !deposits.Eof(); deposits.Next()) {
        // Opened and committed within one pass of the loop, so the time per deposit includes its
        // commit. The table being walked is opened outside and stays open across the commits.
        vdb::Transaction creating(db);
        run.ExportDeposit(deposits);
        creating.Commit();
    }
    const double exportMs = Ms(timer);
    timer.restart();
    // Called once, after the last deposit has been committed, and timed apart from the exporting.
    const bool sent = run.Finish();
    const double finishMs = Ms(timer);
    std::printf("ARExportRun of %d deposits: %.0f ms exporting (%.2f ms each), %.0f ms transferring %lld bytes%s\n",
                Documents, exportMs, exportMs / Documents, finishMs,
                static_cast<long long>(QFileInfo(VelmoraGlobals::Instance().ARExportFileName).size()),
                sent ? "" : " (not sent)");
    // Succeeds only if the posting gave a result, no entry failed and the export was sent. The
    // test of posted comes first because the next one reads through it.
    return posted && posted->failed == 0 && sent ? 0 : 1;
}

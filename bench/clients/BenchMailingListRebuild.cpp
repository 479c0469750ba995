// Time and peak memory of a mailing-list rebuild with client, quote and order criteria: 50,000
// clients (unless the first argument gives another count) and four register rows per client, half
// of them quotes, in every register state.
#include "bench/BenchSite.h"
#include "bench/PeakMemory.h"
#include "clients/engine/MailingLists.h"
#include "platform/base/DateTime.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "reporting/engine/velReportLimitsStream.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Set once by main from the command line, before AddRows runs; the row loops and the printed row
// count both depend on it.
int g_clients = 50'000;

// Opens one transaction around all three tables, so the rows are committed together by the single
// Commit at the end rather than post by post.
void AddRows(vdb::Database& database)
{
    vdb::Transaction transaction(database);
    vdb::Table clients(database, QStringLiteral("ClientList.DB"));
    clients.Open();
    for (int i = 1; i <= g_clients; ++i) {
        clients.Append();
        clients.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(i);
        clients.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(i);
        // The leading letter cycles with the client number: client 1 is "B Catering 1", client 26
        // "A Catering 26". This spreads the names over the alphabet, so that the company name
        // limits set in main have something to choose between.
        clients.FieldByName(QStringLiteral("Company Name"))
            .SetAsString(QStringLiteral("%1 Catering %2").arg(QChar(u'A' + i % 26)).arg(i));
        clients.FieldByName(QStringLiteral("Primary Contact")).SetAsString(QStringLiteral("Jane Smith"));
        clients.FieldByName(QStringLiteral("No Mail")).SetAsBoolean(i % 50 == 0);
        clients.Post();
    }
    // Runs on across both files: with 50,000 clients the quotes take 1 to 100,000 and the orders
    // 100,001 to 200,000.
    int row = 0;
    for (const QString& file : {QStringLiteral("QuoteHeadersRegister.DB"), QStringLiteral("OrderHeadersRegister.DB")}) {
        vdb::Table registers(database, file);
        registers.Open();
        for (int i = 1; i <= g_clients; ++i) {
            for (int k = 0; k < 2; ++k) {
                registers.Append();
                registers.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(++row);
                registers.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(i);
                // Steps through 365 days from 1 January 2024: client 1 gets 8 and 9 January.
                registers.FieldByName(QStringLiteral("Function Date"))
                    .SetAsDateTime(vbase::EncodeDate(2024, 1, 1) + (i * 7 + k) % 365);
                // A client's two rows in a file have neighbouring states, wrapping after 3: client
                // 1 gets 1 and 2, client 3 gets 3 and 0.
                registers.FieldByName(QStringLiteral("State")).SetAsInteger((i + k) % 4);
                registers.Post();
            }
        }
    }
    transaction.Commit();
}

QByteArray Limits(const vsel::LimitRecord& record)
{
    return vsel::WriteLimitsStream({record});
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Text that is no number reads as 0, and that or a negative count is raised to one client.
    if (argc > 1)
        g_clients = std::max(1, std::atoi(argv[1]));
    vbench::Site site;
    TMainDatabase& module = site.Module();
    AddRows(module.db());
    vclients::MailingLists lists(module);
    moxTable& definition = lists.Definitions;
    definition.Insert();
    definition.FieldByName(QStringLiteral("List Number")).SetAsInteger(1);
    definition.FieldByName(QStringLiteral("List Name")).SetAsString(QStringLiteral("Letters"));
    for (const char* group : {"Client", "Quote", "Order"})
        definition.FieldByName(QStringLiteral("Use %1 Limits").arg(QLatin1String(group))).SetAsBoolean(true);
    definition.FieldByName(QStringLiteral("Client Limits"))
        .SetAsBytes(Limits({QStringLiteral("Company Name"), rkString, 1, vsel::LimitValue{QStringLiteral("b")},
                            vsel::LimitValue{QStringLiteral("T")}}));
    // The flags stand in order for the states 0 to 3 that AddRows writes, so 0 and 3 are chosen
    // here.
    definition.FieldByName(QStringLiteral("Quote Limits"))
        .SetAsBytes(Limits(
            {QStringLiteral("State"), rkCoded, 3, vsel::LimitValue{std::vector<bool>{true, false, false, true}}, {}}));
    definition.FieldByName(QStringLiteral("Order Limits"))
        .SetAsBytes(Limits({QStringLiteral("Function Date"), rkDate, 9,
                            vsel::LimitValue{vsel::LimitDate{vbase::EncodeDate(2024, 3, 1)}},
                            vsel::LimitValue{vsel::LimitDate{vbase::EncodeDate(2024, 5, 31)}}}));
    definition.Post();

    // Read after the rows are added. A peak cannot fall, so the later figure differs only if the
    // rebuilds need more than everything before them.
    const long before = vbench::PeakMemoryKb();
    QElapsedTimer timer;
    timer.start();
    const int members = lists.Rebuild(1);
    const double first = double(timer.nsecsElapsed()) / 1e9;
    // The second run starts with the first run's members already in place.
    timer.restart();
    lists.Rebuild(1);
    const double again = double(timer.nsecsElapsed()) / 1e9;
    std::printf("Rebuild, %d clients and %d register rows: %d members, %.2f s (again over them: %.2f s)\n", g_clients,
                4 * g_clients, members, first, again);
    std::printf("peak resident memory: %.1f MiB before, %.1f MiB after\n", double(before) / 1024,
                double(vbench::PeakMemoryKb()) / 1024);
    return 0;
}

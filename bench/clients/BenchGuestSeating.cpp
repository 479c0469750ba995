// Time of the seating service's changes on a guest list of 1,000 guests at 125 tables of 8 (unless
// the first argument gives another guest count): seating a party of four, resizing a table and
// moving a host between statuses, each change counting every counter of the list again.
#include "bench/BenchSite.h"
#include "bench/PeakMemory.h"
#include "clients/engine/GuestSeating.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

using vclients::GuestSeating;
using vclients::HostStatus;

int g_guests = 1000;
constexpr int SeatsPerTable = 8;
constexpr int PartySize = 4;
constexpr int List = 1;

void Put(vdb::Table& table, std::initializer_list<std::pair<const char*, vbase::Variant>> values)
{
    table.Append();
    for (const auto& [name, value] : values)
        table.FieldByName(QString::fromLatin1(name)).SetAsVariant(value);
    table.Post();
}

// Every guest seated, party by party, at tables of 8.
void FillList(vdb::Database& database)
{
    vdb::Transaction transaction(database);
    vdb::Table orders(database, QStringLiteral("OrderHeaders.DB"));
    vdb::Table lists(database, QStringLiteral("GuestLists.DB"));
    vdb::Table tables(database, QStringLiteral("GuestListTables.db"));
    vdb::Table hosts(database, QStringLiteral("GuestListHosts.DB"));
    vdb::Table guests(database, QStringLiteral("GuestListGuests.DB"));
    for (vdb::Table* table : {&orders, &lists, &tables, &hosts, &guests})
        table->Open();
    Put(orders, {{"Transaction Number", 10}, {"Order Number", 1000}, {"Expected Guest Total", g_guests}});
    Put(lists, {{"Transaction Number", List}, {"Order Number", 1000}});
    const int tableCount = (g_guests + SeatsPerTable - 1) / SeatsPerTable;
    for (int table = 1; table <= tableCount; ++table)
        Put(tables, {{"Owner Transaction Number", List},
                     {"Table Number", table},
                     {"Description", QStringLiteral("Table %1").arg(table)},
                     {"Total Seats", SeatsPerTable},
                     {"Assigned Seats", 0}});
    for (int guest = 0; guest < g_guests; ++guest) {
        const int host = 100 + guest / PartySize;
        if (guest % PartySize == 0)
            Put(hosts, {{"Transaction Number", host},
                        {"Owner Transaction Number", List},
                        {"Status", 0},
                        {"Host Name", QStringLiteral("Host %1").arg(host)},
                        {"Party Size", PartySize}});
        Put(guests, {{"Transaction Number", 10'000 + guest},
                     {"Owner Transaction Number", List},
                     {"Host Transaction Number", host},
                     {"Host Name", QStringLiteral("Host %1").arg(host)},
                     {"Guest Name", QStringLiteral("Guest %1").arg(guest)},
                     {"Table Number", 1 + guest / SeatsPerTable},
                     {"Seat Number", 1 + guest % SeatsPerTable},
                     {"Status", 0}});
    }
    transaction.Commit();
}

// Milliseconds per call of the change, over runs calls.
double Time(int runs, const std::function<void(int run)>& change)
{
    QElapsedTimer timer;
    timer.start();
    for (int run = 0; run < runs; ++run)
        change(run);
    return double(timer.nsecsElapsed()) / 1e6 / runs;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1)
        g_guests = std::max(PartySize * 2, std::atoi(argv[1]) / PartySize * PartySize);
    vbench::Site site;
    TMainDatabase& module = site.Module();
    FillList(module.db());
    GuestSeating seating(module, List);
    QElapsedTimer timer;
    timer.start();
    seating.Recount();
    const double recount = double(timer.nsecsElapsed()) / 1e6;
    constexpr int Runs = 20;
    const int lastTable = (g_guests + SeatsPerTable - 1) / SeatsPerTable;
    // A party of four unseated, then seated again at its table by its first guest.
    const double party = Time(Runs,
                              [&](int run) {
                                  const int first = 10'000 + run * PartySize;
                                  for (int member = 0; member < PartySize; ++member)
                                      seating.Unseat(first + member);
                                  seating.SeatParty(first, 1 + run * PartySize / SeatsPerTable);
                              }) /
                         (PartySize + 1);
    const double resize = Time(Runs, [&](int run) { seating.ResizeTable(lastTable, run % 2 ? 8 : 10); });
    const double move = Time(Runs, [&](int run) {
        seating.ChangeHostStatus(100 + run, run % 2 ? HostStatus::Attending : HostStatus::Cancelled);
    });
    const QStringList faults = seating.Violations();
    std::printf("guests %d at %d tables; counting everything %.1f ms\n", g_guests, lastTable, recount);
    std::printf("seat or unseat one guest: %.1f ms per change (a party of %d: unseat each, seat them at once)\n", party,
                PartySize);
    std::printf("resize a table: %.1f ms\nmove a host: %.1f ms\npeak memory %.0f MiB; rules %s\n", resize, move,
                double(vbench::PeakMemoryKb()) / 1024,
                faults.isEmpty() ? "hold" : qPrintable(faults.join(QStringLiteral("; "))));
    return faults.isEmpty() ? 0 : 1;
}

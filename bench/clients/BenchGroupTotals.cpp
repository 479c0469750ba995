// Time of UpdateGroupTotals for a group of 300 functions in a database of 50,000 register rows
// (unless the first argument gives another count): orders and quotes of 500 groups, every register
// state, each row with its sales and cost blobs; the group of 300 has 200 orders and 100 quotes.
#include "bench/BenchSite.h"
#include "bench/PeakMemory.h"
#include "clients/engine/velGroupSupport.h"
#include "components/data/mxOrderBlobs.h"
#include "platform/base/Currency.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

int g_rows = 50'000;
constexpr int MeasuredGroup = 1;
constexpr int MeasuredFunctions = 300;

void AddRows(vdb::Database& database)
{
    SalesCategoryAmounts sales{};
    for (int code = 3; code < 40; ++code)
        sales.values[static_cast<std::size_t>(code)] = vbase::Currency::FromInt(code);
    const QByteArray blob = sales.ToBytes();
    vdb::Transaction transaction(database);
    int row = 0;
    for (const QString& file : {QStringLiteral("OrderHeadersRegister.DB"), QStringLiteral("QuoteHeadersRegister.DB")}) {
        vdb::Table registers(database, file);
        registers.Open();
        const bool orders = file.startsWith(QLatin1String("Order"));
        const int count = orders ? g_rows - g_rows / 3 : g_rows / 3;
        // The measured group has the first 200 orders and the first 100 quotes.
        const int measured = orders ? MeasuredFunctions * 2 / 3 : MeasuredFunctions / 3;
        for (int i = 0; i < count; ++i) {
            ++row;
            const int group = i < measured ? MeasuredGroup : 2 + row % 499;
            registers.Append();
            registers.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(row);
            registers.FieldByName(orders ? QStringLiteral("Order Number") : QStringLiteral("Quote Number"))
                .SetAsInteger(row);
            registers.FieldByName(QStringLiteral("Group Number")).SetAsInteger(group);
            registers.FieldByName(QStringLiteral("State")).SetAsInteger(row % 4);
            for (const char* amount : {"Amount Sub Total", "Amount Tax 1", "Amount Total", "Amount Total Cost"})
                registers.FieldByName(QString::fromLatin1(amount)).SetAsCurrency(vbase::Currency::FromInt(row % 1000));
            registers.FieldByName(QStringLiteral("Sales")).SetAsBytes(blob);
            registers.FieldByName(QStringLiteral("Costs")).SetAsBytes(blob);
            registers.Post();
        }
    }
    vdb::Table groups(database, QStringLiteral("GroupHeaders.DB"));
    groups.Open();
    for (int group = 1; group <= 500; ++group) {
        groups.Append();
        groups.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(900'000 + group);
        groups.FieldByName(QStringLiteral("Group Number")).SetAsInteger(group);
        groups.FieldByName(QStringLiteral("Group Name")).SetAsString(QStringLiteral("Group %1").arg(group));
        groups.Post();
    }
    transaction.Commit();
}

int CountedRows(vdb::Database& database)
{
    int rows = 0;
    for (const QString& file : {QStringLiteral("OrderHeadersRegister.DB"), QStringLiteral("QuoteHeadersRegister.DB")}) {
        vdb::Table registers(database, file);
        registers.SetIndexName(QStringLiteral("by Group"));
        registers.Open();
        registers.SetRange({MeasuredGroup}, {MeasuredGroup});
        rows += registers.RecordCount();
    }
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1)
        g_rows = std::max(1000, std::atoi(argv[1]));
    vbench::Site site;
    TMainDatabase& module = site.Module();
    AddRows(module.db());
    vdb::Table orders(module.db(), QStringLiteral("OrderHeadersRegister.DB"));
    orders.Open();
    vdb::Table quotes(module.db(), QStringLiteral("QuoteHeadersRegister.DB"));
    quotes.Open();
    const int stored = orders.RecordCount() + quotes.RecordCount();

    QElapsedTimer timer;
    timer.start();
    UpdateGroupTotals(MeasuredGroup);
    const double first = double(timer.nsecsElapsed()) / 1e6;
    constexpr int Runs = 20;
    timer.restart();
    for (int run = 0; run < Runs; ++run)
        UpdateGroupTotals(MeasuredGroup);
    const double each = double(timer.nsecsElapsed()) / 1e6 / Runs;
    std::printf("UpdateGroupTotals, a group of %d register rows among %d: %.2f ms the first time, %.2f ms each of %d "
                "more\n",
                CountedRows(module.db()), stored, first, each, Runs);
    std::printf("peak resident memory: %.1f MiB\n", double(vbench::PeakMemoryKb()) / 1024);
    return 0;
}

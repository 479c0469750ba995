// The cost of one transaction against its length: 100, 10,000 and 100,000 rows appended and then
// each edited (a record lock taken and given up, a savepoint per post) inside one transaction, on
// both storages. Linear work shows as the same time per row at every length, and a commit whose
// time grows with the rows alone (VELMORA_BENCH_TRANSACTION_ROWS="100,1000" for other lengths).
#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "tests/support/TestStorage.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

const QString TableFile = QStringLiteral("OrderList.DB");

// Order Number alone is the key, so the numbers 1 to rows that Run appends cannot collide. Amount
// stays unset while appending and gives the edit pass a field to write.
vdb::TableDef OrdersTable()
{
    using vdb::FieldType;
    vdb::TableDef def;
    def.fileName = TableFile;
    def.fields = {
        {QStringLiteral("Order Number"), FieldType::Integer, 0, true},
        {QStringLiteral("Function Name"), FieldType::String, 40, false},
        {QStringLiteral("Amount"), FieldType::Currency, 0, false},
    };
    def.primaryKey = {QStringLiteral("Order Number")};
    return def;
}

// Reading the timer neither stops nor restarts it, so each phase in Run calls start() again. 2,500
// ns comes back as 2.5.
double Us(QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e3;
}

class LongTransactionBench : public ::testing::TestWithParam<vtest::Storage> {
protected:
    void Run(int rows)
    {
        // A new directory for each length, so no run meets rows left by an earlier one. It is
        // declared before the database and therefore outlives it.
        QTemporaryDir dir;
        const std::optional<vdb::DatabaseLocation> location = vtest::NewTestDatabase(GetParam(), dir.path());
        if (!location)
            GTEST_SKIP() << vtest::PgTestServer::UnavailableReason().toStdString();
        vdb::Database db(*location);
        db.EnsureTables({OrdersTable()});
        vdb::Table orders(db, TableFile);
        orders.Open();

        // Started before the transaction is opened, so the cost of beginning it counts towards the
        // appends.
        QElapsedTimer timer;
        timer.start();
        vdb::Transaction transaction(db);
        for (int i = 1; i <= rows; ++i) {
            orders.Append();
            orders.FieldByName(QStringLiteral("Order Number")).SetAsInteger(i);
            orders.FieldByName(QStringLiteral("Function Name")).SetAsString(QStringLiteral("Lunch %1").arg(i));
            orders.Post();
        }
        const double appended = Us(timer);
        // Taken between the two timings, so the difference further down covers the edit pass
        // alone, its First and Next calls included.
        const quint64 tripsBefore = db.Storage().RoundTrips();
        timer.start();
        for (orders.First(); !orders.Eof(); orders.Next()) {
            orders.Edit();
            // The raw amount follows the record number, 30000 for record 3, so neighbouring rows
            // get different values.
            orders.FieldByName(QStringLiteral("Amount"))
                .SetAsCurrency(vbase::Currency::FromRaw(orders.RecNo() * 10000));
            orders.Post();
        }
        const double edited = Us(timer);
        const double trips = double(db.Storage().RoundTrips() - tripsBefore) / rows;
        timer.start();
        transaction.Commit();
        const double committed = Us(timer);
        // The phases are divided by the rows, but the commit is printed whole, in milliseconds.
        // With 100 rows, 5,000 us of appends, 3,000 us of edits and a 2,000 us commit print as
        // 50.0 us, 30.0 us, 2.00 ms and 100.0 us in total.
        std::printf("| %d | %.1f us | %.1f us | %.1f | %.2f ms | %.1f us |\n", rows, appended / rows, edited / rows,
                    trips, committed / 1000, (appended + edited + committed) / rows);
        std::fflush(stdout);
    }
};

TEST_P(LongTransactionBench, RowsInOneTransaction)
{
    std::printf("\n%s\n\n| rows in the transaction | Append/Post per row | Edit/Post per row (a record lock each) | "
                "its round trips | commit | whole transaction per row |\n|---|---|---|---|---|---|\n",
                vtest::StorageName(GetParam()).c_str());
    // Unset and empty both select the default lengths. Each part is trimmed, so "100, 1000" works
    // too.
    const QByteArray given = qgetenv("VELMORA_BENCH_TRANSACTION_ROWS");
    for (const QByteArray& part : (given.isEmpty() ? QByteArray("100,10000,100000") : given).split(','))
        Run(part.trimmed().toInt());
}

INSTANTIATE_TEST_SUITE_P(Storages, LongTransactionBench, vtest::Storages(), vtest::CaseName());

} // namespace

// Timings of the dataset engine on a 100,000-row table, on SQLite and on the tests' PostgreSQL
// server: appending through Append/Post, opening on a secondary index, jumping to record numbers
// as a grid does, Locate on a field without index, Refresh; with the server round trips of each
// operation.
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "tests/support/TestStorage.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

namespace {

constexpr int RowCount = 100000;
constexpr int Jumps = 1000;
constexpr int Locates = 50;
constexpr int DurablePosts = 200;
constexpr int EditPosts = 200;
constexpr int RangeRows = 1000;

vdb::TableDef ClientsTable()
{
    using vdb::FieldType;
    vdb::TableDef def;
    def.fileName = QStringLiteral("ClientList.DB");
    def.fields = {
        {QStringLiteral("Customer Number"), FieldType::Integer, 0, true},
        {QStringLiteral("Company Name"), FieldType::String, 40, false},
        {QStringLiteral("City"), FieldType::String, 30, false},
        {QStringLiteral("Balance"), FieldType::Currency, 0, false},
        {QStringLiteral("Since"), FieldType::Date, 0, false},
        {QStringLiteral("Active"), FieldType::Boolean, 0, false},
        {QStringLiteral("Notes"), FieldType::Memo, 0, false},
    };
    def.primaryKey = {QStringLiteral("Customer Number")};
    def.indexes = {{QStringLiteral("by Company Name"), {QStringLiteral("Company Name")}, false, true, false}};
    return def;
}

QString CompanyName(QRandomGenerator& random)
{
    static const char* const words[] = {"Acme", "Bäckerei", "Côté", "Delta", "Echo", "Fjord", "Grün", "Harbor",
                                        "Iris", "Jade", "Kilo", "Lumen", "Müller", "Nova", "Orchid", "Pike"};
    return QStringLiteral("%1 %2 %3")
        .arg(QString::fromUtf8(words[random.bounded(16)]), QString::fromUtf8(words[random.bounded(16)]))
        .arg(random.bounded(1000000));
}

double Ms(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The server round trips since the last call, per operation of count.
class RoundTrips final {
public:
    explicit RoundTrips(const vdb::Database& db) : m_db(db), m_last(db.Storage().RoundTrips()) {}
    double Per(int count)
    {
        const quint64 now = m_db.Storage().RoundTrips();
        const double per = double(now - m_last) / count;
        m_last = now;
        return per;
    }

private:
    const vdb::Database& m_db;
    quint64 m_last;
};

class DbBench : public ::testing::TestWithParam<vtest::Storage> {};

TEST_P(DbBench, HundredThousandRows)
{
    QTemporaryDir dir;
    const std::optional<vdb::DatabaseLocation> location = vtest::NewTestDatabase(GetParam(), dir.path());
    if (!location)
        GTEST_SKIP() << vtest::PgTestServer::UnavailableReason().toStdString();
    vdb::Database db(*location);
    db.EnsureTables({ClientsTable()});
    QRandomGenerator random(20240601);
    RoundTrips trips(db);

    std::printf("%s\n| step | time | round trips |\n|---|---|---|\n", vtest::StorageName(GetParam()).c_str());
    {
        vdb::Table clients(db, QStringLiteral("ClientList.DB"));
        clients.Open();
        vdb::Transaction transaction(db);
        QElapsedTimer total;
        total.start();
        QElapsedTimer chunk;
        chunk.start();
        for (int i = 1; i <= RowCount; ++i) {
            clients.Append();
            clients.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(i);
            clients.FieldByName(QStringLiteral("Company Name")).SetAsString(CompanyName(random));
            clients.FieldByName(QStringLiteral("City")).SetAsString(QStringLiteral("City %1").arg(i % 5000));
            clients.FieldByName(QStringLiteral("Balance")).SetAsCurrency(vbase::Currency::FromRaw(i * 137));
            clients.FieldByName(QStringLiteral("Since")).SetAsDateTime(40000 + i % 3000);
            clients.FieldByName(QStringLiteral("Active")).SetAsBoolean(i % 2 == 0);
            clients.Post();
            if (i == 10000 || i == RowCount) {
                std::printf("| Append/Post, rows %d..%d (in one transaction) | %.1f us per post | %.1f per post |\n",
                            i == 10000 ? 1 : RowCount - 9999, i, Ms(chunk) * 1000.0 / 10000.0,
                            trips.Per(i == 10000 ? 10000 : RowCount - 10000));
            }
            if (i == RowCount - 10000)
                chunk.restart();
        }
        transaction.Commit();
        std::printf("| Append/Post of %d rows, total | %.0f ms | |\n", RowCount, Ms(total));
        trips.Per(1);
    }

    {
        vdb::Table clients(db, QStringLiteral("ClientList.DB"));
        QElapsedTimer timer;
        for (int i = 0; i < DurablePosts; ++i) {
            if (i == 0) {
                clients.Open();
                trips.Per(1);
                timer.start();
            }
            clients.Append();
            clients.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(RowCount + 1 + i);
            clients.Post();
        }
        std::printf("| durable Append/Post, each committed alone (%d posts) | %.2f ms per post | %.1f per post |\n",
                    DurablePosts, Ms(timer) / DurablePosts, trips.Per(DurablePosts));
        clients.Close();
    }

    vdb::Table clients(db, QStringLiteral("ClientList.DB"));
    clients.SetIndexName(QStringLiteral("by Company Name"));
    trips.Per(1);
    QElapsedTimer timer;
    timer.start();
    clients.Open();
    std::printf("| open on \"by Company Name\" (first row shown) | %.2f ms | %.0f |\n", Ms(timer), trips.Per(1));
    timer.restart();
    const int count = clients.RecordCount();
    std::printf("| first RecordCount (keyset of %d row ids in index order) | %.1f ms | %.0f |\n", count, Ms(timer),
                trips.Per(1));

    timer.restart();
    qint64 checksum = 0;
    for (int i = 0; i < Jumps; ++i) {
        clients.SetRecNo(1 + int(random.bounded(count)));
        checksum += clients.RecNo();
        for (int f = 0; f < clients.FieldCount(); ++f)
            checksum += clients.Fields(f).AsString().size();
    }
    std::printf("| %d jumps to random record numbers, reading RecNo and every field | %.1f us per jump | %.2f per jump |\n",
                Jumps, Ms(timer) * 1000.0 / Jumps, trips.Per(Jumps));

    timer.restart();
    for (int i = 0; i < Jumps; ++i) {
        clients.SetRecNo(1 + (i % 40));
        checksum += clients.FieldByName(QStringLiteral("Company Name")).AsString().size();
    }
    std::printf("| grid repaint pattern: 40 neighbouring rows, %d reads | %.1f us per row | %.3f per row |\n", Jumps,
                Ms(timer) * 1000.0 / Jumps, trips.Per(Jumps));

    timer.restart();
    int found = 0;
    for (int i = 0; i < Locates; ++i) {
        const QString city = QStringLiteral("City %1").arg(random.bounded(5000));
        found += clients.Locate(QStringLiteral("City"), city) ? 1 : 0;
        checksum += clients.RecNo();
    }
    std::printf("| Locate on the unindexed \"City\" then RecNo (%d of %d found) | %.2f ms per locate | %.1f per locate |\n",
                found, Locates, Ms(timer) / Locates, trips.Per(Locates));

    timer.restart();
    for (int i = 0; i < Locates; ++i)
        clients.Locate(QStringLiteral("City"), QStringLiteral("nowhere"));
    std::printf("| Locate on \"City\" without a match (whole table) | %.2f ms per locate | %.1f per locate |\n",
                Ms(timer) / Locates, trips.Per(Locates));

    timer.restart();
    for (int i = 0; i < Jumps; ++i)
        clients.Refresh();
    std::printf("| Refresh when nothing changed | %.1f us | %.1f per refresh |\n", Ms(timer) * 1000.0 / Jumps,
                trips.Per(Jumps));

    {
        vdb::Table other(db, QStringLiteral("ClientList.DB"));
        other.Open();
        other.Edit();
        other.FieldByName(QStringLiteral("City")).SetAsString(QStringLiteral("Moved"));
        other.Post();
    }
    trips.Per(1);
    timer.restart();
    clients.Refresh();
    checksum += clients.RecNo();
    std::printf("| Refresh after another cursor's post (keyset read again) | %.1f ms | %.0f |\n", Ms(timer), trips.Per(1));

    {
        vdb::Table lines(db, QStringLiteral("ClientList.DB"));
        lines.Open();
        trips.Per(1);
        QElapsedTimer ranged;
        ranged.start();
        int seen = 0;
        for (int i = 0; i < 10; ++i) {
            const int from = 1 + int(random.bounded(RowCount - RangeRows));
            lines.SetRange({from}, {from + RangeRows - 1});
            for (lines.First(); !lines.Eof(); lines.Next()) {
                for (int f = 0; f < lines.FieldCount(); ++f)
                    checksum += lines.Fields(f).AsString().size();
                ++seen;
            }
        }
        std::printf("| SetRange over %d rows of the primary index, then every field of every row (%d rows) | %.2f ms per range | %.1f per range |\n",
                    RangeRows, seen, Ms(ranged) / 10, trips.Per(10));
    }

    {
        // A form's cursor edits rows by record number while a grid's read cursor shows the same table.
        vdb::Table grid(db, QStringLiteral("ClientList.DB"));
        grid.SetIndexName(QStringLiteral("by Company Name"));
        grid.Open();
        checksum += grid.RecordCount();
        const auto editMove = [&](bool withGrid, bool durable) {
            std::optional<vdb::Transaction> transaction;
            if (!durable)
                transaction.emplace(db);
            QElapsedTimer steps;
            steps.start();
            for (int i = 0; i < EditPosts; ++i) {
                clients.SetRecNo(1 + int(random.bounded(count)));
                clients.Edit();
                clients.FieldByName(QStringLiteral("Company Name")).SetAsString(CompanyName(random));
                clients.Post();
                clients.Next();
                checksum += clients.RecNo();
                if (withGrid) {
                    grid.Refresh();
                    checksum += grid.RecNo();
                }
            }
            const double perStep = Ms(steps) / EditPosts;
            if (transaction)
                transaction->Commit();
            return perStep;
        };
        grid.Refresh();
        trips.Per(1);
        const double alone = editMove(false, true);
        std::printf("| SetRecNo (random), Edit, Post of the indexed name, Next (%d posts, each committed alone) | %.2f ms | %.1f per post |\n",
                    EditPosts, alone, trips.Per(EditPosts));
        const double withGrid = editMove(true, true);
        std::printf("| the same, and a second cursor's Refresh after each post | %.2f ms | %.1f per post |\n", withGrid,
                    trips.Per(EditPosts));
        const double batched = editMove(true, false);
        std::printf("| the same, %d posts in one transaction (no sync: the engine's own cost) | %.3f ms | %.1f per post |\n",
                    EditPosts, batched, trips.Per(EditPosts));
    }

    timer.restart();
    for (int i = 0; i < 100; ++i) {
        vdb::Table probe(db, QStringLiteral("ClientList.DB"));
        probe.Open();
        probe.Locate(QStringLiteral("Customer Number"), int(random.bounded(RowCount)) + 1);
    }
    std::printf("| throw-away cursor: open, Locate on the primary key, close | %.2f ms | %.1f |\n", Ms(timer) / 100,
                trips.Per(100));

    std::fprintf(stderr, "checksum %lld\n", static_cast<long long>(checksum));
}

INSTANTIATE_TEST_SUITE_P(Storages, DbBench, vtest::Storages(), vtest::CaseName());

} // namespace

// Posts per second on one table with one and with four programs writing at once: appends, edits
// of each program's own rows (record lock, write, release), and draws from one shared counter row
// (edit, increment, post; a locked row is tried again at once). On SQLite and on the tests'
// PostgreSQL server. On SQLite the same work through the raw C API runs beside it: programs with a
// connection of their own to the engine's file, its collations and pragmas, each write committed
// alone.
#include "bench/db/RawSqlite.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Table.h"
#include "tests/support/TestStorage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

// Also the width of the serial range that one round of appends takes up for each writer.
constexpr int PostsPerWriter = 500;
// Seeded rows have serials 0 to 19, so appended ones start at 20.
constexpr int RowsPerWriter = 20;
// Rows are seeded for this many writers. A run with more would have edits looking for rows that
// CreateTables never made.
constexpr int MostWriters = 4;

enum class Work { Append, Edit, Counter };

// Seeds the rows that the edits and the counter draws need before any writer starts. Its database
// object is gone on return, which leaves the parent without a connection when RunWriters forks.
void CreateTables(const vdb::DatabaseLocation& location)
{
    using vdb::FieldType;
    vdb::TableDef postings;
    postings.fileName = QStringLiteral("Postings.DB");
    postings.fields = {{QStringLiteral("Writer"), FieldType::Integer, 0, true},
                       {QStringLiteral("Serial"), FieldType::Integer, 0, true},
                       {QStringLiteral("Amount"), FieldType::Currency, 0, false},
                       {QStringLiteral("Note"), FieldType::String, 40, false}};
    // With the writer in the key, programs can append the same serials side by side without a
    // duplicate.
    postings.primaryKey = {QStringLiteral("Writer"), QStringLiteral("Serial")};
    vdb::TableDef counters;
    counters.fileName = QStringLiteral("Counters.DB");
    counters.fields = {{QStringLiteral("Name"), FieldType::String, 40, true},
                       {QStringLiteral("Value"), FieldType::Integer, 0, false}};
    counters.primaryKey = {QStringLiteral("Name")};

    vdb::Database db(location);
    db.EnsureTables({postings, counters});
    // One transaction around all 81 seed rows (4 writers with 20 each, and the counter), so they
    // are committed together.
    vdb::Transaction transaction(db);
    vdb::Table table(db, postings.fileName);
    table.Open();
    for (int writer = 0; writer < MostWriters; ++writer) {
        for (int serial = 0; serial < RowsPerWriter; ++serial) {
            table.Append();
            table.FieldByName(QStringLiteral("Writer")).SetAsInteger(writer);
            table.FieldByName(QStringLiteral("Serial")).SetAsInteger(serial);
            table.Post();
        }
    }
    vdb::Table counter(db, counters.fileName);
    counter.Open();
    counter.Append();
    counter.FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Transaction Number"));
    counter.FieldByName(QStringLiteral("Value")).SetAsInteger(1);
    counter.Post();
    transaction.Commit();
}

// Runs in a forked child and opens a connection of its own. No transaction is opened here, so each
// post stands alone. An exception other than the lock conflict handled below leaves the function
// and makes RunWriters report failure.
void Write(const vdb::DatabaseLocation& location, Work work, int writer, int round)
{
    vdb::Database db(location);
    if (work == Work::Counter) {
        vdb::Table counters(db, QStringLiteral("Counters.DB"));
        counters.Open();
        // The count moves only after a post, so refused attempts cost time but the program still
        // makes exactly 500 draws.
        for (int done = 0; done < PostsPerWriter;) {
            // Repeated for every attempt, retries included, because other programs change this row
            // in the meantime.
            counters.Refresh();
            counters.Locate(QStringLiteral("Name"), QStringLiteral("Transaction Number"));
            try {
                counters.Edit();
            } catch (const vdb::RecordLocked&) {
                // Another program holds the row. Trying again without a pause keeps the waiting
                // time within the measured rate.
                continue;
            }
            vdb::Field& value = counters.FieldByName(QStringLiteral("Value"));
            value.SetAsInteger(value.AsInteger() + 1);
            counters.Post();
            ++done;
        }
        return;
    }
    vdb::Table postings(db, QStringLiteral("Postings.DB"));
    postings.Open();
    for (int i = 0; i < PostsPerWriter; ++i) {
        if (work == Work::Append) {
            postings.Append();
            postings.FieldByName(QStringLiteral("Writer")).SetAsInteger(writer);
            // Each round has a range of its own: round 0 takes serials 20 to 519, round 1 takes
            // 520 to 1019, and post 5 of round 2 gets 20 + 1000 + 5 = 1025. A round number used
            // twice on one database would repeat keys.
            postings.FieldByName(QStringLiteral("Serial")).SetAsInteger(RowsPerWriter + round * PostsPerWriter + i);
        } else {
            // Cycles through the writer's own 20 seeded rows, 25 edits each, so programs never
            // compete for the same record, only for the storage.
            postings.FindKey({writer, i % RowsPerWriter});
            postings.Edit();
        }
        postings.FieldByName(QStringLiteral("Amount")).SetAsCurrency(vbase::Currency::FromRaw(i * 100));
        postings.FieldByName(QStringLiteral("Note")).SetAsString(QStringLiteral("posting %1").arg(i));
        postings.Post();
    }
}

// The same posts as Write through the C API alone: each a single statement committed alone, in a
// transaction that takes the write lock first (a plain statement's late upgrade fails at once
// when another program committed meanwhile), busy waited out as the engine does.
void WriteRaw(const vdb::DatabaseLocation& location, Work work, int writer, int round)
{
    vbench::RawSqlite raw(QDir(location.directory).filePath(QString::fromLatin1(vdb::Database::FileName)));
    // SQLITE_TRANSIENT makes SQLite copy the text at once, which is needed because utf8 is
    // destroyed when the lambda returns.
    const auto bindText = [](sqlite3_stmt* stmt, int index, const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    };
    // The insert and the update take their parameters in the same order (amount, note, writer,
    // serial), so one block of binds serves both. The counter statement has the name as its only
    // parameter and adds in SQL, with no separate read.
    sqlite3_stmt* const prepared = raw.Statement(
        work == Work::Append
            ? QStringLiteral(
                  "INSERT INTO \"Postings\" (\"Amount\", \"Note\", \"Writer\", \"Serial\") VALUES (?, ?, ?, ?)")
        : work == Work::Edit
            ? QStringLiteral(
                  "UPDATE \"Postings\" SET \"Amount\" = ?, \"Note\" = ? WHERE \"Writer\" = ? AND \"Serial\" = ?")
            : QStringLiteral("UPDATE \"Counters\" SET \"Value\" = \"Value\" + 1 WHERE \"Name\" COLLATE vtext = ?"));
    sqlite3_stmt* const begin = raw.Statement(QStringLiteral("BEGIN IMMEDIATE"));
    sqlite3_stmt* const commit = raw.Statement(QStringLiteral("COMMIT"));
    for (int i = 0; i < PostsPerWriter; ++i) {
        // The connection's busy timeout already waits inside each step. The loop begins again when
        // that runs out, and the statement is reset before every new try.
        while (sqlite3_step(vbench::RawSqlite::Reset(begin)) == SQLITE_BUSY) {}
        sqlite3_stmt* stmt = vbench::RawSqlite::Reset(prepared);
        if (work == Work::Counter) {
            bindText(stmt, 1, QStringLiteral("Transaction Number"));
        } else {
            // The same number that Write passes to FromRaw for this post.
            sqlite3_bind_int64(stmt, 1, i * 100);
            bindText(stmt, 2, QStringLiteral("posting %1").arg(i));
            sqlite3_bind_int64(stmt, 3, writer);
            sqlite3_bind_int64(stmt, 4,
                               work == Work::Append ? RowsPerWriter + round * PostsPerWriter + i : i % RowsPerWriter);
        }
        // Throws on any result but SQLITE_DONE, which ends the child with status 1 and voids the
        // whole run.
        raw.Done(stmt);
        raw.Done(vbench::RawSqlite::Reset(commit));
    }
}

// Forks the writers (the parent holds no connection), starts them together, and returns the
// posts per second of all of them.
double RunWriters(const vdb::DatabaseLocation& location, Work work, int writers, int round, bool raw)
{
    // The pipe is the starting gate: children block reading it until the parent has forked them
    // all and writes.
    int start[2];
    if (pipe(start) != 0)
        return 0;
    // Empties the stdio buffers before forking, so no child starts with a copy of text still
    // waiting to be printed.
    std::fflush(nullptr);
    std::vector<pid_t> children;
    for (int writer = 0; writer < writers; ++writer) {
        const pid_t child = fork();
        if (child == 0) {
            // With its own copy of the write end closed, a child can see end of file if the parent
            // goes away, instead of waiting forever.
            close(start[1]);
            char go = 0;
            // Status 2 records that no start byte came. It makes the run count as failed even if
            // the posts then succeed.
            int status = read(start[0], &go, 1) == 1 ? 0 : 2;
            try {
                if (raw)
                    WriteRaw(location, work, writer, round);
                else
                    Write(location, work, writer, round);
            } catch (const std::exception& error) {
                std::fprintf(stderr, "writer %d: %s\n", writer, error.what());
                status = 1;
            }
            // Leaves without running the exit handlers and static destructors inherited from the
            // parent, and never returns into the test.
            _exit(status);
        }
        children.push_back(child);
    }
    close(start[0]);
    QElapsedTimer timer;
    // Forking is left out of the time, while each writer's opening of the database and its exit
    // are included.
    timer.start();
    // One byte for each child, as each reads exactly one: four writers need "gggg".
    const std::vector<char> go(std::size_t(writers), 'g');
    if (write(start[1], go.data(), go.size()) != ssize_t(go.size()))
        return 0;
    close(start[1]);
    bool failed = false;
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        // A child ended by a signal counts as failed too. The loop goes on after a failure, so the
        // remaining children are still waited for.
        failed = failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    }
    // Zero stands for a failed run, which the test's EXPECT_GT turns into a test failure.
    if (failed)
        return 0;
    // Four writers make 2,000 posts; done in 0.5 s, that is 4,000 posts/s.
    return writers * PostsPerWriter / (double(timer.nsecsElapsed()) / 1e9);
}

class WritersBench : public ::testing::TestWithParam<vtest::Storage> {};

TEST_P(WritersBench, OneAndFourPrograms)
{
    QTemporaryDir dir;
    const std::optional<vdb::DatabaseLocation> location = vtest::NewTestDatabase(GetParam(), dir.path());
    if (!location)
        GTEST_SKIP() << vtest::PgTestServer::UnavailableReason().toStdString();
    CreateTables(*location);
    // The raw writers open the database as an SQLite file, so they have no counterpart on the
    // other storage.
    const bool withRaw = GetParam() == vtest::Storage::Sqlite;
    std::printf(
        "%s\n| posts (%d per program, each committed alone) | 1 program | raw | engine/raw | %d programs | raw | engine/raw |\n"
        "|---|---|---|---|---|---|---|\n",
        vtest::StorageName(GetParam()).c_str(), PostsPerWriter, MostWriters);
    const struct {
        Work work;
        const char* label;
    } kinds[] = {{Work::Append, "Append/Post of new rows"},
                 {Work::Edit, "Edit/Post of each program's own rows"},
                 {Work::Counter, "counter draws: Edit/Post of one shared row"}};
    // Goes up with every run, engine or raw, because all of them append to the same table. SQLite
    // uses rounds 0 to 11, a storage without raw runs 0 to 5.
    int round = 0;
    const auto rate = [](double postsPerSecond) { return QStringLiteral("%1 posts/s").arg(postsPerSecond, 0, 'f', 0); };
    for (const auto& kind : kinds) {
        QStringList cells;
        for (const int writers : {1, MostWriters}) {
            const double engine = RunWriters(*location, kind.work, writers, round++, false);
            EXPECT_GT(engine, 0) << kind.label; // a writer failed
            cells << rate(engine);
            if (!withRaw) {
                // Two empty cells stand in for the rate and the ratio, so the row keeps the
                // header's seven columns.
                cells << QString() << QString();
                continue;
            }
            // Runs straight after the engine with the same work and number of writers. 3,000 raw
            // against 1,500 engine posts/s gives 2.00x.
            const double raw = RunWriters(*location, kind.work, writers, round++, true);
            EXPECT_GT(raw, 0) << kind.label;
            // Slower than raw shows as a ratio above 1, as in the other benchmark.
            cells << rate(raw) << QStringLiteral("%1x").arg(raw / engine, 0, 'f', 2);
        }
        std::printf("| %s | %s |\n", kind.label, qPrintable(cells.join(QStringLiteral(" | "))));
    }
}

INSTANTIATE_TEST_SUITE_P(Storages, WritersBench, vtest::Storages(), vtest::CaseName());

} // namespace

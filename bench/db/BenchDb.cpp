// Timings of the dataset engine beside the raw SQLite C API in the same run, on a client list of
// 10,000 and 100,000 rows (VELMORA_BENCH_ROWS="10000,100000,1000000" for more): opening on a
// secondary index, record numbers, seeks, Locate, ranges, durable posts and edit-post-move. The
// raw side runs on a connection of its own to the engine's file, with its collations, pragmas and
// indexes. On PostgreSQL the engine's figures stand beside the server round trips they cost.
#include "platform/db/Database.h"
#include "platform/db/IndexOrder.h"
#include "platform/db/Table.h"
#include "bench/db/RawSqlite.h"
#include "tests/support/TestStorage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS
// Without the Valgrind header the two callgrind macros expand to nothing and this answers no, so
// the stopwatch only reads the clock and Run takes its alternating turns.
#define RUNNING_ON_VALGRIND 0
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

namespace {

// Also sets the number of grid pages timed: with 40 rows a page, 1,000 jumps make 25 pages.
constexpr int Jumps = 1000;
constexpr int Seeks = 500;
constexpr int Locates = 50;
constexpr int Opens = 1000;
// Also the distance between the two sides' new customer numbers in the append step, which keeps
// them from colliding.
constexpr int DurablePosts = 200;
constexpr int EditPosts = 200;
constexpr int RangeRows = 1000;
constexpr int Ranges = 10;

// An unset or empty variable gives the two default sizes. Blanks around a number are trimmed, so
// "10000, 100000" reads the same as without the space.
std::vector<int> RowCounts()
{
    const QByteArray given = qgetenv("VELMORA_BENCH_ROWS");
    std::vector<int> counts;
    for (const QByteArray& part : (given.isEmpty() ? QByteArray("10000,100000") : given).split(','))
        counts.push_back(part.trimmed().toInt());
    return counts;
}

const QString TableFile = QStringLiteral("ClientList.DB");
const QString ByName = QStringLiteral("by Company Name");

// The order of the fields matters to Run, which takes quoted names by position: 0 is the customer
// number, 1 the company name, 2 the city. The name index must stay first in the list as well,
// since Run builds its name order from the front one.
vdb::TableDef ClientsTable()
{
    using vdb::FieldType;
    vdb::TableDef def;
    def.fileName = TableFile;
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
    def.indexes = {{ByName, {QStringLiteral("Company Name")}, false, true, false}};
    return def;
}

// Two of sixteen words and a number below a million, such as "Delta Côté 512". Each call takes
// three draws from the generator passed in, so one more or one fewer call changes all random
// values that follow. Some words hold letters outside ASCII, so the names also exercise the
// collation and the UTF-8 conversion.
QString CompanyName(QRandomGenerator& random)
{
    static const char* const words[] = {"Acme", "Bäckerei", "Côté", "Delta", "Echo",   "Fjord", "Grün",   "Harbor",
                                        "Iris", "Jade",     "Kilo", "Lumen", "Müller", "Nova",  "Orchid", "Pike"};
    return QStringLiteral("%1 %2 %3")
        .arg(QString::fromUtf8(words[random.bounded(16)]), QString::fromUtf8(words[random.bounded(16)]))
        .arg(random.bounded(1000000));
}

// Times a span of work. Under callgrind each span is also a dump of its own, zeroed at the start
// and dumped when read: instruction counts do not depend on the machine's load as times do.
class Stopwatch final {
public:
    Stopwatch() { Restart(); }
    void Restart()
    {
        // Zeroed before the clock starts, so the request to callgrind is not part of the measured
        // time.
        CALLGRIND_ZERO_STATS;
        m_timer.start();
    }
    double Us()
    {
        // The time is taken before the dump, which would otherwise be counted. Reading does not
        // restart the watch: a second call gives the time since the same start, so a loop that
        // times each pass by itself must call Restart.
        const double us = double(m_timer.nsecsElapsed()) / 1e3;
        CALLGRIND_DUMP_STATS;
        return us;
    }

private:
    QElapsedTimer m_timer;
};

double Us(Stopwatch& timer)
{
    return timer.Us();
}

// Runs once for each storage the suite is instantiated with. The checksum lives in the fixture and
// so adds up over all the row counts of one storage.
class DbBench : public ::testing::TestWithParam<vtest::Storage> {
protected:
    // One line: the engine's time per operation, the raw one and their ratio, the round trips.
    void Row(const char* step, double engineUs, std::optional<double> rawUs, double trips)
    {
        // Switches unit at 1,000 microseconds: 850 prints as "850.0 us", 1,500 as "1.50 ms".
        const auto time = [](double us) {
            return us >= 1000 ? QStringLiteral("%1 ms").arg(us / 1000, 0, 'f', 2)
                              : QStringLiteral("%1 us").arg(us, 0, 'f', 1);
        };
        // Without a raw time both its cell and the ratio are left blank, which keeps the columns
        // of the table aligned. The pointers from qPrintable belong to temporaries that last until
        // the end of this statement, so the strings must be built inside the call.
        std::printf("| %s | %s | %s | %s | %.2f |\n", step, qPrintable(time(engineUs)),
                    rawUs ? qPrintable(time(*rawUs)) : "",
                    rawUs ? qPrintable(QStringLiteral("%1x").arg(engineUs / *rawUs, 0, 'f', 2)) : "", trips);
        // Shows each row as its step ends, even when the output goes to a pipe or a file, where it
        // would otherwise wait in the buffer.
        std::fflush(stdout);
    }

    void Run(int rowCount);
    // Takes in something from the values the steps read and is printed at the end, so the reads
    // have a visible use and cannot be optimised away. It is not compared with anything.
    qint64 m_checksum = 0;
};

// Server round trips since the last call, per operation of count.
class RoundTrips final {
public:
    // Starts from the storage's present count, so trips made before this object existed are not
    // charged to the first step.
    explicit RoundTrips(const vdb::Database& db) : m_db(db), m_last(db.Storage().RoundTrips()) {}
    // Returns the growth of the counter divided by count and moves the mark: 1,500 trips over
    // 1,000 operations give 1.50. Because the mark moves, a call whose result is ignored serves to
    // drop the trips made so far, and the steps below use it that way.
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

// Fills a new database and times the steps in a fixed order. The reading steps come first because
// they rely on the table as it was appended: customer numbers without gaps from 1 to rowCount, and
// raw row ids whose positions match the engine's record numbers. The writing steps then add rows
// and change names, so a new reading step belongs before them.
void DbBench::Run(int rowCount)
{
    // Declared before the database and the raw connection, so it is destroyed after them and the
    // directory is removed only once both are closed.
    QTemporaryDir dir;
    // Empty when the storage cannot be had. The skip then leaves this Run only; the caller's loop
    // still goes on to its next row count.
    const std::optional<vdb::DatabaseLocation> location = vtest::NewTestDatabase(GetParam(), dir.path());
    if (!location)
        GTEST_SKIP() << vtest::PgTestServer::UnavailableReason().toStdString();
    vdb::Database db(*location);
    const vdb::TableDef def = ClientsTable();
    db.EnsureTables({def});
    // A fixed seed makes every run draw the same sequence. One generator serves the whole of Run,
    // so the values also depend on the order of the steps and of the turns within them.
    QRandomGenerator random(20240601);
    RoundTrips trips(db);

    std::printf("\n%s, %d rows\n\n| step | engine | raw SQLite | engine/raw | round trips |\n|---|---|---|---|---|\n",
                vtest::StorageName(GetParam()).c_str(), rowCount);
    {
        vdb::Table clients(db, TableFile);
        clients.Open();
        vdb::Transaction transaction(db);
        // Started once the cursor is open and the transaction begun. The commit below still falls
        // inside the span, so its cost is shared out over the rows.
        Stopwatch total;
        for (int i = 1; i <= rowCount; ++i) {
            clients.Append();
            clients.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(i);
            clients.FieldByName(QStringLiteral("Company Name")).SetAsString(CompanyName(random));
            // Gives the names "City 0" to "City 4999", so with 10,000 rows each city occurs twice
            // and with 100,000 twenty times.
            clients.FieldByName(QStringLiteral("City")).SetAsString(QStringLiteral("City %1").arg(i % 5000));
            clients.FieldByName(QStringLiteral("Balance")).SetAsCurrency(vbase::Currency::FromRaw(i * 137));
            clients.FieldByName(QStringLiteral("Since")).SetAsDateTime(40000 + i % 3000);
            clients.FieldByName(QStringLiteral("Active")).SetAsBoolean(i % 2 == 0);
            clients.Post();
        }
        transaction.Commit();
        Row("Append/Post in one transaction (the table's rows)", Us(total) / rowCount, std::nullopt,
            trips.Per(rowCount));
    }

    // Stays null for any storage but SQLite. The helpers below check it before running raw work,
    // so the raw lambdas handed to them may use it without a check of their own.
    std::unique_ptr<vbench::RawSqlite> raw;
    if (GetParam() == vtest::Storage::Sqlite)
        raw = std::make_unique<vbench::RawSqlite>(
            QDir(dir.path()).filePath(QString::fromLatin1(vdb::Database::FileName)));
    // Durable commits on both sides write the log from its start: the side that ran first would
    // otherwise grow the file alone.
    const auto fromLogStart = [&] {
        if (raw)
            raw->RestartLog();
    };
    // Times raw work when there is a raw side.
    const auto rawTime = [&](const std::function<void()>& work, int count) -> std::optional<double> {
        if (!raw)
            return std::nullopt;
        // The clock is read before the statements are reset, so the clean-up is not timed. The
        // reset matters for what follows: in SQLite a statement stopped at a row keeps its read
        // transaction open.
        Stopwatch timer;
        work();
        const double us = Us(timer) / count;
        raw->ResetAll();
        return us;
    };

    // A step's time moves with the machine's load and a durable one's with the disk, from one
    // minute to the next: the sides take turns, a quarter of the steps at a time and the side
    // going first changing each turn, so that a slow spell falls on both. Under callgrind, which
    // counts instructions, each side runs once.
    const int sideTurns = RUNNING_ON_VALGRIND ? 1 : 4;
    // The times and trips are sums while the turns run and become averages per step at the end.
    // The raw time stays empty without a raw side, which leaves its columns blank.
    struct Turns {
        double engineUs = 0;
        std::optional<double> rawUs;
        double trips = 0;
    };
    // Steps [from, to) of each side per turn; before and after run untimed around each engine turn.
    const auto inTurns = [&](int steps, int turns, const std::function<void()>& before,
                             const std::function<void(int, int)>& engineSteps, const std::function<void()>& after,
                             const std::function<void(int, int)>& rawSteps, bool durable) {
        Turns result;
        double rawUs = 0;
        for (int turn = 0; turn < turns; ++turn) {
            // Integer division shares out steps that do not divide evenly, and each turn ends
            // where the next begins, so every step runs exactly once: 10 ranges in 4 turns go 0 to
            // 2, 2 to 5, 5 to 7 and 7 to 10, the upper bound excluded.
            const int from = steps * turn / turns;
            const int to = steps * (turn + 1) / turns;
            const auto engineTurn = [&] {
                if (before)
                    before();
                // Drops the trips that the untimed preparation has just made.
                trips.Per(1);
                if (durable)
                    fromLogStart();
                Stopwatch timer;
                engineSteps(from, to);
                result.engineUs += Us(timer);
                // Taken before the closing work runs, so a commit made there adds neither time nor
                // trips to the engine's figures.
                result.trips += trips.Per(1);
                if (after)
                    after();
            };
            const auto rawTurn = [&] {
                if (!raw)
                    return;
                if (durable)
                    fromLogStart();
                // Started after the log has been set back, as on the engine's side, so neither
                // side pays for that.
                Stopwatch timer;
                rawSteps(from, to);
                rawUs += Us(timer);
                raw->ResetAll();
            };
            // With four turns the order is engine, raw, raw, engine, engine, raw, raw, engine, so
            // each side goes first twice.
            if (turn % 2 == 0) {
                engineTurn();
                rawTurn();
            } else {
                rawTurn();
                engineTurn();
            }
        }
        // Divided by the steps of the whole measurement, not by the turns, since the sums cover
        // all the turns together.
        result.engineUs /= steps;
        result.trips /= steps;
        if (raw)
            result.rawUs = rawUs / steps;
        return result;
    };
    const auto turnsRow = [&](const char* step, const Turns& turns) {
        Row(step, turns.engineUs, turns.rawUs, turns.trips);
    };

    // The raw side's SQL, in the engine's own order terms so SQLite walks the same indexes.
    const vdb::IndexOrder byNumber(db.Storage(), def, nullptr);
    // Points into def, which is constant and lives until Run ends; the null pointer above selects
    // the order of the primary key instead.
    const vdb::IndexOrder byName(db.Storage(), def, &def.indexes.front());
    const QString stem = db.Storage().Quote(vdb::TableStem(TableFile));
    const QString rowId = db.Storage().RowIdColumn();
    // Holds the names in the order of def.fields, so a position here means the same field as in
    // ClientsTable.
    QStringList quoted;
    for (const vdb::FieldDef& field : def.fields)
        quoted << db.Storage().Quote(field.name);
    const QString columns = quoted.join(QStringLiteral(", "));
    const QString nameSql = byName.Key(0).sql;
    const QString numberSql = byNumber.Key(0).sql;
    // Puts the row id in column 0, ahead of the fields, which is why rows of these queries are
    // read with ReadColumns from column 1 on. An empty condition leaves out the WHERE clause, and
    // the flag limits the result to the first row in the given order, which turns a condition such
    // as "at least this name" into a seek.
    const auto select = [&](const QString& where, const vdb::IndexOrder& order, bool one) {
        return QStringLiteral("SELECT %1, %2 FROM %3%4 ORDER BY %5%6")
            .arg(rowId, columns, stem, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where, order.OrderBy(),
                 one ? QStringLiteral(" LIMIT 1") : QString());
    };
    if (raw) {
        // The engine's connection has the file in its page cache from the appends; so must this one.
        for (const QString& sql : {select({}, byNumber, false), select({}, byName, false)}) {
            sqlite3_stmt* stmt = raw->Statement(sql);
            while (sqlite3_step(stmt) == SQLITE_ROW)
                m_checksum += sqlite3_column_int64(stmt, 0);
        }
        // Both walks have run to their end; the statements are reset so that the timed steps start
        // with none in progress.
        raw->ResetAll();
    }
    // That many random numbers from 1 to most.
    const auto randomNumbers = [&](int amount, int most) {
        // The picks are made before a step is timed, and handing the same list to both sides makes
        // them visit the same rows. Drawing from 0 to most - 1 and adding one gives 1 to most,
        // which fits both record numbers and customer numbers. The same number may come up more
        // than once.
        std::vector<int> picked;
        for (int i = 0; i < amount; ++i)
            picked.push_back(1 + int(random.bounded(most)));
        return picked;
    };
    // Asks for each field as text, so the engine has to produce every value and not merely stand
    // on the row.
    const auto readAllFields = [&](vdb::Table& table) {
        for (int f = 0; f < table.FieldCount(); ++f)
            m_checksum += table.Fields(f).AsString().size();
    };

    // Opening on the secondary index and showing the first row, while another cursor holds the
    // table open as the program's central data module holds every table: only a session's first
    // open of a table takes its lock in the lock file (two system calls), and its last close.
    {
        vdb::Table held(db, TableFile);
        held.Open();
        turnsRow("open on \"by Company Name\", every field of the first row",
                 inTurns(
                     Opens, sideTurns, {},
                     [&](int from, int to) {
                         // The cursor is created and destroyed inside the loop, so closing it is
                         // part of the time along with opening it.
                         for (int i = from; i < to; ++i) {
                             vdb::Table clients(db, TableFile);
                             clients.SetIndexName(ByName);
                             clients.Open();
                             readAllFields(clients);
                         }
                     },
                     {},
                     [&](int from, int to) {
                         // Fetched once per turn, outside the loop, so any cost of preparing it is
                         // spread over that turn's steps.
                         sqlite3_stmt* const prepared = raw->Statement(select({}, byName, true));
                         for (int i = from; i < to; ++i) {
                             // Needed before each step: the query is limited to one row, so
                             // stepping on without a reset would reach the end of the result
                             // instead of reading the row again.
                             sqlite3_stmt* stmt = vbench::RawSqlite::Reset(prepared);
                             if (sqlite3_step(stmt) == SQLITE_ROW)
                                 m_checksum += vbench::RawSqlite::ReadColumns(stmt, 1);
                         }
                     },
                     false));
    }

    // This cursor stays open to the end of Run and is shared by later steps, which rely on its
    // being in name order. It also keeps the table open for the throw-away cursors timed last.
    vdb::Table clients(db, TableFile);
    clients.SetIndexName(ByName);
    clients.Open();
    // The highest record number that may be picked. The edit step sets it again, since the appends
    // have made the table longer by then.
    int count = 0;
    // Row ids in name order, so the id of record number n is at n - 1. Filled by the step below
    // and left empty without a raw side. Later writes change the name order but delete nothing, so
    // after them the list still serves to pick existing rows, though no longer to find a record
    // number.
    std::vector<qint64> rawKeys;
    {
        Stopwatch timer;
        count = clients.RecordCount();
        // Stored before the raw work starts. The arguments of a call may be evaluated in any
        // order, so reading the watch inside the call to Row could include the raw side's time.
        const double engine = Us(timer);
        const double engineTrips = trips.Per(1);
        Row("first RecordCount (the keyset in index order)", engine,
            rawTime(
                [&] {
                    sqlite3_stmt* stmt = raw->Statement(
                        QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(rowId, stem, byName.OrderBy()));
                    while (sqlite3_step(stmt) == SQLITE_ROW)
                        rawKeys.push_back(sqlite3_column_int64(stmt, 0));
                },
                1),
            engineTrips);
    }

    // Selects the fields alone, so its rows are read from column 0, unlike those of the queries
    // built by select.
    const QString byRowId = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(columns, stem, rowId);
    {
        const std::vector<int> recNos = randomNumbers(Jumps, count);
        turnsRow("point read by record number (random), every field",
                 inTurns(
                     Jumps, sideTurns, {},
                     [&](int from, int to) {
                         for (int i = from; i < to; ++i) {
                             clients.SetRecNo(recNos[std::size_t(i)]);
                             m_checksum += clients.RecNo();
                             readAllFields(clients);
                         }
                     },
                     {},
                     [&](int from, int to) {
                         sqlite3_stmt* const prepared = raw->Statement(byRowId);
                         for (int i = from; i < to; ++i) {
                             const int recNo = recNos[std::size_t(i)];
                             sqlite3_stmt* stmt = vbench::RawSqlite::Reset(prepared);
                             // Record numbers start at 1 and the list at 0: record 1 is the id at
                             // position 0.
                             sqlite3_bind_int64(stmt, 1, rawKeys[std::size_t(recNo - 1)]);
                             if (sqlite3_step(stmt) == SQLITE_ROW)
                                 m_checksum += vbench::RawSqlite::ReadColumns(stmt) + recNo;
                         }
                     },
                     false));
    }

    {
        Stopwatch timer;
        for (int i = 0; i < Jumps; ++i) {
            // Goes round records 1 to 40, so 1,000 moves make 25 passes over the same rows. The
            // raw side takes positions 0 to 39 of its ids, which are those same rows.
            clients.SetRecNo(1 + (i % 40));
            m_checksum += clients.FieldByName(QStringLiteral("Company Name")).AsString().size();
        }
        const double engine = Us(timer) / Jumps;
        const double engineTrips = trips.Per(Jumps);
        Row("grid repaint pattern: 40 neighbouring rows, the name", engine,
            rawTime(
                [&] {
                    sqlite3_stmt* const prepared =
                        raw->Statement(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(quoted[1], stem, rowId));
                    for (int i = 0; i < Jumps; ++i) {
                        sqlite3_stmt* stmt = vbench::RawSqlite::Reset(prepared);
                        sqlite3_bind_int64(stmt, 1, rawKeys[std::size_t(i % 40)]);
                        if (sqlite3_step(stmt) == SQLITE_ROW)
                            m_checksum += vbench::RawSqlite::ReadColumns(stmt);
                    }
                },
                Jumps),
            engineTrips);
    }

    // A grid page after a move: the read cursor refreshed, then 40 rows by record number, every
    // field; each row read when moved to, and the rows read ahead.
    for (const bool readAhead : {false, true}) {
        constexpr int PageRows = 40;
        constexpr int Pages = Jumps / PageRows;
        // A new cursor for each of the two modes, so that the second does not start with rows the
        // first has read.
        vdb::Table page(db, TableFile);
        page.SetIndexName(ByName);
        page.SetReadAhead(readAhead);
        page.Open();
        // Has the keyset read before the clock starts, so the first page does not bear that cost.
        m_checksum += page.RecordCount();
        // Leaves room for a full page below each top: with 10,000 rows the top is at most 9,960
        // and the last record read 9,999. The lower bound of 1 keeps the range valid for a table
        // no longer than a page.
        const std::vector<int> tops = randomNumbers(Pages, std::max(1, count - PageRows));
        trips.Per(1);
        Stopwatch timer;
        for (const int top : tops) {
            page.Refresh();
            for (int recNo = top; recNo < top + PageRows; ++recNo) {
                page.SetRecNo(recNo);
                readAllFields(page);
            }
        }
        const double engine = Us(timer) / Pages;
        Row(readAhead ? "grid page after a move: Refresh, 40 rows by record number, every field; read ahead"
                      : "grid page after a move: Refresh, 40 rows by record number, every field; row by row",
            engine, std::nullopt, trips.Per(Pages));
    }

    {
        // No index name is set, so this cursor is in primary key order and a key here is a
        // customer number.
        vdb::Table numbers(db, TableFile);
        numbers.Open();
        // The appends wrote every number from 1 to rowCount, so each search finds its row and its
        // result need not be checked.
        const std::vector<int> keys = randomNumbers(Seeks, rowCount);
        turnsRow("FindKey on the primary index, every field",
                 inTurns(
                     Seeks, sideTurns, {},
                     [&](int from, int to) {
                         for (int i = from; i < to; ++i) {
                             numbers.FindKey({keys[std::size_t(i)]});
                             readAllFields(numbers);
                         }
                     },
                     {},
                     [&](int from, int to) {
                         sqlite3_stmt* const prepared =
                             raw->Statement(select(numberSql + QStringLiteral(" = ?"), byNumber, true));
                         for (int i = from; i < to; ++i) {
                             sqlite3_stmt* stmt = vbench::RawSqlite::Reset(prepared);
                             sqlite3_bind_int64(stmt, 1, keys[std::size_t(i)]);
                             if (sqlite3_step(stmt) == SQLITE_ROW)
                                 m_checksum += vbench::RawSqlite::ReadColumns(stmt, 1);
                         }
                     },
                     false));

        // The first eight characters of a new random name, not bytes: "Delta Côté 512" becomes
        // "Delta Cô". Such a prefix need not start any stored name, so the search has to settle on
        // the first name at or after it, as the raw side's "at least" condition does.
        std::vector<QString> prefixes;
        for (int i = 0; i < Seeks; ++i)
            prefixes.push_back(CompanyName(random).left(8));
        turnsRow("FindNearest on \"by Company Name\", every field",
                 inTurns(
                     Seeks, sideTurns, {},
                     [&](int from, int to) {
                         for (int i = from; i < to; ++i) {
                             clients.FindNearest({prefixes[std::size_t(i)]});
                             readAllFields(clients);
                         }
                     },
                     {},
                     [&](int from, int to) {
                         sqlite3_stmt* const prepared =
                             raw->Statement(select(nameSql + QStringLiteral(" >= ?"), byName, true));
                         for (int i = from; i < to; ++i) {
                             sqlite3_stmt* stmt = vbench::RawSqlite::Reset(prepared);
                             // A local of one pass of the loop, while the binding lasts longer, so
                             // the text is bound as transient, which makes SQLite take its own
                             // copy.
                             const QByteArray text = prefixes[std::size_t(i)].toUtf8();
                             sqlite3_bind_text(stmt, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                             if (sqlite3_step(stmt) == SQLITE_ROW)
                                 m_checksum += vbench::RawSqlite::ReadColumns(stmt, 1);
                         }
                     },
                     false));
    }

    {
        // Picks among the cities the appends wrote: with 5,000 rows or more every number from 0 to
        // 4,999 is in use, so each search has a match.
        std::vector<QString> cities;
        for (int i = 0; i < Locates; ++i)
            cities.push_back(QStringLiteral("City %1").arg(random.bounded(std::min(5000, rowCount))));
        Stopwatch timer;
        for (const QString& city : cities) {
            clients.Locate(QStringLiteral("City"), city);
            // Asks for the position of the row found as well, which the raw side matches by
            // looking its row id up in the keyset.
            m_checksum += clients.RecNo();
        }
        const double engine = Us(timer) / Locates;
        const double engineTrips = trips.Per(Locates);
        Row("Locate on the unindexed \"City\", then RecNo", engine,
            rawTime(
                [&] {
                    sqlite3_stmt* const prepared =
                        raw->Statement(select(quoted[2] + QStringLiteral(" = ?"), byName, true));
                    for (const QString& city : cities) {
                        sqlite3_stmt* stmt = vbench::RawSqlite::Reset(prepared);
                        const QByteArray text = city.toUtf8();
                        sqlite3_bind_text(stmt, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                        if (sqlite3_step(stmt) == SQLITE_ROW) {
                            // Column 0 is the row id. Its place in the list, found by a search
                            // from the front, stands for the record number, less one.
                            const qint64 found = sqlite3_column_int64(stmt, 0);
                            m_checksum += vbench::RawSqlite::ReadColumns(stmt, 1) +
                                          (std::find(rawKeys.begin(), rawKeys.end(), found) - rawKeys.begin());
                        }
                    }
                },
                Locates),
            engineTrips);
    }

    {
        vdb::Table lines(db, TableFile);
        lines.Open();
        // Drawn once and used by all three passes and both sides, so the walks cover the same
        // rows. The limit keeps a whole range inside the table: with 10,000 rows the highest start
        // is 9,000 and its last key 9,999.
        std::vector<int> starts;
        for (int i = 0; i < Ranges; ++i)
            starts.push_back(1 + int(random.bounded(std::max(1, rowCount - RangeRows))));
        for (const auto& [fields, inTransaction] :
             {std::pair{true, false}, std::pair{false, false}, std::pair{true, true}}) {
            // Inside a transaction every row is read in the one transaction, not in one of its own.
            std::optional<vdb::Transaction> transaction;
            turnsRow(inTransaction ? "the same with every field, the walk inside one transaction"
                     : fields      ? "SetRange over 1,000 rows of the primary index, every field of every row as text"
                                   : "the same, the rows walked without reading a field",
                     inTurns(
                         Ranges, sideTurns,
                         [&] {
                             if (inTransaction)
                                 transaction.emplace(db);
                         },
                         [&](int from, int to) {
                             for (int i = from; i < to; ++i) {
                                 const int start = starts[std::size_t(i)];
                                 // Both ends belong to the range, so the last key is the start
                                 // plus 999: from 1 the walk covers 1 to 1,000.
                                 lines.SetRange({start}, {start + RangeRows - 1});
                                 for (lines.First(); !lines.Eof(); lines.Next()) {
                                     if (fields)
                                         readAllFields(lines);
                                 }
                             }
                         },
                         [&] {
                             // Present only in the third pass. It is closed after each engine
                             // turn, so the raw turns never run while it is open and the next
                             // engine turn begins a new one.
                             if (transaction)
                                 transaction->Commit();
                             transaction.reset();
                         },
                         [&](int from, int to) {
                             sqlite3_stmt* const prepared = raw->Statement(
                                 select(numberSql + QStringLiteral(" BETWEEN ? AND ?"), byNumber, false));
                             for (int i = from; i < to; ++i) {
                                 const int start = starts[std::size_t(i)];
                                 sqlite3_stmt* stmt = vbench::RawSqlite::Reset(prepared);
                                 sqlite3_bind_int64(stmt, 1, start);
                                 sqlite3_bind_int64(stmt, 2, start + RangeRows - 1);
                                 // Without fields only the row id is taken, to match the engine's
                                 // walk that reads none.
                                 while (sqlite3_step(stmt) == SQLITE_ROW)
                                     m_checksum += fields ? vbench::RawSqlite::ReadColumns(stmt, 1)
                                                          : sqlite3_column_int64(stmt, 0);
                             }
                         },
                         false));
        }
    }

    // Writes: each side's commits are the other program's to the engine, so every engine turn
    // starts from a keyset read after the raw side's writes.
    if (raw)
        raw->GrowLog(qint64(8) << 20);
    {
        vdb::Table appender(db, TableFile);
        appender.Open();
        turnsRow("durable Append/Post, each committed alone",
                 inTurns(
                     DurablePosts, sideTurns, {},
                     [&](int from, int to) {
                         for (int i = from; i < to; ++i) {
                             appender.Append();
                             // The two sides use separate blocks of new customer numbers, since
                             // the number is the primary key: with 10,000 rows the engine adds
                             // 10,001 to 10,200 and the raw side 10,201 to 10,400. A change to the
                             // number of posts moves both blocks together.
                             appender.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(rowCount + 1 + i);
                             appender.FieldByName(QStringLiteral("Company Name")).SetAsString(CompanyName(random));
                             appender.Post();
                         }
                     },
                     {},
                     [&](int from, int to) {
                         sqlite3_stmt* const prepared = raw->Statement(
                             QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(stem, quoted[0], quoted[1]));
                         for (int i = from; i < to; ++i) {
                             sqlite3_stmt* stmt = vbench::RawSqlite::Reset(prepared);
                             sqlite3_bind_int64(stmt, 1, rowCount + DurablePosts + 1 + i);
                             const QByteArray text = CompanyName(random).toUtf8();
                             sqlite3_bind_text(stmt, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                             raw->Done(stmt);
                         }
                     },
                     true));
    }

    {
        vdb::Table editor(db, TableFile);
        editor.Open();
        // Drawn up to rowCount, so these are rows of the first fill and not those just appended.
        // Both sides edit the same rows and write different texts, "Moved 7" against "Raw 7", so
        // the side that comes second still changes the value.
        const std::vector<int> keys = randomNumbers(EditPosts, rowCount);
        turnsRow("durable FindKey, Edit, Post of an unindexed field",
                 inTurns(
                     EditPosts, sideTurns, {},
                     [&](int from, int to) {
                         for (int i = from; i < to; ++i) {
                             const int key = keys[std::size_t(i)];
                             editor.FindKey({key});
                             editor.Edit();
                             editor.FieldByName(QStringLiteral("City")).SetAsString(QStringLiteral("Moved %1").arg(key));
                             editor.Post();
                         }
                     },
                     {},
                     [&](int from, int to) {
                         sqlite3_stmt* const prepared = raw->Statement(
                             QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(stem, quoted[2], numberSql));
                         for (int i = from; i < to; ++i) {
                             const int key = keys[std::size_t(i)];
                             sqlite3_stmt* stmt = vbench::RawSqlite::Reset(prepared);
                             const QByteArray text = QStringLiteral("Raw %1").arg(key).toUtf8();
                             sqlite3_bind_text(stmt, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                             sqlite3_bind_int64(stmt, 2, key);
                             raw->Done(stmt);
                         }
                     },
                     true));
    }

    {
        // A form's cursor edits rows by record number while a grid's read cursor shows the table.
        vdb::Table grid(db, TableFile);
        grid.SetIndexName(ByName);
        grid.Open();
        const auto editMove = [&](bool durable, bool withGrid) {
            // Shared by the steps before and after a turn. It stays empty in the durable runs,
            // where each post commits on its own.
            std::optional<vdb::Transaction> transaction;
            // The raw side's writes before are another program's: both cursors take them first, so
            // the steps time the steps, not one reading of the keysets after the foreign commits.
            const auto before = [&] {
                clients.Refresh();
                grid.Refresh();
                // The appends of the step before have lengthened the table: after a first fill of
                // 10,000 and with a raw side this gives 10,400. The edits below add and remove no
                // rows, so the count holds for the whole turn.
                count = clients.RecordCount();
                m_checksum += grid.RecordCount();
                if (!durable)
                    transaction.emplace(db);
            };
            const auto engineSteps = [&](int from, int to) {
                for (int i = from; i < to; ++i) {
                    // Picked during the run and not from a list made beforehand, so the two sides
                    // edit different rows here.
                    clients.SetRecNo(1 + int(random.bounded(count)));
                    clients.Edit();
                    clients.FieldByName(QStringLiteral("Company Name")).SetAsString(CompanyName(random));
                    clients.Post();
                    clients.Next();
                    m_checksum += clients.RecNo();
                    // The raw side has no counterpart to this refresh, so in the runs with a grid
                    // the ratio sets the engine's edit and refresh against the raw edit alone.
                    if (withGrid) {
                        grid.Refresh();
                        m_checksum += grid.RecNo();
                    }
                }
            };
            const auto after = [&] {
                // Must be finished before the raw side's turn: SQLite allows one writer at a time,
                // and an open write transaction here would keep the raw connection from writing.
                if (transaction) {
                    transaction->Commit();
                    transaction.reset();
                }
            };
            // Raw: the same update by row id and the next row in index order after the new name.
            const auto rawSteps = [&](int from, int to) {
                // Groups all the updates of the turn into one commit, as the engine's transaction
                // does for its own.
                if (!durable)
                    raw->Exec("BEGIN");
                sqlite3_stmt* const updatePrepared =
                    raw->Statement(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(stem, quoted[1], rowId));
                sqlite3_stmt* const nextPrepared = raw->Statement(select(nameSql + QStringLiteral(" > ?"), byName, true));
                for (int i = from; i < to; ++i) {
                    // Picks from the ids read before any writes. They all still exist, and only
                    // the id is used here, not its place in the list.
                    const qint64 row = rawKeys[random.bounded(int(rawKeys.size()))];
                    const QByteArray text = CompanyName(random).toUtf8();
                    sqlite3_stmt* update = vbench::RawSqlite::Reset(updatePrepared);
                    sqlite3_bind_text(update, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                    sqlite3_bind_int64(update, 2, row);
                    raw->Done(update);
                    sqlite3_stmt* next = vbench::RawSqlite::Reset(nextPrepared);
                    sqlite3_bind_text(next, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                    // There is no next row when the new name sorts last, and then nothing is read.
                    if (sqlite3_step(next) == SQLITE_ROW)
                        m_checksum += vbench::RawSqlite::ReadColumns(next, 1);
                }
                if (!durable)
                    raw->Exec("COMMIT");
            };
            // The run in one transaction takes a single turn, so all 200 edits of a side share one
            // transaction instead of being split over four.
            return inTurns(EditPosts, durable ? sideTurns : 1, before, engineSteps, after, rawSteps, durable);
        };
        turnsRow("SetRecNo (random), Edit, Post of the indexed name, Next; each committed alone",
                 editMove(true, false));
        turnsRow("the same, and the grid's Refresh and RecNo after each post", editMove(true, true));
        turnsRow("the same, all in one transaction (no sync: the engine's own cost)", editMove(false, true));
    }

    {
        // A grid's cursor refreshing, when nothing changed and after another program's commit.
        vdb::Table grid(db, TableFile);
        grid.SetIndexName(ByName);
        grid.Open();
        m_checksum += grid.RecordCount();
        // Stands in the middle of the table, so the record number asked for after each refresh is
        // neither the first nor the last.
        grid.SetRecNo(count / 2);
        trips.Per(1);
        Stopwatch timer;
        for (int i = 0; i < Jumps; ++i) {
            grid.Refresh();
            m_checksum += grid.RecNo();
        }
        const double unchanged = Us(timer) / Jumps;
        Row("Refresh and RecNo when nothing changed", unchanged, std::nullopt, trips.Per(Jumps));

        // A second database object on the same location, with a session name of its own, so its
        // posts reach the grid's cursor as commits from outside.
        vdb::Database other(*location, QStringLiteral("Other"));
        vdb::Table theirs(other, TableFile);
        theirs.Open();
        // Their post of a field of no index of the grid's leaves its row in place; of the name it
        // moves the row.
        const auto afterTheirPosts = [&](const char* step, const QString& field) {
            // Adds up the refreshes alone. The watch is restarted and the trips are dropped after
            // every post, so the other session's search, edit and commit are in neither figure.
            double refreshing = 0;
            double refreshTrips = 0;
            for (int i = 0; i < EditPosts; ++i) {
                theirs.FindKey({1 + int(random.bounded(rowCount))});
                theirs.Edit();
                // The city gets a text numbered by the pass, so each post writes a new value; the
                // other field gets a random company name, which moves the row in the grid's order.
                theirs.FieldByName(field).SetAsString(field == QStringLiteral("City") ? QStringLiteral("Other %1").arg(i)
                                                                                       : CompanyName(random));
                theirs.Post();
                trips.Per(1);
                timer.Restart();
                grid.Refresh();
                m_checksum += grid.RecNo();
                refreshing += Us(timer);
                refreshTrips += trips.Per(1);
            }
            Row(step, refreshing / EditPosts, std::nullopt, refreshTrips / EditPosts);
        };
        afterTheirPosts("Refresh and RecNo after another program's post", QStringLiteral("City"));
        afterTheirPosts("the same, their post moving the row (the name)", QStringLiteral("Company Name"));
    }

    {
        Stopwatch timer;
        for (int i = 0; i < Opens; ++i) {
            // Made and destroyed in each pass, so the close is timed too. The shared cursor above
            // still has the table open, so this is never the session's first open or last close of
            // it.
            vdb::Table probe(db, TableFile);
            probe.Open();
            probe.Locate(QStringLiteral("Customer Number"), int(random.bounded(rowCount)) + 1);
        }
        Row("throw-away cursor: open, Locate on the primary key, close", Us(timer) / Opens, std::nullopt,
            trips.Per(Opens));
    }
}

// Each row count gets a database of its own, since Run creates and removes it, so no count sees
// the rows of another.
TEST_P(DbBench, ClientList)
{
    for (const int rows : RowCounts())
        Run(rows);
    // Goes to the error stream, which keeps the table on standard output free of it. The cast
    // gives the argument the exact type the format asks for.
    std::fprintf(stderr, "checksum %lld\n", static_cast<long long>(m_checksum));
}

INSTANTIATE_TEST_SUITE_P(Storages, DbBench, vtest::Storages(), vtest::CaseName());

} // namespace

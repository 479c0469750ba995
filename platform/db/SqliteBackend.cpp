/*
 * Implements the Backend interface on one SQLite file. Opening creates the file if need be, sets
 * up the connection and the row change log, and only then compiles the statements that read the
 * log. Triggers write that log inside the transaction of the change itself, and DataVersion reads
 * a table's newest stamp from it. Begin, Commit and Rollback report each outcome to one
 * TransactionEnd object, which the record locks are given too. The connection is opened without
 * SQLite's own mutexes, so it must not be used by two threads at once.
 */
#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/Collation.h"
#include "platform/db/Errors.h"
#include "platform/db/LiveSession.h"
#include "platform/db/RecordLocks.h"
#include "platform/db/TableLocks.h"
#include "platform/db/TransactionEnd.h"
#include "platform/os/FileModes.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace vdb {
namespace {

// Another connection holds the write lock for the length of one commit, its sync included: pauses
// that grow from a millisecond, as SQLite's own busy timeout does, up to a bound past which the
// database is reported busy. Waking sooner gains nothing: with pauses from 50 us, four programs
// posting took turns at every commit, each post finding the others' commits to read, and posted a
// third less in all.
constexpr auto BusyBudget = std::chrono::seconds(5);
constexpr auto FirstBusyPause = std::chrono::milliseconds(1);
constexpr auto LongestBusyPause = std::chrono::milliseconds(10);

// SQLite hands its busy handler only a pointer and an attempt count, so the time the wait began is
// kept here.
struct BusyWait {
    std::chrono::steady_clock::time_point started;
};

// Busy handler of the connection: 1 makes SQLite try again, 0 makes it give up and report busy.
// Attempt 0 starts a new wait and sets the clock. The budget is checked before the pause, so a
// wait can outlast it by about one pause.
int WaitWhileBusy(void* state, int attempt)
{
    auto& wait = *static_cast<BusyWait*>(state);
    const auto now = std::chrono::steady_clock::now();
    if (attempt == 0)
        wait.started = now;
    else if (now - wait.started >= BusyBudget)
        return 0;
    // The pauses run 1, 2, 4, 8 and then 10 ms: attempt 4 would give 16 and is cut to the longest.
    // Holding the shift at 8 keeps it from overflowing over hundreds of attempts.
    const auto pause =
        std::min<std::chrono::microseconds>(FirstBusyPause * (1 << std::min(attempt, 8)), LongestBusyPause);
    std::this_thread::sleep_for(pause);
    return 1;
}

// Turns an SQLite result code into the exception that callers tell apart: a duplicate key, a busy
// database, a storage refusal or a general error. It must run before another call on the
// connection replaces the error that it reads from there.
[[noreturn]] void Fail(sqlite3* db, int rc, const QString& context)
{
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    if (extended == SQLITE_CONSTRAINT_UNIQUE || extended == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw KeyViolation();
    // The low byte of an extended code is its primary code: SQLITE_IOERR_WRITE is 778, and 778 &
    // 0xFF gives 10, SQLITE_IOERR. The cases below therefore cover all variants of a code.
    const int primary = rc & 0xFF;
    // Only another connection's lock is worth waiting for.
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw DatabaseBusy();
    const QString reason = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (!db)
        throw DatabaseError(QStringLiteral("Database error: %1 (%2).").arg(reason, context));
    // What the storage refused: the user must learn which database and why, to mend the cause.
    const QString file = QString::fromUtf8(sqlite3_db_filename(db, "main"));
    switch (primary) {
    case SQLITE_FULL:
        throw StorageError(QStringLiteral("The disk is full: the database %1 could not be written.").arg(file));
    case SQLITE_IOERR:
        throw StorageError(QStringLiteral("Database error: %1 in the database %2 (%3).").arg(reason, file, context));
    case SQLITE_READONLY:
        throw StorageError(
            QStringLiteral("The database %1 cannot be written: it is read-only (%2).").arg(file, reason));
    case SQLITE_PERM:
        throw StorageError(QStringLiteral("The database %1 cannot be used: permission denied (%2).").arg(file, reason));
    case SQLITE_CANTOPEN:
        throw StorageError(
            QStringLiteral("The database %1 cannot be written: a file of it cannot be opened (%2).").arg(file, reason));
    default: throw DatabaseError(QStringLiteral("Database error: %1 (%2).").arg(reason, context));
    }
}

// Collation callback. SQLite passes byte lengths and no terminating zero. An index built with a
// collation is stored in its order, so a change in what the comparison returns makes existing
// indexes unreliable.
int CompareCaseSensitive(void*, int aLength, const void* a, int bLength, const void* b)
{
    return CompareText(static_cast<const char*>(a), aLength, static_cast<const char*>(b), bLength, false);
}

int CompareCaseInsensitive(void*, int aLength, const void* a, int bLength, const void* b)
{
    return CompareText(static_cast<const char*>(a), aLength, static_cast<const char*>(b), bLength, true);
}

// One compiled statement, which it owns and finalizes. The connection is only borrowed, to fetch
// the error text. The usual round is Bind, Step until false, Reset; SQLite refuses to bind to a
// statement that was stepped and not reset.
class SqliteStatement final : public Statement {
public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt) {}
    ~SqliteStatement() override { sqlite3_finalize(m_stmt); }

    // Positions count from 1. A value that is none of the tested alternatives must be a
    // QByteArray.
    void Bind(int position, const StoredValue& value) override
    {
        int rc = SQLITE_OK;
        if (std::holds_alternative<std::monostate>(value)) {
            rc = sqlite3_bind_null(m_stmt, position);
        } else if (const auto* i = std::get_if<qint64>(&value)) {
            rc = sqlite3_bind_int64(m_stmt, position, *i);
        } else if (const auto* d = std::get_if<double>(&value)) {
            rc = sqlite3_bind_double(m_stmt, position, *d);
        } else if (const auto* s = std::get_if<QString>(&value)) {
            const QByteArray utf8 = s->toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes at once; the UTF-8 buffer is gone at
            // the end of this branch, before the statement runs.
            rc = sqlite3_bind_text(m_stmt, position, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        } else {
            const QByteArray& bytes = std::get<QByteArray>(value);
            rc = sqlite3_bind_blob(m_stmt, position, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            Fail(m_db, rc, QStringLiteral("bind"));
    }

    bool Step() override
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        const QString sql = QString::fromUtf8(sqlite3_sql(m_stmt));
        // Makes the statement usable again after the failure. The reset reports the same error as
        // the step, so Fail still finds it on the connection.
        sqlite3_reset(m_stmt);
        Fail(m_db, rc, sql);
    }

    void Reset() override
    {
        sqlite3_reset(m_stmt);
        // A reset alone keeps the bound values. Clearing them makes a parameter that is not bound
        // next time read as null, not as the value from the last run.
        sqlite3_clear_bindings(m_stmt);
    }

    // The type is asked first, since reading a column in another type can convert it. The result
    // is a copy, because SQLite's pointers hold only until the next step or reset.
    StoredValue Column(int column) const override
    {
        switch (sqlite3_column_type(m_stmt, column)) {
        case SQLITE_INTEGER: return qint64(sqlite3_column_int64(m_stmt, column));
        case SQLITE_FLOAT: return sqlite3_column_double(m_stmt, column);
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
            // The text has to be fetched before its length: the fetch may convert it to UTF-8, and
            // the byte count is that of the converted text.
            return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
        }
        case SQLITE_BLOB: {
            const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
            // For a blob of no bytes SQLite returns a null pointer with length 0. The result is
            // then an empty byte array, still distinct from a null column.
            return QByteArray(data, sqlite3_column_bytes(m_stmt, column));
        }
        default: return std::monostate{};
        }
    }

    // SQLite converts where needed, and a null column reads as 0; use Column where the difference
    // matters.
    qint64 ColumnInt64(int column) const override { return sqlite3_column_int64(m_stmt, column); }
    int ColumnCount() const override { return sqlite3_column_count(m_stmt); }
    QString ColumnName(int column) const override { return QString::fromUtf8(sqlite3_column_name(m_stmt, column)); }

    QPair<QString, QString> ColumnOrigin(int column) const override
    {
        const char* table = sqlite3_column_table_name(m_stmt, column);
        const char* origin = sqlite3_column_origin_name(m_stmt, column);
        // A column computed by an expression comes from no table, so SQLite gives null names and
        // the pair stays empty.
        if (!table || !origin)
            return {};
        return {QString::fromUtf8(table), QString::fromUtf8(origin)};
    }

    int ParameterCount() const override { return sqlite3_bind_parameter_count(m_stmt); }
    QString ParameterName(int position) const override
    {
        // A plain "?" has no name: SQLite returns null, which becomes an empty string.
        return QString::fromUtf8(sqlite3_bind_parameter_name(m_stmt, position));
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt;
};

// Sessions are lock files in the site directory.
class FileSessionPresence final : public SessionPresence {
public:
    FileSessionPresence(const QString& directory, const QString& sessionName) : m_session(directory, sessionName) {}

    const LiveSession& Session() const { return m_session; }
    const QString& Id() const override { return m_session.Id(); }
    const QString& UserName() const override { return m_session.UserName(); }
    void SetUserName(const QString& userName) override { m_session.SetUserName(userName); }
    bool IsAlive(const QString& sessionId) const override
    {
        // The session's own id is answered without looking into the directory.
        return sessionId == m_session.Id() || LiveSession::IsAlive(m_session.DatabaseDirectory(), sessionId);
    }
    int CountDatabaseUsers() const override { return LiveSession::CountDatabaseUsers(m_session.DatabaseDirectory()); }

private:
    LiveSession m_session;
};

// One connection with everything tied to it: the session's presence, open modes, record locks,
// cached statements and table stamps.
class SqliteBackend final : public Backend {
public:
    SqliteBackend(const QString& directory, const QString& path, const QString& sessionName)
        : m_presence(directory, sessionName), m_openModes(directory)
    {
        // Done before SQLite opens the path, so the file gets the mode chosen there and not
        // SQLite's default.
        CreateMissingFile(path);
        const QByteArray file = path.toUtf8();
        const int rc = sqlite3_open_v2(file.constData(), &m_db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            // A failed open usually still yields a handle, which holds the message and has to be
            // closed. The text is therefore copied first; the handle is null only when SQLite
            // could not allocate it.
            const QString reason =
                m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
            sqlite3_close(m_db);
            throw DatabaseError(QStringLiteral("Unable to open database '%1': %2.").arg(path, reason));
        }
        sqlite3_extended_result_codes(m_db, 1);
        // SQLite keeps the address of m_busyWait, so that member must live as long as the
        // connection.
        sqlite3_busy_handler(m_db, WaitWhileBusy, &m_busyWait);
        // With double-quoted strings off, a misspelt quoted column name is an error; SQLite would
        // otherwise take it for a text value.
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        // Collations belong to the connection and are not stored in the file. They have to be
        // registered before a statement or index that names them is used.
        sqlite3_create_collation_v2(m_db, "vtext", SQLITE_UTF8, nullptr, CompareCaseSensitive, nullptr);
        sqlite3_create_collation_v2(m_db, "vtext_nocase", SQLITE_UTF8, nullptr, CompareCaseInsensitive, nullptr);
        try {
            // In WAL mode readers go on reading while another connection writes.
            Execute(QStringLiteral("PRAGMA journal_mode=WAL"));
            // In WAL mode FULL syncs the log at each commit; with NORMAL the last commits could
            // vanish in a power failure.
            Execute(QStringLiteral("PRAGMA synchronous=FULL"));
            Execute(QStringLiteral("PRAGMA foreign_keys=OFF"));
            // Each post is a savepoint, whose journal of the pages it changes would otherwise be a
            // file written a page at a time (about a hundred writes a priced line); in memory it
            // is emptied whenever the outermost savepoint ends.
            Execute(QStringLiteral("PRAGMA temp_store=MEMORY"));
        } catch (...) {
            // The destructor does not run when a constructor throws, so the handle is closed here.
            sqlite3_close(m_db);
            throw;
        }
        // The change log other programs' cursors patch their keysets from. A table's stamp is its
        // newest entry, so a commit writes the log's last page and no stamp row beside it; the
        // oldest entries go as new ones come, so it stays small.
        Execute(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS \"_vdb_row_log\" (stem TEXT NOT NULL, stamp INTEGER NOT NULL, "
            "row_id INTEGER NOT NULL, PRIMARY KEY (stem, stamp, row_id)) WITHOUT ROWID;"
            "CREATE TRIGGER IF NOT EXISTS \"_vdb_row_log_trim\" AFTER INSERT ON \"_vdb_row_log\" "
            "WHEN new.stamp % 256 = 0 BEGIN "
            "DELETE FROM \"_vdb_row_log\" WHERE stem = new.stem AND stamp <= new.stamp - 256; END"));
        // Both version statements are kept compiled for DataVersion. The second names the log
        // table, so it cannot be compiled before that table exists.
        m_dataVersion = Prepare(QStringLiteral("PRAGMA data_version"));
        // Trimming does not lower this maximum: at stamp 512 the trigger deletes stamps up to 256
        // and leaves 257 to 512. A table with no entries gives 0.
        m_tableVersion = Prepare(QStringLiteral(
            "SELECT coalesce(max(stamp), 0) FROM \"_vdb_row_log\" WHERE stem = ?"));
        m_rowLocks = std::make_unique<RecordLocks>(m_presence.Session(), m_transactions);
    }

    ~SqliteBackend() override
    {
        // The record locks go first, while the session and the transaction state they were built
        // on still exist.
        m_rowLocks.reset();
        m_dataVersion.reset();
        m_tableVersion.reset();
        m_control.clear();
        // Statements handed out by Prepare may still be alive. The v2 close then defers the
        // release until the last of them is finalized, where the plain close would refuse.
        sqlite3_close_v2(m_db);
    }

    // Compiles the first statement in the text only; whatever follows it is ignored, so scripts go
    // to Execute. The persistent flag tells SQLite that the statement will be kept and used many
    // times.
    std::unique_ptr<Statement> Prepare(const QString& sql) override
    {
        ++m_compilations;
        const QByteArray utf8 = sql.toUtf8();
        sqlite3_stmt* stmt = nullptr;
        const int rc =
            sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK)
            Fail(m_db, rc, sql);
        return std::make_unique<SqliteStatement>(m_db, stmt);
    }

    // Runs the statements of the text one after another and stops at the first failure. Those
    // before it stay in effect unless a transaction around them is rolled back. The whole text
    // counts as one compilation.
    void Execute(const QString& sql) override
    {
        ++m_compilations;
        const QByteArray utf8 = sql.toUtf8();
        const int rc = sqlite3_exec(m_db, utf8.constData(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            Fail(m_db, rc, sql);
    }

    // Counts the rows changed directly by the last insert, update or delete; rows that its
    // triggers wrote, such as log entries, are not included.
    qint64 Changes() const override { return sqlite3_changes64(m_db); }
    // Asks SQLite itself, as it can end a transaction without being told to.
    bool InTransaction() const override { return sqlite3_get_autocommit(m_db) == 0; }

    quint64 DataVersion(const QString& tableStem) override
    {
        // The file's own version moves only for other connections' commits, and the count of our
        // changes only for ours: while neither moved, the table's stamp is as last read.
        m_dataVersion->Step();
        const auto fileVersion = quint64(m_dataVersion->ColumnInt64(0));
        // Reset comes after the column is read and ends the statement, so it does not keep a read
        // transaction open.
        m_dataVersion->Reset();
        const auto ownChanges = quint64(sqlite3_total_changes64(m_db));
        // A stem asked for the first time gets an entry with read false, so it goes on to the log.
        // If a stamp of 41 was read at file version 3 with 10 own changes, later calls return 41
        // without touching the log until one of those two numbers moves.
        KnownVersion& known = m_versions[tableStem];
        if (known.read && known.fileVersion == fileVersion && known.ownChanges == ownChanges)
            return known.version;
        // The stem is compared letter for letter with what the triggers wrote, case included.
        m_tableVersion->Bind(1, tableStem);
        known.version = m_tableVersion->Step() ? quint64(m_tableVersion->ColumnInt64(0)) : 0;
        m_tableVersion->Reset();
        known = {true, fileVersion, ownChanges, known.version};
        return known.version;
    }

    // Gives each listed table three triggers that log its inserted, updated and deleted rows.
    // Tables that already have current triggers are left alone, so repeated calls cost little more
    // than the look-up. Tables with old-style triggers are redone even when they are not in the
    // list, since the table those triggers write to is dropped at the end.
    void LogChanges(const QStringList& tables) override
    {
        // Tables whose triggers still step a stamp row of "_vdb_changes", as sites made before
        // the stamp was the log's newest entry have them, are logged anew; that stamp equals the
        // newest entry there, so no cursor's stamp goes back.
        QSet<QString> logged;
        QStringList missing;
        {
            // The delete trigger stands for all three, which are created together. The second
            // column is 1 when its text still names the old table. The backslashes keep LIKE from
            // reading "_" as a wildcard.
            auto stmt = Prepare(QStringLiteral(
                "SELECT tbl_name, sql LIKE '%\"\\_vdb\\_changes\"%' ESCAPE '\\' FROM sqlite_master "
                "WHERE type = 'trigger' AND name LIKE '\\_vdb\\_logged\\_delete$%' ESCAPE '\\'"));
            while (stmt->Step()) {
                const QString table = std::get<QString>(stmt->Column(0));
                if (stmt->ColumnInt64(1) != 0)
                    missing << table;
                else
                    logged.insert(table.toLower());
            }
        }
        // True also when only the old table is left and no trigger uses it, so that it still gets
        // dropped.
        const bool upgrade = !missing.isEmpty() || TableExists(QStringLiteral("_vdb_changes"));
        for (const QString& table : tables) {
            if (!logged.contains(table.toLower()) && !missing.contains(table, Qt::CaseInsensitive))
                missing << table;
        }
        if (missing.isEmpty() && !upgrade)
            return;
        // Inside a caller's transaction the work joins it, and ending or undoing it is left to the
        // caller. Otherwise a transaction of its own makes the switch of all tables take effect as
        // one.
        const bool outer = !InTransaction();
        if (outer)
            Begin(0);
        try {
            for (const QString& table : missing) {
                const QString stem = QuoteText(table);
                QString sql;
                // Each row changed moves the stamp and names the row at that stamp.
                for (const auto& [event, row] : {std::pair{"insert", "new"}, {"update", "new"}, {"delete", "old"}}) {
                    const QString trigger = Quote(QStringLiteral("_vdb_logged_%1$%2").arg(QLatin1String(event), table));
                    // The stamp is worked out per row: if the newest is 7, an update of three rows
                    // logs 8, 9 and 10. All five texts go in through one arg call, so a "%1"
                    // inside a table name is not mistaken for a place to fill.
                    sql += QStringLiteral("DROP TRIGGER IF EXISTS %1; CREATE TRIGGER %1 AFTER %2 ON %3 BEGIN "
                                          "INSERT INTO \"_vdb_row_log\" (stem, stamp, row_id) VALUES (%4, "
                                          "(SELECT coalesce(max(stamp), 0) + 1 FROM \"_vdb_row_log\" WHERE stem = %4), "
                                          "%5._vrow); END;")
                               .arg(trigger, QString::fromLatin1(event).toUpper(), Quote(table), stem,
                                    QLatin1String(row));
                }
                Execute(sql);
            }
            if (upgrade)
                Execute(QStringLiteral("DROP TABLE IF EXISTS \"_vdb_changes\""));
        } catch (...) {
            if (outer)
                Rollback(0);
            throw;
        }
        if (outer)
            Commit(0);
    }

    int CompareOrdered(const QString& a, const QString& b, bool caseInsensitive) const override
    {
        return CompareText(a, b, caseInsensitive);
    }

    bool TableExists(const QString& table) override
    {
        // NOCASE folds ASCII letters only, the same rule by which SQLite matches table names.
        auto stmt = Prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"));
        stmt->Bind(1, table);
        return stmt->Step();
    }

    QStringList ColumnNames(const QString& table) override
    {
        auto stmt = Prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
        stmt->Bind(1, table);
        QStringList names;
        while (stmt->Step())
            names << std::get<QString>(stmt->Column(0));
        return names;
    }

    QList<QPair<QString, QString>> Indexes(const QString& table) override
    {
        // Indexes that SQLite makes itself for a key or a unique constraint have no SQL text. They
        // are left out, and reading their null as a string below would throw.
        auto stmt = Prepare(QStringLiteral(
            "SELECT name, sql FROM sqlite_master WHERE type='index' AND tbl_name=? COLLATE NOCASE AND sql IS NOT NULL"));
        stmt->Bind(1, table);
        QList<QPair<QString, QString>> indexes;
        while (stmt->Step())
            indexes.append({std::get<QString>(stmt->Column(0)), std::get<QString>(stmt->Column(1))});
        return indexes;
    }

    void CreateTable(const QString& table, const QStringList& columns) override
    {
        // Only the table name is quoted here; each entry of columns must already be a complete
        // declaration.
        Execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(Quote(table), columns.join(QStringLiteral(", "))));
    }
    void CreateIndex(const QString&, const QString& sql) override { Execute(sql); }
    void DropIndex(const QString& name) override { Execute(QStringLiteral("DROP INDEX ") + Quote(name)); }
    // A new row takes one more than the greatest row id anyway.
    void RowIdsGiven(const QString&) override {}

    // Depth 0 is the real transaction, deeper levels are savepoints named after their depth, such
    // as v1. IMMEDIATE takes the write lock at the start, so waiting for another writer happens
    // here and not at the first write, when reads have already been made. The transaction state is
    // told only once the statement has succeeded.
    void Begin(int depth) override
    {
        RunControl(depth == 0 ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT v%1").arg(depth));
        m_transactions.Began(depth);
    }
    void Commit(int depth) override
    {
        try {
            RunControl(depth == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE v%1").arg(depth));
        } catch (...) {
            // A failed commit can leave the transaction open, for example when the database is
            // busy, and then nothing has been undone yet. Only when SQLite has ended it is the
            // whole of it, depth 0, reported as rolled back.
            if (!InTransaction())
                m_transactions.RolledBack(0);
            throw;
        }
        m_transactions.Committed(depth);
    }
    void Rollback(int depth) override
    {
        // The stamps read inside are undone too, with no change of the counts that vouch for them.
        m_versions.clear();
        try {
            // ROLLBACK TO undoes the work but leaves the savepoint open, so RELEASE has to follow.
            // As these are two statements they go through Execute; RunControl would compile only
            // the first.
            Execute(depth == 0 ? QStringLiteral("ROLLBACK")
                               : QStringLiteral("ROLLBACK TO v%1; RELEASE v%1").arg(depth));
        } catch (...) {
            // If SQLite has dropped the entire transaction, the outer levels are gone as well, so
            // the rollback is reported from depth 0.
            m_transactions.RolledBack(InTransaction() ? depth : 0);
            throw;
        }
        m_transactions.RolledBack(depth);
    }

    // Starts a read transaction, so that the reads up to EndReads see one state of the file.
    // Returns false when a transaction is already open. EndReads must then not be called, because
    // it would commit that outer transaction.
    bool BeginReads() override
    {
        if (InTransaction())
            return false;
        // A plain BEGIN takes no lock until the first read, and no write lock at all for reading.
        RunControl(QStringLiteral("BEGIN"));
        return true;
    }
    void EndReads() override
    {
        // A read transaction has nothing to commit; one a failed statement ended is gone already.
        if (!InTransaction())
            return;
        try {
            RunControl(QStringLiteral("COMMIT"));
        } catch (const DatabaseError&) {
            // Called directly, so that a failure here is ignored and the error of the commit is
            // the one that reaches the caller.
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    quint64 RoundTrips() const override { return 0; }
    quint64 Compilations() const override { return m_compilations; }
    // A file is never lost as a connection is.
    void Reconnect() override {}

    SessionPresence& Presence() override { return m_presence; }
    RowLockSet& RowLocks() override { return *m_rowLocks; }
    TableLocks& OpenModes() override { return m_openModes; }

    QString Quote(const QString& identifier) const override { return QuoteIdentifier(identifier); }

    // Maps a field type to the column type it is declared with.
    QString ColumnType(FieldType type) const override
    {
        switch (type) {
        case FieldType::String:
        case FieldType::Memo: return QStringLiteral("TEXT");
        case FieldType::Float:
        case FieldType::Date:
        case FieldType::Time:
        case FieldType::DateTime: return QStringLiteral("REAL");
        case FieldType::FormattedMemo:
        case FieldType::Graphic:
        case FieldType::Blob:
        case FieldType::Bytes: return QStringLiteral("BLOB");
        // Takes the integer types, Boolean and AutoInc, and also Currency and BCD, which are
        // counted in ten-thousandths: 12.50 is stored as 125000, without the rounding of a REAL.
        default: return QStringLiteral("INTEGER");
        }
    }

    QString Ordered(const QString& textSql, bool caseInsensitive) const override
    {
        // These are the names registered in the constructor; a different spelling here fails when
        // the statement is compiled.
        return textSql + (caseInsensitive ? QStringLiteral(" COLLATE vtext_nocase") : QStringLiteral(" COLLATE vtext"));
    }
    QString OrderedParameter(bool caseInsensitive) const override
    {
        return Ordered(QStringLiteral("?"), caseInsensitive);
    }
    // The text is bound unchanged, as the collation does the ordering.
    StoredValue OrderedArgument(const QString& text, bool) const override { return text; }
    QString Same(const QString& a, const QString& b, bool same) const override
    {
        // IS treats two nulls as the same and a null and a value as different, where "=" would
        // give null in both cases.
        return a + (same ? QStringLiteral(" IS ") : QStringLiteral(" IS NOT ")) + b;
    }
    // SQLite puts null first in ascending order already.
    QString OrderTerm(const QString& sql, bool descending) const override
    {
        return descending ? sql + QStringLiteral(" DESC") : sql;
    }
    QString IndexTerm(const QString& sql) const override { return sql; }
    QString QueryWord(const QString& upperCaseWord) const override
    {
        // Swaps SQLite's own NOCASE, which folds ASCII letters only, for the collation registered
        // here. The test is exact, so the word must come in upper case.
        return upperCaseWord == QLatin1String("NOCASE") ? QStringLiteral("vtext_nocase") : upperCaseWord;
    }

    QString RowIdColumn() const override { return QStringLiteral("_vrow"); }
    // An INTEGER PRIMARY KEY column is SQLite's own row id under another name. SQLite ends each
    // index entry with that id, which is why IndexesEndWithRowId is true. Without AUTOINCREMENT
    // the id of a deleted last row can be given out again.
    QString RowIdDeclaration() const override { return QStringLiteral("_vrow INTEGER PRIMARY KEY"); }
    bool IndexesEndWithRowId() const override { return true; }
    bool ReadsPagesByIdArray() const override { return false; }

private:
    // Transaction statements are compiled once per text: a post outside a transaction runs two.
    void RunControl(const QString& sql)
    {
        // The slot is made empty on first use. If compiling throws it stays empty, and the next
        // call tries again.
        std::unique_ptr<Statement>& statement = m_control[sql];
        if (!statement)
            statement = Prepare(sql);
        statement->Step();
        statement->Reset();
    }

    // Members are built in this order and destroyed in reverse, so the presence is there before
    // the connection opens and outlasts it.
    FileSessionPresence m_presence;
    TableLocks m_openModes;
    sqlite3* m_db = nullptr;
    BusyWait m_busyWait;
    std::unique_ptr<Statement> m_dataVersion;
    std::unique_ptr<Statement> m_tableVersion;
    std::map<QString, std::unique_ptr<Statement>> m_control; // by text
    quint64 m_compilations = 0;
    // A table's stamp with the two counts it was read under; it holds only while both are
    // unchanged.
    struct KnownVersion {
        bool read = false;
        quint64 fileVersion = 0; // PRAGMA data_version then
        quint64 ownChanges = 0;  // rows this connection had changed then
        quint64 version = 0;
    };
    // Emptied on rollback, and otherwise checked against the counts at each use.
    std::map<QString, KnownVersion> m_versions; // by table stem
    // SQLite ends a transaction by itself when a statement fails on a full disk or a broken file.
    TransactionEnd m_transactions{[this] { return InTransaction(); }};
    // Declared after m_transactions, which it is built from.
    std::unique_ptr<RecordLocks> m_rowLocks;
};

} // namespace

// The version of the library loaded at run time, which can differ from the header compiled
// against.
QString EngineVersion()
{
    return QStringLiteral("SQLite ") + QString::fromLatin1(sqlite3_libversion());
}

// Creates the database file empty, with the mode for new files in its directory; SQLite takes an
// empty file for a new database. An existing file is left as it is, its mode included.
void CreateMissingFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    try {
        const mode_t mode = vos::NewFileMode(QFileInfo(path).absolutePath());
        // O_EXCL makes the test and the creation one step: of two programs starting together one
        // creates the file, and the other gets EEXIST and returns.
        const int fd = open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST)
            return;
        // The process umask can take bits away from the mode passed to open, so fchmod sets it
        // again in full.
        if (fd < 0 || fchmod(fd, mode) != 0) {
            // Kept before close, which may overwrite errno.
            const int error = errno;
            if (fd >= 0)
                close(fd);
            throw std::runtime_error(std::strerror(error));
        }
        close(fd);
    } catch (const std::runtime_error& error) {
        // Also turns a runtime_error thrown while the mode is being chosen into the same kind of
        // error.
        throw DatabaseError(
            QStringLiteral("Unable to open database '%1': %2.").arg(path, QString::fromLocal8Bit(error.what())));
    }
}

// The directory serves twice: for the sessions and open modes, and as the place of the database
// file itself.
std::unique_ptr<Backend> OpenSqliteBackend(const QString& directory, const QString& fileName,
                                           const QString& sessionName)
{
    return std::make_unique<SqliteBackend>(directory, directory + QLatin1Char('/') + fileName, sessionName);
}

} // namespace vdb

#include "platform/db/RecordLocks.h"

#include "platform/base/DateTime.h"
#include "platform/db/Backend.h"
#include "platform/db/Errors.h"
#include "platform/db/LiveSession.h"

#include <sqlite3.h>

#include <chrono>
#include <map>
#include <optional>

namespace vdb {
namespace {

// Each statement waits in the connection's own busy handler first; a transaction that still
// finds the database busy is retried, with a short pause, until this budget is spent.
constexpr auto kBusyBudget = std::chrono::seconds(5);
constexpr int kRetryPauseMs = 2;

struct Busy {};

[[noreturn]] void Fail(sqlite3* connection, int rc)
{
    if ((rc & 0xFF) == SQLITE_BUSY)
        throw Busy{};
    throw DatabaseError(QStringLiteral("Record lock table: %1").arg(QString::fromUtf8(sqlite3_errmsg(connection))));
}

} // namespace

// The lock table's statements and the transaction statements around them, prepared once per
// connection: compiling one costs more than running it.
class RecordLocks::Prepared final {
public:
    explicit Prepared(sqlite3* connection) : m_connection(connection) {}
    ~Prepared()
    {
        for (const auto& [sql, statement] : m_statements)
            sqlite3_finalize(statement);
    }
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;

    sqlite3* Connection() const { return m_connection; }
    quint64 Compilations() const { return m_compilations; }
    void CountCompilation() { ++m_compilations; }
    sqlite3_stmt* Get(const char* sql)
    {
        sqlite3_stmt*& statement = m_statements[sql];
        if (!statement) {
            ++m_compilations;
            const int rc = sqlite3_prepare_v2(m_connection, sql, -1, &statement, nullptr);
            if (rc != SQLITE_OK) {
                m_statements.erase(sql);
                Fail(m_connection, rc);
            }
        }
        return statement;
    }

private:
    sqlite3* m_connection;
    std::map<const char*, sqlite3_stmt*> m_statements; // by the address of a literal
    quint64 m_compilations = 0;
};

namespace {

// One run of a prepared statement, reset and unbound when done.
class LockStatement final {
public:
    LockStatement(RecordLocks::Prepared& prepared, const char* sql)
        : m_connection(prepared.Connection()), m_statement(prepared.Get(sql))
    {
    }
    ~LockStatement()
    {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    LockStatement(const LockStatement&) = delete;
    LockStatement& operator=(const LockStatement&) = delete;

    LockStatement& Bind(int index, const QString& value)
    {
        const QByteArray text = value.toUtf8();
        sqlite3_bind_text(m_statement, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    LockStatement& Bind(int index, qint64 value)
    {
        sqlite3_bind_int64(m_statement, index, value);
        return *this;
    }
    LockStatement& Bind(int index, double value)
    {
        sqlite3_bind_double(m_statement, index, value);
        return *this;
    }

    // True while a row is there to read.
    bool Step()
    {
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            Fail(m_connection, rc);
        return false;
    }

    qint64 Integer(int column) const { return sqlite3_column_int64(m_statement, column); }

    QString Text(int column) const
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column)),
                                 sqlite3_column_bytes(m_statement, column));
    }

private:
    sqlite3* m_connection;
    sqlite3_stmt* m_statement = nullptr;
};

void Exec(RecordLocks::Prepared& prepared, const char* sql)
{
    LockStatement(prepared, sql).Step();
}

// One statement is atomic by itself; a read and the write it decides need a transaction.
enum class Writes { OneStatement, ReadThenWrite };

template <typename Work>
auto InTransaction(RecordLocks::Prepared& prepared, Work& work)
{
    // Deferred: the work's first statement writes the lock file, so the transaction holds that
    // file's write lock from its start, and never the tables'.
    Exec(prepared, "BEGIN");
    try {
        auto result = work();
        Exec(prepared, "COMMIT");
        return result;
    } catch (...) {
        sqlite3_exec(prepared.Connection(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

template <typename Work>
auto Written(RecordLocks::Prepared& prepared, Writes writes, Work work)
{
    try {
        // Inside the caller's transaction what we write is published with its commit, and a busy
        // database cannot be waited out without giving up the caller's work. Each work writes
        // with one statement at most, and a statement that fails leaves nothing behind.
        if (!sqlite3_get_autocommit(prepared.Connection()))
            return work();
        const auto deadline = std::chrono::steady_clock::now() + kBusyBudget;
        for (;;) {
            try {
                return writes == Writes::OneStatement ? work() : InTransaction(prepared, work);
            } catch (const Busy&) {
                if (std::chrono::steady_clock::now() >= deadline)
                    throw;
                sqlite3_sleep(kRetryPauseMs);
            }
        }
    } catch (const Busy&) {
        throw DatabaseError(RecordLocks::BusyMessage());
    }
}

} // namespace

RecordLocks::~RecordLocks() = default;

RecordLocks::RecordLocks(sqlite3* connection, const LiveSession& session)
    : m_session(session), m_prepared(std::make_unique<Prepared>(connection))
{
    Attach(connection);
    // Looked for first: opening a database must not wait for another program's long transaction.
    try {
        if (LockStatement(*m_prepared,
                          "SELECT 1 FROM locks.sqlite_master WHERE type = 'table' AND name = '__RecordLocks'")
                .Step())
            return;
    } catch (const Busy&) {
        throw DatabaseError(BusyMessage());
    }
    Written(*m_prepared, Writes::OneStatement, [connection] {
        const int rc = sqlite3_exec(connection,
                                    "CREATE TABLE IF NOT EXISTS locks.\"__RecordLocks\" ("
                                    "table_name TEXT NOT NULL, row_id INTEGER NOT NULL, session_id TEXT NOT NULL, "
                                    "holder INTEGER NOT NULL, user_name TEXT NOT NULL, taken_at REAL NOT NULL, "
                                    "PRIMARY KEY (table_name, row_id)) WITHOUT ROWID",
                                    nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            Fail(connection, rc);
        return true;
    });
}

void RecordLocks::Attach(sqlite3* connection)
{
    if (sqlite3_db_filename(connection, "locks"))
        return; // by another lock set of the connection
    const QString path = QString::fromUtf8(sqlite3_db_filename(connection, "main")) + QLatin1String(FileSuffix);
    CreateMissingFile(path);
    const QByteArray name = path.toUtf8();
    sqlite3_stmt* attach = nullptr;
    int rc = sqlite3_prepare_v2(connection, "ATTACH DATABASE ?1 AS locks", -1, &attach, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(attach, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(attach);
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    sqlite3_finalize(attach);
    // Small pages, set while the file is new: every lock taken and given back writes one page to
    // the log, and checksums it.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(connection,
                          "PRAGMA locks.page_size=1024; PRAGMA locks.journal_mode=WAL; PRAGMA locks.synchronous=OFF",
                          nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw DatabaseError(QStringLiteral("Unable to open the record lock file '%1': %2.")
                                .arg(path, QString::fromUtf8(sqlite3_errmsg(connection))));
}

RecordLockAttempt RecordLocks::TryLock(const QString& tableStem, qint64 rowId, Holder holder)
{
    const QString table = tableStem.toLower();
    const qint64 holderId = static_cast<qint64>(holder);
    // The holder of the row, when it is someone else who is alive.
    const auto rival = [&]() -> std::optional<QString> {
        LockStatement current(*m_prepared, "SELECT session_id, holder, user_name FROM locks.\"__RecordLocks\" "
                                           "WHERE table_name = ?1 AND row_id = ?2");
        current.Bind(1, table).Bind(2, rowId);
        if (!current.Step())
            return std::nullopt;
        const QString sessionId = current.Text(0);
        if (sessionId == m_session.Id() && current.Integer(1) == holderId)
            return std::nullopt;
        if (sessionId == m_session.Id() || LiveSession::IsAlive(m_session.DatabaseDirectory(), sessionId))
            return current.Text(2);
        return std::nullopt;
    };
    // A free row is taken by one statement, in no transaction of its own: it inserts nothing
    // when the row has a lock row already. A refusal is read without the write lock, and a
    // caller trying again at once reads first, so retrying callers hold up nobody's writes. None
    // of it waits for the tables' write lock, which a program keeps through its commit's sync.
    const bool triedBefore = m_refused.table == table && m_refused.rowId == rowId;
    try {
        if (!triedBefore && Take(table, rowId, holderId, false))
            return RecordLockAttempt{true, {}};
        if (const std::optional<QString> holderName = rival()) {
            m_refused = {table, rowId};
            return RecordLockAttempt{false, *holderName};
        }
    } catch (const Busy&) {
        // The transaction below waits and looks again.
    }
    m_refused = {};
    return Written(*m_prepared, Writes::ReadThenWrite, [&] {
        if (Take(table, rowId, holderId, false))
            return RecordLockAttempt{true, {}};
        if (const std::optional<QString> holderName = rival()) {
            m_refused = {table, rowId};
            return RecordLockAttempt{false, *holderName};
        }
        // Free, ours already, or left behind by a session that is gone: ours now.
        Take(table, rowId, holderId, true);
        return RecordLockAttempt{true, {}};
    });
}

bool RecordLocks::Take(const QString& table, qint64 rowId, qint64 holderId, bool replacing)
{
    // Two texts, each compiled once: the statements are kept by the address of their text.
    static constexpr char insertFree[] =
        "INSERT INTO locks.\"__RecordLocks\" (table_name, row_id, session_id, holder, user_name, taken_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT DO NOTHING";
    static constexpr char replace[] =
        "INSERT OR REPLACE INTO locks.\"__RecordLocks\" (table_name, row_id, session_id, holder, user_name, "
        "taken_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6)";
    LockStatement(*m_prepared, replacing ? replace : insertFree)
        .Bind(1, table)
        .Bind(2, rowId)
        .Bind(3, m_session.Id())
        .Bind(4, holderId)
        .Bind(5, m_session.UserName())
        .Bind(6, vbase::Clock::Now())
        .Step();
    return sqlite3_changes(m_prepared->Connection()) > 0;
}

void RecordLocks::Lock(const QString& tableStem, qint64 rowId, Holder holder)
{
    const RecordLockAttempt attempt = TryLock(tableStem, rowId, holder);
    if (!attempt.acquired)
        throw RecordLocked(attempt.holderUserName);
}

void RecordLocks::Unlock(const QString& tableStem, qint64 rowId, Holder holder)
{
    const QString table = tableStem.toLower();
    Written(*m_prepared, Writes::OneStatement, [&] {
        LockStatement(*m_prepared, "DELETE FROM locks.\"__RecordLocks\" "
                                   "WHERE table_name = ?1 AND row_id = ?2 AND session_id = ?3 AND holder = ?4")
            .Bind(1, table)
            .Bind(2, rowId)
            .Bind(3, m_session.Id())
            .Bind(4, static_cast<qint64>(holder))
            .Step();
        return true;
    });
}

void RecordLocks::UnlockAll(Holder holder)
{
    Written(*m_prepared, Writes::OneStatement, [&] {
        LockStatement(*m_prepared, "DELETE FROM locks.\"__RecordLocks\" WHERE session_id = ?1 AND holder = ?2")
            .Bind(1, m_session.Id())
            .Bind(2, static_cast<qint64>(holder))
            .Step();
        return true;
    });
}

void RecordLocks::UnlockSession()
{
    Written(*m_prepared, Writes::OneStatement, [&] {
        LockStatement(*m_prepared, "DELETE FROM locks.\"__RecordLocks\" WHERE session_id = ?1")
            .Bind(1, m_session.Id())
            .Step();
        return true;
    });
}

std::vector<LockedRow> RecordLocks::LockedRows(const QString& tableStem)
{
    std::vector<LockedRow> rows;
    try {
        LockStatement held(*m_prepared,
                           "SELECT row_id, session_id, user_name FROM locks.\"__RecordLocks\" WHERE table_name = ?1");
        held.Bind(1, tableStem.toLower());
        while (held.Step()) {
            const QString sessionId = held.Text(1);
            if (sessionId == m_session.Id() || LiveSession::IsAlive(m_session.DatabaseDirectory(), sessionId))
                rows.push_back(LockedRow{held.Integer(0), held.Text(2)});
        }
    } catch (const Busy&) {
        throw DatabaseError(BusyMessage());
    }
    return rows;
}

quint64 RecordLocks::Compilations() const
{
    return m_prepared->Compilations();
}

QString RecordLocks::BusyMessage()
{
    return QStringLiteral("The database is busy; try again.");
}

} // namespace vdb

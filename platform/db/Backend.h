#pragma once

#include "platform/db/DatabaseLocation.h"
#include "platform/db/Errors.h"
#include "platform/db/Schema.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <variant>

namespace vdb {

class RowLockSet;
class TableLocks;

// A value as the storage holds it: null, integer, real, text or bytes.
using StoredValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;

// "name" with inner quotes doubled: SQL's quoted identifier, on every backend.
inline QString QuoteIdentifier(const QString& identifier)
{
    QString quoted = identifier;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// 'text' with inner quotes doubled: SQL's string literal, for the few places that cannot take a
// parameter (DDL).
inline QString QuoteText(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// One prepared statement of a backend. Failures raise DatabaseError (KeyViolation for a
// uniqueness conflict).
class Statement {
public:
    virtual ~Statement() = default;
    virtual void Bind(int position, const StoredValue& value) = 0; // 1-based
    virtual bool Step() = 0;                                       // true: a row is ready
    virtual void Reset() = 0;                                      // clears the bindings too
    virtual StoredValue Column(int column) const = 0;              // 0-based
    virtual qint64 ColumnInt64(int column) const = 0;
    virtual int ColumnCount() const = 0;
    virtual QString ColumnName(int column) const = 0;
    // The table and column a result column reads; empty for an expression.
    virtual QPair<QString, QString> ColumnOrigin(int column) const = 0;
    virtual int ParameterCount() const = 0;
    // As written (":name", "?3"); empty for a plain "?".
    virtual QString ParameterName(int position) const = 0; // 1-based
};

// Who this connection is to the other programs on the storage, and the proof of life of every
// session there: a session whose program died or lost its connection is gone.
class SessionPresence {
public:
    virtual ~SessionPresence() = default;
    virtual const QString& Id() const = 0;
    virtual const QString& UserName() const = 0;
    virtual void SetUserName(const QString& userName) = 0;
    // False once the session of that id has ended or its program died; malformed ids included.
    virtual bool IsAlive(const QString& sessionId) const = 0;
    // Distinct user names among the live sessions.
    virtual int CountDatabaseUsers() const = 0;
};

// Everything the engine needs of a storage: statements, schema facts, change stamps, the
// sessions and locks every program sees, and the SQL dialect. Only platform/db sees it.
class Backend {
public:
    virtual ~Backend() = default;

    // "?" and ":name" mark parameters ("?3" too, as the query object writes them).
    virtual std::unique_ptr<Statement> Prepare(const QString& sql) = 0;
    virtual void Execute(const QString& sql) = 0;
    virtual qint64 Changes() const = 0; // rows changed by the last statement
    // Requests this connection sent to its server and waited for; none for an embedded storage.
    virtual quint64 RoundTrips() const = 0;
    // How the connection to a database server is protected, as the About window shows it; empty for
    // a local database.
    virtual QString ConnectionSecurity() const { return {}; }
    // SQL texts this connection had the storage compile: statements prepared, and texts run
    // directly (compiled for that one run).
    virtual quint64 Compilations() const = 0;
    // False once a failed statement or commit has ended the transaction on the storage's side.
    virtual bool InTransaction() const = 0;
    // The table's data version, as this connection sees it: it moves by one for each statement
    // that changes rows of the table (PostgreSQL) or for each row changed (SQLite), this
    // connection's own included; a write of one row by a cursor moves it by one on either.
    virtual quint64 DataVersion(const QString& tableStem) = 0;
    // Makes every change of these tables' rows, by any program, move the table's data version and
    // name the rows in the shared change log ("_vdb_row_log": stem, the version the change made,
    // row id), so that other programs' cursors can patch their keysets. Tables already doing so
    // are left alone, so an existing database gains it at open.
    virtual void LogChanges(const QStringList& tables) = 0;
    // Orders two texts as Ordered() orders them in the storage.
    virtual int CompareOrdered(const QString& a, const QString& b, bool caseInsensitive) const = 0;

    // depth 0: the outermost transaction, which holds the storage's write lock: one writer at a
    // time, waited for a few seconds at most.
    virtual void Begin(int depth) = 0;
    virtual void Commit(int depth) = 0;
    virtual void Rollback(int depth) = 0;
    // Several reads outside a transaction that may share one view of the database: SQLite then
    // begins and ends one read transaction for them, not one a statement. False when nothing was
    // begun (inside a transaction, or a storage that gains nothing by it); EndReads ends what
    // BeginReads began.
    virtual bool BeginReads() = 0;
    virtual void EndReads() = 0;
    // Connects again after the connection was lost (ConnectionLost): the transaction under way is
    // gone; the session goes on under its id, with the record locks and open modes it held taken
    // again where no other program took them meanwhile. Statements prepared before stay usable.
    virtual void Reconnect() = 0;
    // After a Commit that raised CommitInDoubt and the Reconnect since: whether the server stored
    // that transaction; none when no commit was in doubt. Told once.
    virtual std::optional<CommitOutcome> TakeSettledCommit() { return std::nullopt; }

    // columns: the declarations, row id first.
    virtual void CreateTable(const QString& table, const QStringList& columns) = 0;
    virtual bool TableExists(const QString& table) = 0;
    virtual QStringList ColumnNames(const QString& table) = 0;
    // Index name -> the statement that created it, for the indexes of a table.
    virtual QList<QPair<QString, QString>> Indexes(const QString& table) = 0;
    virtual void CreateIndex(const QString& name, const QString& sql) = 0;
    virtual void DropIndex(const QString& name) = 0;
    // After rows were inserted with their row ids given: a new row takes a greater one.
    virtual void RowIdsGiven(const QString& table) = 0;

    virtual SessionPresence& Presence() = 0;
    // The record locks every program on the storage sees, for this session.
    virtual RowLockSet& RowLocks() = 0;
    virtual TableLocks& OpenModes() = 0;

    // Dialect.
    virtual QString Quote(const QString& identifier) const = 0;
    virtual QString ColumnType(FieldType type) const = 0;
    // A text expression (a column or "?") compared and ordered by the engine's collation.
    virtual QString Ordered(const QString& textSql, bool caseInsensitive) const = 0;
    // A bound text compared with Ordered(column): the parameter's SQL, and the value bound to it
    // for the text. PostgreSQL binds the text's key, which the server would otherwise make anew
    // on every run of the statement (a fifth of a millisecond for a name).
    virtual QString OrderedParameter(bool caseInsensitive) const = 0;
    virtual StoredValue OrderedArgument(const QString& text, bool caseInsensitive) const = 0;
    // Null-safe equality of two expressions ("a IS b").
    virtual QString Same(const QString& a, const QString& b, bool same) const = 0;
    // One term of an ORDER BY or of an index, null first in ascending order.
    virtual QString OrderTerm(const QString& sql, bool descending) const = 0;
    virtual QString IndexTerm(const QString& sql) const = 0;
    // The storage's spelling of a word of a query: a keyword, a CAST type, or NOCASE, the
    // collation that ignores letter case as the engine's own indexes do.
    virtual QString QueryWord(const QString& upperCaseWord) const = 0;
    virtual QString RowIdColumn() const = 0;
    virtual QString RowIdDeclaration() const = 0;
    // Whether an SQL index ends with the row id without naming it, as SQLite's do: an order's
    // index names it otherwise, so that the index gives the order's last word too and the server
    // sorts nothing (nor makes the keys of the rows it would sort).
    virtual bool IndexesEndWithRowId() const = 0;
    // Whether a page of rows is read by one array of row ids ("{1,2,3}", a text bound to the
    // statement's one parameter) rather than a point read a row joined by UNION ALL: PostgreSQL
    // plans the long union anew for milliseconds, SQLite would build a temporary index of the array.
    virtual bool ReadsPagesByIdArray() const = 0;
};

// The SQLite backend over the database file of a site directory (created when missing): WAL
// journal with full syncs, so every commit is durable at once. Another connection's write lock
// is waited for (briefly between tries, a few seconds at most) rather than reported;
// double-quoted text is always an identifier, never a string. Sessions and open modes are lock
// files in the directory.
std::unique_ptr<Backend> OpenSqliteBackend(const QString& directory, const QString& fileName,
                                           const QString& sessionName);
// Makes a missing SQLite database file with the permissions its directory gives (SQLite would
// follow the umask, and make its WAL and shm files like it); raises DatabaseError.
void CreateMissingFile(const QString& path);

// The PostgreSQL backend over the database that connection (libpq conninfo or URI) names.
std::unique_ptr<Backend> OpenPostgresBackend(const QString& connection, const QString& sessionName);

} // namespace vdb

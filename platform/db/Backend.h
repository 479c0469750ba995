#pragma once

#include "platform/db/Schema.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <variant>

namespace vdb {

class LiveSession;
class RowLockSet;

// A value as the storage holds it: null, integer, real, text or bytes.
using StoredValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;

// One prepared statement of a backend. Failures raise DatabaseError (KeyViolation for a
// uniqueness conflict).
class Statement {
public:
    virtual ~Statement() = default;
    virtual void Bind(int position, const StoredValue& value) = 0;   // 1-based
    virtual bool Step() = 0;                                         // true: a row is ready
    virtual void Reset() = 0;                                        // clears the bindings too
    virtual StoredValue Column(int column) const = 0;                // 0-based
    virtual qint64 ColumnInt64(int column) const = 0;
    virtual int ColumnCount() const = 0;
    virtual QString ColumnName(int column) const = 0;
    // The table and column a result column reads; empty for an expression.
    virtual QPair<QString, QString> ColumnOrigin(int column) const = 0;
    virtual int ParameterCount() const = 0;
    // As written (":name", "?3"); empty for a plain "?".
    virtual QString ParameterName(int position) const = 0;   // 1-based
};

// Everything the engine needs of a storage: statements, schema facts, the change counter and the
// SQL dialect. Only platform/db sees it; SQLite is the first implementation.
class Backend {
public:
    virtual ~Backend() = default;

    virtual std::unique_ptr<Statement> Prepare(const QString& sql) = 0;
    virtual void Execute(const QString& sql) = 0;
    virtual qint64 LastInsertId() const = 0;
    virtual qint64 Changes() const = 0;   // rows changed by the last statement
    // False once a failed statement or commit has ended the transaction on the storage's side.
    virtual bool InTransaction() const = 0;
    // Changes whenever another connection committed since the last call.
    virtual quint64 DataVersion() = 0;

    virtual bool TableExists(const QString& table) = 0;
    virtual QStringList ColumnNames(const QString& table) = 0;
    // Index name -> its creating statement, for the indexes of a table.
    virtual QList<QPair<QString, QString>> Indexes(const QString& table) = 0;

    // The record locks every program on the storage sees, for the session. The session must
    // outlive them.
    virtual std::unique_ptr<RowLockSet> OpenRowLocks(const LiveSession& session) = 0;

    // Dialect.
    virtual QString Quote(const QString& identifier) const = 0;
    virtual QString ColumnType(FieldType type) const = 0;
    virtual QString TextCollation(bool caseInsensitive) const = 0;
    virtual QString RowIdColumn() const = 0;
    virtual QString RowIdDeclaration() const = 0;
    virtual QString BeginSql(int depth) const = 0;       // depth 0: outermost
    virtual QString CommitSql(int depth) const = 0;
    virtual QString RollbackSql(int depth) const = 0;
};

// The SQLite backend over the file at path (created when missing): WAL journal with full syncs,
// so every commit is durable at once. Another connection's write lock is waited for (briefly
// between tries, a few seconds at most) rather than reported; double-quoted text is always an
// identifier, never a string.
std::unique_ptr<Backend> OpenSqliteBackend(const QString& path);

} // namespace vdb

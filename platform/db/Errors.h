#pragma once

#include <QString>
#include <stdexcept>

namespace vdb {

// Every failure of the dataset engine that a user can meet; the message is plain English.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// "Key violation."
class KeyViolation : public DatabaseError {
public:
    KeyViolation();
};

// "Record locked by <user>."
class RecordLocked : public DatabaseError {
public:
    explicit RecordLocked(const QString& user);
    const QString& User() const { return m_user; }

private:
    QString m_user;
};

// Another program's write holds the database past the wait's bound: trying again later may
// succeed. "The database is busy; try again."
class DatabaseBusy : public DatabaseError {
public:
    DatabaseBusy();
};

// The storage cannot keep what is written: a read-only database or file system, permission
// denied, a full disk, an I/O error. No lock to wait for: trying again meets it again until the
// cause is mended. The message names the database and the cause.
class StorageError : public DatabaseError {
public:
    explicit StorageError(const QString& message);
};

// The connection to the database server is gone; what was not reported saved was not stored.
class ConnectionLost : public DatabaseError {
public:
    ConnectionLost();

protected:
    explicit ConnectionLost(const QString& message);
};

// The connection was lost with a commit sent: the server may have stored it. The reconnect finds
// out which (Database::LostCommit).
class CommitInDoubt : public ConnectionLost {
public:
    CommitInDoubt();
};

// What became of a commit whose answer the lost connection took.
enum class CommitOutcome { Stored, NotStored, Unknown };

// "Table 'X' not found."
class TableNotFound : public DatabaseError {
public:
    explicit TableNotFound(const QString& tableName);
};

// "Field 'X' not found."
class FieldNotFound : public DatabaseError {
public:
    explicit FieldNotFound(const QString& fieldName);
};

// "Index 'X' not found."
class IndexNotFound : public DatabaseError {
public:
    explicit IndexNotFound(const QString& indexName);
};

// A filter text that cannot be read: "Invalid filter: <reason>."
class FilterError : public DatabaseError {
public:
    explicit FilterError(const QString& reason);
};

} // namespace vdb

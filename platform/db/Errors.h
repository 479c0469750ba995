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

// The connection to the database server is gone; what was not reported saved was not stored.
class ConnectionLost : public DatabaseError {
public:
    ConnectionLost();
};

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

#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

struct pg_conn;
struct pg_result;

namespace vdb {

// One result of the server, freed with its owner.
class PgResult final {
public:
    PgResult() = default;
    explicit PgResult(pg_result* result) : m_result(result) {}
    ~PgResult();
    PgResult(PgResult&& other) noexcept;
    PgResult& operator=(PgResult&& other) noexcept;
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;

    pg_result* Get() const { return m_result; }
    int Rows() const;
    int Columns() const;
    bool IsNull(int row, int column) const;
    QString Text(int row, int column) const;
    qint64 Integer(int row, int column) const;
    qint64 ChangedRows() const; // of an INSERT, UPDATE or DELETE
    QByteArray Status() const;  // the command tag: "COMMIT", "ROLLBACK", ...

private:
    pg_result* m_result = nullptr;
};

// A text value or bytes (sent in binary) for a statement parameter; null when unset.
struct PgParam {
    bool null = true;
    bool binary = false;
    QByteArray data;
};
PgParam PgText(const QString& value);
PgParam PgNumber(qint64 value);

// A libpq connection. The server's own authentication decides: a password comes from the
// password file or the environment, never from the connection string (refused there). TLS is
// used whenever the server offers it (sslmode prefer unless the string says otherwise). Every
// failure raises DatabaseError: KeyViolation for a uniqueness conflict, DatabaseBusy when a lock
// was not granted in time, StorageError when the server cannot store (read-only, permission
// denied, disk full, I/O error), and ConnectionLost when the connection is lost.
class PgConnection final {
public:
    explicit PgConnection(const QString& connection);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Statements without parameters, several separated by ";" allowed.
    PgResult Execute(const QString& sql);
    PgResult Run(const QString& sql, const std::vector<PgParam>& params); // $1, $2, ...
    void PrepareNamed(const QByteArray& name, const QString& sql, int parameterCount);
    PgResult Describe(const QByteArray& name);
    PgResult RunPrepared(const QByteArray& name, const std::vector<PgParam>& params);
    quint64 RoundTrips() const { return m_roundTrips; }
    // "encrypted (TLSv1.3)" or "not encrypted": a server that offers no TLS is used without it.
    QString Security() const;
    // SQL texts sent for the server to parse: prepared, or run unprepared.
    quint64 Compilations() const { return m_compilations; }
    // A transaction is open on the server, failed ones included (they still want their ROLLBACK).
    bool InTransaction() const;

    // Connects again with the same parameters (after a lost connection). Everything of the server
    // session is gone: its prepared statements, transaction and locks; Generation moves.
    void Reconnect();
    int Generation() const { return m_generation; }
    // The server process of the connection (of the lost one, until Reconnect).
    int BackendPid() const;

private:
    PgResult Check(pg_result* result, const QString& context);
    void Configure();

    pg_conn* m_connection = nullptr;
    quint64 m_roundTrips = 0;
    quint64 m_compilations = 0;
    int m_generation = 0;
    int m_backendPid = 0;
};

} // namespace vdb

#pragma once

#include <QString>

#include <memory>

namespace vtest {

// A throw-away PostgreSQL server of the test executable: initdb into a temporary directory, the
// server listening only on a unix socket there, stopped and removed when the executable ends (and
// stopped by the system should the executable die). Run as root, the server runs under the
// distribution's "postgres" account, which owns the directory. One per process, started on
// first use.
class PgTestServer final {
public:
    // Null when the server cannot run here; UnavailableReason says why.
    static PgTestServer* Instance();
    static QString UnavailableReason();

    // A fresh empty database: its libpq connection string.
    QString NewDatabase();

    ~PgTestServer();
    PgTestServer(const PgTestServer&) = delete;
    PgTestServer& operator=(const PgTestServer&) = delete;

private:
    PgTestServer() = default;
    void Start();
    QString Connection(const QString& database) const;

    QString m_binaries;
    QString m_directory;
    int m_serverPid = -1;
    int m_ownerPid = -1;
    int m_databases = 0;
};

} // namespace vtest

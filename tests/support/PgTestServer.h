#pragma once

#include <QString>

#include <memory>

namespace vtest {

// A throw-away PostgreSQL server for the tests: initdb into a temporary directory, the server
// listening only on a unix socket there. Run as root, the server runs under the distribution's
// "postgres" account, which owns the directory.
//
// Under CTest one server serves the whole run: a setup test starts it (StartShared) and records
// where it listens in the run's directory (StateFile), a cleanup test stops it. A test
// executable run on its own starts a server of its own on first use, stopped and removed when the
// executable ends (and stopped by the system should the executable die).
class PgTestServer final {
public:
    // Null when the server cannot run here; UnavailableReason says why.
    static PgTestServer* Instance();
    static QString UnavailableReason();

    // The run's shared server, detached from this process, recorded in stateFile. A server left
    // running by an interrupted run of the same state file is stopped first. False, with the
    // reason, when no server can run here.
    static bool StartShared(const QString& stateFile, QString& reason);
    static void StopShared(const QString& stateFile);
    static QString StateFile(const QString& runDirectory);

    // A fresh database, empty or a copy of the database of templateConnection (which nobody may
    // be connected to): its libpq connection string.
    QString NewDatabase(const QString& templateConnection = QString());

    // A directory that lasts as long as the server, for what is made once for its databases.
    const QString& Directory() const { return m_directory; }

    ~PgTestServer();
    PgTestServer(const PgTestServer&) = delete;
    PgTestServer& operator=(const PgTestServer&) = delete;

private:
    PgTestServer() = default;
    void Start(bool detached);
    bool Attach(const QString& stateFile);
    QString Connection(const QString& database) const;

    QString m_binaries;
    QString m_directory;
    int m_serverPid = -1;
    int m_ownerPid = -1;
    int m_databases = 0;
    bool m_shared = false;
};

} // namespace vtest

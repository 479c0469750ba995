#pragma once

#include <QString>

#include <atomic>
#include <thread>

namespace vtest {

// A go-between on a unix socket in front of the test server's, which cuts the next connection that
// sends a COMMIT at the worst moments a network can: before the COMMIT reaches the server, or once
// the server has answered it, before the answer reaches the program. Every other byte passes
// unchanged, and connections made after the cut (a reconnect) pass too.
class PgCutProxy final {
public:
    enum class Cut { BeforeTheCommit, AfterTheCommit };

    // serverConnection: a libpq connection string naming the server's socket directory (host=);
    // the proxy's socket goes into directory.
    PgCutProxy(const QString& serverConnection, const QString& directory);
    ~PgCutProxy();
    PgCutProxy(const PgCutProxy&) = delete;
    PgCutProxy& operator=(const PgCutProxy&) = delete;

    // The same connection string through the proxy.
    const QString& Connection() const { return m_connection; }
    void CutAtTheNextCommit(Cut cut) { m_armed.store(int(cut) + 1); }
    // Once a cut was made.
    bool HasCut() const { return m_cuts.load() > 0; }

private:
    void Run();

    QString m_connection;
    QByteArray m_serverSocket;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    std::atomic<int> m_armed{0};
    std::atomic<int> m_cuts{0};
    std::thread m_thread;
};

} // namespace vtest

#pragma once

#include "platform/base/DateTime.h"
#include "platform/db/LiveSessionLockFile.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vdb {

struct SessionInfo {
    QString id;
    QString userName;
    qint64 processId = 0;
    QString hostName;
    QString sessionName;
    vbase::TDateTime startedAt = 0;
};

// Proof of life of one session of a program on a database directory: a session file in
// "<database>/.sessions" that stays locked while the session lives. The OS drops the lock when the
// process dies, so a crashed program leaves no live session behind; two sessions of one process
// are distinct.
class LiveSession final {
public:
    LiveSession(const QString& databaseDirectory, const QString& sessionName);
    // userName stands in for the account name (a second user in tests).
    LiveSession(const QString& databaseDirectory, const QString& sessionName, const QString& userName);
    ~LiveSession();
    LiveSession(const LiveSession&) = delete;
    LiveSession& operator=(const LiveSession&) = delete;

    const SessionInfo& Info() const { return m_info; }
    const QString& Id() const { return m_info.id; }
    const QString& UserName() const { return m_info.userName; }
    const QString& DatabaseDirectory() const { return m_databaseDirectory; }
    // The name other programs see from now on (the program's logged-in user).
    void SetUserName(const QString& userName);

    // A fresh id (128 random bits in hex), and whether a text has that form; ids come back from
    // shared tables, so only our own form is accepted.
    static QString NewId();
    static bool IsId(const QString& id);

    // False for an id that no live session of the directory holds, malformed ids included.
    static bool IsAlive(const QString& databaseDirectory, const QString& sessionId);
    // A session file kept open, to ask again and again whether its session lives (Lives): empty
    // when there is none. A file its session has since replaced (a new user name) counts as dead.
    static std::optional<LockFile> OpenSessionFile(const QString& databaseDirectory, const QString& sessionId);
    static bool Lives(const LockFile& sessionFile);
    // The live sessions in no particular order; session files of dead ones are removed on the way.
    static std::vector<SessionInfo> LiveSessions(const QString& databaseDirectory);
    // Distinct user names among the live sessions: two copies run by one user count once.
    static int CountDatabaseUsers(const QString& databaseDirectory);
    // The file in which a session lists the record locks it holds, beside its session file and
    // cleared with it when the session is found dead.
    static QString LockListPath(const QString& databaseDirectory, const QString& sessionId);

private:
    std::unique_ptr<LockFile> Publish() const;

    QString m_databaseDirectory;
    SessionInfo m_info;
    std::unique_ptr<LockFile> m_file;
};

} // namespace vdb

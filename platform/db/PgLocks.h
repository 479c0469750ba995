#pragma once

#include "platform/db/Backend.h"
#include "platform/db/HeldRecordLocks.h"
#include "platform/db/TableLocks.h"
#include "platform/db/TransactionEnd.h"

#include <map>
#include <vector>

namespace vdb {

class PgConnection;

// Proof of life on the server: each session holds an advisory lock on its own number for as long
// as its connection lives, and its row in "_vdb_sessions" names it; a row without its lock is a
// dead session's and is cleared on the way.
class PgSessionPresence final : public SessionPresence {
public:
    PgSessionPresence(PgConnection& connection, const QString& sessionName);
    // Ends it at once, with every lock of the connection, rather than when the server notices the
    // closed connection.
    ~PgSessionPresence() override;

    // After a reconnect: the session's lock and row again, under the same id.
    void Resume();

    qint64 Number() const { return m_number; }
    const QString& Id() const override { return m_id; }
    const QString& UserName() const override { return m_userName; }
    void SetUserName(const QString& userName) override;
    bool IsAlive(const QString& sessionId) const override;
    int CountDatabaseUsers() const override;

    // The condition that a pg_locks row of that alias is a live session's lock.
    static QString LiveSessionLock(const QString& alias);

private:
    void Register();

    PgConnection& m_connection;
    QString m_id;
    QString m_userName;
    QString m_sessionName;
    qint64 m_number = 0;
};

// Record locks as session advisory locks (the table's key, the row id): they go with their
// holder's connection. The user who holds a row is found through the holder's session lock.
class PgRecordLocks final : public HeldRecordLocks {
public:
    PgRecordLocks(PgConnection& connection, TransactionEnd& transactions, const SessionPresence& session);

    void Lock(const QString& tableStem, qint64 rowId, Holder holder) override;
    void Unlock(const QString& tableStem, qint64 rowId, Holder holder) override;
    void UnlockAll(Holder holder) override;
    void UnlockSession() override;
    std::vector<LockedRow> LockedRows(const QString& tableStem) override;
    void Confirm(const QString& tableStem, qint64 rowId, Holder holder) override;
    std::vector<LostRecordLock> TakeLost() override;
    // After a reconnect: the locks held taken again; those another program took meanwhile are
    // lost (TakeLost). A holder that still works on a lost row is refused (Confirm, Lock) until it
    // lets the row go.
    void Resume();

protected:
    // Every transaction holds the write lock from its start, and a record lock is taken only under
    // it.
    bool TransactionsKeepOthersOut() const override { return true; }

private:
    struct Lost {
        Holder holder;
        QString userName;
    };
    void Acquire(const Key& key) override;
    void Drop(const Key& key) override;
    const QString& SessionUserName() const override { return m_session.UserName(); }
    void Forget(Holder holder);
    // The user whose live session holds the row; empty when nobody does.
    QString HolderName(const Key& key);

    PgConnection& m_connection;
    const SessionPresence& m_session;
    std::map<Key, Lost> m_lost;
    std::vector<LostRecordLock> m_untold;
    std::map<qint64, QString> m_stems; // by table key, to name lost locks
};

// Open modes as shared and exclusive session advisory locks.
class PgKeyLocks final : public KeyLocks {
public:
    PgKeyLocks(PgConnection& connection, const TransactionEnd& transactions)
        : m_connection(connection), m_transactions(transactions)
    {
    }
    bool TryLock(LockKind kind, qint64 key) override;
    void Unlock(qint64 key) override;
    std::optional<LockKind> Conflict(LockKind kind, qint64 key) const override;
    // After a reconnect, as PgRecordLocks::Resume.
    void Resume();

private:
    bool Take(LockKind kind, qint64 key);
    void Drop(LockKind kind, qint64 key);

    PgConnection& m_connection;
    const TransactionEnd& m_transactions;
    std::map<qint64, LockKind> m_held;
};

} // namespace vdb

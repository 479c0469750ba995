#pragma once

#include "platform/db/RowLocks.h"

#include <QString>
#include <memory>

struct sqlite3;

namespace vdb {

class LiveSession;

struct RecordLockAttempt {
    bool acquired = false;
    QString holderUserName; // who holds the row when it was refused
};

// Row locks every process on the database sees: rows of the table "__RecordLocks" in a database
// file of their own beside the tables' (its name and FileSuffix), attached to the connection as
// "locks", each naming the live session and the holder (a cursor) inside it. Their commits skip
// the sync (every session dies with a power failure), and taking or giving back a lock adds
// nothing to the journal that every durable commit of the tables syncs. A row whose session is
// no longer alive counts as free and is taken over. Taking a lock the same holder already has
// succeeds; one Unlock releases it. Another holder, of this session or any other, is refused.
// Every change is one statement or one short write transaction on the caller's connection (inside
// the caller's transaction when it has one open: then the change is published with the caller's
// commit, the tables' rows before the locks'). SQLite's busy state is waited out: each statement
// in the connection's busy handler (the engine's connection sets one), a whole transaction
// retried for a bounded time; past that DatabaseError with BusyMessage(). Table stems are matched
// without regard to letter case.
class RecordLocks final : public RowLockSet {
public:
    // Attaches the lock file and creates the lock table, when missing. Both must outlive this
    // object.
    RecordLocks(sqlite3* connection, const LiveSession& session);
    ~RecordLocks() override;

    RecordLockAttempt TryLock(const QString& tableStem, qint64 rowId, Holder holder);
    // Raises RecordLocked ("Record locked by <user>.") when refused.
    void Lock(const QString& tableStem, qint64 rowId, Holder holder) override;
    void Unlock(const QString& tableStem, qint64 rowId, Holder holder) override;
    void UnlockAll(Holder holder) override;
    void UnlockSession() override;
    // Rows of dead sessions are left out.
    std::vector<LockedRow> LockedRows(const QString& tableStem) override;

    // Statements this object had SQLite compile; each is compiled once per connection.
    quint64 Compilations() const;

    static QString BusyMessage();
    static constexpr const char* FileSuffix = "-locks";

    class Prepared;

private:
    static void Attach(sqlite3* connection);
    // Writes the holder's lock row: when the row has none, false when it has one, whoever's; or
    // replacing whichever it has.
    bool Take(const QString& table, qint64 rowId, qint64 holderId, bool replacing);

    const LiveSession& m_session;
    std::unique_ptr<Prepared> m_prepared;
    struct {
        QString table;
        qint64 rowId = 0;
    } m_refused; // the row last refused
};

} // namespace vdb

#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

namespace vdb {

// A row some live holder has locked.
struct LockedRow {
    qint64 rowId = 0;
    QString userName;
};

// A record lock a reconnect could not take back: another program locked the row meanwhile.
struct LostRecordLock {
    QString tableStem;
    qint64 rowId = 0;
    QString userName; // who holds it now
};

// Record locks taken by Edit and Delete and released by Post, Cancel, Delete and Close. The holder
// is one cursor; a lock held by another holder fails with RecordLocked.
class RowLockSet {
public:
    using Holder = quint64;

    virtual ~RowLockSet() = default;
    // Raises RecordLocked naming the user who holds it; taking a lock one holds already succeeds.
    virtual void Lock(const QString& tableStem, qint64 rowId, Holder holder) = 0;
    virtual void Unlock(const QString& tableStem, qint64 rowId, Holder holder) = 0;
    virtual void UnlockAll(Holder holder) = 0;
    // Every lock of the set's own session, whichever holder took it (closing the database).
    virtual void UnlockSession() = 0;
    // The rows of the table that a live holder, of this session or another, has locked; a
    // statement that changes rows must leave these alone.
    virtual std::vector<LockedRow> LockedRows(const QString& tableStem) = 0;
    // Raises RecordLocked when the holder's lock on the row was lost to another program in a
    // reconnect; a storage whose locks cannot be lost while the session lives has nothing to check.
    virtual void Confirm(const QString& /*tableStem*/, qint64 /*rowId*/, Holder /*holder*/) {}
    // The locks the reconnects since the last call could not take back, each told once.
    virtual std::vector<LostRecordLock> TakeLost() { return {}; }

    static Holder NewHolder(); // unique in the process

    // The keys every program names a record lock by: its table's, a 31-bit hash of the stem
    // (letter case ignored, never below 2), and the row id, which must fit in 31 bits as well
    // (DatabaseError otherwise).
    static qint64 TableKey(const QString& tableStem);
    static qint64 RowKey(qint64 rowId);
};

} // namespace vdb

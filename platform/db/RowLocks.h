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

    static Holder NewHolder();   // unique in the process
};

} // namespace vdb

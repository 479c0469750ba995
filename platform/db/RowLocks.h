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

// Locks seen by every database object of this process on the same database file. The engine's
// databases use the multi-process lock table (RecordLocks); this set is no longer used by them
// and stays only until the tests that probe for it are gone.
class InProcessRowLocks final : public RowLockSet {
public:
    explicit InProcessRowLocks(QString databaseFile);
    ~InProcessRowLocks() override;
    void Lock(const QString& tableStem, qint64 rowId, Holder holder) override;
    void Unlock(const QString& tableStem, qint64 rowId, Holder holder) override;
    void UnlockAll(Holder holder) override;
    void UnlockSession() override;
    std::vector<LockedRow> LockedRows(const QString& tableStem) override;

private:
    QString m_databaseFile;
};

} // namespace vdb

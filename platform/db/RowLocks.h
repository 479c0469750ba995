#pragma once

#include <QString>
#include <QtGlobal>

namespace vdb {

// Record locks taken by Edit and Delete and released by Post, Cancel, Delete and Close. The holder
// is one cursor; a lock held by another holder fails with RecordLocked. The multi-process lock
// table implements this interface too.
class RowLockSet {
public:
    using Holder = quint64;

    virtual ~RowLockSet() = default;
    // Raises RecordLocked naming the user who holds it; taking a lock one holds already succeeds.
    virtual void Lock(const QString& tableStem, qint64 rowId, Holder holder) = 0;
    virtual void Unlock(const QString& tableStem, qint64 rowId, Holder holder) = 0;
    virtual void UnlockAll(Holder holder) = 0;

    static Holder NewHolder();   // unique in the process
};

// Locks seen by every database object of this process on the same database file; a placeholder
// for the multi-process lock table until that is integrated.
class InProcessRowLocks final : public RowLockSet {
public:
    explicit InProcessRowLocks(QString databaseFile);
    ~InProcessRowLocks() override;
    void Lock(const QString& tableStem, qint64 rowId, Holder holder) override;
    void Unlock(const QString& tableStem, qint64 rowId, Holder holder) override;
    void UnlockAll(Holder holder) override;

private:
    QString m_databaseFile;
};

} // namespace vdb

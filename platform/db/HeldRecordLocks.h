#pragma once

#include "platform/db/RowLocks.h"

#include <QString>

#include <map>
#include <set>
#include <utility>

namespace vdb {

class TransactionEnd;

// The record locks of one session over a storage's own locks, which every other session sees and
// which go with the holder's process or connection. The holders inside the session are told apart
// here: taking a lock the same holder has already succeeds, one Unlock releases it, and another
// holder of this session is refused in the session user's name. A lock given up inside a
// transaction is free at once to the session's other holders (as a lock row deleted in the
// transaction would be), while other sessions wait for the commit; one taken inside goes again
// when the transaction rolls back.
class HeldRecordLocks : public RowLockSet {
public:
    void Lock(const QString& tableStem, qint64 rowId, Holder holder) override;
    void Unlock(const QString& tableStem, qint64 rowId, Holder holder) override;
    void UnlockAll(Holder holder) override;
    void UnlockSession() override;

protected:
    using Key = std::pair<qint64, qint64>; // table key, row id

    // Every use of the locks settles transactions first (TransactionEnd::Settle). It must outlive
    // this object.
    explicit HeldRecordLocks(TransactionEnd& transactions);

    // The storage's lock on the row for this session; raises RecordLocked naming the user of the
    // session that holds it.
    virtual void Acquire(const Key& key) = 0;
    // Gives the storage's lock back.
    virtual void Drop(const Key& key) = 0;
    virtual const QString& SessionUserName() const = 0;
    // Whether no other session can take a lock while a transaction of this one is under way: then
    // a lock taken and given up inside a transaction goes back to the storage as soon as only the
    // whole transaction's roll-back could give it back, so that a long one holds the storage's
    // locks of its open records only (PostgreSQL's lock table has a bounded size).
    virtual bool TransactionsKeepOthersOut() const { return false; }

    // RowLockSet's keys, each stem hashed once.
    qint64 TableKeyOf(const QString& tableStem);
    Key KeyOf(const QString& tableStem, qint64 rowId) { return {TableKeyOf(tableStem), RowKey(rowId)}; }
    void LockKey(const Key& key, Holder holder);
    void UnlockKey(const Key& key, Holder holder);
    bool GivenUp(const Key& key) const { return m_givenUp.count(key) != 0; }
    std::map<Key, Holder>& Held() { return m_held; }
    // After a reconnect: nothing is given up any more, the transaction being gone.
    void ForgetGivenUp()
    {
        m_givenUp.clear();
        m_takenInside.clear();
    }
    TransactionEnd& Transactions() const { return m_transactions; }

private:
    // By value: callers hand in keys of the maps it erases them from.
    void Release(Key key);
    void GiveUp(const Key& key);

    TransactionEnd& m_transactions;
    std::map<Key, Holder> m_held;
    // Given up inside the transaction under way; still locked for other sessions until it commits.
    std::map<Key, Holder> m_givenUp;
    // Taken inside the transaction under way (where TransactionsKeepOthersOut).
    std::set<Key> m_takenInside;
    std::map<QString, qint64> m_tableKeys; // by the stem as given
};

} // namespace vdb

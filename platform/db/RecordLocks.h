#pragma once

#include "platform/db/LiveSessionLockFile.h"
#include "platform/db/RowLocks.h"

#include <QString>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace vdb {

class LiveSession;
class TransactionEnd;

struct RecordLockAttempt {
    bool acquired = false;
    QString holderUserName; // who holds the row when it was refused
};

// Record locks every program on a site directory sees, for one session: an exclusive
// open-file-description lock on one byte of FileName, at an offset made of the table's key and
// the row id. The OS drops it when the holder's process dies, so no lock outlives its program,
// and taking or giving one back writes nothing that a storage logs or syncs. The session lists
// the rows it holds in its lock list (LiveSession::LockListPath), where other programs find who
// holds a refused row and which rows of a table are locked. Holders inside the session are told
// apart here: taking a lock the same holder has already succeeds, one Unlock releases it, and
// another holder, of this session or any other, is refused. A lock given up inside a transaction
// is free at once to the other holders of this session, while other programs wait for the
// commit; one taken inside goes again when the transaction rolls back.
class RecordLocks final : public RowLockSet {
public:
    // storageInTransaction says whether the storage still has the transaction open that
    // transactions counts: a failed statement can end it there. Both must outlive this object.
    RecordLocks(const LiveSession& session, TransactionEnd& transactions, std::function<bool()> storageInTransaction);
    ~RecordLocks() override;
    RecordLocks(const RecordLocks&) = delete;
    RecordLocks& operator=(const RecordLocks&) = delete;

    RecordLockAttempt TryLock(const QString& tableStem, qint64 rowId, Holder holder);
    // Raises RecordLocked ("Record locked by <user>.") when refused.
    void Lock(const QString& tableStem, qint64 rowId, Holder holder) override;
    void Unlock(const QString& tableStem, qint64 rowId, Holder holder) override;
    void UnlockAll(Holder holder) override;
    void UnlockSession() override;
    std::vector<LockedRow> LockedRows(const QString& tableStem) override;

    static constexpr const char* FileName = ".records.lock";

private:
    using Key = std::pair<qint64, qint64>; // table key, row id

    Key KeyOf(const QString& tableStem, qint64 rowId);
    // Forgets what a transaction the storage ended by itself left pending.
    void Settle();
    void Release(const Key& key);
    void GiveUp(const Key& key);
    void List(const Key& key);
    void Unlist(const Key& key);
    // The user of another live session whose lock list names the row; empty when none does.
    QString HolderName(const Key& key);
    // The other live sessions, read afresh from the session folder.
    void KnowPeers();
    // visit(userName, tableKey, rowId) for every entry of the lock lists of the known sessions
    // still alive, as they stand; the dead are forgotten.
    template <typename Visit>
    void ForEachListedByPeers(Visit visit);

    struct Peer {
        QString userName;
        LockFile sessionFile; // whether it lives
        LockFile list;
    };

    const LiveSession& m_session;
    TransactionEnd& m_transactions;
    std::function<bool()> m_storageInTransaction;
    LockFile m_rows;
    LockFile m_list;
    std::map<Key, Holder> m_held;
    // Given up inside the transaction under way; still locked for other programs until it commits.
    std::map<Key, Holder> m_givenUp;
    std::map<Key, off_t> m_places;  // in the lock list
    std::vector<off_t> m_freePlaces; // cleared entries of the lock list
    off_t m_listEnd = 0;
    std::map<QString, qint64> m_tableKeys; // by the stem as given: hashed once
    std::vector<Peer> m_peers;              // the other sessions as last read
};

} // namespace vdb

#pragma once

#include "platform/db/HeldRecordLocks.h"
#include "platform/db/LiveSessionLockFile.h"

#include <QString>

#include <map>
#include <vector>

namespace vdb {

class LiveSession;
class TransactionEnd;

struct RecordLockAttempt {
    bool acquired = false;
    QString holderUserName; // who holds the row when it was refused
};

// Record locks every program on a site directory sees: an exclusive open-file-description lock
// on one byte of FileName, at an offset made of the table's key and the row id. The OS drops it
// when the holder's process dies, so no lock outlives its program, and taking or giving one back
// writes nothing that a storage logs or syncs. The session lists the rows it holds in its lock
// list (LiveSession::LockListPath), where other programs find who holds a refused row and which
// rows of a table are locked.
class RecordLocks final : public HeldRecordLocks {
public:
    // Both must outlive this object.
    RecordLocks(const LiveSession& session, TransactionEnd& transactions);
    ~RecordLocks() override;
    RecordLocks(const RecordLocks&) = delete;
    RecordLocks& operator=(const RecordLocks&) = delete;

    RecordLockAttempt TryLock(const QString& tableStem, qint64 rowId, Holder holder);
    // Rows of dead sessions are left out.
    std::vector<LockedRow> LockedRows(const QString& tableStem) override;

    static constexpr const char* FileName = ".records.lock";

private:
    void Acquire(const Key& key) override;
    void Drop(const Key& key) override;
    const QString& SessionUserName() const override;

    void List(const Key& key);
    void Unlist(const Key& key);
    // The user of another live session whose lock list names the row; empty when none does.
    QString HolderName(const Key& key);
    // The other live sessions, read afresh from the session folder; those known already keep the
    // files opened for them.
    void KnowPeers();
    // visit(userName, tableKey, rowId) for every entry of the lock lists of the known sessions
    // still alive, as they stand; the dead are forgotten.
    template <typename Visit>
    void ForEachListedByPeers(Visit visit);

    struct Peer {
        QString id;
        QString userName;
        LockFile sessionFile; // whether it lives
        LockFile list;
    };

    const LiveSession& m_session;
    LockFile m_rows;
    LockFile m_list;
    std::map<Key, off_t> m_places;   // in the lock list
    std::vector<off_t> m_freePlaces; // cleared entries of the lock list
    off_t m_listEnd = 0;
    std::vector<Peer> m_peers; // the other sessions as last read
};

} // namespace vdb

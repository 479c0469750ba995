#include "platform/db/HeldRecordLocks.h"

#include "platform/db/Errors.h"
#include "platform/db/TransactionEnd.h"

#include <utility>
#include <vector>

namespace vdb {

HeldRecordLocks::HeldRecordLocks(TransactionEnd& transactions) : m_transactions(transactions)
{
}

qint64 HeldRecordLocks::TableKeyOf(const QString& tableStem)
{
    const auto [it, added] = m_tableKeys.try_emplace(tableStem, 0);
    if (added)
        it->second = TableKey(tableStem);
    return it->second;
}

void HeldRecordLocks::Lock(const QString& tableStem, qint64 rowId, Holder holder)
{
    LockKey(KeyOf(tableStem, rowId), holder);
}

void HeldRecordLocks::LockKey(const Key& key, Holder holder)
{
    m_transactions.Settle();
    if (const auto held = m_held.find(key); held != m_held.end()) {
        if (held->second == holder)
            return;
        throw RecordLocked(SessionUserName());
    }
    if (const auto givenUp = m_givenUp.find(key); givenUp != m_givenUp.end()) {
        // Still ours for other sessions: taken over; a roll-back gives it back to where it was.
        const Holder previous = givenUp->second;
        m_givenUp.erase(givenUp);
        m_held[key] = holder;
        m_transactions.Defer({}, [this, key, holder, previous] {
            if (const auto held = m_held.find(key); held != m_held.end() && held->second == holder) {
                m_held.erase(held);
                m_givenUp[key] = previous;
            }
        });
        return;
    }
    Acquire(key);
    m_held[key] = holder;
    if (m_transactions.Level() == 0)
        return;
    if (!TransactionsKeepOthersOut()) {
        m_transactions.Defer({}, [this, key] { Release(key); });
        return;
    }
    m_takenInside.insert(key);
    m_transactions.Defer([this, key] { m_takenInside.erase(key); },
                         [this, key] {
                             m_takenInside.erase(key);
                             Release(key);
                         });
}

void HeldRecordLocks::Release(Key key)
{
    if (m_held.count(key) == 0 && m_givenUp.count(key) == 0)
        return;
    // Kept until the storage has let go: a release lost with the connection leaves the lock
    // counted as held, so a reconnect takes it back for the holder still working on the row.
    Drop(key);
    if (m_held.erase(key) == 0)
        m_givenUp.erase(key);
}

void HeldRecordLocks::GiveUp(const Key& key)
{
    const auto held = m_held.find(key);
    if (m_transactions.Level() == 0) {
        Release(key);
        return;
    }
    const bool takenInside = m_takenInside.count(key) != 0;
    if (takenInside && m_transactions.Level() == 1) {
        // Only the roll-back of the whole transaction could give it back, and that releases it.
        Release(key);
        return;
    }
    const Holder holder = held->second;
    m_held.erase(held);
    m_givenUp[key] = holder;
    auto onCommit = [this, key] {
        if (m_givenUp.count(key))
            Release(key);
    };
    auto onRollback = [this, key, holder] {
        if (m_givenUp.erase(key))
            m_held[key] = holder;
    };
    if (takenInside)
        m_transactions.DeferToOutermost(std::move(onCommit), std::move(onRollback));
    else
        m_transactions.Defer(std::move(onCommit), std::move(onRollback));
}

void HeldRecordLocks::Unlock(const QString& tableStem, qint64 rowId, Holder holder)
{
    // A row id no lock can have is never held.
    UnlockKey({TableKeyOf(tableStem), rowId}, holder);
}

void HeldRecordLocks::UnlockKey(const Key& key, Holder holder)
{
    m_transactions.Settle();
    const auto held = m_held.find(key);
    if (held != m_held.end() && held->second == holder)
        GiveUp(key);
}

void HeldRecordLocks::UnlockAll(Holder holder)
{
    m_transactions.Settle();
    std::vector<Key> keys;
    for (const auto& [key, owner] : m_held) {
        if (owner == holder)
            keys.push_back(key);
    }
    for (const Key& key : keys)
        Release(key);
}

void HeldRecordLocks::UnlockSession()
{
    m_takenInside.clear();
    while (!m_held.empty())
        Release(m_held.begin()->first);
    while (!m_givenUp.empty())
        Release(m_givenUp.begin()->first);
}

} // namespace vdb

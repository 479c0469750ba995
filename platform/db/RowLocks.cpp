#include "platform/db/RowLocks.h"
#include "platform/db/Errors.h"
#include "platform/os/UserName.h"

#include <atomic>
#include <map>
#include <mutex>
#include <tuple>

namespace vdb {
namespace {

struct LockKey {
    QString file;
    QString table;   // lower case
    qint64 rowId;
    bool operator<(const LockKey& other) const
    {
        return std::tie(file, table, rowId) < std::tie(other.file, other.table, other.rowId);
    }
};

struct ProcessLocks {
    std::mutex mutex;
    std::map<LockKey, RowLockSet::Holder> held;
};

ProcessLocks& Locks()
{
    static ProcessLocks locks;
    return locks;
}

} // namespace

RowLockSet::Holder RowLockSet::NewHolder()
{
    static std::atomic<Holder> next{1};
    return next++;
}

InProcessRowLocks::InProcessRowLocks(QString databaseFile) : m_databaseFile(std::move(databaseFile)) {}

InProcessRowLocks::~InProcessRowLocks() = default;

void InProcessRowLocks::Lock(const QString& tableStem, qint64 rowId, Holder holder)
{
    ProcessLocks& locks = Locks();
    std::lock_guard guard(locks.mutex);
    const LockKey key{m_databaseFile, tableStem.toLower(), rowId};
    const auto [it, inserted] = locks.held.emplace(key, holder);
    if (!inserted && it->second != holder)
        throw RecordLocked(vos::CurrentUserName());
}

void InProcessRowLocks::Unlock(const QString& tableStem, qint64 rowId, Holder holder)
{
    ProcessLocks& locks = Locks();
    std::lock_guard guard(locks.mutex);
    const auto it = locks.held.find(LockKey{m_databaseFile, tableStem.toLower(), rowId});
    if (it != locks.held.end() && it->second == holder)
        locks.held.erase(it);
}

void InProcessRowLocks::UnlockAll(Holder holder)
{
    ProcessLocks& locks = Locks();
    std::lock_guard guard(locks.mutex);
    for (auto it = locks.held.begin(); it != locks.held.end();) {
        if (it->second == holder && it->first.file == m_databaseFile)
            it = locks.held.erase(it);
        else
            ++it;
    }
}

void InProcessRowLocks::UnlockSession()
{
    ProcessLocks& locks = Locks();
    std::lock_guard guard(locks.mutex);
    std::erase_if(locks.held, [this](const auto& entry) { return entry.first.file == m_databaseFile; });
}

std::vector<LockedRow> InProcessRowLocks::LockedRows(const QString& tableStem)
{
    ProcessLocks& locks = Locks();
    std::lock_guard guard(locks.mutex);
    std::vector<LockedRow> rows;
    const QString table = tableStem.toLower();
    for (const auto& [key, holder] : locks.held) {
        if (key.file == m_databaseFile && key.table == table)
            rows.push_back(LockedRow{key.rowId, vos::CurrentUserName()});
    }
    return rows;
}

} // namespace vdb

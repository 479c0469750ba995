#include "platform/db/TransactionEnd.h"

#include "platform/db/Errors.h"

#include <utility>

namespace vdb {
namespace {

void RunDeferred(const std::function<void()>& work)
{
    if (!work)
        return;
    try {
        work();
    } catch (const DatabaseError&) {
        // The connection is gone, and its locks with it.
    }
}

} // namespace

TransactionEnd::TransactionEnd(std::function<bool()> storageInTransaction)
    : m_storageInTransaction(std::move(storageInTransaction))
{
}

void TransactionEnd::Began(int depth)
{
    if (depth == 0 && m_level > 0)
        RolledBack(0);
    m_level = depth + 1;
}

void TransactionEnd::Settle()
{
    if (m_level > 0 && m_storageInTransaction && !m_storageInTransaction())
        RolledBack(0);
}

void TransactionEnd::Defer(std::function<void()> onCommit, std::function<void()> onRollback)
{
    m_pending.push_back({m_level, std::move(onCommit), std::move(onRollback)});
}

void TransactionEnd::Committed(int depth)
{
    m_level = depth;
    std::vector<Pending> done;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->level <= depth) {
            ++it;
        } else if (depth > 0) {
            (it++)->level = depth;
        } else {
            done.push_back(std::move(*it));
            it = m_pending.erase(it);
        }
    }
    for (const Pending& pending : done)
        RunDeferred(pending.onCommit);
}

void TransactionEnd::RolledBack(int depth)
{
    m_level = depth;
    std::vector<Pending> done;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->level > depth) {
            done.push_back(std::move(*it));
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = done.rbegin(); it != done.rend(); ++it)
        RunDeferred(it->onRollback);
}

} // namespace vdb

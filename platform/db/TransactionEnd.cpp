#include "platform/db/TransactionEnd.h"

#include "platform/db/Errors.h"

#include <iterator>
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

void TransactionEnd::DeferToOutermost(std::function<void()> onCommit, std::function<void()> onRollback)
{
    m_pending.push_back({m_level, std::move(onCommit), std::move(onRollback), true});
}

// The pending steps are kept in the order of their levels: each is deferred at the level open then,
// and a commit or rollback lowers or takes every deeper one, so the deeper ones are always the last.
// A post inside a long transaction commits a savepoint of its own: only the steps after the
// savepoint's are looked at, never the whole list. A commit down to the outermost level settles
// the steps deferred to it there and then, so they do not pile up until the end.
void TransactionEnd::Committed(int depth)
{
    m_level = depth;
    auto deeper = m_pending.end();
    while (deeper != m_pending.begin() && std::prev(deeper)->level > depth)
        --deeper;
    if (depth > 0) {
        std::vector<std::function<void()>> settled;
        auto kept = deeper;
        for (auto it = deeper; it != m_pending.end(); ++it) {
            if (depth == 1 && it->atOutermost) {
                settled.push_back(std::move(it->onCommit));
                continue;
            }
            it->level = depth;
            if (kept != it)
                *kept = std::move(*it);
            ++kept;
        }
        m_pending.erase(kept, m_pending.end());
        for (const auto& work : settled)
            RunDeferred(work);
        return;
    }
    std::vector<Pending> done(std::make_move_iterator(deeper), std::make_move_iterator(m_pending.end()));
    m_pending.erase(deeper, m_pending.end());
    for (const Pending& pending : done)
        RunDeferred(pending.onCommit);
}

void TransactionEnd::RolledBack(int depth)
{
    m_level = depth;
    auto deeper = m_pending.end();
    while (deeper != m_pending.begin() && std::prev(deeper)->level > depth)
        --deeper;
    std::vector<Pending> done(std::make_move_iterator(deeper), std::make_move_iterator(m_pending.end()));
    m_pending.erase(deeper, m_pending.end());
    for (auto it = done.rbegin(); it != done.rend(); ++it)
        RunDeferred(it->onRollback);
}

} // namespace vdb

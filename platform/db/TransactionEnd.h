#pragma once

#include <functional>
#include <vector>

namespace vdb {

// Work that waits for the end of the transactions under way: a lock given up inside a
// transaction is given up when it commits, and one taken inside goes again when it rolls back,
// as the rows of a lock table would. A deferred step that fails does not keep the others from
// running: it can only fail with its storage's connection, and that takes its locks along.
class TransactionEnd final {
public:
    // storageInTransaction, when given, says whether the storage still has open the transaction
    // counted here: where a failed statement can end it there (SQLite on a full disk), Settle
    // rolls back what it left pending.
    explicit TransactionEnd(std::function<bool()> storageInTransaction = {});

    int Level() const { return m_level; } // open transactions, 0 none
    // A new outermost transaction settles whatever an earlier one left pending first.
    void Began(int depth);
    void Settle();
    void Defer(std::function<void()> onCommit, std::function<void()> onRollback);
    // The same, but the commit's step runs as soon as the work is committed down to the outermost
    // level, whose roll-back is then the only one left that can take it back.
    void DeferToOutermost(std::function<void()> onCommit, std::function<void()> onRollback);
    void Committed(int depth);
    void RolledBack(int depth);

private:
    struct Pending {
        int level;
        std::function<void()> onCommit;
        std::function<void()> onRollback;
        bool atOutermost = false;
    };
    std::function<bool()> m_storageInTransaction;
    int m_level = 0;
    std::vector<Pending> m_pending;
};

} // namespace vdb

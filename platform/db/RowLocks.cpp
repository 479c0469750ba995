#include "platform/db/RowLocks.h"

#include <atomic>

namespace vdb {

RowLockSet::Holder RowLockSet::NewHolder()
{
    static std::atomic<Holder> next{1};
    return next++;
}

} // namespace vdb

/*
 * Keeps one shared routine; calling it while unset throws std::bad_function_call.
 */
#include "orders/engine/GroupTotals.h"

namespace vorders {

std::function<void(int)>& GroupTotalsRoutine()
{
    static std::function<void(int)> routine;
    return routine;
}

} // namespace vorders

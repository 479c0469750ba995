#pragma once

#include <functional>

namespace vorders {

// What brings a group's totals up to date after one of its orders or quotes changed (an editor's
// save, a copy, a conversion, the totals rebuild); the client hooks install the groups'
// recalculation at start-up.
std::function<void(int groupNumber)>& GroupTotalsRoutine();

} // namespace vorders

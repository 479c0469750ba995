#pragma once

#include "platform/base/DateTime.h"

#include <QString>
#include <QStringList>
#include <vector>

// What the block booking and block freeing runs share.
namespace vrooms {

// The lock list of one run, released however the run ends.
class RunLocks final {
public:
    RunLocks() = default;
    ~RunLocks();
    RunLocks(const RunLocks&) = delete;
    RunLocks& operator=(const RunLocks&) = delete;

    QStringList keys;
};

// Index of the date's weekday in boxes that start on Sunday.
int WeekdayIndex(vbase::TDateTime date);

// The days in the short date format of the regional settings, separated by ", ".
QString ShortDates(const std::vector<vbase::TDateTime>& days);

} // namespace vrooms

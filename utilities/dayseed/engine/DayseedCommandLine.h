#pragma once

#include "utilities/dayseed/engine/DayNameWriter.h"

#include <QString>
#include <QStringList>

namespace vdayseed {

// The program's parameters: the path of the day-names table (one leading and one trailing double
// quote removed) and the set word, whose first letter chooses: C Canadian, U U.S., anything else
// none; without it the Canadian set. Any parameter makes the run unattended.
struct DayseedCommandLine {
    QString path;
    HolidaySet set = HolidaySet::Canadian;
    bool unattended = false;
};
DayseedCommandLine ParseDayseedCommandLine(const QStringList& parameters);

// Exit statuses of an unattended run.
enum class DayseedExit { Done = 0, Failed = 1, NoTable = 2 };

} // namespace vdayseed

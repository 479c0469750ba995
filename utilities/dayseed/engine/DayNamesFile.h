#pragma once

#include "utilities/dayseed/engine/DayNameWriter.h"

#include <QString>

#include <functional>

namespace vdayseed {

// A path names the table of that file name in the site database of the file's folder.
// True when the folder has a database and it has the table.
bool DayNamesTableExists(const QString& path);
// The table a chosen path means: the site database's file or its folder names the site's own
// day-names table in it (no file of a table's name is there to choose); any other path as it is.
QString DayNamesPathOf(const QString& chosen);

struct CreateRequest {
    QString path;
    HolidaySet set = HolidaySet::Canadian;
    int startYear = FirstYear;
    int endYear = LastYear;
    // Asked before the table is emptied; none in an unattended run.
    std::function<bool()> confirmEmpty;
    std::function<void(const QString& name)> onRuleStarted;
    std::function<void()> onRuleDone;
};

enum class CreateOutcome { Written, NotDayNames, Declined };

// Empties the table and writes the days of the set (none for no set), as one unit: a failure leaves
// the table as it was. A table whose fields are not exactly those of the day-names table is never
// touched. Raises the database's errors.
CreateOutcome CreateDayNames(const CreateRequest& request);

// What the user is told of a table of another structure, and asked before the table is emptied.
QString NotDayNamesText(const QString& path);
QString ConfirmEmptyText(const QString& path);
// Why a path cannot be written: no site database in its folder, or no such table in it.
QString MissingTableText(const QString& path);

} // namespace vdayseed

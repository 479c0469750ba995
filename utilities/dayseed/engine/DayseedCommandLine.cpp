/*
 * Reads the table path and the holiday set from the program's parameters; parameters after the
 * second are ignored.
 */
#include "utilities/dayseed/engine/DayseedCommandLine.h"

namespace vdayseed {

DayseedCommandLine ParseDayseedCommandLine(const QStringList& parameters)
{
    DayseedCommandLine line;
    line.unattended = !parameters.isEmpty();
    if (!parameters.isEmpty()) {
        QString path = parameters.at(0);
        if (path.startsWith(QLatin1Char('"')))
            path.remove(0, 1);
        if (path.endsWith(QLatin1Char('"')))
            path.chop(1);
        line.path = path;
    }
    if (parameters.size() > 1) {
        QString word = parameters.at(1);
        if (word.startsWith(QLatin1Char('"')))
            word.remove(0, 1);
        // An empty word gives a null character, which matches neither letter and so means no set.
        // Case does not matter: "us" gives U.
        const QChar first = word.isEmpty() ? QChar() : word.at(0).toUpper();
        line.set = first == QLatin1Char('C')   ? HolidaySet::Canadian
                   : first == QLatin1Char('U') ? HolidaySet::US
                                               : HolidaySet::None;
    }
    return line;
}

} // namespace vdayseed

/*
 * Shared pieces of the block runs: releasing a run's locks, numbering weekdays and listing days
 * for messages.
 */
#include "rooms/engine/BlockRuns.h"

#include "core/engine/NamedLocks.h"
#include "core/engine/velMainDatabase.h"
#include "platform/base/RegionalSettings.h"

#include <QDate>

namespace vrooms {

RunLocks::~RunLocks()
{
    RequireMainDatabase().Locks().ReleaseSemaphores(keys);
}

// Sunday, 7 in Qt, becomes 0 through the remainder, while Monday to Saturday keep 1 to 6.
int WeekdayIndex(vbase::TDateTime date)
{
    // Qt counts Monday 1 to Sunday 7.
    return vbase::ToQDate(date).dayOfWeek() % 7;
}

QString ShortDates(const std::vector<vbase::TDateTime>& days)
{
    QStringList texts;
    for (vbase::TDateTime day : days)
        texts << vbase::FormatDateAs(day, vbase::Regional().dates.shortDateFormat);
    return texts.join(QStringLiteral(", "));
}

} // namespace vrooms

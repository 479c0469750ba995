#pragma once

#include <QString>

namespace vdb {
class Table;
}

// Rules of the central data module that need nothing of the module but the table they act on.

// time + delta brought back into [0, 1): one day added or taken off. time lies in [0, 1) and the
// size of delta is below 1.
double ShiftedTimeOfDay(double time, double delta);

// Moves the time-of-day field of the current row by delta (a signed fraction of a day), wrapping
// around midnight. The table is in edit or insert state; nothing is posted.
void ShiftTimeOfDay(vdb::Table& table, const QString& fieldName, double delta);

// The starting values of a special event, written into the new row of the central special-events
// table ("SpecialEvents.db"). The central module runs it once the row exists (its new-record
// event), since before the insert there is no row to write to.
void SpecialEventsBeforeInsert(vdb::Table& dataSet);

#pragma once

#include <QString>

class moxBaseGrid;
class moxTable;
struct velCopyInfoParameters;
namespace vui {
class Form;
}

// What the order, quote and register lists share: the grid's active row as the table's record,
// the resync after a change, the copy dialog and the lists' reports.
namespace vorders {

// Moves the table to the record of the grid's active row; false when the list has no records.
bool MoveToActiveRow(moxBaseGrid& grid, moxTable& table);
// Posts the resync to the record's row; 0 or less keeps the active row.
void ResyncToRecord(moxBaseGrid& grid, int recNo);
// The record number of the grid's active row.
int ActiveRecord(const moxBaseGrid& grid);

// The copy dialog, modally with id -1 and the record as its data; the new header's transaction
// number, or 0 or less when nothing was copied.
int OpenCopyDialog(vui::Form& caller, velCopyInfoParameters& parameters);

// Runs the report interface for the list; through the control panel when asked. A class not
// registered yet tells the user so.
void RunListReport(vui::Form& list, const QString& interfaceClass, bool throughControlPanel);

} // namespace vorders

namespace vrooms {
class VoidReasonProvider;
}

namespace vorders {

// placeholder: the void-reason dialog is not built yet; asking tells the user so and voids nothing.
vrooms::VoidReasonProvider& PendingVoidReasonDialog();

} // namespace vorders

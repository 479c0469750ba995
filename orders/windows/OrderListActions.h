#pragma once

#include <QString>

#include <functional>

class QAction;
class QMenu;
class moxBaseGrid;
class moxTable;
namespace vui {
class Form;
}

// What the order, quote and register list windows share: the grid's active row as the table's
// record, the resync after a change, the copy dialog and the lists' reports. Their rules are in
// orders/engine/OrderListSupport.h.
namespace vorders {

// Moves the table to the record of the grid's active row; false when the list has no records.
bool MoveToActiveRow(moxBaseGrid& grid, moxTable& table);
// Posts the resync to the record's row; 0 or less keeps the active row.
void ResyncToRecord(moxBaseGrid& grid, int recNo);
// The record number of the grid's active row.
int ActiveRecord(const moxBaseGrid& grid);

// The copy of the source's current record into a new order or quote: refused without the
// destination's right at level 2, asked first (Yes/No/Cancel), then the copy dialog modally with
// id -1 and its launch record. The new header's transaction number, 0 or less when nothing was
// copied. monitor is the table whose rules the new header follows.
int CopyCurrentRecord(vui::Form& caller, const moxTable& source, bool toOrder, moxTable& monitor,
                      const QString& question, const QString& sourceDetailTable, const QString& sourceKind);

// The two copy entries of a Tools drop-down, into a new order (0) and into a new quote (1), each
// enabled as the menu opens by the right its copy needs.
void AddCopyEntries(QMenu& menu, const char* const (&captions)[2], QAction* (&entries)[2],
                    const std::function<void(int entry)>& copy);

// Runs the report interface for the list; through the control panel when asked. A class not
// registered yet tells the user so.
void RunListReport(vui::Form& list, const QString& interfaceClass, bool throughControlPanel);

} // namespace vorders

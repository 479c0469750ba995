#pragma once

#include "core/velMainControlPanelCommands.h"

#include <QString>

class TMainDatabase;
class moxTable;

namespace vorders {

// One copy entry of a current list's Tools drop-down.
struct OrderListCopy {
    const char* entry;          // the menu text
    const char* questionTail;   // after "Copy quote #" / "Copy order #" and the number
    bool ownKind;               // into the list's own table
    const char* destinationKind;
    const char* rightArea;      // the destination kind's area, level 2
};

// What tells the current quote list and the current order (contract) list apart.
struct OrderListKind {
    const char* className;
    const char* caption;
    const char* tableName;   // the main table's object name, as the form settings name it
    const char* gridName;
    const char* numberField;
    const char* sourceKind;        // of the copy launch data
    const char* copyQuestion;      // "Copy quote #" / "Copy order #"
    const char* rightArea;
    const char* editorClass;
    TPanelMenu windowMenu;
    int imageIndex;
    const char* newCaption;
    const char* toolsCaption;
    const char* printInterface;
    bool withDeposits;             // the deposit and balance columns
    bool converts;                 // Convert To Order
    OrderListCopy copies[2];
    moxTable& (*ownTable)(TMainDatabase& module);
    moxTable& (*otherTable)(TMainDatabase& module);
};

const OrderListKind& QuoteListKind();
const OrderListKind& ContractListKind();

} // namespace vorders

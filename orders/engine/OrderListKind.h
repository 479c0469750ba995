#pragma once

#include "core/engine/velMainControlPanelCommands.h"

#include <QString>

class TMainDatabase;
class moxTable;

namespace vorders {

// What tells the current quote list and the current order (contract) list apart.
struct OrderListKind {
    const char* className;
    const char* caption;
    const char* tableName; // the main table's object name, as the form settings name it
    const char* gridName;
    const char* numberField;
    const char* sourceKind;   // of the copy launch data
    const char* copyQuestion; // "Copy quote #" / "Copy order #"
    const char* rightArea;
    const char* editorClass;
    TPanelMenu windowMenu;
    int imageIndex;
    const char* newCaption;
    const char* toolsCaption;
    const char* printInterface;
    bool withDeposits;                // the deposit and balance columns
    bool converts;                    // Convert To Order
    const char* copyEntries[2];       // into a new order, into a new quote
    const char* copyQuestionTails[2]; // after the question and the number
    moxTable& (*ownTable)(TMainDatabase& module);
    moxTable& (*otherTable)(TMainDatabase& module);
};

const OrderListKind& QuoteListKind();
const OrderListKind& ContractListKind();

} // namespace vorders

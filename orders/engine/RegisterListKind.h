#pragma once

#include "core/engine/velMainControlPanelCommands.h"

#include <span>
#include <vector>

class TMainDatabase;
class moxTable;

namespace vorders {

// How a register column shows its field.
enum class RegisterCell { Text, Name, Date, Time, Integer, Currency, State, VoidReason };

struct RegisterColumn {
    const char* field;
    const char* heading; // nullptr: the field's name
    RegisterCell cell;
};

// What tells the five register and history lists apart.
struct RegisterListKind {
    const char* className;
    const char* caption;
    moxTable& (*table)(TMainDatabase& module);
    bool monitored;  // the register tables follow their central rules; the history none
    bool voidedOnly; // only rows of "State" 1
    const char* numberField;
    const char* rightArea;
    const char* entryClass; // the entry view Zoom In opens
    const char* entryCaption;
    int entryImage;
    TPanelMenu entryMenu;
    const char* printInterface;
    bool printThroughPanel;
    const char* copyEntries[2]; // into a new order, into a new quote
    const char* copyQuestion;   // "Copy quote #", "Copy historical order #"
    const char* sourceDetailTable;
    const char* sourceKind;
    std::vector<RegisterColumn> columns;
};

// What tells the registered-order view from the registered-quote view.
struct RegisterEntryKind {
    const char* className;
    const char* captionPrefix; // "Order #" / "Quote #"
    const char* numberField;
    const char* rightArea;
    moxTable& (*table)(TMainDatabase& module);
    bool isOrder;               // deposits, invoice panel, net and total per person
    const char* copyEntries[2]; // into a new order, into a new quote
    const char* copyQuestion;   // "Copy historical order #" / "Copy quote #"
    const char* sourceKind;
};

const RegisterEntryKind& OrderEntryKind();
const RegisterEntryKind& QuoteEntryKind();

const RegisterListKind& HistoricalOrderListKind();
const RegisterListKind& VoidedOrderListKind();
const RegisterListKind& OrderRegisterListKind();
const RegisterListKind& QuoteRegisterListKind();
const RegisterListKind& VoidedQuotesListKind();
// The five, in the order above.
std::span<const RegisterListKind* const> RegisterListKinds();

} // namespace vorders

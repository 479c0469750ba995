#pragma once

#include <QString>

class TMainDatabase;
class moxTable;

namespace vorders {

// Where the order (contract) editor and its quote twin differ; everything else is one editor.
struct OrderEditorKind {
    bool isOrder = true;
    const char* className;   // the registered window class
    const char* headerFile;  // header table file
    const char* numberField; // "Order Number" / "Quote Number"
    const char* newCaption;  // caption of a header being inserted
    const char* rightsArea;  // rights to change the record (level 2)
    const char* lineAlias;   // merge-field alias of lines dropped or filled
    int helpContext = 0;
    int detailHeadingHeight = 45; // the lines grid's heading row
    int titleMaxFontSize = 0;     // the lines' titles are drawn at most this large; 0: as stored
    int groupTotalsMessage = 0;   // the window message id that recomputes the group's totals
    // Deposits, event bars and the guest list belong to orders only.
    bool hasDeposits = true;
    // A null group contact clears the header's contact (order) or leaves it (quote).
    bool nullGroupContactClears = true;
    // Errors while applying client defaults are shown (order) or ignored (quote).
    bool showsClientDefaultErrors = true;
    // The picker shown from the lines grid stays on top of other windows (order only).
    bool pickerStaysOnTop = true;
    const char* printOnOrdersHeading;
    // Leaving the Summary page's guest total keeps a change noticed before (order) or judges the
    // change again from the two guest editors (quote).
    bool guestExitKeepsChange = true;

    // Saving and toolbar
    const char* recordWord;          // "Order" / "Quote": notes, questions and refusals
    const char* bookingConflictText; // the booking step's refusal of a window held by others
    // A booking dropped on the Booking field also hands the saved number to the caller (quote).
    bool bookingDropSetsResult = false;
    const char* reportInterface; // what Print runs
    const char* printPrefix;     // e-mail prefix before the number
    // Print posts a pending detail line before the header (quote).
    bool printPostsPendingLine = false;
    // The Tools menu's copies: into the own kind, then into the other.
    struct CopyItem {
        const char* caption;
        const char* question; // followed by the number and the ending
        const char* questionEnd;
        const char* destinationFile;
        const char* sourceKind;
        const char* newCaption;
        bool toOrders; // the destination's monitor: the central orders or quotes
    };
    CopyItem copies[2];

    // The central table whose rules every post of the header runs.
    moxTable& Monitor(TMainDatabase& module) const;
};

const OrderEditorKind& ContractKind();
const OrderEditorKind& QuoteKind();

} // namespace vorders

#pragma once

#include <QString>

namespace vdb {
class Table;
}

// Posting closes a current event bar: its costs, sales and corkage go into its pending order as
// "~Bar ..." lines, the order is re-totalled, the register row is closed and copied to the
// history, and the bar leaves the current bars.
namespace vcatalog {

enum class BarSalesTransfer {
    None = 0,        // "Do not transfer sales"
    Summary = 1,     // "Transfer sales summary"
    Detail = 2,      // "Transfer sales detail"
    CorkageOnly = 3, // "Corkage Only"
};

struct BarPostingChoice {
    bool transferCosts = true;
    BarSalesTransfer sales = BarSalesTransfer::None;
    bool includeZeroPriceLines = false; // with Detail only
};

// What the posting dialog proposes for the bar at the cursor of bar: corkage only when the bar
// charges it, else a sales summary for bar type 2, else no sales; costs are transferred.
BarPostingChoice DefaultPostingChoice(const vdb::Table& bar);
// The question asked before posting.
QString PostingQuestion(const BarPostingChoice& choice);

struct BarPostingOutcome {
    bool posted = false;
    QString message; // why nothing was posted; empty after a posting
};

// Posts the current bar of that "Transaction Number" as one transaction under the order's "TNO"
// lock and its record lock: a bar that is no longer current or whose register row is closed, a
// missing order, an order locked elsewhere or any failure on the way leave order, lines, catalog,
// register, history and bar as they were, and the outcome says why (a failure with its text).
BarPostingOutcome PostEventBar(int barTransactionNumber, const BarPostingChoice& choice);

// The short names of the lines posting makes; the category with at least three digits.
QString BarCostsShortName(int salesCategory);
QString BarSalesShortName(int salesCategory);
inline const QString BarCorkageShortName = QStringLiteral("~Bar Corkage");

} // namespace vcatalog

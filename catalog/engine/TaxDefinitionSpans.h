#pragma once

#include "platform/base/DateTime.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace vcatalog {

// The function dates whose tax definition a change of the definitions may have changed: from
// first on, up to and including last, or without end when last is empty.
struct FunctionDateSpan {
    vbase::TDateTime first = 0;
    std::optional<vbase::TDateTime> last;

    bool operator==(const FunctionDateSpan&) const = default;
};

// A definition saved with newDate, which had oldDate before (empty for a new definition); others
// are the effective dates of the other definitions. The span runs from the earlier of the two dates
// to the day before the first other definition after the later one.
FunctionDateSpan SavedDefinitionSpan(std::optional<vbase::TDateTime> oldDate, vbase::TDateTime newDate,
                                     const std::vector<vbase::TDateTime>& others);
// The definition dated removed is gone; others are the remaining ones.
FunctionDateSpan RemovedDefinitionSpan(vbase::TDateTime removed, const std::vector<vbase::TDateTime>& others);

// The pending orders and quotes (by caption and number, "Order 12") that removing the definition
// dated removed would leave without one: those from removed up to the next definition when no
// other definition starts on or before it. Empty when the removal leaves every function covered.
QStringList FunctionsUncoveredByRemoval(vbase::TDateTime removed, const std::vector<vbase::TDateTime>& others);
// A definition dated from moved to the later date to gives up the days between: the span and the
// pending orders and quotes there that no other definition would cover. Empty for a move earlier.
FunctionDateSpan MovedDefinitionSpan(vbase::TDateTime from, vbase::TDateTime to,
                                     const std::vector<vbase::TDateTime>& others);
QStringList FunctionsUncoveredByMove(vbase::TDateTime from, vbase::TDateTime to,
                                     const std::vector<vbase::TDateTime>& others);
// Why a change of the definition effective on that date stays undone (refused reads "was not
// removed"), naming the uncovered functions of the span, the first few of a long list.
QString UncoveredFunctionsText(vbase::TDateTime effective, const QString& refused, const FunctionDateSpan& span,
                               const QStringList& uncovered);

// What a re-total of the span did: each header by "Transaction Number".
struct RetotalOutcome {
    int retotalled = 0;
    QStringList busy;   // held by another user: left as they were
    QStringList failed; // the totals engine refused them, with its reason

    // Empty when every header was re-totalled.
    QString Report() const;
};

// Re-totals the pending orders and then the quotes whose function dates lie in the span, each
// under its header lock, going on past a header that is busy or fails.
RetotalOutcome RetotalFunctionsInSpan(const FunctionDateSpan& span);

} // namespace vcatalog

#pragma once

#include "platform/base/Currency.h"

#include <QStringList>

namespace vcatalog {

// What carrying a directly entered template line's new cost did.
struct CostCarryOutcome {
    int linesUpdated = 0;
    QStringList busy; // headers in use elsewhere, whose lines kept their cost
};

// Every order, quote and event bar line made from the template line takes the cost: "Unit Cost",
// "Extended Cost" (cost x quantity, for a bar line x "Quantity Consumed"), and its header's
// "Costs" entry of the line's sales category and total cost move by the change of the extension,
// each header under its "TNO" lock. A line whose header is gone is left alone.
CostCarryOutcome CarryTemplateLineCost(int templateLineNumber, vbase::Currency cost);

} // namespace vcatalog

#pragma once

#include "components/data/mxOrderedTable.h"
#include "core/engine/velMainDatabase.h"

#include <memory>

namespace vbench {

// The lines of the header's current order, as the order editor links them.
inline std::unique_ptr<moxOrderedTable> LinesOf(TMainDatabase& module, moxTable& header)
{
    auto lines = std::make_unique<moxOrderedTable>(module.db(), QStringLiteral("DetailLines.DB"));
    lines->SetMonitor(&module.DetailLines);
    lines->SetLinkOwner(&header);
    lines->SetLinkOwnerFields(QStringLiteral("Transaction Number"));
    lines->Open();
    lines->Relink();
    return lines;
}

} // namespace vbench

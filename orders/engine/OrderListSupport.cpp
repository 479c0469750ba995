/*
 * Checks the right to copy a list's record into a new order or quote, and fills the launch data
 * for that copy.
 */
#include "orders/engine/OrderListSupport.h"

#include "components/data/mxTable.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "platform/db/Field.h"

namespace vorders {

bool MayCopyInto(bool toOrder)
{
    return UserHasRight(toOrder ? QStringLiteral("Contracts") : QStringLiteral("Quotes"), 2);
}

// The source must stand on the record to copy, as its transaction number is read here.
velCopyInfoParameters CopyLaunchData(const moxTable& source, bool toOrder, moxTable& monitor,
                                     const QString& sourceDetailTable, const QString& sourceKind)
{
    TMainDatabase& module = RequireMainDatabase();
    velCopyInfoParameters parameters;
    parameters.SourceTable = source.TableName();
    parameters.DestinationTable = (toOrder ? module.Orders : module.Quotes).TableName();
    parameters.SourceDetailTable = sourceDetailTable;
    parameters.SourceTransactionNumber = source.FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    parameters.SourceKind = sourceKind;
    parameters.DestinationKind = toOrder ? QStringLiteral("New Order") : QStringLiteral("New Quote");
    // Kept as a bare pointer, so the monitor must outlive the returned parameters.
    parameters.MonitorTable = &monitor;
    return parameters;
}

} // namespace vorders

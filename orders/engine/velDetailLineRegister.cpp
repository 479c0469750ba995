#include "orders/engine/velDetailLineRegister.h"

#include "core/engine/velMainDatabase.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

void InstallDetailLineRegister(TMainDatabase& module)
{
    // A plain cursor deletes the lines, so the central line rule, which would take their register
    // copies too, does not run for them.
    const auto takeLiveLines = [](vdb::Table& header) {
        TMainDatabase::DeleteOwnedRows(*header.GetDatabase(), QStringLiteral("DetailLines.DB"),
                                       header.FieldByName(QStringLiteral("Transaction Number")).AsInteger());
    };
    for (moxTable* headers : {&module.Orders, &module.Quotes, &module.SalesCredits})
        headers->WhileDeleting = takeLiveLines;
}

#include "catalog/engine/EventBarRegister.h"

#include "components/data/FieldNames.h"
#include "components/data/mxTable.h"
#include "core/engine/velMainDatabase.h"
#include "platform/base/ScopeGuard.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"

using vfields::TransactionNumber;

void InstallEventBarRegister(TMainDatabase& module)
{
    // A plain cursor deletes the lines, so the central line rule, which would take their register
    // copies too, does not run for them.
    module.EventBars.WhileDeleting = [&module](vdb::Table& bar) {
        TMainDatabase::DeleteOwnedRows(*bar.GetDatabase(), module.EventBarLines.TableName(),
                                       bar.FieldByName(TransactionNumber).AsInteger());
    };
}

namespace vcatalog {

bool DeleteCurrentEventBar(int barTransactionNumber)
{
    TMainDatabase& module = RequireMainDatabase();
    moxTable bar(module.db(), module.EventBars.TableName());
    bar.SetMonitor(&module.EventBars);
    bar.Open();
    moxTable registerRow(module.db(), module.EventBarsRegister.TableName());
    registerRow.SetMonitor(&module.EventBarsRegister);
    registerRow.Open();
    vdb::Transaction transaction(module.db());
    const vbase::OnFailure undo([&] {
        if (registerRow.Editing())
            registerRow.Cancel();
        transaction.Rollback();
    });
    if (!bar.Locate(TransactionNumber, barTransactionNumber))
        return false;
    bar.Delete();
    if (registerRow.Locate(TransactionNumber, barTransactionNumber)) {
        registerRow.Edit();
        registerRow.FieldByName(QStringLiteral("State")).SetAsInteger(2);
        registerRow.Post();
    }
    transaction.Commit();
    module.EventBars.Refresh();
    return true;
}

} // namespace vcatalog

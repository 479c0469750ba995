#include "catalog/engine/EventBarRegister.h"

#include "components/data/FieldNames.h"
#include "components/data/mxTable.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"

using vfields::TransactionNumber;

void InstallEventBarRegister(TMainDatabase& module)
{
    // A plain cursor deletes the lines, so the central line rule, which would take their register
    // copies too, does not run for them. A bar still open in the register when it goes (deleted
    // from the list or with its order) is voided there; a posted one is closed already.
    module.EventBars.WhileDeleting = [&module](vdb::Table& bar) {
        const int number = bar.FieldByName(TransactionNumber).AsInteger();
        TMainDatabase::DeleteOwnedRows(*bar.GetDatabase(), module.EventBarLines.TableName(), number);
        vdb::Table registerRow(*bar.GetDatabase(), module.EventBarsRegister.TableName());
        registerRow.Open();
        if (!registerRow.Locate(TransactionNumber, number))
            return;
        vdb::Field& state = registerRow.FieldByName(QStringLiteral("State"));
        if (state.AsInteger() != 0)
            return;
        registerRow.Edit();
        state.SetAsInteger(2);
        registerRow.Post();
    };
}

namespace vcatalog {

bool DeleteCurrentEventBar(int barTransactionNumber)
{
    TMainDatabase& module = RequireMainDatabase();
    moxTable bar(module.db(), module.EventBars.TableName());
    bar.SetMonitor(&module.EventBars);
    bar.Open();
    if (!bar.Locate(TransactionNumber, barTransactionNumber))
        return false;
    {
        // The notes go after the row's own delete: one transaction keeps them with it.
        vdb::Transaction transaction(module.db());
        bar.Delete(); // its lines and its register row go with it (the rule above)
        transaction.Commit();
    }
    module.EventBars.Refresh();
    return true;
}

} // namespace vcatalog

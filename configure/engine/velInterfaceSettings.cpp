/*
 * Settles the keep-directory settings before they are saved, and brings the clients' external ids
 * into line with their customer numbers. The directory check works on the settings object it is
 * given and asks through callbacks, so it needs no window. The two client functions walk the same
 * table: the count only reads, while the update first makes sure it is alone on the database and
 * then edits row by row in one transaction.
 */
#include "configure/engine/velInterfaceSettings.h"

#include "core/engine/NamedLocks.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velGeneralSupportTables.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace {

const QString CustomerNumber = QStringLiteral("Customer Number");
const QString ExternalId = QStringLiteral("External Customer Id");

} // namespace

bool CheckKeepDirectory(VelmoraGlobals& settings, const TKeepDirectoryPrompts& prompts)
{
    const QString directory = settings.ARExportKeepDirectory;
    if (!settings.ExportARAutoRun || directory.isEmpty()) {
        settings.ARExportKeepTransactions = false;
        return true;
    }
    // A plain file of that name is no directory either: the question follows, and after a yes
    // mkdir fails and the setting is cleared.
    if (QFileInfo(directory).isDir())
        return false;
    const QString quoted = QStringLiteral("\"") + directory + QStringLiteral("\"");
    if (prompts.AskYesNo(QStringLiteral("Directory ") + quoted + QStringLiteral(" does not exist, create it?"))) {
        if (QDir().mkdir(directory))
            return false;
        prompts.ShowError(QStringLiteral("Unable to create directory ") + quoted + QStringLiteral("."));
    }
    settings.ARExportKeepDirectory.clear();
    settings.ARExportKeepTransactions = false;
    return true;
}

int CountClientsWithOtherExternalId(TMainDatabase& module)
{
    vdb::Table clients(module.db(), module.Clients.TableName());
    clients.Open();
    int count = 0;
    for (clients.First(); !clients.Eof(); clients.Next()) {
        // Compared as text: for customer 7 the ids "007" and "" both count as other.
        if (clients.FieldByName(ExternalId).AsString() !=
            QString::number(clients.FieldByName(CustomerNumber).AsInteger()))
            ++count;
    }
    return count;
}

ExternalIdOutcome SetExternalIdsToCustomerNumbers(TMainDatabase& module,
                                                  const std::function<void(int done, int total)>& progress)
{
    const vcore::ExclusiveSystemLock exclusive(module.Locks());
    // One user is allowed for, this program's own connection. The lock object lives until the
    // function returns, so it spans the whole update.
    if (!exclusive.Held() || CountDatabaseUsers(module.db()) > 1)
        return ExternalIdOutcome::OtherUsers;
    vdb::Table clients(module.db(), module.Clients.TableName());
    clients.Open();
    const int total = clients.RecordCount();
    vdb::Transaction transaction(module.db());
    int done = 0;
    progress(done, total);
    for (clients.First(); !clients.Eof(); clients.Next()) {
        const int number = clients.FieldByName(CustomerNumber).AsInteger();
        try {
            clients.Edit();
            clients.FieldByName(ExternalId).SetAsString(QString::number(number));
            clients.Post();
            progress(++done, total);
        } catch (const std::exception& error) {
            // A failed Post can leave the row in edit, whereas an exception from the callback
            // comes after the row was posted; hence the test before Cancel.
            if (clients.Editing())
                clients.Cancel();
            transaction.Rollback();
            throw std::runtime_error(QStringLiteral("Client %1 could not be updated: %2 No external id was changed.")
                                         .arg(number)
                                         .arg(QString::fromUtf8(error.what()))
                                         .toStdString());
        }
    }
    transaction.Commit();
    return ExternalIdOutcome::Done;
}

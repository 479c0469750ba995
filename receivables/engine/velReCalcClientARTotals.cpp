/*
 * Rebuilds the stored balance of the clients from their ledger rows. Run passes its gates in
 * order: the user's right, the confirmation, the named lock, then the count of database users. It
 * copies the client list into memory by company name and works through that copy, taking each sum
 * from LedgerTotal and writing it only where the stored balance differs. As a client is committed
 * before the next one starts, a run that stops halfway keeps the balances already done.
 */
#include "receivables/engine/velReCalcClientARTotals.h"

#include "components/data/mxTypSupValues.h"
#include "core/engine/NamedLocks.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "platform/base/Feedback.h"
#include "platform/base/ScopeGuard.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "receivables/engine/ARRows.h"

#include <vector>

namespace {

const QString ExclusiveSystem = QStringLiteral("EXCLUSIVE SYSTEM");

// Open amounts of 100.00, 50.00 and -30.00 give a balance of 120.00.
vbase::Currency LedgerTotal(vdb::Database& db, int customer)
{
    vdb::Table ledger(db, arrows::Journal);
    ledger.Open();
    // The range names only the client, the leading field of this index, so the client's rows of
    // every date fall in it.
    ledger.SetIndexName(QStringLiteral("by Client # & Date"));
    ledger.SetRange({customer}, {customer});
    vbase::Currency total;
    for (ledger.First(); !ledger.Eof(); ledger.Next())
        total += arrows::Money(ledger, QStringLiteral("Amount UnApplied"));
    return total;
}

} // namespace

ARBalanceRebuild::ARBalanceRebuild(TMainDatabase& module) : m_module(module)
{
}

TARRebuildOutcome ARBalanceRebuild::Run()
{
    if (!UserHasRight(QStringLiteral("Accounts Receivable"), 3))
        throw velmoraException(
            QStringLiteral("Re-calculating client A/R totals needs the right \"Accounts Receivable\" at level 3."));
    // Asked before the lock is taken, so no other program waits on it while the question stands.
    if (!vbase::Confirm(QStringLiteral("Are you sure that you wish to proceed?")))
        return TARRebuildOutcome::NotStarted;
    vcore::NamedLocks& locks = m_module.Locks();
    if (!locks.AcquireSemaphore(nullptr, ExclusiveSystem, ExclusiveSystem))
        return TARRebuildOutcome::NotStarted;
    // Declared only once the lock is held, so the early returns above release nothing.
    struct Release {
        vcore::NamedLocks& locks;
        ~Release()
        {
            // An exception leaving a destructor would end the program, so a failed release is
            // swallowed.
            try {
                locks.ReleaseSemaphore(ExclusiveSystem);
            } catch (...) {
            }
        }
    } release{locks};
    vdb::Database& db = m_module.db();
    if (db.CountDatabaseUsers() > 1) {
        vbase::Ask(QStringLiteral("More than one user is working in the software. This function can only be used if "
                                  "you are the only active user."),
                   vbase::NoticeKind::Information, vbase::Choices::Ok);
        return TARRebuildOutcome::NotStarted;
    }

    vdb::Table clients(db, arrows::Clients);
    clients.Open();
    clients.SetIndexName(QStringLiteral("by Company Name"));
    // Copied out first, because the loop below moves and edits the same cursor.
    std::vector<std::pair<int, QString>> order;
    for (clients.First(); !clients.Eof(); clients.Next())
        order.emplace_back(arrows::Number(clients, QStringLiteral("Customer Number")),
                           clients.FieldByName(QStringLiteral("Company Name")).AsString());
    // The name index is dropped because FindKey below is given a customer number.
    clients.SetIndexName({});
    const int count = static_cast<int>(order.size());
    for (int index = 0; index < count; ++index) {
        if (StopRequested && StopRequested())
            return TARRebuildOutcome::Stopped;
        const auto& [customer, name] = order[static_cast<std::size_t>(index)];
        if (OnClient)
            OnClient(index, count,
                     QStringLiteral("Working on ") +
                         (name.isEmpty() ? QStringLiteral("?") : ReverseBackslashParts(name)));
        vdb::Transaction transaction(db);
        // Declared after the transaction, so on a failure the pending edit is cancelled before the
        // transaction object goes.
        const vbase::OnFailure cancel([&] { clients.Cancel(); });
        if (!clients.FindKey({customer}))
            continue; // removed meanwhile
        const vbase::Currency total = LedgerTotal(db, customer);
        const vdb::Field& balance = clients.FieldByName(QStringLiteral("Account Balance"));
        // Null is tested by itself, so an empty balance is filled even when the total is zero.
        if (balance.IsNull() || balance.AsCurrency() != total) {
            clients.Edit();
            clients.FieldByName(QStringLiteral("Account Balance")).SetAsCurrency(total);
            clients.Post();
        }
        transaction.Commit();
    }
    return TARRebuildOutcome::Done;
}

/*
 * Moves the entries marked ready from the A/R batch to the ledger, each in a transaction of its
 * own. Run takes a named lock, lists the ready entries and hands them one by one to PostEntry,
 * going on when one fails. PostEntry updates the client, writes the ledger row, carries over the
 * entry's applications and deletes the entry. An application is stored as two mirrored rows with
 * opposite amounts, so posting one side must also write or repoint the other. A deposit behind an
 * entry is locked or exported on the way, and Run finishes the export run opened for that after
 * the last entry.
 */
#include "receivables/engine/velARPosting.h"

#include "components/data/mxSeqNo.h"
#include "core/engine/NamedLocks.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "platform/base/DateTime.h"
#include "platform/base/Feedback.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "receivables/engine/ARRows.h"
#include "receivables/engine/velARExportRun.h"
#include "receivables/engine/velARRecords.h"
#include "receivables/engine/velDeposits.h"

#include <vector>

using arrows::Money;
using arrows::Number;
using vbase::Currency;

namespace {

const QString PostedApplied = QStringLiteral("Amount Applied");
const QString PostedTarget = QStringLiteral("Target Transaction Number");

// Releases a lock its creator has already acquired; the constructor acquires nothing. Errors of
// the release are swallowed because a destructor must not let an exception out.
class HeldLock final {
public:
    HeldLock(vcore::NamedLocks& locks, const QString& key) : m_locks(locks), m_key(key) {}
    ~HeldLock()
    {
        try {
            m_locks.ReleaseSemaphore(m_key);
        } catch (...) {
        }
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    vcore::NamedLocks& m_locks;
    QString m_key;
};

// The numbers are collected before any posting because PostEntry deletes batch rows, which would
// disturb a cursor still walking the table. The list can be out of date by the time an entry's
// turn comes, so PostEntry checks the mark again.
std::vector<int> ReadyEntries(vdb::Database& db)
{
    vdb::Table batch(db, arrows::Batch);
    batch.Open();
    std::vector<int> numbers;
    for (batch.First(); !batch.Eof(); batch.Next()) {
        if (batch.FieldByName(QStringLiteral("Ready To Post")).AsBoolean())
            numbers.push_back(Number(batch, QStringLiteral("Transaction Number")));
    }
    return numbers;
}

// A stored date later than the entry's (or today's when it has none) stays.
void KeepLatestDate(vdb::Table& client, const QString& field, vbase::TDateTime entryDate)
{
    const vbase::TDateTime date = entryDate != 0 ? entryDate : vbase::Clock::Today();
    const vdb::Field& stored = client.FieldByName(field);
    if (stored.IsNull() || stored.AsDateTime() == 0 || date > stored.AsDateTime())
        client.FieldByName(field).SetAsDateTime(date);
}

// Writes one half of an application. For the other half the caller swaps owner and target and
// negates the amount. The amount is set before SetDebitCredit, which is told to work from that
// field.
void InsertLedgerApplication(vdb::Table& details, int owner, int target, Currency amount)
{
    details.Insert();
    details.FieldByName(QStringLiteral("Owner Transaction Number")).SetAsInteger(owner);
    details.FieldByName(PostedTarget).SetAsInteger(target);
    details.FieldByName(QStringLiteral("Application Date")).SetAsDateTime(vbase::Clock::Today());
    details.FieldByName(PostedApplied).SetAsCurrency(amount);
    SetDebitCredit(details, PostedApplied);
    details.Post();
}

// The amount is signed, so a negative one lowers the applied total.
void AddToApplied(vdb::Table& row, Currency amount)
{
    row.Edit();
    arrows::SetApplied(row, Money(row, PostedApplied) + amount);
    row.Post();
}

} // namespace

ARPostingRun::ARPostingRun(TMainDatabase& module) : m_module(module)
{
}

ARPostingRun::~ARPostingRun() = default;

std::optional<TARPostingResult> ARPostingRun::Run()
{
    if (!UserHasRight(QStringLiteral("Accounts Receivable"), 2))
        throw velmoraException(
            QStringLiteral("Posting the A/R batch needs the right \"Accounts Receivable\" at level 2."));
    const QString key = QString::fromLatin1(LockKey);
    // An empty result tells the caller that nothing was tried. HeldLock is created only after the
    // lock was obtained, so giving up here cannot release another workstation's lock.
    if (!m_module.Locks().AcquireSemaphore(nullptr, key,
                                           QStringLiteral("Another workstation is posting the A/R batch")))
        return std::nullopt;
    const HeldLock lock(m_module.Locks(), key);
    vdb::Database& db = m_module.db();
    vbase::ShowProgress(QStringLiteral("Please wait, processing batch entries . . ."));
    TARPostingResult result;
    // Taken before the entries are listed, so a run that finds none ready draws a number too. The
    // ledger rows of this run carry it as "Batch Number".
    result.runNumber = NextSequenceValue(db, QStringLiteral("A/R Batch Number"));
    for (const int entry : ReadyEntries(db)) {
        try {
            PostEntry(entry, result.runNumber);
            ++result.posted;
        } catch (const std::exception& error) {
            // An error ends this entry alone: its transaction was not committed, and the loop goes
            // on with the next.
            ++result.failed;
            vbase::ShowError(error, QStringLiteral("Posting error \""), QStringLiteral("\"."));
        }
    }
    vbase::ShowProgress({});
    // Set only if some deposit had to be exported. Finishing waits until the last entry's
    // transaction has ended, so the log rows of entries that failed are gone and are not sent.
    if (m_export && m_export->Open())
        m_export->Finish();
    return result;
}

// One transaction: what is not posted whole stays in the batch as it was.
void ARPostingRun::PostEntry(int entry, int runNumber)
{
    vdb::Database& db = m_module.db();
    // Batch details and the ledger are each opened twice. details walks this entry's applications
    // while mirrors searches the same table, and ledger stays on the new row while targets moves
    // among the rows applied to. A shared cursor would lose its place.
    arrows::Cursor batch(db, arrows::Batch);
    arrows::Cursor details(db, arrows::BatchDetails);
    arrows::Cursor mirrors(db, arrows::BatchDetails);
    arrows::Cursor ledger(db, arrows::Journal);
    arrows::Cursor targets(db, arrows::Journal);
    arrows::Cursor ledgerDetails(db, arrows::JournalDetails);
    arrows::Cursor clients(db, arrows::Clients);
    arrows::Cursor deposits(db, arrows::Deposits);
    // The index puts the target before the owner. A mirror is therefore searched with this entry
    // as its target, the other entry as its owner and the amount negated.
    mirrors.SetIndexName(QStringLiteral("by Target Owner Amount"));
    deposits.SetIndexName(QStringLiteral("by Transaction Number"));
    const auto step = [&](TARPostingStep done) {
        if (AfterStep)
            AfterStep(done, entry);
    };
    vdb::Transaction transaction(db);
    try {
        // Posted or removed by another program since the run began, or made unready: not ours.
        if (!arrows::Find(batch, entry))
            return;
        batch.Edit();
        if (!batch.FieldByName(QStringLiteral("Ready To Post")).AsBoolean()) {
            batch.Cancel();
            return;
        }
        step(TARPostingStep::EntryRead);

        const int source = Number(batch, QStringLiteral("Source Transaction Number"));
        // An entry without a source, or whose source is not found among the deposits, goes
        // straight on to the client.
        if (source > 0 && deposits.FindKey({source})) {
            // A deposit its program saved but could not export (killed before its window closed)
            // is exported as it is locked, so none reaches the ledger unexported.
            if (VelmoraGlobals::Instance().ExportARAutoRun) {
                // The first deposit that needs it starts the export run and later entries share
                // it. If Start raises, m_export is left not open, so the next such entry tries
                // again with a new run.
                if (!m_export || !m_export->Open()) {
                    m_export = std::make_unique<ARExportRun>(m_module);
                    m_export->Start();
                }
                DepositBook::ExportIfNotLogged(m_module, *m_export, deposits);
            } else {
                deposits.Edit();
                deposits.FieldByName(QStringLiteral("Locked")).SetAsBoolean(true);
                deposits.Post();
            }
        }
        step(TARPostingStep::DepositLocked);

        const int customer = Number(batch, QStringLiteral("Customer Number"));
        if (!clients.FindKey({customer}))
            throw velmoraException(QStringLiteral("Client %1 of the entry was not found.").arg(customer));
        clients.Edit();
        const int type = Number(batch, QStringLiteral("Entry Type"));
        const vbase::TDateTime date = batch.FieldByName(QStringLiteral("Transaction Date")).AsDateTime();
        if (type == arPayment)
            KeepLatestDate(clients, QStringLiteral("Last Payment Date"), date);
        if (type == arInvoice) {
            // An entry without an invoice number leaves the client's last one as it is.
            if (const int invoice = Number(batch, QStringLiteral("Invoice Number")); invoice != 0)
                clients.FieldByName(QStringLiteral("Last Invoice Number")).SetAsInteger(invoice);
            KeepLatestDate(clients, QStringLiteral("Last Invoice Date"), date);
        }
        // Debits raise the balance and credits lower it: 100 with a debit of 50 becomes 150, and
        // with a credit of 30 it becomes 70.
        clients.FieldByName(QStringLiteral("Account Balance"))
            .SetAsCurrency(Money(clients, QStringLiteral("Account Balance")) +
                           Money(batch, QStringLiteral("Amount Debit")) -
                           Money(batch, QStringLiteral("Amount Credit")));
        clients.Post();
        step(TARPostingStep::ClientUpdated);

        ledger.Insert();
        ledger.FieldByName(QStringLiteral("Journal Transaction No"))
            .SetAsInteger(NextSequenceValue(db, QStringLiteral("A/R Journal Number")));
        ledger.FieldByName(QStringLiteral("Batch Number")).SetAsInteger(runNumber);
        // These fields have the same names in both tables. "Credit Number" is called "Credit Note
        // Number" in the ledger and is copied separately below. "Amount Applied" comes over with
        // all of the entry's applications in it, which the loop further down relies on.
        for (const char* field :
             {"Entry Type", "Settlement Type", "Transaction Date", "Reference", "Customer Number", "Company Name",
              "Invoice Number", "Order Number", "Group Number", "Amount", "Amount Applied", "Amount UnApplied"})
            ledger.FieldByName(QString::fromLatin1(field))
                .SetAsVariant(batch.FieldByName(QString::fromLatin1(field)).AsVariant());
        ledger.FieldByName(QStringLiteral("Credit Note Number"))
            .SetAsInteger(Number(batch, QStringLiteral("Credit Number")));
        ledger.FieldByName(QStringLiteral("Posted Date")).SetAsDateTime(vbase::Clock::Today());
        SetDebitCredit(ledger, QStringLiteral("Amount"));
        ledger.FieldByName(QStringLiteral("Notes")).CopyBlobFrom(batch.FieldByName(QStringLiteral("Notes")));
        ledger.Post();
        // Applications refer to ledger rows by this number, not by the "Journal Transaction No"
        // drawn above.
        const int posted = Number(ledger, QStringLiteral("Transaction Number"));
        step(TARPostingStep::LedgerRowWritten);

        details.SetRange({entry}, {entry});
        for (details.First(); !details.Eof(); details.Next()) {
            const Currency amount = Money(details, PostedApplied);
            const int target = Number(details, PostedTarget);
            if (details.FieldByName(QStringLiteral("Target In Journal")).AsBoolean()) {
                if (!arrows::Find(targets, target))
                    throw velmoraException(QStringLiteral("Ledger row %1 applied to was not found.").arg(target));
                // Both halves are written, but only the target's applied amount is raised here:
                // the new row's own already includes this application, copied from the batch.
                InsertLedgerApplication(ledgerDetails, posted, target, amount);
                InsertLedgerApplication(ledgerDetails, target, posted, -amount);
                AddToApplied(targets, amount);
            } else {
                // The other entry stays in the batch: its mirror now points at the ledger row, and
                // the application is taken off that row until the other entry is posted.
                if (!mirrors.FindKey({entry, target, vbase::Variant(-amount)}))
                    throw velmoraException(
                        QStringLiteral("The matching application under batch entry %1 was not found.").arg(target));
                mirrors.Edit();
                mirrors.FieldByName(QStringLiteral("Target In Journal")).SetAsBoolean(true);
                mirrors.FieldByName(PostedTarget).SetAsInteger(posted);
                mirrors.Post();
                // Suppose the copied "Amount Applied" is -60, made up of details of 40 to a ledger
                // row and 20 to a batch entry. Adding 20 here leaves -40. When the other entry is
                // posted, its mirror of -20 points at this row and takes the branch above, which
                // brings it back to -60 and writes both ledger halves.
                AddToApplied(ledger, amount);
            }
        }
        step(TARPostingStep::ApplicationsWritten);

        // Each Delete takes the current row out of the range, so the loop returns to the first row
        // instead of stepping on. The range holds this entry's own details; the mirrors belong to
        // other entries and stay.
        for (details.First(); !details.Eof(); details.First())
            details.Delete();
        batch.Delete();
        step(TARPostingStep::EntryRemoved);
        transaction.Commit();
    } catch (...) {
        // Any of the cursors may have been left in the middle of an edit or insert. They are
        // cancelled while the transaction is still open, and the error then goes on to Run, which
        // counts and shows it.
        arrows::CancelQuietly({&batch, &details, &mirrors, &ledger, &targets, &ledgerDetails, &clients, &deposits});
        throw;
    }
}

/*
 * Applies credits to debits, between two entries of the batch or from a batch entry to a ledger
 * row, and keeps the applied and open amounts in step. Each change runs in a Work, which holds the
 * cursors and the transaction; helpers edit the rows, the checks compare them with the stored
 * details, and Done commits. An application row carries the sign of its target, so an entry's
 * applied amount is minus the sum of its rows. Between batch entries there are two rows, one under
 * each with opposite amounts; a ledger application has one row, and the ledger row itself is not
 * rewritten.
 */
#include "receivables/engine/velARApplications.h"

#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "receivables/engine/ARRows.h"

#include <algorithm>
#include <optional>

using arrows::Money;
using arrows::Number;
using vbase::Currency;

namespace {

const QString Amount = QStringLiteral("Amount");
const QString Applied = QStringLiteral("Amount Applied");
const QString UnApplied = QStringLiteral("Amount UnApplied");
const QString Ready = QStringLiteral("Ready To Post");
const QString Customer = QStringLiteral("Customer Number");
const QString TargetNumber = QStringLiteral("Target Transaction Number");
const QString InJournal = QStringLiteral("Target In Journal");

// Zero has a sign of its own that matches neither side, so callers deal with zero before they
// compare signs.
int SignOf(Currency amount)
{
    return amount > Currency() ? 1 : (amount < Currency() ? -1 : 0);
}

// The cursors of one call, and its transaction: committed by Done, rolled back (every edit
// cancelled first) when the call leaves by an error. Rows kept in edit to hold their record lock
// are given up only after the commit, so no other program reads them half-way.
class Work final {
public:
    explicit Work(vdb::Database& database)
        : db(database),
          entry(database, arrows::Batch),
          target(database, arrows::Batch),
          details(database, arrows::BatchDetails),
          mirrors(database, arrows::BatchDetails),
          ledger(database, arrows::Journal),
          m_transaction(database)
    {
        // A second cursor on the details file, so that looking up a mirror row leaves the details
        // cursor on the application being worked on.
        mirrors.SetIndexName(QStringLiteral("by Target Owner Amount"));
    }
    // This body runs before any member is destroyed, so the edits are cancelled while the
    // transaction is still there. The transaction is declared last and is therefore destroyed
    // first, ahead of the cursors.
    ~Work() { arrows::CancelQuietly({&entry, &target, &details, &mirrors, &ledger}); }
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;

    void Done()
    {
        m_transaction.Commit();
        // Nothing here posts a ledger row: it is put in edit for its lock alone, so cancelling it
        // loses no change.
        arrows::CancelQuietly({&ledger});
    }

    // The entry, in edit; raises when it is not in the batch.
    void EditEntry(int number)
    {
        if (!arrows::Find(entry, number))
            throw ARApplicationError(QStringLiteral("Batch entry %1 is no longer in the batch.").arg(number));
        entry.Edit();
    }
    // Uses its own cursor on the batch file, so that the entry and its target can both be in edit
    // at once. The two numbers must differ, which ApplyBatch checks.
    void EditTarget(int number)
    {
        if (!arrows::Find(target, number))
            throw ARApplicationError(QStringLiteral("Batch entry %1 is no longer in the batch.").arg(number));
        target.Edit();
    }
    // The lock is held while the pending applications are totalled and a new one is added, so the
    // open amount worked out from them still holds at the commit.
    void EditLedgerRow(int number)
    {
        if (!arrows::Find(ledger, number))
            throw ARApplicationError(QStringLiteral("Ledger row %1 was not found.").arg(number));
        ledger.Edit();
    }
    // On the application row, which the entry owns; raises when it has no such row.
    void FindApplication(int owner, int application)
    {
        if (!details.FindKey({owner, application}))
            throw ARApplicationError(
                QStringLiteral("Application %1 of batch entry %2 was not found.").arg(application).arg(owner));
    }
    bool FindMirror(int mirrorOwner, int mirrorTarget, Currency amount)
    {
        // The index wants the target before the owner, the reverse of the parameters. The amount
        // is part of the key because one pair of entries can have several applications. For a row
        // of 60 under entry 7 against entry 9, the mirror is owned by 9, targets 7 and holds -60.
        return mirrors.FindKey({mirrorTarget, mirrorOwner, vbase::Variant(amount)});
    }

    vdb::Database& db;
    arrows::Cursor entry;
    arrows::Cursor target;
    arrows::Cursor details;
    arrows::Cursor mirrors;
    arrows::Cursor ledger;

private:
    vdb::Transaction m_transaction;
};

void RequireSameClient(const vdb::Table& entry, const vdb::Table& item, const QString& itemName)
{
    // Tested before any amount is worked out, so an application across clients is refused even
    // when nothing is left open.
    if (Number(entry, Customer) != Number(item, Customer))
        throw ARApplicationError(QStringLiteral("%1 belongs to another client than batch entry %2.")
                                     .arg(itemName)
                                     .arg(Number(entry, QStringLiteral("Transaction Number"))));
}

// What of the item's open amount the entry takes: the amount asked for, or else all of it, or as
// much as the entry still has open. The two must be on opposite sides.
Currency Portion(const vdb::Table& entry, Currency open, const QString& itemName, std::optional<Currency> wanted)
{
    const Currency unapplied = Money(entry, UnApplied);
    // Asking for zero succeeds with zero, even when nothing is open, because this comes before the
    // checks that raise.
    if (wanted && wanted->IsZero())
        return {};
    // With nothing open on one side, an open-ended request quietly takes zero, but a request for a
    // definite amount raises.
    if (open.IsZero() || unapplied.IsZero()) {
        if (!wanted)
            return {};
        throw ARApplicationError(
            QStringLiteral("%1 has nothing left open to apply %2 to.").arg(itemName, wanted->ToString()));
    }
    if (SignOf(open) == SignOf(unapplied))
        throw ARApplicationError(QStringLiteral("%1 and batch entry %2 are both debits or both credits: only a "
                                                "credit can be applied to a debit.")
                                     .arg(itemName)
                                     .arg(Number(entry, QStringLiteral("Transaction Number"))));
    // The result has the sign of the item. An entry with -40 open takes 40 of an item with 100
    // open, and 25 of an item with 25 open.
    if (!wanted)
        return Size(unapplied) < Size(open) ? -unapplied : open;
    // A definite amount is not trimmed to fit. With 100 open on the item and -40 on the entry, 40
    // passes, while 50 raises and names 40 as the most that can be taken.
    if (SignOf(*wanted) != SignOf(open) || Size(*wanted) > Size(open) || Size(*wanted) > Size(unapplied))
        throw ARApplicationError(QStringLiteral("%1 can take at most %2 of batch entry %3, not %4.")
                                     .arg(itemName, std::min(Size(open), Size(unapplied)).ToString())
                                     .arg(Number(entry, QStringLiteral("Transaction Number")))
                                     .arg(wanted->ToString()));
    return *wanted;
}

// The entry (being edited) after its applications changed by delta in the target's sign.
void ApplyToOwner(vdb::Table& entry, Currency rowDelta)
{
    // The delta has the target's sign, opposite to the entry's, hence the minus. A payment of -100
    // that takes 60 of an invoice goes from 0 to -60 applied and keeps -40 open.
    arrows::SetApplied(entry, Money(entry, Applied) - rowDelta);
    const bool ready = entry.FieldByName(Ready).AsBoolean();
    // Becoming fully applied makes the entry ready to post. The flag is not cleared here, so an
    // entry that was ready from the start stays so while it is partly applied.
    entry.FieldByName(Ready).SetAsBoolean(ready || Money(entry, UnApplied).IsZero());
    entry.Post();
}

// The sign rules of one batch entry, checked against its stored rows before the commit.
void CheckEntry(vdb::Database& db, int number)
{
    // Reads through its own tables, so it sees what was posted and not what a cursor still has in
    // edit. Rows therefore have to be posted or deleted before this is called.
    vdb::Table entry(db, arrows::Batch);
    entry.Open();
    // An entry that is no longer in the batch has no sums to keep, so it passes.
    if (!arrows::Find(entry, number))
        return;
    vdb::Table rows(db, arrows::BatchDetails);
    rows.Open();
    rows.SetRange({number}, {number});
    Currency owned;
    for (rows.First(); !rows.Eof(); rows.Next())
        owned += Money(rows, Applied);
    const Currency amount = Money(entry, Amount);
    const Currency applied = Money(entry, Applied);
    // An entry of -100 with rows of 60 and 15 must show -75 applied and -25 open. It fails if the
    // sums differ, if more than 100 is applied, or if the applied part is positive.
    const bool holds = applied == -owned && Money(entry, UnApplied) == amount - applied &&
                       Size(applied) <= Size(amount) && (applied.IsZero() || SignOf(applied) == SignOf(amount));
    if (!holds)
        throw ARApplicationError(
            QStringLiteral("Batch entry %1 would be applied beyond its amount or against its own sign.").arg(number));
}

// A ledger row may not be applied beyond its amount by the applications pending against it.
void CheckLedgerRow(vdb::Database& db, const vdb::Table& ledger)
{
    // The ledger's own applied amount does not include the batch, so pending rows are added.
    // Called after the insert, this counts the new row too: an amount of 200 with 50 applied
    // allows 150 pending and no more.
    const Currency amount = Money(ledger, Amount);
    const Currency applied = Money(ledger, Applied) +
                             arrows::PendingAgainstLedgerRow(db, Number(ledger, QStringLiteral("Transaction Number")));
    if (Size(applied) > Size(amount) || (!applied.IsZero() && SignOf(applied) != SignOf(amount)))
        throw ARApplicationError(QStringLiteral("Ledger row %1 would be applied beyond its amount.")
                                     .arg(Number(ledger, QStringLiteral("Transaction Number"))));
}

// The two applies leave the check of the entry's own sign rules to their caller, before the
// commit: a run of them checks it once, not after every row.
Currency ApplyLedger(Work& work, int entry, int ledgerRow, std::optional<Currency> wanted = std::nullopt)
{
    work.EditEntry(entry);
    work.EditLedgerRow(ledgerRow);
    const QString item = QStringLiteral("Ledger row %1").arg(ledgerRow);
    RequireSameClient(work.entry, work.ledger, item);
    // What is pending in the batch is already spoken for: a row with 200 unapplied and 80 pending
    // has 120 left to take.
    const Currency open = Money(work.ledger, UnApplied) - arrows::PendingAgainstLedgerRow(work.db, ledgerRow);
    const Currency portion = Portion(work.entry, open, item, wanted);
    // Nothing to take means no row is written and nothing is posted; the edits opened above are
    // left for Work to cancel.
    if (portion.IsZero())
        return {};
    arrows::InsertBatchApplication(work.details, entry, ledgerRow, true, portion);
    ApplyToOwner(work.entry, portion);
    CheckLedgerRow(work.db, work.ledger);
    return portion;
}

Currency ApplyBatch(Work& work, int entry, int target, std::optional<Currency> wanted = std::nullopt)
{
    // An entry applied to itself would be its own mirror, and both cursors would be editing the
    // same row.
    if (entry == target)
        throw ARApplicationError(QStringLiteral("Batch entry %1 cannot be applied to itself.").arg(entry));
    work.EditEntry(entry);
    work.EditTarget(target);
    const QString item = QStringLiteral("Batch entry %1").arg(target);
    RequireSameClient(work.entry, work.target, item);
    const Currency portion = Portion(work.entry, Money(work.target, UnApplied), item, wanted);
    if (portion.IsZero())
        return {};
    // With entry 7 at -100 and target 9 at 60, entry 7 gets a row of 60 pointing at 9, and entry 9
    // a row of -60 pointing at 7. The applied amounts become -60 and 60. All four writes belong
    // together, because later lookups find the mirror by its exact negated amount.
    arrows::InsertBatchApplication(work.details, entry, target, false, portion);
    ApplyToOwner(work.entry, portion);
    arrows::InsertBatchApplication(work.details, target, entry, false, -portion);
    ApplyToOwner(work.target, -portion);
    // The target is checked here because the callers know only their own entry and check just that
    // one.
    CheckEntry(work.db, target);
    return portion;
}

void RemoveOne(Work& work, int entry, int application)
{
    work.EditEntry(entry);
    work.FindApplication(entry, application);
    // Amount, target and kind are read before the delete, since they are needed afterwards to find
    // and undo the other side.
    const Currency amount = Money(work.details, Applied);
    const int target = Number(work.details, TargetNumber);
    const bool inJournal = work.details.FieldByName(InJournal).AsBoolean();
    work.details.Delete();
    // Reverses the minus of ApplyToOwner: -60 applied plus a row of 60 gives 0.
    arrows::SetApplied(work.entry, Money(work.entry, Applied) + amount);
    work.entry.Post();
    // A batch target that is gone took its mirror with it: there is nothing to give back.
    if (!inJournal && arrows::Find(work.target, target)) {
        // Raising here undoes the delete and the post above as well, because nothing is committed
        // until Done.
        if (!work.FindMirror(target, entry, -amount))
            throw ARApplicationError(QStringLiteral("The matching application under batch entry %1 was not "
                                                    "found, so the application was not removed.")
                                         .arg(target));
        work.target.Edit();
        arrows::SetApplied(work.target, Money(work.target, Applied) - amount);
        const bool ready = work.target.FieldByName(Ready).AsBoolean();
        // Giving an amount back can only clear the flag: a target that was ready stays so only if
        // nothing on it is open again.
        work.target.FieldByName(Ready).SetAsBoolean(ready && Money(work.target, UnApplied).IsZero());
        work.target.Post();
        work.mirrors.Delete();
        // Comes after the mirror is deleted, because the check sums the target's rows and would
        // still count the removed amount.
        CheckEntry(work.db, target);
    }
    CheckEntry(work.db, entry);
}

void RemoveAll(Work& work, int entry)
{
    // The numbers are collected before the first removal, so deleting rows does not disturb the
    // walk that finds them.
    for (const int application : arrows::ApplicationsOf(work.db, entry))
        RemoveOne(work, entry, application);
}

// The client's open items of the other side, in the order of the index, as transaction numbers.
std::vector<int> OpenItems(vdb::Database& db, const QString& fileName, const QString& indexName, int customer,
                           bool entryIsDebit, int leaveOut)
{
    vdb::Table items(db, fileName);
    items.Open();
    items.SetIndexName(indexName);
    items.SetRange({customer}, {customer});
    // Collected in full before anything is applied, because applying changes the open amounts this
    // walk selects by.
    std::vector<int> numbers;
    for (items.First(); !items.Eof(); items.Next()) {
        const int number = Number(items, QStringLiteral("Transaction Number"));
        // The entry is left out of its own candidates; the ledger call passes 0, which excludes
        // nothing, as only numbers above 0 are taken. A ledger row's stored open amount ignores
        // pending applications, so a row that is fully pending is still listed and later yields a
        // portion of zero.
        if (number != leaveOut && number > 0 && !Money(items, UnApplied).IsZero() &&
            items.FieldByName(QStringLiteral("Is Debit")).AsBoolean() != entryIsDebit)
            numbers.push_back(number);
    }
    return numbers;
}

} // namespace

ARApplications::ARApplications(vdb::Database& database) : m_database(database)
{
}

namespace {

int InsertEntry(Work& work, const TARNewEntry& entry)
{
    // A typed entry keeps the type it came with and starts not ready; the other creators set both
    // in the switch.
    int type = entry.entryType;
    bool ready = false;
    switch (entry.creator) {
    case TARCreator::Invoice:
        type = arInvoice;
        ready = true;
        break;
    case TARCreator::Deposit:
        // A negative deposit reverses one: it is posted only once applied.
        type = entry.amount > Currency() ? arMiscDebit : arDeposit;
        // An amount of -200 becomes a deposit that is ready at once. An amount of 200 becomes a
        // miscellaneous debit, which waits until ApplyToOwner finds nothing left open on it. Zero
        // counts as a deposit.
        ready = type == arDeposit;
        break;
    case TARCreator::SalesCredit:
        type = arSalesCredit;
        // A credit with an amount has to be fully applied before it is ready. One of zero has
        // nothing to apply, so it is ready now.
        ready = entry.amount.IsZero();
        break;
    case TARCreator::QuickPayment:
        type = arPayment;
        ready = true;
        break;
    case TARCreator::TypedEntry: break;
    }
    vdb::Table& row = work.entry;
    row.Insert();
    row.FieldByName(QStringLiteral("Entry Type")).SetAsInteger(type);
    row.FieldByName(Customer).SetAsInteger(entry.customerNumber);
    row.FieldByName(QStringLiteral("Company Name")).SetAsString(entry.companyName);
    row.FieldByName(QStringLiteral("Transaction Date")).SetAsDateTime(entry.transactionDate);
    row.FieldByName(Amount).SetAsCurrency(entry.amount);
    SetDebitCredit(row, Amount);
    // Needs the amount already in the row, since the open amount is worked out from it: a new
    // entry of -200 starts with 0 applied and -200 open.
    arrows::SetApplied(row, {});
    row.FieldByName(QStringLiteral("Invoice Number")).SetAsInteger(entry.invoiceNumber);
    row.FieldByName(QStringLiteral("Credit Number")).SetAsInteger(entry.creditNumber);
    row.FieldByName(QStringLiteral("Order Number")).SetAsInteger(entry.orderNumber);
    row.FieldByName(QStringLiteral("Group Number")).SetAsInteger(entry.groupNumber);
    row.FieldByName(QStringLiteral("Reference")).SetAsString(entry.reference);
    row.FieldByName(QStringLiteral("Source Transaction Number")).SetAsInteger(entry.sourceTransactionNumber);
    row.FieldByName(QStringLiteral("Settlement Type")).SetAsInteger(entry.settlementType);
    row.FieldByName(QStringLiteral("Notes")).SetAsString(entry.notes);
    row.FieldByName(Ready).SetAsBoolean(ready);
    row.FieldByName(QStringLiteral("Journal Transaction No")).SetAsInteger(0);
    row.Post();
    // Read from the row after the post, as this code does not set the number itself.
    return Number(row, QStringLiteral("Transaction Number"));
}

} // namespace

int ARApplications::AddEntry(const TARNewEntry& entry)
{
    Work work(m_database);
    const int number = InsertEntry(work, entry);
    work.Done();
    return number;
}

int ARApplications::AddEntryApplied(const TARNewEntry& entry, const std::vector<TARApplicationOf>& applications)
{
    Work work(m_database);
    const int number = InsertEntry(work, entry);
    // The new entry and its applications share one transaction, so a single application that is
    // refused leaves no entry behind either.
    for (const TARApplicationOf& application : applications) {
        if (application.inLedger)
            ApplyLedger(work, number, application.target, application.amount);
        else
            ApplyBatch(work, number, application.target, application.amount);
    }
    CheckEntry(work.db, number);
    work.Done();
    return number;
}

Currency ARApplications::OpenAmountOfLedgerRow(int ledgerRow)
{
    vdb::Table ledger(m_database, arrows::Journal);
    ledger.Open();
    // A row that does not exist answers zero, the same as a row with nothing left open.
    if (!arrows::Find(ledger, ledgerRow))
        return {};
    // Computed without a lock, so it can be out of date by the time it is used; ApplyLedger works
    // the amount out again with the row in edit.
    return Money(ledger, UnApplied) - arrows::PendingAgainstLedgerRow(m_database, ledgerRow);
}

Currency ARApplications::ApplyToLedgerEntry(int entry, int ledgerRow)
{
    Work work(m_database);
    // The amount returned has the sign of the ledger row, and is zero when either side had nothing
    // open.
    const Currency applied = ApplyLedger(work, entry, ledgerRow);
    CheckEntry(work.db, entry);
    work.Done();
    return applied;
}

Currency ARApplications::ApplyToBatchEntry(int entry, int target)
{
    Work work(m_database);
    const Currency applied = ApplyBatch(work, entry, target);
    CheckEntry(work.db, entry);
    work.Done();
    return applied;
}

void ARApplications::RemoveApplication(int entry, int application)
{
    Work work(m_database);
    // RemoveOne checks the entry, and any batch target it gave the amount back to, so no further
    // check is needed before the commit.
    RemoveOne(work, entry, application);
    work.Done();
}

void ARApplications::RemoveAllApplications(int entry)
{
    Work work(m_database);
    // One transaction covers them all: if any application cannot be removed, the entry keeps every
    // one.
    RemoveAll(work, entry);
    work.Done();
}

void ARApplications::ChangeApplicationAmount(int entry, int application, Currency amount)
{
    Work work(m_database);
    work.EditEntry(entry);
    work.FindApplication(entry, application);
    const Currency old = Money(work.details, Applied);
    // Leaves without Done, which ends a transaction that has changed nothing; the edit of the
    // entry is cancelled by Work.
    if (old == amount)
        return;
    const int target = Number(work.details, TargetNumber);
    const bool inJournal = work.details.FieldByName(InJournal).AsBoolean();
    // Takes the old row out and puts the new one in. An entry of -100 with -60 applied, changed
    // from 60 to 80, comes to -80 and passes; changed to 120 it comes to -120 and is refused.
    if (Size(Money(work.entry, Applied) + old - amount) > Size(Money(work.entry, Amount)))
        throw ARApplicationError(QStringLiteral("The amounts applied would exceed the amount of the entry."));
    if (inJournal) {
        work.EditLedgerRow(target);
        const Currency targetAmount = Money(work.ledger, Amount);
        if (!amount.IsZero() && SignOf(amount) != SignOf(targetAmount))
            throw ARApplicationError(QStringLiteral("An applied amount takes the sign of the item it is applied to."));
        // The pending total still includes the row as stored, so its old amount comes off before
        // the new one is added.
        const Currency targetApplied =
            Money(work.ledger, Applied) + arrows::PendingAgainstLedgerRow(work.db, target) - old + amount;
        if (Size(targetApplied) > Size(targetAmount))
            throw ARApplicationError(QStringLiteral("The amount applied would exceed the amount of the item."));
    } else {
        work.EditTarget(target);
        const Currency targetAmount = Money(work.target, Amount);
        if (!amount.IsZero() && SignOf(amount) != SignOf(targetAmount))
            throw ARApplicationError(QStringLiteral("An applied amount takes the sign of the item it is applied to."));
        const Currency targetApplied = Money(work.target, Applied) - old + amount;
        if (Size(targetApplied) > Size(targetAmount))
            throw ARApplicationError(QStringLiteral("The amount applied would exceed the amount of the item."));
        // The mirror is found by the old amount, which is part of its key, so this has to come
        // before either row is changed.
        if (!work.FindMirror(target, entry, -old))
            throw ARApplicationError(
                QStringLiteral("The matching application under batch entry %1 was not found.").arg(target));
        arrows::SetApplied(work.target, targetApplied);
        work.target.Post();
        work.mirrors.Edit();
        work.mirrors.FieldByName(Applied).SetAsCurrency(-amount);
        SetDebitCredit(work.mirrors, Applied);
        work.mirrors.Post();
    }
    // Still on the application found at the start, because the mirror was looked up and changed
    // through the other cursor.
    work.details.Edit();
    work.details.FieldByName(Applied).SetAsCurrency(amount);
    SetDebitCredit(work.details, Applied);
    work.details.Post();
    // Passes only the difference: going from 60 to 80 takes 20 more, and the entry moves from -60
    // to -80 applied.
    ApplyToOwner(work.entry, amount - old);
    CheckEntry(work.db, entry);
    if (!inJournal)
        CheckEntry(work.db, target);
    work.Done();
}

void ARApplications::AutoApply(int entry)
{
    Work work(m_database);
    work.EditEntry(entry);
    const int customer = Number(work.entry, Customer);
    // The side comes from the amount and not from the entry type; an amount of zero counts as a
    // debit.
    const bool debit = Money(work.entry, Amount) >= Currency();
    // The edit served to raise if the entry is gone. It is given up because each apply puts the
    // entry in edit again.
    work.entry.Cancel();
    // Looks the entry up afresh each time, since every apply changes what it has open; an entry
    // that cannot be found also ends the run.
    const auto fullyApplied = [&] { return !arrows::Find(work.entry, entry) || Money(work.entry, UnApplied).IsZero(); };
    // Ledger rows come first, by date, and batch entries get what remains. A payment of -100
    // facing ledger rows with 70 and 50 open takes 70 and then 30, and no batch entry is touched.
    for (const int row :
         OpenItems(work.db, arrows::Journal, QStringLiteral("by Client # & Date"), customer, debit, 0)) {
        if (fullyApplied())
            break;
        ApplyLedger(work, entry, row);
    }
    for (const int other :
         OpenItems(work.db, arrows::Batch, QStringLiteral("by Customer Number"), customer, debit, entry)) {
        if (fullyApplied())
            break;
        ApplyBatch(work, entry, other);
    }
    CheckEntry(work.db, entry);
    work.Done();
}

void ARApplications::ChangeEntry(int entry, int entryType, Currency amount)
{
    Work work(m_database);
    work.EditEntry(entry);
    // Moving between a debit and a credit type turns the side of the entry, and its applications
    // would then be against its own sign, so they are all removed first.
    if (IsDebitType(Number(work.entry, QStringLiteral("Entry Type"))) != IsDebitType(entryType)) {
        // RemoveOne edits and posts the entry itself, so the edit is dropped here and opened again
        // afterwards on the updated row.
        work.entry.Cancel();
        RemoveAll(work, entry);
        work.EditEntry(entry);
    }
    const Currency applied = Money(work.entry, Applied);
    // With -60 applied, a new amount of -60 or -100 passes, while -50 is too small and 80 has the
    // wrong sign.
    if (Size(amount) < Size(applied) || (!applied.IsZero() && SignOf(amount) != SignOf(applied)))
        throw ARApplicationError(QStringLiteral("The amount of batch entry %1 cannot be less than what is applied "
                                                "of it; remove applications first.")
                                     .arg(entry));
    work.entry.FieldByName(QStringLiteral("Entry Type")).SetAsInteger(entryType);
    work.entry.FieldByName(Amount).SetAsCurrency(amount);
    SetDebitCredit(work.entry, Amount);
    // The applied amount is unchanged, but writing it again after the new amount renews the open
    // one: from -100 to -150 with -60 applied leaves -90 open.
    arrows::SetApplied(work.entry, applied);
    work.entry.Post();
    CheckEntry(work.db, entry);
    work.Done();
}

void ARApplications::RemoveEntry(int entry)
{
    Work work(m_database);
    work.EditEntry(entry);
    // Editing only proved that the entry exists, before any row is deleted; the entry itself goes
    // last.
    work.entry.Cancel();
    vdb::Table rows(m_database, arrows::BatchDetails);
    rows.Open();
    rows.SetRange({entry}, {entry});
    // Starts again at the first row each time, because the row just handled has been deleted. The
    // loop ends when the range is empty.
    for (rows.First(); !rows.Eof(); rows.First()) {
        const Currency amount = Money(rows, Applied);
        const int target = Number(rows, TargetNumber);
        // Unlike RemoveOne, a missing target or mirror does not stop the removal: there is nothing
        // to give back, and the row is deleted all the same. For a ledger row, deleting the
        // application is enough to free the pending amount.
        if (!rows.FieldByName(InJournal).AsBoolean() && arrows::Find(work.target, target) &&
            work.FindMirror(target, entry, -amount)) {
            work.target.Edit();
            // The mirror holds the negated amount, so adding it takes the application off: 60
            // applied plus -60 gives 0.
            arrows::SetApplied(work.target, Money(work.target, Applied) + Money(work.mirrors, Applied));
            const bool ready = work.target.FieldByName(Ready).AsBoolean();
            work.target.FieldByName(Ready).SetAsBoolean(ready && Money(work.target, UnApplied).IsZero());
            work.target.Post();
            work.mirrors.Delete();
        }
        rows.Delete();
    }
    // Puts the cursor back on the entry before the delete, which acts on the current row.
    arrows::Find(work.entry, entry);
    work.entry.Delete();
    work.Done();
}

bool ARApplications::RemoveEntryOfSource(int sourceTransactionNumber)
{
    vdb::Table batch(m_database, arrows::Batch);
    batch.Open();
    batch.SetIndexName(QStringLiteral("by Source Trans Number"));
    // Numbers of 0 or below are not looked up, so an entry stored with source 0 cannot be taken
    // for a match.
    if (sourceTransactionNumber <= 0 || !batch.FindKey({sourceTransactionNumber}))
        return false;
    // Removes the one entry the key lookup landed on, in the transaction of RemoveEntry. An error
    // there is raised on, so true means the removal was committed.
    RemoveEntry(Number(batch, QStringLiteral("Transaction Number")));
    return true;
}

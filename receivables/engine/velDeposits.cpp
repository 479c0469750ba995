/*
 * Keeps the deposits of orders and groups together with the rows that depend on them: the
 * deposit's A/R batch entry and the deposit total and balance of its order or group. Save() and
 * Void() work in one transaction, so that these change together or not at all. The sign of a
 * deposit's order number tells its owner, positive for an order and negative for a group. A
 * deposit can be changed here only while it is unlocked and its owner is in the live table.
 * Exporting it sets the lock, and the export log is asked first so that it is not sent twice.
 */
#include "receivables/engine/velDeposits.h"

#include "components/data/mxTable.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velUserRights.h"
#include "orders/engine/velHeaderDetailSupport.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "receivables/engine/ARRows.h"
#include "receivables/engine/velARApplications.h"
#include "receivables/engine/velARExportRun.h"
#include "receivables/engine/velARRecords.h"

using arrows::Money;
using arrows::Number;
using vbase::Currency;

namespace {

const QString DepositTransactionField = QStringLiteral("Transaction Number");
const QString DepositOrderField = QStringLiteral("Order Number");
const QString GroupNumberField = QStringLiteral("Group Number");
const QString DepositAmountField = QStringLiteral("Amount");
const QString LockedField = QStringLiteral("Locked");
const QString DepositTotalField = QStringLiteral("Amount Deposit Total");
const QString AmountTotalField = QStringLiteral("Amount Total");

struct OwnerFiles {
    QString live;
    QString registered;
    QString numberField;
};

OwnerFiles FilesOf(bool isGroup)
{
    if (isGroup)
        return {QStringLiteral("GroupHeaders.DB"), QStringLiteral("GroupHeadersRegister.DB"), GroupNumberField};
    return {QStringLiteral("OrderHeaders.DB"), QStringLiteral("OrderHeadersRegister.DB"), DepositOrderField};
}

TDepositOwner OwnerOfRow(const vdb::Table& header, bool isGroup, bool live)
{
    const vdb::Field& total = header.FieldByName(AmountTotalField);
    return {.found = true,
            .isGroup = isGroup,
            .live = live,
            .number = Number(header, FilesOf(isGroup).numberField),
            .headerTransaction = Number(header, DepositTransactionField),
            .customerNumber = Number(header, QStringLiteral("Customer Number")),
            .amountTotal = total.IsNull() ? std::nullopt : std::optional<Currency>(total.AsCurrency())};
}

// The deposit register's cursor with the central rules (audit fields, the hooks of the module).
class DepositCursor final : public moxTable {
public:
    explicit DepositCursor(TMainDatabase& module) : moxTable(module.db(), module.Deposits.TableName())
    {
        SetMonitor(&module.Deposits);
        SetIndexName(QStringLiteral("by Transaction Number"));
        Open();
    }
};

// The deposit's batch entry, the one whose "Source Transaction Number" is the deposit's.
bool FindEntryOf(vdb::Table& batch, int deposit)
{
    // Switches the caller's cursor to this index and leaves it there, on the entry when one is
    // found. A number of 0 or less finds nothing.
    batch.SetIndexName(QStringLiteral("by Source Trans Number"));
    return deposit > 0 && batch.FindKey({deposit});
}

// Order 120 with the reference ABC gives "Deposit On Order #120 - ABC", and -45 without one gives
// "Deposit On Group #45".
QString EntryReference(int orderNumber, const QString& reference)
{
    QString text = orderNumber > 0 ? QStringLiteral("Deposit On Order #%1").arg(orderNumber)
                                   : QStringLiteral("Deposit On Group #%1").arg(-orderNumber);
    if (!reference.isEmpty())
        text += QStringLiteral(" - ") + reference;
    return text;
}

// A deposit received lowers what the client owes: its entry carries the negated amount, a credit
// of type 1, or for a reversal a debit of type 3.
int EntryTypeOf(Currency entryAmount)
{
    // Takes the negated amount: a deposit of 200 arrives as -200 and is arDeposit, a reversal of
    // -200 arrives as 200 and is arMiscDebit. Zero counts as a deposit.
    return entryAmount > Currency() ? arMiscDebit : arDeposit;
}

// Brings the batch entry in line with the stored deposit row, within the caller's transaction. The
// first save adds the entry; a later one finds it by the deposit's number and changes it, unless
// applications already made stand in the way.
void SaveEntry(vdb::Database& db, const vdb::Table& deposit)
{
    const int number = Number(deposit, DepositTransactionField);
    const int order = Number(deposit, DepositOrderField);
    const Currency amount = -Money(deposit, DepositAmountField);
    const int type = EntryTypeOf(amount);
    ARApplications applications(db);
    arrows::Cursor batch(db, arrows::Batch);
    if (!FindEntryOf(batch, number)) {
        applications.AddEntry(
            {.creator = TARCreator::Deposit,
             .customerNumber = Number(deposit, QStringLiteral("Customer Number")),
             .companyName = deposit.FieldByName(QStringLiteral("Company Name")).AsString(),
             .transactionDate = deposit.FieldByName(QStringLiteral("Deposit Date")).AsDateTime(),
             .amount = amount,
             .orderNumber = order > 0 ? order : 0,
             .groupNumber = order < 0 ? -order : 0,
             .reference = EntryReference(order, deposit.FieldByName(QStringLiteral("Reference")).AsString()),
             .sourceTransactionNumber = number,
             .settlementType = Number(deposit, QStringLiteral("Settlement Type"))});
        return;
    }
    const int entry = Number(batch, DepositTransactionField);
    const Currency applied = Money(batch, QStringLiteral("Amount Applied"));
    if (!applied.IsZero()) {
        // Both amounts are compared with their signs first, then by size. With -100 applied, a new
        // amount of -150 passes, -80 is refused as too small, and 50 or 0 is refused because the
        // applied part would no longer fit the entry's direction.
        const bool otherSign = (amount > Currency()) != (applied > Currency()) || amount.IsZero();
        if (otherSign || (amount < Currency() ? -amount : amount) < (applied < Currency() ? -applied : applied))
            throw DepositError(QStringLiteral("The deposit is applied to %1; its amount cannot change sign or be "
                                              "less than that. Remove the applications in the A/R batch first.")
                                   .arg((applied < Currency() ? -applied : applied).ToString(2)));
    }
    applications.ChangeEntry(entry, type, amount);
    arrows::Find(batch, entry);
    batch.Edit();
    for (const char* field : {"Customer Number", "Company Name", "Settlement Type"})
        batch.FieldByName(QString::fromLatin1(field))
            .SetAsVariant(deposit.FieldByName(QString::fromLatin1(field)).AsVariant());
    batch.FieldByName(QStringLiteral("Transaction Date"))
        .SetAsDateTime(deposit.FieldByName(QStringLiteral("Deposit Date")).AsDateTime());
    // A reversal waits until it is applied whole.
    const Currency unapplied = Money(batch, QStringLiteral("Amount UnApplied"));
    // A deposit is marked ready at once. A reversal of 200 with 50 applied is held back; with 200
    // applied and 0 open it is ready.
    batch.FieldByName(QStringLiteral("Ready To Post"))
        .SetAsBoolean(type == arDeposit || (!applied.IsZero() && unapplied.IsZero()));
    batch.Post();
}

// Invoices and credits are logged under their own numbers: the export's reference tells a deposit.
bool IsLogged(TMainDatabase& module, const vdb::Table& deposit)
{
    // This is not the text of EntryReference: it has a small "on order" or "on group" and leaves
    // out the deposit's own reference. It has to match what the log holds, or a logged deposit
    // would look unsent.
    const int order = Number(deposit, DepositOrderField);
    const QString reference = order > 0 ? QStringLiteral("Deposit on order #%1").arg(order)
                                        : QStringLiteral("Deposit on group #%1").arg(-order);
    vdb::Table log(module.db(), QStringLiteral("AccountsReceivableExportLog.DB"));
    log.Open();
    return log.Locate(QStringLiteral("Source Transaction No;Reference"),
                      {Number(deposit, DepositTransactionField), reference});
}

} // namespace

DepositBook::DepositBook(TMainDatabase& module) : m_module(module)
{
}

TDepositOwner DepositBook::OwnerOfHeader(int headerTransaction)
{
    // Only live headers count here, so one that stands in the register alone comes back as not
    // found. Orders are searched before groups.
    for (const bool isGroup : {false, true}) {
        vdb::Table live(m_module.db(), FilesOf(isGroup).live);
        live.Open();
        if (headerTransaction > 0 && live.Locate(DepositTransactionField, headerTransaction))
            return OwnerOfRow(live, isGroup, true);
    }
    return {};
}

// Takes the number as a deposit stores it: 120 looks for order 120, -45 for group 45, and 0 has no
// owner. The live table is tried first, so the register decides only when the header is no longer
// live; the caller sees which from the live flag.
TDepositOwner DepositBook::OwnerOfDeposit(int orderNumber)
{
    if (orderNumber == 0)
        return {};
    const bool isGroup = orderNumber < 0;
    const OwnerFiles files = FilesOf(isGroup);
    const int number = isGroup ? -orderNumber : orderNumber;
    for (const bool live : {true, false}) {
        vdb::Table header(m_module.db(), live ? files.live : files.registered);
        header.Open();
        if (header.Locate(files.numberField, number))
            return OwnerOfRow(header, isGroup, live);
    }
    return {};
}

TDepositValues DepositBook::NewDepositFor(const TDepositOwner& owner)
{
    TDepositValues deposit;
    deposit.orderNumber = owner.found ? owner.DepositOrderNumber() : 0;
    deposit.customerNumber = owner.customerNumber;
    moxTable clients(m_module.db(), QStringLiteral("ClientList.DB"));
    clients.Open();
    if (!owner.found || !clients.Locate(QStringLiteral("Customer Number"), owner.customerNumber))
        return deposit;
    // Two cursors on one table, because the owner's row and the paying client's row are needed
    // side by side. The second starts on the owner itself, so the owner is named if
    // FindBillingCustomer does not move it.
    moxTable billing(m_module.db(), QStringLiteral("ClientList.DB"));
    billing.Open();
    billing.Locate(QStringLiteral("Customer Number"), owner.customerNumber);
    FindBillingCustomer(clients, billing);
    deposit.customerNumber = Number(billing, QStringLiteral("Customer Number"));
    deposit.companyName = billing.FieldByName(QStringLiteral("Company Name")).AsString();
    return deposit;
}

// An empty text means the deposit may be changed. The lock is tested first, as it holds whatever
// became of the owner. Save() and Void() pass false because they test the lock on the row itself.
QString DepositBook::ReadOnlyReason(bool locked, const TDepositOwner& owner)
{
    if (locked)
        return QString::fromLatin1(LockedText);
    if (!owner.found)
        return QStringLiteral("The order or group of this deposit was not found; the deposit cannot be changed.");
    if (!owner.live)
        return owner.isGroup ? QStringLiteral("Group #%1 is invoiced or voided; its deposits cannot be changed.")
                                   .arg(owner.number)
                             : QStringLiteral("Order #%1 is invoiced or voided; its deposits cannot be changed.")
                                   .arg(owner.number);
    return {};
}

// Adds a deposit when the transaction number is 0 or less, otherwise changes that one, and returns
// its number. The deposit row is posted first, as its batch entry and the owner's totals are
// worked out from stored rows.
int DepositBook::Save(const TDepositValues& values)
{
    if (!UserHasRight(QStringLiteral("Deposits"), 2))
        throw DepositError(QStringLiteral("Saving a deposit needs the right \"Deposits\" at level 2."));
    if (values.orderNumber == 0)
        throw DepositError(QStringLiteral("Order/Group number missing."));
    vdb::Database& db = m_module.db();
    DepositCursor deposit(m_module);
    vdb::Transaction transaction(db);
    try {
        if (values.transactionNumber > 0) {
            if (!deposit.FindKey({values.transactionNumber}))
                throw DepositError(QStringLiteral("The deposit was removed by another user."));
            deposit.Edit();
            if (deposit.FieldByName(LockedField).AsBoolean())
                throw DepositError(QString::fromLatin1(LockedText));
            // Only one owner is recounted below. Moving a deposit to another order would leave its
            // amount in the old order's total.
            if (Number(deposit, DepositOrderField) != values.orderNumber)
                throw DepositError(QStringLiteral("The deposit belongs to another order or group."));
        } else {
            deposit.Insert();
            deposit.FieldByName(DepositOrderField).SetAsInteger(values.orderNumber);
            deposit.FieldByName(LockedField).SetAsBoolean(false);
        }
        const TDepositOwner owner = OwnerOfDeposit(values.orderNumber);
        // An owner that is not live is refused before the row is posted, since RecountOwner writes
        // to the live table only.
        if (const QString refusal = ReadOnlyReason(false, owner); !refusal.isEmpty())
            throw DepositError(refusal);
        deposit.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(values.customerNumber);
        deposit.FieldByName(QStringLiteral("Company Name")).SetAsString(values.companyName);
        if (values.date)
            deposit.FieldByName(QStringLiteral("Deposit Date")).SetAsDateTime(*values.date);
        else
            deposit.FieldByName(QStringLiteral("Deposit Date")).Clear();
        if (values.amount)
            deposit.FieldByName(DepositAmountField).SetAsCurrency(*values.amount);
        else
            deposit.FieldByName(DepositAmountField).Clear();
        deposit.FieldByName(QStringLiteral("Settlement Type")).SetAsInteger(values.settlementType);
        deposit.FieldByName(QStringLiteral("Reference")).SetAsString(values.reference);
        deposit.Post();
        // A new deposit's number is read only after the post. The cursor is then placed on that
        // row again, as SaveEntry takes its values from it.
        const int number = Number(deposit, DepositTransactionField);
        deposit.FindKey({number});
        SaveEntry(db, deposit);
        RecountOwner(owner);
        transaction.Commit();
        return number;
    } catch (...) {
        // The pending edit is dropped while the transaction object still exists; that object goes,
        // uncommitted, when the exception leaves the method.
        arrows::CancelQuietly({&deposit});
        throw;
    }
}

// With recountOwner false the order or group keeps its old deposit total, so a caller passing that
// has to see to the header itself.
void DepositBook::Void(int number, bool recountOwner)
{
    if (!UserHasRight(QStringLiteral("Deposits"), 3))
        throw DepositError(QStringLiteral("Voiding a deposit needs the right \"Deposits\" at level 3."));
    vdb::Database& db = m_module.db();
    DepositCursor deposit(m_module);
    vdb::Transaction transaction(db);
    try {
        if (!deposit.FindKey({number}))
            throw DepositError(QStringLiteral("The deposit was removed by another user."));
        deposit.Edit();
        if (deposit.FieldByName(LockedField).AsBoolean())
            throw DepositError(QString::fromLatin1(LockedText));
        // The owner is worked out before the delete, while the row can still give its order
        // number.
        const TDepositOwner owner = OwnerOfDeposit(Number(deposit, DepositOrderField));
        if (const QString refusal = ReadOnlyReason(false, owner); !refusal.isEmpty())
            throw DepositError(refusal);
        // Batch entries applied to the deposit's entry get their amounts back.
        ARApplications(db).RemoveEntryOfSource(number);
        deposit.Delete();
        if (recountOwner)
            RecountOwner(owner);
        transaction.Commit();
    } catch (...) {
        arrows::CancelQuietly({&deposit});
        throw;
    }
}

// "Amount Deposit Total" is the sum of the owner's deposits, so two windows saving deposits of one
// owner never lose one another's amount; the balance follows, or is the negated total without an
// "Amount Total".
void DepositBook::RecountOwner(const TDepositOwner& owner)
{
    vdb::Database& db = m_module.db();
    vdb::Table deposits(db, m_module.Deposits.TableName());
    deposits.Open();
    deposits.SetRange({owner.DepositOrderNumber()}, {owner.DepositOrderNumber()});
    Currency total;
    for (deposits.First(); !deposits.Eof(); deposits.Next())
        total += Money(deposits, DepositAmountField);
    vdb::Table header(db, FilesOf(owner.isGroup).live);
    header.Open();
    if (!header.Locate(DepositTransactionField, owner.headerTransaction))
        throw DepositError(QStringLiteral("The order or group of this deposit was not found."));
    header.Edit();
    header.FieldByName(DepositTotalField).SetAsCurrency(total);
    const vdb::Field& amountTotal = header.FieldByName(AmountTotalField);
    // With a total of 500 and deposits of 200 the balance is 300; with a null total it is -200.
    header.FieldByName(QStringLiteral("Amount Balance"))
        .SetAsCurrency(amountTotal.IsNull() ? -total : amountTotal.AsCurrency() - total);
    header.Post();
}

// True when a deposit still waits for the automatic export: it exists, is unlocked and has no line
// in the export log. FindKey comes before the field is read, so a number that is not found gives
// false.
bool DepositBook::ExportPending(int number)
{
    if (!VelmoraGlobals::Instance().ExportARAutoRun)
        return false;
    DepositCursor deposit(m_module);
    return number > 0 && deposit.FindKey({number}) && !deposit.FieldByName(LockedField).AsBoolean() &&
           !IsLogged(m_module, deposit);
}

// The lock is committed before Finish() runs, so a failure while finishing does not unlock the
// deposit. The inner block ends the cursor and the transaction first. The result is that of
// Finish().
bool DepositBook::ExportAndLock(int number, const std::function<bool()>& keepWaiting)
{
    ARExportRun run(m_module);
    run.keepWaiting = keepWaiting;
    run.Start();
    {
        DepositCursor deposit(m_module);
        vdb::Transaction transaction(m_module.db());
        try {
            if (!deposit.FindKey({number}))
                throw DepositError(QStringLiteral("The deposit was removed by another user."));
            ExportIfNotLogged(m_module, run, deposit);
            transaction.Commit();
        } catch (...) {
            arrows::CancelQuietly({&deposit});
            throw;
        }
    }
    return run.Finish();
}

// The caller supplies the transaction and a cursor on the deposit. Lock and log are tested apart,
// so a deposit that was locked but not logged is still exported, and a call on a logged one sends
// nothing.
void DepositBook::ExportIfNotLogged(TMainDatabase& module, ARExportRun& run, vdb::Table& deposit)
{
    const int number = Number(deposit, DepositTransactionField);
    if (!deposit.FieldByName(LockedField).AsBoolean()) {
        deposit.Edit();
        deposit.FieldByName(LockedField).SetAsBoolean(true);
        deposit.Post();
        deposit.FindKey({number});
    }
    if (!IsLogged(module, deposit))
        run.ExportDeposit(deposit);
}

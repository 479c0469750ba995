/*
 * Shared steps on the receivables tables: finding a row, reading and setting its amounts, and
 * adding, summing and listing batch applications. Some helpers work on the caller's cursor and may
 * move it or change its row; PendingAgainstLedgerRow and ApplicationsOf open a table of their own
 * on BatchDetails.
 */
#include "receivables/engine/ARRows.h"

#include "platform/base/DateTime.h"
#include "platform/db/Table.h"
#include "receivables/engine/velARRecords.h"

namespace arrows {

Cursor::Cursor(vdb::Database& database, const QString& fileName) : moxTable(database, fileName)
{
    Open();
}

bool Find(vdb::Table& table, int transactionNumber)
{
    // An edit in progress is cancelled before the search, so changes not yet posted are lost.
    if (table.Editing())
        table.Cancel();
    return table.FindKey({transactionNumber});
}

vbase::Currency Money(const vdb::Table& row, const QString& fieldName)
{
    return MoneyOf(row.FieldByName(fieldName));
}

int Number(const vdb::Table& row, const QString& fieldName)
{
    return row.FieldByName(fieldName).AsInteger();
}

void SetApplied(vdb::Table& row, vbase::Currency applied)
{
    row.FieldByName(QStringLiteral("Amount Applied")).SetAsCurrency(applied);
    // Amount is read from the row itself, so it must be set before this call: 100.00 with 30.00
    // applied leaves 70.00.
    row.FieldByName(QStringLiteral("Amount UnApplied")).SetAsCurrency(Money(row, QStringLiteral("Amount")) - applied);
}

void InsertBatchApplication(vdb::Table& details, int owner, int target, bool targetInJournal, vbase::Currency amount)
{
    details.Insert();
    details.FieldByName(QStringLiteral("Owner Transaction Number")).SetAsInteger(owner);
    details.FieldByName(QStringLiteral("Target Transaction Number")).SetAsInteger(target);
    details.FieldByName(QStringLiteral("Target In Journal")).SetAsBoolean(targetInJournal);
    details.FieldByName(QStringLiteral("Amount Applied")).SetAsCurrency(amount);
    SetDebitCredit(details, QStringLiteral("Amount Applied"));
    details.FieldByName(QStringLiteral("Application Date")).SetAsDateTime(vbase::Clock::Today());
    details.Post();
}

vbase::Currency PendingAgainstLedgerRow(vdb::Database& database, int ledgerRow)
{
    vdb::Table pending(database, BatchDetails);
    pending.Open();
    pending.SetIndexName(QStringLiteral("by Target Transaction No"));
    pending.SetRange({ledgerRow}, {ledgerRow});
    vbase::Currency total;
    for (pending.First(); !pending.Eof(); pending.Next()) {
        // The range selects by target number alone, so it can also bring applications to a batch
        // entry with the same number; this flag keeps them out of the total.
        if (pending.FieldByName(QStringLiteral("Target In Journal")).AsBoolean())
            total += Money(pending, QStringLiteral("Amount Applied"));
    }
    return total;
}

std::vector<int> ApplicationsOf(vdb::Database& database, int owner)
{
    vdb::Table rows(database, BatchDetails);
    rows.Open();
    // No index is named here, so the range depends on the order the table opens with having the
    // owner number as its leading key.
    rows.SetRange({owner}, {owner});
    std::vector<int> numbers;
    for (rows.First(); !rows.Eof(); rows.Next())
        numbers.push_back(Number(rows, QStringLiteral("Transaction Number")));
    return numbers;
}

void CancelQuietly(std::initializer_list<vdb::Table*> cursors)
{
    for (vdb::Table* cursor : cursors) {
        // Each cursor has its own try, so one that fails to cancel does not stop the others, and
        // no exception reaches the caller. The pointers must not be null.
        try {
            if (cursor->Editing())
                cursor->Cancel();
        } catch (...) {
        }
    }
}

} // namespace arrows

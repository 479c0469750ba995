/*
 * Gathers the open items a customer's entry can be applied against. ARPickerItems runs Collect
 * over the batch file and then over the journal, both appending to the same list, which gives the
 * list its order. Collect walks the customer's rows, filters them by side and open amount, and has
 * ItemOf copy the fields.
 */
#include "receivables/engine/ARPickerItems.h"

#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "receivables/engine/ARRows.h"

using arrows::Money;
using arrows::Number;

namespace {

TARPickerItem ItemOf(const vdb::Table& row, bool inLedger)
{
    return {
        .inLedger = inLedger,
        .transactionNumber = Number(row, QStringLiteral("Transaction Number")),
        .journalNumber = inLedger ? Number(row, QStringLiteral("Journal Transaction No")) : 0,
        .entryType = Number(row, QStringLiteral("Entry Type")),
        .reference = row.FieldByName(QStringLiteral("Reference")).AsString(),
        .date =
            row.FieldByName(inLedger ? QStringLiteral("Posted Date") : QStringLiteral("Transaction Date")).AsDateTime(),
        .debit = Money(row, QStringLiteral("Amount Debit")),
        .credit = Money(row, QStringLiteral("Amount Credit")),
        .unapplied = Money(row, QStringLiteral("Amount UnApplied"))};
}

void Collect(vdb::Database& db, const QString& file, const QString& index, int customer, int leaveOut, bool debits,
             bool inLedger, std::vector<TARPickerItem>& items)
{
    vdb::Table rows(db, file);
    rows.Open();
    rows.SetIndexName(index);
    // The same key at both ends confines the walk to this one customer.
    rows.SetRange({customer}, {customer});
    for (rows.First(); !rows.Eof(); rows.Next()) {
        try {
            if (rows.FieldByName(QStringLiteral("Is Debit")).AsBoolean() != debits)
                continue;
            TARPickerItem item = ItemOf(rows, inLedger);
            // leaveOut is a batch entry's number, so a ledger row that happens to share it is
            // still offered.
            if (!inLedger && item.transactionNumber == leaveOut)
                continue;
            // Batch applications pending against the row are taken off: 100.00 unapplied with
            // 40.00 pending is offered as 60.00, and with 100.00 pending the row drops out below.
            if (inLedger)
                item.unapplied -= arrows::PendingAgainstLedgerRow(db, item.transactionNumber);
            if (!item.unapplied.IsZero())
                items.push_back(item);
        } catch (const std::exception&) {
            // a row that cannot be read is not offered
        }
    }
}

} // namespace

std::vector<TARPickerItem> ARPickerItems(vdb::Database& database, int customerNumber, int leaveOut, bool debits)
{
    std::vector<TARPickerItem> items;
    if (customerNumber <= 0)
        return items;
    vdb::ReadsTogether together(database);
    Collect(database, arrows::Batch, QStringLiteral("by Customer Number"), customerNumber, leaveOut, debits, false,
            items);
    Collect(database, arrows::Journal, QStringLiteral("by Client # & Date"), customerNumber, leaveOut, debits, true,
            items);
    return items;
}

/*
 * Loads what a client still owes from the ledger and the batch, spreads a payment over it, and
 * writes the payment with its applications as one batch entry. Debits are positive and the payment
 * is negative, so m_unapplied is the payment plus the applied amounts: below zero some of the
 * payment is left over, above zero too much is applied. A client has to be loaded before Process,
 * which checks the state again, hands it to ARApplications and then clears it. A refused Process
 * leaves the state standing, so ReloadItems can refresh the items and keep the user's amounts.
 */
#include "receivables/engine/velARQuickPay.h"

#include "components/data/mxTypSupFormat.h"
#include "platform/base/RegionalSettings.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "receivables/engine/ARRows.h"
#include "receivables/engine/velARApplications.h"
#include "receivables/engine/velARRecords.h"

using arrows::Money;
using arrows::Number;
using vbase::Currency;

namespace {

const QString UnAppliedField = QStringLiteral("Amount UnApplied");

TARQuickPayItem ItemOf(const vdb::Table& row, bool inLedger, Currency outstanding)
{
    return {.inLedger = inLedger,
            .transactionNumber = Number(row, QStringLiteral("Transaction Number")),
            .invoiceNumber = Number(row, QStringLiteral("Invoice Number")),
            .reference = row.FieldByName(QStringLiteral("Reference")).AsString(),
            .amount = Money(row, QStringLiteral("Amount")),
            .outstanding = outstanding,
            .apply = outstanding,
            .date = row.FieldByName(QStringLiteral("Transaction Date")).AsDateTime()};
}

} // namespace

ARQuickPay::ARQuickPay(vdb::Database& database) : m_database(database)
{
}

// Reference and paymentType carry over to the next payment; the processed list and its total go on
// growing as well.
void ARQuickPay::Clear()
{
    m_client = 0;
    m_companyName.clear();
    m_items.clear();
    m_amount = {};
    m_unapplied = {};
}

void ARQuickPay::LoadClient(int customerNumber)
{
    // Clearing comes before the lookup, so a client number that is not found leaves no client
    // selected rather than the previous one.
    Clear();
    arrows::Cursor clients(m_database, arrows::Clients);
    if (customerNumber <= 0 || !clients.FindKey({customerNumber}))
        throw ARApplicationError(QStringLiteral("Client %1 was not found.").arg(customerNumber));
    m_client = customerNumber;
    m_companyName = clients.FieldByName(QStringLiteral("Company Name")).AsString();

    vdb::ReadsTogether together(m_database);
    vdb::Table ledger(m_database, arrows::Journal);
    ledger.Open();
    ledger.SetIndexName(QStringLiteral("by Client # & Date"));
    ledger.SetRange({customerNumber}, {customerNumber});
    for (ledger.First(); !ledger.Eof(); ledger.Next()) {
        const int number = Number(ledger, QStringLiteral("Transaction Number"));
        // Applications waiting in the batch are taken off what the ledger row shows as unapplied:
        // 100 unapplied with 30 pending is offered as 70.
        const Currency outstanding =
            Money(ledger, UnAppliedField) - arrows::PendingAgainstLedgerRow(m_database, number);
        // Credits and settled rows drop out here, so the other methods can count on a positive
        // outstanding amount.
        if (outstanding > Currency())
            m_items.push_back(ItemOf(ledger, true, outstanding));
    }
    vdb::Table batch(m_database, arrows::Batch);
    batch.Open();
    batch.SetIndexName(QStringLiteral("by Customer Number"));
    batch.SetRange({customerNumber}, {customerNumber});
    for (batch.First(); !batch.Eof(); batch.Next()) {
        const Currency outstanding = Money(batch, UnAppliedField);
        if (outstanding > Currency())
            m_items.push_back(ItemOf(batch, false, outstanding));
    }
    if (reference.isEmpty())
        reference =
            QStringLiteral("Quick Payment ") + vbase::FormatDateAs(vbase::Clock::Today(), QStringLiteral("d-MMM-yyyy"));
    // Items of 100 and 50 give an amount of -150; as each is applied in full, Recalculate then
    // arrives at 0 unapplied.
    for (const TARQuickPayItem& item : m_items)
        m_amount -= item.outstanding;
    Recalculate();
}

void ARQuickPay::ReloadItems()
{
    if (m_client == 0)
        return;
    // Copied first, because LoadClient empties the items and sets the amount anew.
    const std::vector<TARQuickPayItem> before = m_items;
    const Currency amount = m_amount;
    LoadClient(m_client);
    for (TARQuickPayItem& item : m_items) {
        item.apply = {};
        for (const TARQuickPayItem& old : before) {
            // The transaction number is matched together with the table it comes from. The old
            // applied amount is kept even when less is outstanding now; ApplyTooLarge then reports
            // the item.
            if (old.inLedger == item.inLedger && old.transactionNumber == item.transactionNumber)
                item.apply = old.apply;
        }
    }
    m_amount = amount;
    Recalculate();
}

void ARQuickPay::Recalculate()
{
    m_unapplied = m_amount;
    for (const TARQuickPayItem& item : m_items)
        m_unapplied += item.apply;
}

void ARQuickPay::TypeAmount(Currency amount)
{
    // Typing over a fully applied amount starts the distribution afresh. Otherwise just the amount
    // changes here, and m_unapplied follows with the next SetAmount, SetApply or Distribute.
    if (m_unapplied.IsZero()) {
        for (TARQuickPayItem& item : m_items)
            item.apply = {};
        m_amount = amount;
        m_unapplied = amount;
        return;
    }
    m_amount = amount;
}

void ARQuickPay::SetAmount(Currency amount)
{
    m_amount = amount > Currency() ? -amount : amount;
    Recalculate();
}

// An amount of -120 over items of 100 and 50 applies 100, leaving -20, then 20 of the second,
// leaving 0. With -200 both are applied in full and -50 stays unapplied.
void ARQuickPay::Distribute()
{
    SetAmount(m_amount);
    Currency remaining = m_amount;
    for (TARQuickPayItem& item : m_items) {
        // Also done once the amount is used up, so later items lose what was applied to them
        // before.
        item.apply = {};
        if (remaining.IsZero())
            continue;
        item.apply = Size(item.outstanding) > Size(remaining) ? -remaining : item.outstanding;
        remaining += item.apply;
    }
    m_unapplied = remaining;
}

// Takes the amount unchecked, so that the window can show an excess; ApplyTooLarge and Process
// test it later. An index out of range throws std::out_of_range.
void ARQuickPay::SetApply(std::size_t item, Currency apply)
{
    m_items.at(item).apply = apply;
    Recalculate();
}

bool ARQuickPay::ApplyTooLarge(std::size_t item) const
{
    return m_items.at(item).apply > m_items.at(item).outstanding;
}

bool ARQuickPay::CanProcess() const
{
    // A payment of -100 with 120 applied has +20 unapplied and is refused; one with 80 applied has
    // -20 and may go through.
    if (m_client == 0 || m_amount.IsZero() || m_unapplied > Currency())
        return false;
    for (std::size_t item = 0; item < m_items.size(); ++item) {
        if (ApplyTooLarge(item))
            return false;
    }
    return true;
}

// Repeats the tests of CanProcess one by one so that each refusal has its own message.
int ARQuickPay::Process()
{
    if (m_client == 0)
        throw ARApplicationError(QStringLiteral("Select the client the payment is from before processing it."));
    if (m_amount.IsZero())
        throw ARApplicationError(QStringLiteral("Enter the amount of the payment before processing it."));
    if (m_unapplied > Currency())
        throw ARApplicationError(
            QStringLiteral("More is applied than the payment of %1 covers.").arg(Size(m_amount).ToString()));
    std::vector<TARApplicationOf> applications;
    for (std::size_t item = 0; item < m_items.size(); ++item) {
        const TARQuickPayItem& open = m_items[item];
        if (ApplyTooLarge(item))
            throw ARApplicationError(QStringLiteral("%1 of invoice #%2 is applied, but only %3 is outstanding.")
                                         .arg(open.apply.ToString())
                                         .arg(open.invoiceNumber)
                                         .arg(open.outstanding.ToString()));
        // Items with nothing applied are left out of the entry's applications.
        if (open.apply > Currency())
            applications.push_back({.inLedger = open.inLedger, .target = open.transactionNumber, .amount = open.apply});
    }
    const int number = ARApplications(m_database)
                           .AddEntryApplied({.creator = TARCreator::QuickPayment,
                                             .customerNumber = m_client,
                                             .companyName = m_companyName,
                                             .transactionDate = vbase::Clock::Today(),
                                             .amount = m_amount,
                                             .reference = reference,
                                             .settlementType = paymentType},
                                            applications);
    // The name and the amount go in with one arg call, so a company name containing "%3" is not
    // taken for a placeholder.
    m_processed.append(QStringLiteral("%1. %2  %3")
                           .arg(m_processed.size() + 1)
                           .arg(m_companyName, FormatNumeric(moxNumericTypes::ntCurrency, m_amount)));
    m_totalProcessed += m_amount;
    // Comes last, since the lines above still need the name and amount, and an exception from
    // AddEntryApplied must leave them for ReloadItems.
    Clear();
    return number;
}

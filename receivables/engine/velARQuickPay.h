#pragma once

#include "platform/base/Currency.h"
#include "platform/base/DateTime.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vdb {
class Database;
}

// One open debit item of the client: a ledger row or a batch entry.
struct TARQuickPayItem {
    bool inLedger = true;
    int transactionNumber = 0;
    int invoiceNumber = 0;
    QString reference{};
    vbase::Currency amount;
    vbase::Currency outstanding; // what is still open of it, pending batch applications netted
    vbase::Currency apply;       // what this payment takes of it, in the item's sign
    vbase::TDateTime date = 0;
};

// The rules behind the quick pay window: one payment after another, each spread over the chosen
// client's open items and written with its applications as one ready batch entry. The payment
// amount is a credit, so "Amount" is negative and "Un-Applied" = "Amount" + the applied amounts.
class ARQuickPay final {
public:
    explicit ARQuickPay(vdb::Database& database);

    // The client's open items, oldest ledger rows first, then its batch entries; every item offered
    // in full, so "Amount" is minus their sum and nothing is left unapplied.
    void LoadClient(int customerNumber);
    // The client's items read again after a refused "Process": the amount and what is applied to
    // each item still open stay; an item gone is dropped, one new is offered with nothing applied.
    void ReloadItems();
    int Client() const { return m_client; }
    const QString& CompanyName() const { return m_companyName; }
    const std::vector<TARQuickPayItem>& Items() const { return m_items; }

    QString reference{};
    int paymentType = 0;

    vbase::Currency Amount() const { return m_amount; }
    vbase::Currency UnApplied() const { return m_unapplied; }
    // While the amount is typed: with nothing left unapplied, the applied amounts are cleared and
    // the whole typed amount is unapplied.
    void TypeAmount(vbase::Currency amount);
    // The amount as entered: a positive amount is made negative.
    void SetAmount(vbase::Currency amount);
    // The amount over the items in their order, each item taking what it has open until the
    // amount is used up.
    void Distribute();
    void SetApply(std::size_t item, vbase::Currency apply);

    // The item takes more than it has open.
    bool ApplyTooLarge(std::size_t item) const;
    // A client, an amount, nothing applied beyond an item or beyond the payment.
    bool CanProcess() const;

    // Writes the payment and its applications into the batch as one transaction, adds it to the
    // payments processed and starts over for the next payment; the new entry's transaction number.
    // Raises ARApplicationError and writes nothing when it cannot be processed or an item changed.
    int Process();
    const QStringList& PaymentsProcessed() const { return m_processed; }
    vbase::Currency TotalProcessed() const { return m_totalProcessed; }

private:
    void Clear();
    void Recalculate();

    vdb::Database& m_database;
    int m_client = 0;
    QString m_companyName{};
    std::vector<TARQuickPayItem> m_items{};
    vbase::Currency m_amount;
    vbase::Currency m_unapplied;
    QStringList m_processed{};
    vbase::Currency m_totalProcessed;
};

#pragma once

#include "core/engine/velMainDatabase.h"
#include "platform/base/Currency.h"
#include "platform/base/DateTime.h"
#include "receivables/engine/velARRecords.h"

#include <QString>

#include <vector>

namespace vdb {
class Database;
}

// Who makes a batch entry: it fixes the entry type and whether the entry is ready when made.
enum class TARCreator { Invoice, Deposit, SalesCredit, QuickPayment, TypedEntry };

// A batch entry as its creator fills it in. The amount is in the entry's sign: positive raises
// what the client owes (a deposit of 250 received is -250).
struct TARNewEntry {
    TARCreator creator = TARCreator::TypedEntry;
    int entryType = arPayment; // typed entries only; the creator decides it for the others
    int customerNumber = 0;
    QString companyName{};
    vbase::TDateTime transactionDate = 0;
    vbase::Currency amount;
    int invoiceNumber = 0;
    int creditNumber = 0;
    int orderNumber = 0;
    int groupNumber = 0;
    QString reference{};
    int sourceTransactionNumber = 0;
    int settlementType = 0;
    QString notes{};
};

// One application of a new entry: the amount, in the sign of its target, taken of a ledger row or
// of another batch entry.
struct TARApplicationOf {
    bool inLedger = true;
    int target = 0;
    vbase::Currency amount;
};

// An application that would break the sign rules, or an item that is no longer there. Nothing was
// written.
class ARApplicationError : public velmoraException {
public:
    using velmoraException::velmoraException;
};

// The one place that makes and changes batch entries and their applications, so that the sign
// rules always hold: an entry's "Amount Applied" is minus the sum of the application rows it owns,
// "Amount UnApplied" is "Amount" - "Amount Applied", and an application between two batch entries
// is stored under both with opposite amounts. Each call is one transaction on the database: it
// is done whole or, raising, not at all. Entries are named by their "Transaction Number"; a call
// re-reads them, so an entry posted or removed meanwhile is refused rather than applied to.
class ARApplications final {
public:
    explicit ARApplications(vdb::Database& database);

    // Stores a new entry without applications and returns its transaction number.
    int AddEntry(const TARNewEntry& entry);
    // Stores a new entry with exactly these applications, or nothing when one of them does not fit
    // what its target still has open.
    int AddEntryApplied(const TARNewEntry& entry, const std::vector<TARApplicationOf>& applications);

    // What a ledger row still offers: its "Amount UnApplied" less the batch applications pending
    // against it.
    vbase::Currency OpenAmountOfLedgerRow(int ledgerRow);

    // Apply as much of the item as the entry's unapplied amount takes; the amount applied, in the
    // item's sign (0 when either had nothing open).
    vbase::Currency ApplyToLedgerEntry(int entry, int ledgerRow);
    vbase::Currency ApplyToBatchEntry(int entry, int target);

    // The entry's application row of that transaction number, with its mirror under a batch
    // target.
    void RemoveApplication(int entry, int application);
    void RemoveAllApplications(int entry);
    // The row's new amount, in the sign of its target. Refused when the entry or the target would
    // be applied beyond its amount.
    void ChangeApplicationAmount(int entry, int application, vbase::Currency amount);

    // Applies the client's open items of the other side, oldest ledger rows first, then the batch
    // entries, until the entry is fully applied.
    void AutoApply(int entry);

    // A new type and amount. A change between the debit and the credit types removes every
    // application first; an amount smaller than what stays applied is refused.
    void ChangeEntry(int entry, int entryType, vbase::Currency amount);

    // Deletes the entry with its applications; every batch entry it was applied to gets its
    // applied amount back and stays ready only when still fully applied.
    void RemoveEntry(int entry);
    // The same for the entry a document made; false when it has none.
    bool RemoveEntryOfSource(int sourceTransactionNumber);

private:
    vdb::Database& m_database;
};

#pragma once

#include "core/engine/velMainDatabase.h"
#include "platform/base/Currency.h"
#include "platform/base/DateTime.h"

#include <QString>

#include <functional>
#include <optional>

class ARExportRun;

namespace vdb {
class Table;
}

// The order or group a deposit is recorded on. A deposit's "Order Number" is the order number, or
// minus the group number.
struct TDepositOwner {
    bool found = false;
    bool isGroup = false;
    bool live = false; // still in the live table: not invoiced or voided
    int number = 0;    // the order or group number
    int headerTransaction = 0;
    int customerNumber = 0;
    std::optional<vbase::Currency> amountTotal; // empty when the header has none

    int DepositOrderNumber() const { return isGroup ? -number : number; }
};

// A deposit as the window hands it to be saved; a transaction number of 0 stores a new one.
struct TDepositValues {
    int transactionNumber = 0;
    int orderNumber = 0;
    int customerNumber = 0;
    QString companyName{};
    std::optional<vbase::TDateTime> date;
    std::optional<vbase::Currency> amount;
    int settlementType = 0;
    QString reference{};
};

// A deposit that cannot be saved or voided as asked. Nothing was written.
class DepositError : public velmoraException {
public:
    using velmoraException::velmoraException;
};

// The editor a deposit window was opened from. Its own pending change of the owner is posted
// before the deposit changes the owner's totals; false (the editor said why) refuses the save.
class TDepositOwnerEditor {
public:
    virtual ~TDepositOwnerEditor() = default;
    virtual bool PostOwnerBeforeDeposit() = 0;
};

// The deposit register's rules: a deposit, its batch entry and its owner's "Amount Deposit Total"
// (the sum of the owner's deposits) and "Amount Balance" change together in one transaction, and a
// deposit is exported and locked in one. A locked deposit, or one whose owner was invoiced or voided,
// is never changed.
class DepositBook final {
public:
    static constexpr char LockedText[] = "Deposit has been posted and cannot be modified.  (To reverse a posted "
                                         "deposit, create a new one with a matching negative amount.)";
    static constexpr char VoidQuestion[] = "Void deposit?";

    explicit DepositBook(TMainDatabase& module);

    // The live order, else the live group, of that header "Transaction Number".
    TDepositOwner OwnerOfHeader(int headerTransaction);
    // The owner a deposit names, live or, once invoiced or voided, in its register.
    TDepositOwner OwnerOfDeposit(int orderNumber);
    // A new deposit's order number and the client billed: the owner's client or, when it invoices
    // its parent, the top of the parent chain.
    TDepositValues NewDepositFor(const TDepositOwner& owner);
    // Why the deposit cannot be changed; empty when it can.
    static QString ReadOnlyReason(bool locked, const TDepositOwner& owner);

    // Stores the deposit with its batch entry and the owner's totals; returns its transaction
    // number. Needs "Deposits" at level 2 (voiding at 3). Raises DepositError (no right, a locked
    // or vanished deposit, no owner, an amount its
    // applications refuse) or the storage's error (the owner held elsewhere names the holder), with
    // nothing written.
    int Save(const TDepositValues& deposit);
    // Removes the unlocked deposit with its batch entry (what it applied given back) and, unless
    // told otherwise, counts the owner's totals again.
    void Void(int deposit, bool recountOwner = true);

    // The site exports at once, and the deposit is stored, unlocked and not handed to the export.
    bool ExportPending(int deposit);
    // Exports and locks the deposit in one transaction, then ends the run (sending it). Raises the
    // run's errors; the deposit stays unlocked when the export failed.
    bool ExportAndLock(int deposit, const std::function<bool()>& keepWaiting = {});
    // Inside the caller's transaction and run: the deposit is handed to the export unless it was.
    static void ExportIfNotLogged(TMainDatabase& module, ARExportRun& run, vdb::Table& deposit);

private:
    void RecountOwner(const TDepositOwner& owner);

    TMainDatabase& m_module;
};

#pragma once

#include "components/data/mxTable.h"
#include "platform/base/Currency.h"

#include <QString>

#include <vector>

namespace vdb {
class Database;
class Table;
} // namespace vdb

// The files of the A/R batch and ledger, and the row operations the routines share.
namespace arrows {

inline const QString Batch = QStringLiteral("AccountsReceivableBatch.DB");
inline const QString BatchDetails = QStringLiteral("AccountsReceivableBatchDetails.DB");
inline const QString Journal = QStringLiteral("AccountsReceivableJournal.DB");
inline const QString JournalDetails = QStringLiteral("AccountsReceivableJournalDetails.DB");
inline const QString Clients = QStringLiteral("ClientList.DB");
inline const QString Deposits = QStringLiteral("DepositRegister.DB");

// A cursor of the routines, opened on its primary index.
class Cursor final : public moxTable {
public:
    Cursor(vdb::Database& database, const QString& fileName);
};

// On the row of that "Transaction Number" (the primary key of the batch and the ledger).
bool Find(vdb::Table& table, int transactionNumber);

vbase::Currency Money(const vdb::Table& row, const QString& fieldName);
int Number(const vdb::Table& row, const QString& fieldName);

// "Amount Applied" and "Amount UnApplied" = "Amount" - applied of the row being edited.
void SetApplied(vdb::Table& row, vbase::Currency applied);

// A new row of the batch applications, posted.
void InsertBatchApplication(vdb::Table& details, int owner, int target, bool targetInJournal, vbase::Currency amount);

// The "Amount Applied" of the batch rows pending against a ledger row.
vbase::Currency PendingAgainstLedgerRow(vdb::Database& database, int ledgerRow);

// The transaction numbers of the rows the entry owns, in key order.
std::vector<int> ApplicationsOf(vdb::Database& database, int owner);

// Cancels whatever edit the cursors were in, never raising: the work they did is rolled back.
void CancelQuietly(std::initializer_list<vdb::Table*> cursors);

} // namespace arrows

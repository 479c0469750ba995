#pragma once

#include "platform/base/Currency.h"
#include "platform/base/DateTime.h"

#include <QString>

#include <vector>

namespace vdb {
class Database;
}

// One open item the batch entry editor's picker offers: a batch entry or a ledger row of the
// client, of the side the entry is applied against.
struct TARPickerItem {
    bool inLedger = false;
    int transactionNumber = 0;
    int journalNumber = 0; // ledger rows
    int entryType = 0;
    QString reference{};
    vbase::TDateTime date = 0; // the batch entry's transaction date, the ledger row's posted date
    vbase::Currency debit;
    vbase::Currency credit;
    vbase::Currency unapplied; // a ledger row's less the batch applications pending against it
};

// The client's items whose "Is Debit" is the wanted side and that still have something open,
// leaving out the entry being edited: its batch entries in the customer index's order, then its
// ledger rows oldest first. A row that cannot be read is left out.
std::vector<TARPickerItem> ARPickerItems(vdb::Database& database, int customerNumber, int leaveOut, bool debits);

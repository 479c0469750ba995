#pragma once

#include "platform/base/Currency.h"
#include "platform/base/DateTime.h"

#include <QString>

#include <optional>
#include <vector>

namespace vdb {
class Database;
}

// One posted application as the A/R reports read it: its day and the amount it took of its owner.
struct ARAppliedOn {
    vbase::TDateTime day = 0;
    vbase::Currency amount;
};

// A ledger row as the A/R reports read it, with its posted applications in application-date order.
struct ARLedgerEntry {
    int transactionNumber = 0;
    int journalNumber = 0;
    int entryType = 0;
    int settlementType = 0;
    int customerNumber = 0;
    int invoiceNumber = 0;
    int creditNoteNumber = 0;
    int orderNumber = 0;
    int groupNumber = 0;
    vbase::TDateTime transactionDate = 0;
    vbase::TDateTime postedDate = 0;
    QString reference;
    QString companyName;
    vbase::Currency amount;
    std::vector<ARAppliedOn> applications;
};

// The present open amount: "Amount" plus every posted application, whatever its date.
vbase::Currency OpenAmount(const ARLedgerEntry& entry);
// B(d): "Amount" plus the applications dated on or before the day d (days compared whole).
vbase::Currency OpenAmountOn(const ARLedgerEntry& entry, vbase::TDateTime day);

// The ledger rows in "Transaction Number" order with their applications, read in one view; when
// posted days are given, only the rows posted from the first to the last day, both included.
struct ARPostedDays {
    vbase::TDateTime first = 0;
    vbase::TDateTime last = 0;
};
std::vector<ARLedgerEntry> ReadLedger(vdb::Database& database, std::optional<ARPostedDays> posted = std::nullopt);

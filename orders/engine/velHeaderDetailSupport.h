#pragma once

#include "platform/base/Currency.h"

#include <QString>

class moxSubTable;
class moxTable;

namespace vdb {
class Table;
}

// What a header takes over from its client, and the copy of one detail line into another table.

// Puts the header in edit state (unless it is changing already) and posts nothing of it; the
// phones are replaced as CopyPhoneNumbers does.
void ApplyClientDefaults(vdb::Table& header, const vdb::Table& client, moxSubTable* headerPhones);
// Replaces the header's phone rows by copies of the client's as one unit: every copy is posted here,
// and a failure part-way leaves the old rows. Nothing without headerPhones.
void CopyPhoneNumbers(const vdb::Table& header, const vdb::Table& client, moxSubTable* headerPhones);
// Field by field; a field either side lacks, or whose copy fails, is skipped. Not posted.
void CopyDetailLine(const vdb::Table& source, vdb::Table& destination, bool withSequence, const QString& alias);

// Moves billingCustomer to the client who is billed for client: up the "Parent Customer" chain
// while each client found invoices its parent, stopping at the last client before a repeat. False,
// and billingCustomer left alone, when the client does not invoice a parent.
bool FindBillingCustomer(const vdb::Table& client, moxTable& billingCustomer);

namespace vorders {

// A line's "% Cost/Price": 0 when either amount is zero.
vbase::Currency CostPricePercent(vbase::Currency extendedCost, vbase::Currency extendedPrice);

} // namespace vorders

#pragma once

#include "platform/base/Currency.h"
#include "platform/base/DateTime.h"

#include <QString>

#include <cstdint>
#include <optional>

class moxTable;

namespace vdb {
class Database;
class Table;
} // namespace vdb

namespace vrooms {
class VoidReasonProvider;
}

// Recomputes the stored totals of the current group with that number from the order, quote and
// sales-credit registers: voided rows (State 1) and converted quotes (State 2, counted already as
// the order they became) are left out; "Amount Balance" is the new "Amount Total" less the
// deposit total the group row holds when it is re-read for the write. Nothing is written for a
// number without a current group; an error while summing or writing leaves the group row as it
// was and reaches the caller.
void UpdateGroupTotals(int groupNumber);

// Voids the group the table (a form's table on "GroupHeaders.DB") stands on. Refused with a
// message naming the cause while quotes, orders, room bookings, deposits or open sales credits
// carry the group. The reason is asked before anything is written; then one transaction writes
// the register row when it is missing, stamps it voided with the reason and sets its State to 1,
// and deletes the group with its phone numbers, guest-room needs and stick-on notes. A failure
// leaves every table as it was and is shown once the transaction is over. True when voided.
bool VoidGroup(moxTable& groups, vrooms::VoidReasonProvider& reasons);

// What a new guest-room need of a group starts with.
struct tGuestRoomDefaults {
    vbase::TDateTime date = 0;
    std::int32_t ownerTransactionNumber = 0;
    std::int32_t roomType = 0;
    std::int32_t count = 0;
    QString reference;
    vbase::Currency rate;
};

// The defaults of the group's next need: a copy of its last need (by date) when it has one, else
// the group's first day, the given room type and the group's expected guests.
tGuestRoomDefaults GuestRoomDefaults(vdb::Database& database, const vdb::Table& group, std::int32_t defaultRoomType);

// What part is of whole in percent, to four decimals, as computed (also above 100 or below 0);
// nothing when either is zero.
std::optional<vbase::Currency> PercentOf(vbase::Currency part, vbase::Currency whole);

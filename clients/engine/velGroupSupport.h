#pragma once

class moxTable;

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

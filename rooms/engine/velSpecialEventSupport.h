#pragma once

#include <QString>

class moxSubTable;
class moxTable;

namespace vdb {
class Table;
}

// What the special-event editor and list do to a special event beyond editing its fields.
namespace vrooms {

// The event takes the client: its "Customer Number", the primary contact and salutation, the
// company name when the client's is not empty and differs, and copies of the client's phone rows
// in place of the event's. The event must be in edit or insert state; it is not posted.
void ApplyClientToSpecialEvent(vdb::Table& event, const vdb::Table& client, moxSubTable& eventPhones);

// The event's "Transaction Number", drawn first (the event put into edit) when it has none, so its
// first phone row has an owner.
int EnsureSpecialEventTransactionNumber(moxTable& event);

// Deletes the current event and its phone rows together: phone rows without their owner would be
// orphans no window reaches.
void DeleteSpecialEvent(moxTable& event);

// "Remove event 5 Gala, Client 12, Acme" for the event's current row.
QString RemoveSpecialEventQuestion(const vdb::Table& event);

} // namespace vrooms

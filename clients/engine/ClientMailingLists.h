#pragma once

class moxTable;

namespace vdb {
class Table;
}

// A client's entries on the mailing lists ("MailingListEntries.DB").
namespace vclients {

// Every client stays on the "Everyone" list: its entry is never removed by hand.
inline constexpr int EveryoneMailingList = 0;

// Whether the client's entries (a table linked to the client) include the list; the table is left
// on the entry, or at its end.
bool OnMailingList(moxTable& entries, int mailingList);
// The client joins the list with an active entry that carries its number, company and primary
// contact; a failed post leaves no pending entry and reaches the caller.
void JoinMailingList(moxTable& entries, const vdb::Table& client, int mailingList);

} // namespace vclients

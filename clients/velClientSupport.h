#pragma once

namespace vdb {
class Table;
}

// Whether the client on which the client table stands may be deleted; false once the user has
// been told why or has declined. A client with a non-zero account balance is refused; otherwise
// the user is asked, and a client who still has pending orders, open quotes, groups, future room
// bookings, A/R history or pending A/R entries is refused with the list.
//
// The minimal form until the client subsystem lands: its client-support tables, and the removal
// of the client's own rows they mark, come with it; this form deletes nothing.
bool CanVoidClient(vdb::Table& clients);

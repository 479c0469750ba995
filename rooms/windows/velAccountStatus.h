#pragma once

class TCodeLists;
class moxLabel;

namespace vdb {
class Table;
}

// The account panel of the booking and wait-list editors: the lines of vrooms::AccountStatusOf for
// the client row in the colours of its message state. Shows the panel; answers whether the client
// is on hold.
bool ShowAccountStatus(moxLabel& panel, const vdb::Table& client, TCodeLists& lists);

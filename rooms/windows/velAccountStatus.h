#pragma once

class TCodeLists;
class moxLabel;

namespace vdb {
class Table;
}

// The account panel of the booking and wait-list editors, from the client row: "Account On Hold"
// and "No New Bookings Permitted" in the error colours for a client on hold, else the account type
// and status with their descriptions, in the warning colours when the status is blank and its list
// warns on blanks. Shows the panel; answers whether the client is on hold.
bool ShowAccountStatus(moxLabel& panel, const vdb::Table& client, TCodeLists& lists);

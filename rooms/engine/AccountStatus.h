#pragma once

#include "components/data/mxTypSupValues.h"

#include <QStringList>

class TCodeLists;

namespace vdb {
class Table;
}

namespace vrooms {

// What the account panel of the booking and wait-list editors shows for a client row:
// "Account On Hold" and "No New Bookings Permitted" as an error for a client on hold, else the
// account type and status with their descriptions, a warning when the status is blank and its
// list warns on blanks.
struct AccountStatus {
    QStringList lines;
    moxMessageStates state = moxMessageStates::msNormal;
    bool hold = false;
};

// A blank type or status reads as its list's default code.
AccountStatus AccountStatusOf(const vdb::Table& client, TCodeLists& lists);

} // namespace vrooms

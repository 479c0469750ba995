/*
 * Turns a client row into the lines, message state and hold flag of the account panel. A hold is
 * looked at first and leaves out type and status altogether.
 */
#include "rooms/engine/AccountStatus.h"

#include "core/engine/velCodeLists.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

namespace vrooms {

AccountStatus AccountStatusOf(const vdb::Table& client, TCodeLists& lists)
{
    using S = moxMessageStates;
    AccountStatus status;
    status.hold = client.FieldByName(QStringLiteral("Account Hold")).AsBoolean();
    if (status.hold) {
        status.lines = {QStringLiteral("Account On Hold"), QStringLiteral("No New Bookings Permitted")};
        status.state = S::msError;
        return status;
    }
    int type = client.FieldByName(QStringLiteral("Account Type")).AsInteger();
    // Blank is a negative number for the type, so 0 is a type of its own; for the status below, 0
    // is the blank.
    if (type < 0)
        type = lists.clAccountType.GetDefaultCode();
    int code = client.FieldByName(QStringLiteral("Account Status")).AsInteger();
    if (code == 0)
        code = lists.clAccountStatus.GetDefaultCode();
    status.lines = {QStringLiteral("Account Type"), lists.clAccountType.GetDescription(type),
                    QStringLiteral("Account Status "), lists.clAccountStatus.GetDescription(code)};
    // A code still 0 here means the list's default is blank too; a default other than 0 gives no
    // warning.
    status.state = code == 0 && lists.clAccountStatus.BlankWarn() ? S::msWarn : S::msNormal;
    return status;
}

} // namespace vrooms

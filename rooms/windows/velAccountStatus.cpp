#include "rooms/windows/velAccountStatus.h"

#include "components/editors/mxLabels.h"
#include "components/forms/mxTypSup.h"
#include "core/engine/velCodeLists.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

bool ShowAccountStatus(moxLabel& panel, const vdb::Table& client, TCodeLists& lists)
{
    using S = moxMessageStates;
    const bool hold = client.FieldByName(QStringLiteral("Account Hold")).AsBoolean();
    if (hold) {
        panel.SetCaptionLines({QStringLiteral("Account On Hold"), QStringLiteral("No New Bookings Permitted")});
        ApplyMessageStateStyle(panel, S::msError);
    } else {
        int type = client.FieldByName(QStringLiteral("Account Type")).AsInteger();
        if (type < 0)
            type = lists.clAccountType.GetDefaultCode();
        int status = client.FieldByName(QStringLiteral("Account Status")).AsInteger();
        if (status == 0)
            status = lists.clAccountStatus.GetDefaultCode();
        panel.SetCaptionLines({QStringLiteral("Account Type"), lists.clAccountType.GetDescription(type),
                               QStringLiteral("Account Status "), lists.clAccountStatus.GetDescription(status)});
        ApplyMessageStateStyle(panel, status == 0 && lists.clAccountStatus.BlankWarn() ? S::msWarn : S::msNormal);
    }
    panel.setVisible(true);
    panel.update();
    return hold;
}

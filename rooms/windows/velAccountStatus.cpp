/*
 * Works out the client's account status once and takes the panel's lines, its colours and the
 * returned hold flag from that one result.
 */
#include "rooms/windows/velAccountStatus.h"

#include "components/editors/mxLabels.h"
#include "components/forms/mxTypSup.h"
#include "rooms/engine/AccountStatus.h"

bool ShowAccountStatus(moxLabel& panel, const vdb::Table& client, TCodeLists& lists)
{
    const vrooms::AccountStatus status = vrooms::AccountStatusOf(client, lists);
    panel.SetCaptionLines(status.lines);
    ApplyMessageStateStyle(panel, status.state);
    panel.setVisible(true);
    panel.update();
    return status.hold;
}

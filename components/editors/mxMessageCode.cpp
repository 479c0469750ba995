#include "components/editors/mxMessageCode.h"

#include "components/editors/mxEditProtocol.h"

#include <QWidget>

void moxSetMsgStateWithCode(moxDataEditor& editor, moxMessageStates state, int code)
{
    const QString before = editor.GetMessageText();
    if (state == moxMessageStates::msWarn)
        editor.SetMsgWarn(code);
    else if (state == moxMessageStates::msError)
        editor.SetMsgError(code);
    if (editor.MsgState() != state) {
        editor.SetMsgState(state);
        return;
    }
    // The state stands, so the editor tells nobody: the toolbar hears the new reason from here.
    const QString now = editor.GetMessageText();
    if (now != before)
        if (auto* widget = dynamic_cast<QWidget*>(&editor))
            NotifyToolBar(widget, editor.ShownName(), now, state, moxToolBarNotice::ControlStatus);
}

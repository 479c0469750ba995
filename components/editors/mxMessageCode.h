#pragma once

#include "components/forms/mxTypSup.h"

#include <QString>

// Sets the editor's state with the message code (of its message table) that says why: the code
// becomes the state's MsgWarn or MsgError. An editor already in that state for another reason
// reports it anew, so its status entry and message line show the new reason. Any editor class of
// the protocol (the look-up combo keeps it private).
template <class Editor>
void moxSetMsgStateWithCode(Editor& editor, moxMessageStates state, int code)
{
    const QString before = editor.GetMessageText();
    if (state == moxMessageStates::msWarn)
        editor.SetMsgWarn(code);
    else if (state == moxMessageStates::msError)
        editor.SetMsgError(code);
    // An editor reports changes of state only; passing through none reports the new reason.
    if (editor.MsgState() == state && editor.GetMessageText() != before)
        editor.SetMsgState(moxMessageStates::msNone);
    editor.SetMsgState(state);
}

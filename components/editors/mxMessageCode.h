#pragma once

#include "components/forms/mxTypSup.h"

class moxDataEditor;

// Sets the editor's state with the message code (of its message table) that says why: the code
// becomes the state's MsgWarn or MsgError. An editor already in that state for another reason
// shows the new one in its status entry and message line. Normal and none take no code.
void moxSetMsgStateWithCode(moxDataEditor& editor, moxMessageStates state, int code);

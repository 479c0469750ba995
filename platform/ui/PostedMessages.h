#pragma once

#include <QtGlobal>

#include <functional>

class QObject;

namespace vui {

// First number of the program's own messages; the system numbers its messages from it
// (WM_USER + 305 is the grid's resync).
inline constexpr int WM_USER = 0x0400;

struct Message {
    int Msg = 0;
    qintptr WParam = 0;
    qintptr LParam = 0;
};

using MessageHandler = std::function<void(const Message&)>;

// The target's handler for one message number; an empty handler removes it. Handlers live as long as
// the target.
void SetMessageHandler(QObject& target, int messageId, MessageHandler handler);

// Queues the message for the target; it is handed to the target's handler later from the event loop,
// in the order of posting (also across targets). A message whose target is destroyed before then is
// dropped. False for no target.
bool PostMessage(QObject* target, int messageId, qintptr wParam = 0, qintptr lParam = 0);

// Hands the message to the target's handler at once; false when there is no target or no handler.
bool SendMessage(QObject* target, int messageId, qintptr wParam = 0, qintptr lParam = 0);

// True while a posted message of that number waits for the target. A message being handled no longer
// counts, so a handler sees only the ones posted after it.
bool IsMessagePending(const QObject* target, int messageId);

} // namespace vui

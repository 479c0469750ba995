/*
 * Delivers numbered messages to handlers registered per target object, either at once or through
 * Qt's event queue. A target gets one child sink, created by the first SetMessageHandler or
 * PostMessage, which holds its handlers and counts its waiting messages. Posted messages end in
 * the same Send as direct ones, so the handler is looked up at delivery, not at posting. The maps
 * have no lock, so calls belong on the target's thread.
 */
#include "platform/ui/PostedMessages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <unordered_map>

namespace vui {

namespace {

const QEvent::Type MessageEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

class MessageEvent final : public QEvent {
public:
    explicit MessageEvent(const Message& message) : QEvent(MessageEventType), m_message(message) {}
    const Message& Payload() const { return m_message; }

private:
    Message m_message;
};

// Lives as a child of its target, so the target's handlers and waiting messages go with it.
class MessageSink final : public QObject {
    Q_OBJECT
public:
    explicit MessageSink(QObject& target) : QObject(&target) {}

    void SetHandler(int messageId, MessageHandler handler)
    {
        // An empty handler unregisters the id; messages already queued still arrive but are then
        // dropped.
        if (handler)
            m_handlers[messageId] = std::move(handler);
        else
            m_handlers.erase(messageId);
    }

    void Post(const Message& message)
    {
        ++m_pending[message.Msg];
        QCoreApplication::postEvent(this, new MessageEvent(message));
    }

    bool Send(const Message& message)
    {
        const auto found = m_handlers.find(message.Msg);
        if (found == m_handlers.end())
            return false;
        const MessageHandler handler = found->second; // the handler may replace itself
        handler(message);
        return true;
    }

    bool IsPending(int messageId) const
    {
        const auto found = m_pending.find(messageId);
        return found != m_pending.end() && found->second > 0;
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != MessageEventType)
            return QObject::event(event);
        const Message message = static_cast<MessageEvent*>(event)->Payload();
        // Counted down before the handler runs: with two posted, IsMessagePending is true during
        // the first handler and false during the second, unless more are posted.
        if (--m_pending[message.Msg] <= 0)
            m_pending.erase(message.Msg);
        Send(message);
        return true;
    }

private:
    std::unordered_map<int, MessageHandler> m_handlers;
    std::unordered_map<int, int> m_pending;
};

MessageSink* FindSink(const QObject& target)
{
    // Direct children only, or the sink of a nested object could be taken for the target's own.
    return target.findChild<MessageSink*>(QString(), Qt::FindDirectChildrenOnly);
}

MessageSink& SinkOf(QObject& target)
{
    if (MessageSink* sink = FindSink(target))
        return *sink;
    // Not a leak: the target, as parent, deletes the sink.
    return *new MessageSink(target);
}

} // namespace

void SetMessageHandler(QObject& target, int messageId, MessageHandler handler)
{
    SinkOf(target).SetHandler(messageId, std::move(handler));
}

bool PostMessage(QObject* target, int messageId, qintptr wParam, qintptr lParam)
{
    if (!target)
        return false;
    // True means queued, not handled; a handler set before delivery still receives the message.
    SinkOf(*target).Post({messageId, wParam, lParam});
    return true;
}

bool SendMessage(QObject* target, int messageId, qintptr wParam, qintptr lParam)
{
    if (!target)
        return false;
    // Looks without creating: a target without a sink has no handlers, so the result is false.
    MessageSink* sink = FindSink(*target);
    return sink && sink->Send({messageId, wParam, lParam});
}

bool IsMessagePending(const QObject* target, int messageId)
{
    if (!target)
        return false;
    const MessageSink* sink = FindSink(*target);
    return sink && sink->IsPending(messageId);
}

} // namespace vui

#include "PostedMessages.moc"

/*
 * Drives a repeating or single-shot callback from Qt's timer events. Construction and every change
 * of interval or enabled state go through Restart, which kills the running Qt timer before
 * starting another, so at most one id is live.
 */
#include "platform/ui/Timer.h"

#include <QTimerEvent>

#include <stdexcept>

namespace vui {

Timer::Timer(QObject* parent) : QObject(parent)
{
    Restart();
}

Timer::~Timer()
{
    if (m_timerId != 0)
        killTimer(m_timerId);
}

void Timer::SetInterval(int milliseconds)
{
    if (milliseconds < 0)
        throw std::out_of_range("Range check error");
    m_interval = milliseconds;
    Restart();
}

void Timer::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    Restart();
}

void Timer::SetSingleShot(bool singleShot)
{
    m_singleShot = singleShot;
}

void Timer::Restart()
{
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    if (m_enabled && m_interval > 0)
        m_timerId = startTimer(m_interval);
}

void Timer::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) {
        QObject::timerEvent(event);
        return;
    }
    if (m_singleShot)
        SetEnabled(false);
    // The copy keeps the running function alive if the handler assigns a new OnTimer; an empty one
    // is skipped.
    if (const std::function<void()> handler = OnTimer)
        handler();
}

} // namespace vui

#include "moc_Timer.cpp"

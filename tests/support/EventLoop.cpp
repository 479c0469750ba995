/*
 * Pumps the Qt event loop from a test until a condition holds or the rounds run out. The other
 * helpers build on ProcessEventsUntil and differ only in the condition they pass.
 */
#include "tests/support/EventLoop.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace vtest {

bool ProcessEventsUntil(const std::function<bool()>& done, int rounds)
{
    QTimer wake;
    wake.start(1);
    for (int round = 0; round < rounds && !done(); ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // Asked again, so a condition met in the last round still counts.
    return done();
}

void ProcessEventsFor(int ticks)
{
    int seen = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&seen] { ++seen; });
    tick.start(1);
    ProcessEventsUntil([&] { return seen >= ticks; });
}

bool ShowExposed(QWidget& window)
{
    window.show();
    // The window handle is null until the native window exists.
    return ProcessEventsUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); });
}

bool ShowActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    return ProcessEventsUntil([&] { return window.isActiveWindow(); });
}

} // namespace vtest

#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

namespace mxlabelstest {

// Runs the event loop until the condition holds or five seconds have passed; true when it holds.
template <typename Condition>
bool ProcessEventsUntil(Condition condition)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

inline bool ShowExposed(QWidget& window)
{
    window.show();
    return ProcessEventsUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); });
}

inline bool ShowActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    return ProcessEventsUntil([&] { return window.isActiveWindow(); });
}

} // namespace mxlabelstest

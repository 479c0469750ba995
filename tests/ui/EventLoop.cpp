/*
 * Drives the Qt event loop from a test, with waiting for a number of ticks built on waiting for a
 * condition.
 */
#include "tests/ui/EventLoop.h"

#include <QCoreApplication>
#include <QTimer>

namespace vuitest {

bool ProcessEventsUntil(const std::function<bool()>& done, int rounds)
{
    QTimer wake;
    wake.start(1);
    for (int round = 0; round < rounds && !done(); ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // Asked again, since the last round may have fulfilled it.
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

} // namespace vuitest

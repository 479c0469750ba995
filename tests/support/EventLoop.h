#pragma once

#include <functional>

class QWidget;

namespace vtest {

// Handles events until done() holds, at most the given number of rounds; a 1 ms timer wakes each
// round, so nothing sleeps. True when done() held.
bool ProcessEventsUntil(const std::function<bool()>& done, int rounds = 3000);

// Handles events for the given number of wake-ups of a 1 ms timer.
void ProcessEventsFor(int ticks);

// Shows the window and handles events until it is exposed (or active); true when it is.
bool ShowExposed(QWidget& window);
bool ShowActive(QWidget& window);

} // namespace vtest

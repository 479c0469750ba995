#pragma once

#include <functional>

namespace vuitest {

// Handles events until done() holds, at most the given number of rounds; a 1 ms timer wakes each
// round, so nothing sleeps. True when done() held.
bool ProcessEventsUntil(const std::function<bool()>& done, int rounds = 3000);

// Handles events for the given number of wake-ups of a 1 ms timer.
void ProcessEventsFor(int ticks);

} // namespace vuitest

#pragma once

#include <QString>
#include <chrono>
#include <functional>

namespace vdb {
class Database;
}

// Draws the next number of the named counter, one row of the database's "Counters.DB" matched
// without regard to letter case, and advances it. The first draw of a name creates its row and
// returns 1; a stored value of 0 or less starts again at 1. The counter row's record lock keeps
// programs that share the database from drawing the same number; it is taken and given up within
// one transaction (nested in the caller's, if any). A row that stays locked is tried again after
// a short wait, with ever longer waits up to SequenceWaitBudget in all.
//
// Raises the engine's error when the database has no counter table; "Rentrancy problem" (after
// the message "SeqNo reentrancy problem.") when called while a draw is running; "Unable to
// allocate sequence number." when the row could not be taken. A failed draw leaves the counter
// as it was.
int NextSequenceValue(vdb::Database& database, const QString& counterName);

inline constexpr std::chrono::milliseconds SequenceFirstWait{1};
inline constexpr std::chrono::milliseconds SequenceLongestWait{100};
inline constexpr std::chrono::milliseconds SequenceWaitBudget{5000};

// The pause between two attempts; tests replace it. An empty function restores the real sleep.
using moxSequenceWait = std::function<void(std::chrono::milliseconds)>;
void SetSequenceWait(moxSequenceWait wait);

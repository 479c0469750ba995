/*
 * Checks a guard that runs its undo action only when an exception leaves the scope it was made in.
 * The tests cover a normal exit, a failing one, an undo that itself throws, and a guard created
 * during unwinding.
 */
#include "platform/base/ScopeGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(OnFailure, UndoesOnlyWhenTheScopeIsLeftByAnException)
{
    int undone = 0;
    {
        const vbase::OnFailure undo([&] { ++undone; });
    }
    EXPECT_EQ(undone, 0);

    EXPECT_THROW(
        {
            const vbase::OnFailure undo([&] { ++undone; });
            throw std::runtime_error("Key violation.");
        },
        std::runtime_error);
    EXPECT_EQ(undone, 1);
}

TEST(OnFailure, TheFirstErrorReachesTheCallerWhenTheUndoFailsToo)
{
    try {
        // An exception escaping a destructor during unwinding ends the program, so the guard has
        // to swallow this one and let the first continue.
        const vbase::OnFailure undo([] { throw std::logic_error("undo failed"); });
        throw std::runtime_error("Key violation.");
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Key violation.");
    }
}

TEST(OnFailure, AGuardMadeWhileUnwindingUndoesOnlyForItsOwnScope)
{
    int undone = 0;
    // Its destructor runs while "outer" is in flight. A guard that only asked whether any
    // exception is active would undo here; it has to compare with the state at its own
    // construction.
    struct Unwinding {
        int& count;
        ~Unwinding()
        {
            // Made during the unwinding of another exception, left normally: nothing to undo.
            const vbase::OnFailure undo([this] { ++count; });
        }
    };
    try {
        const Unwinding unwinding{undone};
        throw std::runtime_error("outer");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(undone, 0);
}

} // namespace

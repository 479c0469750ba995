#pragma once

#include <exception>
#include <utility>

namespace vbase {

// Runs its action when the scope it guards is left by an exception: the undo of a half-done change,
// written once for every way out. The exception goes on to the caller; should the undo fail too,
// its own error is dropped, since the first one says what went wrong.
//   const vbase::OnFailure undo([&] { table.Cancel(); });
template <class Action>
class [[nodiscard]] OnFailure final {
public:
    explicit OnFailure(Action action) : m_action(std::move(action)), m_exceptions(std::uncaught_exceptions()) {}
    ~OnFailure()
    {
        if (std::uncaught_exceptions() <= m_exceptions)
            return;
        try {
            m_action();
        } catch (...) {
        }
    }
    OnFailure(const OnFailure&) = delete;
    OnFailure& operator=(const OnFailure&) = delete;

private:
    Action m_action;
    int m_exceptions;
};

} // namespace vbase

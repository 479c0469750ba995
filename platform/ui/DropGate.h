#pragma once

#include <functional>

class QDropEvent;
class QEvent;

namespace vui {

// A drop target's answer, decided once as a drag enters and kept for its moves, so the cursor
// stays as first shown and the drop is honoured only where the entry was accepted.
class DropGate final {
public:
    using Accepts = std::function<bool(const QDropEvent& entering)>;

    // A drag entering asks accepts and is answered so; its moves get the same answer; leaving
    // forgets it. True for an enter or a move, which the caller has then handled; a leave is
    // only watched.
    bool Follow(QEvent& event, const Accepts& accepts);
    // At the drop: whether the drag was accepted. The gate is shut for the next drag either way.
    bool TakeDrop();

private:
    bool m_open = false;
};

} // namespace vui

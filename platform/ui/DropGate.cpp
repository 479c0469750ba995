/*
 * Remembers in one flag whether the current drag was accepted on entry, and answers its later
 * moves and the drop from that flag.
 */
#include "platform/ui/DropGate.h"

#include <QDropEvent>

namespace vui {

bool DropGate::Follow(QEvent& event, const Accepts& accepts)
{
    switch (event.type()) {
    // Falls through because an enter event is also a move event and is answered the same way.
    case QEvent::DragEnter: m_open = accepts(static_cast<const QDropEvent&>(event)); [[fallthrough]];
    case QEvent::DragMove: {
        auto& drag = static_cast<QDragMoveEvent&>(event);
        if (m_open)
            drag.acceptProposedAction();
        else
            drag.ignore();
        return true;
    }
    case QEvent::DragLeave: m_open = false; return false;
    default: return false;
    }
}

bool DropGate::TakeDrop()
{
    const bool open = m_open;
    m_open = false;
    return open;
}

} // namespace vui

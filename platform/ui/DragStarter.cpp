/*
 * Turns a left press and a long enough move on the watched widget into one call of the start
 * callback. The object is a child of that widget and lives as long as it does.
 */
#include "platform/ui/DragStarter.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace vui {

DragStarter::DragStarter(QWidget& watched, Start start) : QObject(&watched), m_start(std::move(start))
{
    watched.installEventFilter(this);
}

bool DragStarter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        m_press = mouse->position().toPoint();
        // Pressing another button disarms a waiting left press.
        m_armed = mouse->button() == Qt::LeftButton;
        break;
    }
    case QEvent::MouseButtonRelease: m_armed = false; break;
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_armed && (mouse->buttons() & Qt::LeftButton) &&
            (mouse->position().toPoint() - m_press).manhattanLength() >= QApplication::startDragDistance()) {
            // Disarmed before the call, so moves arriving while the callback runs cannot start a
            // second drag.
            m_armed = false;
            m_start(m_press);
            return true;
        }
        break;
    }
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vui

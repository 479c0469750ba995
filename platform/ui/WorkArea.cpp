#include "platform/ui/WorkArea.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace vui {

QRect DesktopWorkArea(const QWidget* widget)
{
    QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void CenterInRect(QWidget& window, const QRect& area)
{
    const QSize outer = window.frameGeometry().size();
    window.move(area.left() + (area.width() - outer.width()) / 2,
                area.top() + (area.height() - outer.height()) / 2);
}

void KeepInsideRect(QWidget& window, const QRect& area)
{
    if (area.isEmpty())
        return;
    QSize outer = window.frameGeometry().size();
    if (outer.width() > area.width() || outer.height() > area.height()) {
        const QSize frame = outer - window.size();
        window.resize(std::min(outer.width(), area.width()) - frame.width(),
                      std::min(outer.height(), area.height()) - frame.height());
        outer = window.frameGeometry().size();
    }
    const QPoint at = window.frameGeometry().topLeft();
    const int left = std::clamp(at.x(), area.left(), area.left() + area.width() - outer.width());
    const int top = std::clamp(at.y(), area.top(), area.top() + area.height() - outer.height());
    window.move(left, top);
}

} // namespace vui

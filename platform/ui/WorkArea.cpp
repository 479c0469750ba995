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

QMargins FrameMargins(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

QRect FittedFrame(const QRect& frame, const QRect& area)
{
    if (area.isEmpty())
        return frame;
    const QSize size = frame.size().boundedTo(area.size());
    const int left = std::clamp(frame.left(), area.left(), area.left() + area.width() - size.width());
    const int top = std::clamp(frame.top(), area.top(), area.top() + area.height() - size.height());
    return {QPoint(left, top), size};
}

void CenterInRect(QWidget& window, const QRect& area)
{
    const QSize outer = window.size().grownBy(FrameMargins(window));
    window.move(area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 2);
}

void KeepInsideRect(QWidget& window, const QRect& area)
{
    if (area.isEmpty())
        return;
    const QMargins margins = FrameMargins(window);
    const QRect fitted = FittedFrame(QRect(window.frameGeometry().topLeft(), window.size().grownBy(margins)), area);
    if (fitted.size() != window.size().grownBy(margins))
        window.resize(fitted.size().shrunkBy(margins));
    window.move(fitted.topLeft());
}

} // namespace vui

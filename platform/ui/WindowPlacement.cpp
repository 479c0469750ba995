/*
 * Turns a window's bounds and state into one comma-separated text and back. Restoring parses and
 * checks all five parts before it touches the window, then sets the bounds, fits them to the work
 * area and applies the state last.
 */
#include "platform/ui/WindowPlacement.h"

#include "platform/ui/WorkArea.h"

#include <QStringList>
#include <QWidget>

#include <array>

namespace vui {

namespace {

const QString NormalState = QStringLiteral("normal");
const QString MaximizedState = QStringLiteral("maximized");

} // namespace

QString SaveWindowPlacement(const QWidget& window)
{
    const bool maximized = window.isMaximized();
    const QRect bounds = maximized || window.isMinimized() ? window.normalGeometry() : window.geometry();
    return QStringLiteral("%1,%2,%3,%4,%5")
        .arg(bounds.left())
        .arg(bounds.top())
        .arg(bounds.width())
        .arg(bounds.height())
        .arg(maximized ? MaximizedState : NormalState);
}

bool RestoreWindowPlacement(QWidget& window, const QString& placement)
{
    const QStringList parts = placement.split(QLatin1Char(','));
    if (parts.size() != 5)
        return false;
    std::array<int, 4> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        bool ok = false;
        numbers[i] = parts[static_cast<int>(i)].trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    const QString state = parts[4].trimmed();
    // "100,50,0,600,normal" parses as numbers but is refused here for its zero width; a negative
    // left or top is accepted.
    if (numbers[2] <= 0 || numbers[3] <= 0 || (state != NormalState && state != MaximizedState))
        return false;

    window.setGeometry(numbers[0], numbers[1], numbers[2], numbers[3]);
    // The fitting reads the window's current geometry, so the saved bounds must already be set.
    KeepInsideRect(window, DesktopWorkArea(&window));
    if (state == MaximizedState)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    else
        window.setWindowState(window.windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    return true;
}

} // namespace vui

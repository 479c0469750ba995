#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

namespace vui {

// The desktop rectangle left free by panels and task bars on the screen that holds the widget (the
// primary screen without a widget, or when the widget is on no screen). Empty without any screen.
QRect DesktopWorkArea(const QWidget* widget = nullptr);

// The window's frame (title bar and borders) around its client area; none until the window
// manager has framed it.
QMargins FrameMargins(const QWidget& window);

// The frame rectangle moved the least distance that brings it inside the area, shrunk to the area
// first where it is larger.
QRect FittedFrame(const QRect& frame, const QRect& area);

// Moves the window, at its current size, to the middle of the area; halves truncate toward zero.
void CenterInRect(QWidget& window, const QRect& area);

// Moves the window the least distance that brings it inside the area; a window larger than the area
// is shrunk to it first.
void KeepInsideRect(QWidget& window, const QRect& area);

} // namespace vui

#pragma once

#include <QMargins>
#include <QRect>

#include <functional>

class QWidget;

namespace vui {

// The desktop rectangle left free by panels and task bars on the screen that holds the widget (the
// primary screen without a widget, or when the widget is on no screen). Empty without any screen.
QRect DesktopWorkArea(const QWidget* widget = nullptr);

// The window's frame (title bar and borders) around its client area as the window system has it now;
// none until the window manager has framed it.
QMargins FrameMargins(const QWidget& window);

// The window's client area on the screen grown by FrameMargins.
QRect FrameRect(const QWidget& window);

// The frame the window has or, before the window manager framed it, the frame it will get: that of the
// last window of the program framed with the same window flags (a window manager frames alike the
// windows it decorates alike), else the one the window manager tells for it (RequestFrameExtents),
// else that of the last framed window of the program; none for a frameless window, for a widget not
// yet made a window of the window system, or when none of these is known.
QMargins ExpectedFrameMargins(const QWidget& window);

// Runs then once, as soon as the window manager has framed the shown window (its frame margins are
// known; at once when they are, or the window is frameless), after the functions given for the window
// before it. A window system without a window manager never frames it: then never runs. Ends with the
// window.
void WhenFramed(QWidget& window, std::function<void()> then);

// Places the window by its frame, title bar and borders included: frameFor gives the frame rectangle
// for the frame margins. Placed at once by the expected frame (ExpectedFrameMargins), and once more by
// the real one as soon as the window manager framed the window, when that frame differs (in its
// place among the functions of WhenFramed; a later placement replaces one not yet corrected): a window
// placed before its frame is known does not stay with its title bar off the screen or its foot under
// what is below the rectangle. The client area keeps the window's minimum size.
void PlaceByFrame(QWidget& window, std::function<QRect(const QMargins&)> frameFor);

// The frame rectangle moved the least distance that brings it inside the area, shrunk to the area
// first where it is larger.
QRect FittedFrame(const QRect& frame, const QRect& area);

// Moves the window, at its current size, to the middle of the area; halves truncate toward zero.
void CenterInRect(QWidget& window, const QRect& area);

// Moves the window the least distance that brings it inside the area; a window larger than the area
// is shrunk to it first.
void KeepInsideRect(QWidget& window, const QRect& area);

} // namespace vui

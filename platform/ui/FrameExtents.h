#pragma once

#include <QMargins>

#include <optional>

class QWidget;

namespace vui {

// The frame the window manager says it will give the window, asked before the window is mapped:
// on X11 the EWMH _NET_REQUEST_FRAME_EXTENTS, its answer (_NET_FRAME_EXTENTS on the window) awaited
// a moment. Nothing on another window system, from a window manager that does not offer it or does
// not answer, or in a build without libxcb.
std::optional<QMargins> RequestFrameExtents(const QWidget& window);

} // namespace vui

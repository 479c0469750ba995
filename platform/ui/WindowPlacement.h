#pragma once

#include <QString>

class QWidget;

namespace vui {

// A window's placement as text for the per-user settings: "left,top,width,height,state" with state
// "normal" or "maximized"; a maximized or minimized window gives its normal bounds.
QString SaveWindowPlacement(const QWidget& window);

// Applies a saved placement, kept inside the work area of the window's screen. False, with the window
// untouched, for text that is not a placement (an empty or damaged setting).
bool RestoreWindowPlacement(QWidget& window, const QString& placement);

} // namespace vui

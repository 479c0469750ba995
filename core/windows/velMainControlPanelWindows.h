#pragma once

#include <QPointer>
#include <QString>

#include <map>

class TWindowRegistry;
namespace vui {
class Form;
}

// How a single window is shown.
enum class TSingleWindowMode { Plain, CurrentOnly, History, WithoutFocus };

// The single windows of the control panel: one per window class, made on first use and kept, so
// that choosing the class again brings back the same window as the user left it. A window that
// frees itself when closed (the lock monitor) empties its slot, so the next use makes a new one.
class TSingleWindows final {
public:
    explicit TSingleWindows(const TWindowRegistry& registry);
    // Frees every window still there.
    ~TSingleWindows();
    TSingleWindows(const TSingleWindows&) = delete;
    TSingleWindows& operator=(const TSingleWindows&) = delete;

    // nullptr before the first use or once the window is gone.
    vui::Form* Window(const QString& className) const;

    // Makes the window on first use, sets its CurrentOnly switch for the current and history modes,
    // and shows it in front. Raises std::runtime_error "Not available yet" for a class not registered
    // and std::logic_error for a window without the switch its mode needs.
    vui::Form& Show(const QString& className, TSingleWindowMode mode = TSingleWindowMode::Plain);

    // Makes a window of the class for this use and shows it modally, kept in the class's slot while
    // it shows; freed afterwards.
    void ShowModalInSlot(const QString& className);

    // Frees the window of the class, if there is one.
    void Free(const QString& className);

private:
    const TWindowRegistry& m_registry;
    std::map<QString, QPointer<vui::Form>> m_windows;
};

#pragma once

#include <QString>

#include <functional>

namespace vui {
class Form;
}

namespace vclients {

// Opens a window of another subsystem by its class name for the caller: modally, giving its result,
// or in the control panel's window list of clients, quotes or contracts (by the class), giving 0,
// with the callback run when it closes. A class not registered says "Not available yet".
int OpenRegisteredWindow(vui::Form& caller, const QString& className, int id, bool modal, const QString& caption = {},
                         std::function<void(int)> closed = {}, void* launchData = nullptr);

} // namespace vclients

/*
 * Sends progress texts to the registered sink or, while there is none, to a "Please wait" window.
 */
#include "components/forms/mxTypSupStatus.h"

#include "platform/ui/PleaseWaitWindow.h"

#include <QPointer>

namespace {

moxStatusTextSink& StatusBar()
{
    static moxStatusTextSink sink;
    return sink;
}

// Made at the first need and kept until the program ends.
vui::PleaseWaitWindow& PleaseWait()
{
    // Becomes null if the window is destroyed elsewhere, and the next call then makes a new one.
    static QPointer<vui::PleaseWaitWindow> window;
    if (!window)
        window = new vui::PleaseWaitWindow;
    return *window;
}

} // namespace

void SetStatusBarSink(moxStatusTextSink sink)
{
    StatusBar() = std::move(sink);
}

void ShowStatusMessage(const QString& text)
{
    if (const moxStatusTextSink& statusBar = StatusBar()) {
        statusBar(text);
        return;
    }
    vui::PleaseWaitWindow& window = PleaseWait();
    if (text.isEmpty()) {
        window.hide();
        return;
    }
    window.SetText(text);
    window.show();
    window.repaint();
}

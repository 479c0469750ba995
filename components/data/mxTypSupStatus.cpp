/*
 * Passes progress texts to one process-wide sink when a function is registered there, and
 * otherwise to vbase::ShowProgress.
 */
#include "components/data/mxTypSupStatus.h"

#include "platform/base/Feedback.h"

namespace {

moxStatusTextSink& StatusBar()
{
    static moxStatusTextSink sink;
    return sink;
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
    vbase::ShowProgress(text);
}

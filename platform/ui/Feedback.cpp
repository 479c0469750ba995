#include "platform/ui/Feedback.h"

#include "platform/base/Feedback.h"
#include "platform/ui/HourGlass.h"
#include "platform/ui/MessageBoxes.h"

#include <memory>

namespace vui {

void InstallFeedback()
{
    vbase::InstallFeedback({
        .inform = [](const QString& text) { MessageDlg(text, MessageIcon::Information, MessageButtons::Ok); },
        .busy = []() -> std::shared_ptr<void> { return std::make_shared<HourGlass>(); },
    });
}

} // namespace vui

#include "platform/base/Feedback.h"

#include <utility>

namespace vbase {

namespace {

Feedback& Installed()
{
    static Feedback feedback;
    return feedback;
}

} // namespace

Feedback InstallFeedback(Feedback feedback)
{
    return std::exchange(Installed(), std::move(feedback));
}

void Inform(const QString& text)
{
    if (Installed().inform)
        Installed().inform(text);
}

BusyScope::BusyScope()
{
    if (Installed().busy)
        m_token = Installed().busy();
}

BusyScope::~BusyScope() = default;

} // namespace vbase

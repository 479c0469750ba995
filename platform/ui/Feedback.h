#pragma once

namespace vui {

// Routes the feedback of code without a user interface (vbase::Inform, Ask, ShowError,
// ShowProgress, BusyScope) to the current message boxes, the "Please wait" window and the
// hourglass.
void InstallFeedback();

} // namespace vui

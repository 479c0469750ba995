#pragma once

namespace vui {

// Routes the feedback of code without a user interface (vbase::Inform, vbase::BusyScope) to the
// current message boxes and the hourglass.
void InstallFeedback();

} // namespace vui

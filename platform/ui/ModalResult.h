#pragma once

namespace vui {

// What a modal form or a message box ended with. None keeps a modal form open.
enum class ModalResult { None = 0, Ok = 1, Cancel = 2, Abort = 3, Yes = 6, No = 7, All = 8 };

} // namespace vui

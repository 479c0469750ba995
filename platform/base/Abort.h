#pragma once

#include <exception>

namespace vbase {

// Cancels the operation under way without any message (handlers throw it to veto).
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

} // namespace vbase

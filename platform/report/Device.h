#pragma once

#include "platform/report/PageModel.h"
#include "platform/report/PrintContext.h"

namespace vrep {

// Where generated pages go. Printing raises std::runtime_error (or FormatError) with the user's
// message when the output cannot be written.
class Device {
public:
    virtual ~Device() = default;
    virtual DeviceType Type() const = 0;
    virtual void Print(const Document& document) = 0;
};

} // namespace vrep

#pragma once

#include "platform/report/PageModel.h"
#include "platform/report/PrintContext.h"

namespace vrep {

class Report;

// Where generated pages go. Printing raises std::runtime_error (or FormatError) with the user's
// message when the output cannot be written.
class Device {
public:
    virtual ~Device() = default;
    virtual DeviceType Type() const = 0;
    virtual void Print(const Document& document) = 0;
    // Report::Print hands the device its report before the run, so that a device takes the
    // events meant for it (the screen its preview's OnPreviewFormCreate); the others need none.
    virtual void TakeReportEvents(const Report&) {}
};

} // namespace vrep

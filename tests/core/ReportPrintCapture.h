/*
 * Swaps the shared print routine for one that records each caller and print in order, and puts the
 * earlier routine back when it is destroyed, so a test can look at what was sent to print.
 */
#pragma once

#include "core/windows/ReportPrint.h"

#include <functional>
#include <vector>

namespace vtest {

// Takes the windows' prints in place of the report window while it lives.
class ReportPrintCapture final {
public:
    struct Taken {
        vui::Form* caller = nullptr;
        vcore::ReportPrint print;
    };

    ReportPrintCapture() : m_previous(vcore::ReportPrintRoutine())
    {
        vcore::ReportPrintRoutine() = [this](vui::Form& caller, const vcore::ReportPrint& print) {
            m_taken.push_back({&caller, print});
        };
    }
    ~ReportPrintCapture() { vcore::ReportPrintRoutine() = m_previous; }
    // The installed routine points at this object, and a copy would restore the earlier one twice.
    ReportPrintCapture(const ReportPrintCapture&) = delete;
    ReportPrintCapture& operator=(const ReportPrintCapture&) = delete;

    const std::vector<Taken>& Prints() const { return m_taken; }

private:
    std::function<void(vui::Form&, const vcore::ReportPrint&)> m_previous;
    std::vector<Taken> m_taken;
};

} // namespace vtest

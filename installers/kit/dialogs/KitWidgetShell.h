#pragma once

#include "installers/kit/cmp_TInstall.h"

namespace vkit {

// The shell of an install program with windows: messages in a box, the end through the event
// loop, no reboot, programs started detached.
class WidgetInstallShell final : public TInstallShell {
public:
    void ShowMessage(const QString& message) override;
    void RequestEnd(int exitCode) override;
    bool RebootMachine() override { return false; }
    void StartProgram(const QString& path) override;
    int ExitCode() const { return m_exitCode; }

private:
    int m_exitCode = 0;
};

} // namespace vkit

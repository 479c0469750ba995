#pragma once

#include "platform/ui/Form.h"

#include <functional>

class QLabel;
class QPushButton;

// "Waiting to aquire file": shown while another workstation or the accounting host holds the A/R
// transfer file. It stays on top without border icons; "Cancel Wait" is the way out, and leaves
// the transactions for a later transfer.
class TARExportWait final : public vui::Form {
    Q_OBJECT
public:
    // Between tries of the transfer file.
    static constexpr int RetryInterval = 250;

    explicit TARExportWait(QWidget* parent = nullptr);

    bool Cancelled() const { return m_cancelled; }

    // For ARExportRun::keepWaiting: shows the dialog at the first call, then lets window messages run
    // for one retry interval; false once "Cancel Wait" was pressed. The screen cursor is the normal
    // one while the dialog waits.
    std::function<bool()> Waiter();
    // The wait, for tests: one interval, of that many milliseconds.
    bool WaitOnce(int intervalMs = RetryInterval);

    QLabel* lblMessage = nullptr;
    QPushButton* btnCancelWait = nullptr;

private:
    bool m_cancelled = false;
};

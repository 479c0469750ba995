#pragma once

#include "platform/ui/Form.h"

class QLabel;
class QProgressBar;
class QPushButton;

// The small window of the start-up member-file import: the file being read, the progress over its
// lines and the button with which the user asks the run to stop after the current line.
class TClientImportStatus final : public vui::Form {
    Q_OBJECT
public:
    // Stays on top of the other windows, centred on the screen; no stop is asked for yet.
    explicit TClientImportStatus(QWidget* parent = nullptr);
    ~TClientImportStatus() override;

    QLabel* lbFName = nullptr;
    QProgressBar* pbProgress = nullptr;
    QPushButton* btnStopImport = nullptr;

    // Set once the user has answered Yes to stopping.
    bool StopRequested() const { return m_stopRequested; }

    // "Stop Import": asks whether to stop, and remembers a Yes.
    void btnStopImportClick();

private:
    bool m_stopRequested = false;
};

// The window of the running import; nullptr when none is shown.
TClientImportStatus* ClientImportStatus();

// The member-file import shows its runs in this window from now on (vclients::ImportProgress).
void InstallClientImportStatus();

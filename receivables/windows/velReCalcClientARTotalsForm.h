#pragma once

#include "platform/ui/Form.h"

class QLabel;
class QProgressBar;
class QPushButton;
class moxToolBar;

// "ReCalculate Client A/R Totals": the single-user rebuild of every client's balance from the
// ledger. "STOP WORK" stops it between two clients; the window does not close while it works.
class TReCalcClientARTotals final : public vui::Form {
    Q_OBJECT
public:
    explicit TReCalcClientARTotals(QWidget* parent = nullptr);
    ~TReCalcClientARTotals() override;

    void StartWork();
    void StopWork() { m_stop = true; }
    bool Working() const { return m_working; }

    moxToolBar* ToolBar = nullptr;
    QLabel* lWarning = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnStop = nullptr;
    QLabel* lWorkingOn = nullptr;
    QProgressBar* Progress = nullptr;

private:
    void ShowWorking(bool working);

    bool m_shown = false;
    bool m_stop = false;
    bool m_working = false;
};

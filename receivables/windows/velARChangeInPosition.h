#pragma once

#include "platform/ui/Form.h"

class QLabel;
class moxDateEdit;
class moxToolBar;

// "Change In Accounts Receivable Position": a period, then the report of how the receivables moved
// in it over a run of its own, removed again when the report window closes.
class TARChangeInPosition final : public vui::Form {
    Q_OBJECT

public:
    explicit TARChangeInPosition(QWidget* parent = nullptr);

    // Sets the labels and the period's error state; Print runs only for a valid period.
    void DatesChange();
    void ToolBarPrint();
    int RunId() const { return m_runId; }

    moxToolBar* ToolBar = nullptr;
    moxDateEdit* periodStart = nullptr;
    moxDateEdit* periodEnd = nullptr;
    QLabel* lbStart = nullptr;
    QLabel* lbEnd = nullptr;

private:
    int m_runId = 0;
    bool m_shown = false;
};

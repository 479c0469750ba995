#pragma once

#include "platform/ui/Form.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class moxToolBar;

// "Re-Build Totals": works out again the stored totals of every quote, order, sales credit, group
// and invoice, alone on the database. Needs "ReCalc Totals" at level 2 and "Accounts Receivable"
// at level 3 (it rewrites invoices); holds "EXCLUSIVE SYSTEM" for the run and refuses while
// another user is connected. Close during a run asks to interrupt; an interrupted run closes the
// window. Records that failed or were left unchanged are listed at the end.
class TReBuildTotals final : public vui::Form {
    Q_OBJECT
public:
    static constexpr const char* LockKey = "EXCLUSIVE SYSTEM";

    explicit TReBuildTotals(QWidget* parent = nullptr);
    ~TReBuildTotals() override;

    void StartWorkClick();
    void ToolBarClose();
    bool Running() const { return m_running; }
    // The pass the indicator stands beside, -1 outside a run.
    int CurrentPass() const { return m_currentPass; }

    moxToolBar* ToolBar = nullptr;
    QLabel* Warning = nullptr;
    QPushButton* StartWork = nullptr;
    QGroupBox* Processing = nullptr;
    std::array<QCheckBox*, 8> Done{};
    std::array<QLabel*, 8> Indicators{};
    QProgressBar* Progress = nullptr;
    QPlainTextEdit* Problems = nullptr;

private:
    bool MayRun() const;
    void Work();
    void MoveIndicator(int pass);

    bool m_running = false;
    bool m_continue = false;
    int m_currentPass = -1;
};

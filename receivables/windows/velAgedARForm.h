#pragma once

#include "platform/ui/Form.h"
#include "receivables/engine/velAgedAR.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class moxDateEdit;
class moxFormSettings;
class moxNumericEdit;
class moxToolBar;

// "Aged Accounts Receivable": the as-of date, the three day limits and the options, then the aged
// report over a run of its own, removed again when the report window closes. The limits, options
// and basis are kept per user.
class TAgedARForm final : public vui::Form {
    Q_OBJECT

public:
    explicit TAgedARForm(QWidget* parent = nullptr);

    // The editor's value into its Tag, then the checks of it and the periods after it.
    void PeriodChange(int period);
    void ToolBarPrint();
    TAgedARRequest Request() const;
    int RunId() const { return m_runId; }

    moxToolBar* ToolBar = nullptr;
    moxDateEdit* ageDate = nullptr;
    QLabel* fnDateLabel = nullptr;
    moxNumericEdit* period1 = nullptr;
    moxNumericEdit* period2 = nullptr;
    moxNumericEdit* period3 = nullptr;
    QCheckBox* excludeZeroBalances = nullptr;
    QCheckBox* excludeDeposits = nullptr;
    QGroupBox* UseAsAgeDate = nullptr;
    QLabel* helpLabel = nullptr;
    moxFormSettings* FormSettings = nullptr;

private:
    moxNumericEdit* Period(int period) const;
    void CheckPeriods(int from);
    void UpdatePrint();
    // The saved Tags into the editors and the basis, once the settings are restored.
    void ApplyTags();
    void SelectBasis(int item);
    int ChosenBasis() const;

    std::array<QRadioButton*, 4> m_basis{};
    int m_runId = 0;
    bool m_shown = false;
};

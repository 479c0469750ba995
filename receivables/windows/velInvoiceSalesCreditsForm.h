#pragma once

#include "platform/ui/Form.h"

#include <functional>
#include <vector>

class velRSIOSalesCredits;

class QLabel;
class QPushButton;
class moxCheckList;
class moxDateEdit;
class moxDateLabel;
class moxToolBar;

// Runs the report window of the sales credit windows' report object; tests replace it.
std::function<void(QWidget& owner, velRSIOSalesCredits& report)>& SalesCreditReportRunner();

// "Issue Sales Credits": the open credits, the issue date, "Issue Credits" and "Re-Build List".
// The run is the engine's; the window confirms, runs it over the checked lines in list order,
// prints what was issued (or says nothing was) and builds the list again.
class TInvoiceSalesCreditsForm final : public vui::Form {
    Q_OBJECT
public:
    explicit TInvoiceSalesCreditsForm(QWidget* parent = nullptr);
    ~TInvoiceSalesCreditsForm() override;

    void BuildList();
    void btnReBuildClick();
    void CreditListClick();
    void IssueDateChange();
    void btnDoInvoicingClick();
    // The "Transaction Number"s of the checked credits, in list order.
    std::vector<int> CheckedCredits() const;

    moxToolBar* ToolBar = nullptr;
    moxCheckList* CreditList = nullptr;
    QPushButton* btnDoInvoicing = nullptr;
    QPushButton* btnReBuild = nullptr;
    moxDateEdit* IssueDate = nullptr;
    moxDateLabel* fnDateLabel = nullptr;

private:
    bool m_shown = false;
};

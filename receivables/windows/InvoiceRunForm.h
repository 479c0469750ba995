#pragma once

#include "platform/ui/Form.h"
#include "receivables/engine/velInvoicing.h"

#include <functional>

class velRSIOInvoices;

class QLabel;
class QPushButton;
class moxCheckList;
class moxDateEdit;
class moxDateLabel;
class moxToolBar;

// Runs the report window of "Invoice Register" for the invoicing windows' report object; tests
// replace it.
std::function<void(QWidget& owner, velRSIOInvoices& report)>& InvoiceReportRunner();

// The invoicing windows of orders and of groups: the list of what is in reach, the invoice date,
// "Issue Invoices" and "Re-Build List". The run is the engine's; the window confirms, runs it over
// the checked lines in list order, tells what failed, prints what was issued and builds the list
// again.
class InvoiceRunForm : public vui::Form {
    Q_OBJECT
public:
    ~InvoiceRunForm() override;

    void BuildList();
    void btnReBuildClick();
    void ListClick();
    void InvoiceDateChange();
    void btnDoInvoicingClick();
    // The order or group numbers of the checked lines, in list order.
    std::vector<int> CheckedNumbers() const;

    moxToolBar* ToolBar = nullptr;
    QLabel* ListLabel = nullptr;
    moxCheckList* List = nullptr;
    QPushButton* btnDoInvoicing = nullptr;
    QPushButton* btnReBuild = nullptr;
    moxDateEdit* InvoiceDate = nullptr;
    moxDateLabel* fnDateLabel = nullptr;

protected:
    InvoiceRunForm(TInvoiceKind kind, QWidget* parent);

private:
    TInvoiceKind m_kind;
    bool m_shown = false;
};

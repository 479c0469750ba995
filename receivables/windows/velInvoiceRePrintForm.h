#pragma once

#include "platform/ui/Form.h"

#include <vector>

class QLabel;
class QPushButton;
class QRadioButton;
class moxCheckList;
class moxTable;
class moxToolBar;

// "Re-Print Invoices Form": the newest group or order invoices as a check list; the checked ones
// are printed again.
class TInvoiceRePrintForm final : public vui::Form {
    Q_OBJECT
public:
    explicit TInvoiceRePrintForm(QWidget* parent = nullptr);
    ~TInvoiceRePrintForm() override;

    void BuildInvoiceList();
    void btnDoInvoicingClick();
    void InvoiceListClick();
    // The record numbers, in the report's invoice table, of the checked invoices in list order.
    std::vector<int> GetCheckedInvoices(moxTable& invoices) const;
    std::vector<int> CheckedInvoiceNumbers() const;

    moxToolBar* ToolBar = nullptr;
    moxCheckList* InvoiceList = nullptr;
    QPushButton* btnDoInvoicing = nullptr;
    QPushButton* btnReBuild = nullptr;
    QRadioButton* GroupInvoices = nullptr;
    QRadioButton* OrderInvoices = nullptr;

private:
    bool m_shown = false;
};

#pragma once

#include "platform/ui/Form.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class moxToolBar;

// "Quick Credit Generation": one open credit for the whole of the chosen invoice, made by the
// engine in one transaction; several in a row, each told in the log.
class TQuickCredit final : public vui::Form {
    Q_OBJECT
public:
    explicit TQuickCredit(QWidget* parent = nullptr);
    ~TQuickCredit() override;

    void InvoiceNoClick();
    void ReferenceChange();
    void btnProcessClick();
    // The invoice numbers offered, newest first.
    void LoadInvoices();

    moxToolBar* ToolBar = nullptr;
    QComboBox* InvoiceNo = nullptr;
    QLineEdit* CompanyName = nullptr;
    QLineEdit* Reference = nullptr;
    QPlainTextEdit* Notes = nullptr;
    QPushButton* btnProcess = nullptr;
    QPlainTextEdit* Log = nullptr;

private:
    bool m_shown = false;
};

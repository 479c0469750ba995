#pragma once

#include "platform/base/Currency.h"
#include "platform/ui/Form.h"

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class ARQuickPay;
class moxCTEdit;
class moxLookUpCombo;
class moxNumericEdit;
class moxTable;
class moxToolBar;
namespace vui {
class TableGrid;
}

// "Quick Pay - Process Payments": one client payment after another, spread over the client's open
// debit items and written by "Process" as a ready batch entry with its applications. The rules are
// the engine's (ARQuickPay); a payment it refuses leaves the window as it was, saying why, with the
// items read again.
class TARQuickPay final : public vui::Form {
    Q_OBJECT
public:
    explicit TARQuickPay(QWidget* parent = nullptr);
    ~TARQuickPay() override;

    // Chosen in either box: the other box follows and the client's open items are listed.
    void ChooseClient(int customerNumber);
    // "Amount" left: the amount as a payment, "Un-Applied" following.
    void AmountEntered();
    void Distribute();
    // The "Apply" amount of an item typed.
    void SetApply(int item, vbase::Currency apply);
    void Process();

    const ARQuickPay& Payment() const { return *m_payment; }

    moxToolBar* ToolBar = nullptr;
    moxTable* Clients = nullptr;
    moxLookUpCombo* cbCompanyName = nullptr;
    moxLookUpCombo* cbClientNumber = nullptr;
    QLabel* lPrimaryContact = nullptr;
    QLineEdit* edtReference = nullptr;
    moxCTEdit* cbPaymentType = nullptr;
    moxNumericEdit* edtAmount = nullptr;
    QPushButton* btnDistribute = nullptr;
    moxNumericEdit* edtUnApplied = nullptr;
    QPushButton* btnProcess = nullptr;
    QListWidget* lbProcessed = nullptr;
    QLabel* lTotalProcessed = nullptr;
    vui::TableGrid* OpenItems = nullptr;

private:
    void ShowPayment();
    void UpdateProcess();
    void Reset();

    std::unique_ptr<ARQuickPay> m_payment;
    bool m_shown = false;
    // What the items grid hands its cells.
    int m_invoice = 0;
    QString m_text;
    vbase::Currency m_money;
    double m_date = 0;
};

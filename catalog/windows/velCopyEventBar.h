#pragma once

#include "platform/ui/Form.h"

class QLabel;
class QWidget;
class moxLookUpCombo;
class moxTable;
class moxToolBar;

// "Copy Event Bar": the saved bar of the launch id (current or posted, from the register) copied
// as a new current bar of the pending order chosen. Result: the last new bar's "Transaction
// Number", 0 when nothing was copied. With the site's "Close On Save" the dialog closes after a
// copy, otherwise it stays for a further copy. Copying needs "Event Bars" level 2.
class TCopyEventBar final : public vui::Form {
    Q_OBJECT
public:
    explicit TCopyEventBar(QWidget* parent = nullptr);
    ~TCopyEventBar() override;

    void Save();
    void ChooseOrder(int orderNumber);
    int ChosenOrder() const;
    int LastCopy() const { return m_copy; }

    moxToolBar* ToolBar = nullptr;
    moxTable* Orders = nullptr;
    QLabel* lblHeading = nullptr;
    moxLookUpCombo* cbOrder = nullptr;
    QWidget* pnlOrder = nullptr;
    QLabel* lblEventDate = nullptr;
    QLabel* lblInAt = nullptr;
    QLabel* lblOutAt = nullptr;
    QLabel* lblClient = nullptr;
    QLabel* lblCompany = nullptr;
    QLabel* lblContact = nullptr;
    QLabel* lblRoom = nullptr;

private:
    void FormShow();
    void ShowOrder();
    void Finish();

    bool m_shown = false;
    int m_source = 0;
    int m_copy = 0;
};

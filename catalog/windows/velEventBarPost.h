#pragma once

#include "catalog/engine/EventBarPosting.h"
#include "platform/ui/Form.h"

class QCheckBox;
class QPushButton;
class QComboBox;
class moxDateEdit;
class moxEdit;
class moxTable;
class moxToolBar;

// "Post Event Bar": closes the current bar of the launch id into its order, after asking. Result
// 1 after a posting. Posting needs "Event Bars" and "Contracts" at level 2; printing the bar
// "Event Bars" level 1.
class TEventBarPost final : public vui::Form {
    Q_OBJECT
public:
    explicit TEventBarPost(QWidget* parent = nullptr);
    ~TEventBarPost() override;

    void PostClick();
    void ToolBarPrint();
    vcatalog::BarPostingChoice Choice() const;
    void SetChoice(const vcatalog::BarPostingChoice& choice);

    moxToolBar* ToolBar = nullptr;
    moxTable* Bar = nullptr;
    moxEdit* edtBarNumber = nullptr;
    moxEdit* edtDescription = nullptr;
    moxDateEdit* edtDate = nullptr;
    QCheckBox* cbTransferCosts = nullptr;
    QComboBox* cbSales = nullptr; // "Sales Transfer Options", by BarSalesTransfer
    QCheckBox* cbIncludeZeroPrice = nullptr;
    QPushButton* btnPost = nullptr;

private:
    void FormShow();
    void SalesChosen(int choice);

    bool m_shown = false;
    int m_bar = 0;
};

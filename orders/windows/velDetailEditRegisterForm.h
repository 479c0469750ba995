#pragma once

#include "platform/ui/Form.h"

class QLabel;
class moxCheckListFields;
class moxDateEdit;
class moxNumericEdit;
class moxOrderedTable;
class moxTable;
class moxToolBar;

// "Detail Form" over one registered line, read-only: the line of a registered order or quote with
// every field, opened from the line grid of its entry view, which lends its header and lines.
class TDetailRegisterForm final : public vui::Form {
    Q_OBJECT
public:
    static constexpr int EarlyReturnMessage = 64; // of clErrorsAndWarnings

    explicit TDetailRegisterForm(QWidget* parent = nullptr);
    ~TDetailRegisterForm() override;

    moxTable* Header = nullptr;
    moxOrderedTable* Detail = nullptr;
    moxTable* Catalog = nullptr;
    moxToolBar* ToolBar = nullptr;

    moxNumericEdit* pCostPrice = nullptr;
    moxNumericEdit* MinOrderQuantity = nullptr;
    QLabel* lMinOrderQuantity = nullptr;
    moxDateEdit* ReturnBy = nullptr;
    moxDateEdit* WhenReturned = nullptr;
    moxCheckListFields* PrintOn = nullptr;

private:
    void MakeEditors();
    void FormShow();
    void FirstShow();
    void ShowWhenReturned();

    bool m_shownOnce = false;
};

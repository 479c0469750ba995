#pragma once

#include "platform/ui/Form.h"

#include <memory>

class QLabel;
class QWidget;
class moxCheckBox;
class moxDateEdit;
class moxLabel;
class moxLookUpCombo;
class moxTable;
class moxToolBar;

namespace vorders {
class OrderCopy;
}

// "Enter New Date, Room, Or Customer": the copy of the order or quote named by its launch data
// (a velCopyInfoParameters) as a new order or quote. The launch result is the new header's
// "Transaction Number", 0 while nothing is copied. Launch data it cannot copy from is shown and
// closes the dialog.
class TCopyInfoForm final : public vui::Form {
    Q_OBJECT
public:
    // Codes of clErrorsAndWarnings.
    static constexpr int RequiredMessage = 5;
    static constexpr int PastDateMessage = 18;

    explicit TCopyInfoForm(QWidget* parent = nullptr);
    ~TCopyInfoForm() override;

    void newDateValidate();
    void newRoomClick();
    void newRoomClear();
    void newClientClick();
    void newClientClear();
    void ToolBarSave();
    void ToolBarCancel();

    moxToolBar* ToolBar = nullptr;
    moxTable* Dst = nullptr; // the new record, in insert state, that the editors show
    moxTable* Rooms = nullptr;
    moxTable* Clients = nullptr;
    QLabel* copyType = nullptr;
    QLabel* Instructions = nullptr;
    moxDateEdit* newDate = nullptr;
    moxLookUpCombo* newRoom = nullptr;
    moxLookUpCombo* newClient = nullptr;
    moxLabel* lAccountStatus = nullptr;
    moxCheckBox* UpdatePricing = nullptr;
    QWidget* EntryPanel = nullptr;
    QWidget* DonePanel = nullptr;
    QLabel* lbDone = nullptr;

private:
    void FormShow();
    void StartCopy();
    void ShowAccountStatus();
    void SetResult(int result);

    std::unique_ptr<vorders::OrderCopy> m_copy;
    bool m_shown = false;
};

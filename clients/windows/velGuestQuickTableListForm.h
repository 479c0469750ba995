#pragma once

#include "platform/ui/Form.h"

class QCheckBox;
class moxNumericEdit;
class moxToolBar;

// The quick list of a guest list (launch id: its Transaction Number): a head table and a number
// of equal tables laid out in one step, after the list's tables or in their place. Nothing changes
// until Save or Close makes the tables; Cancel closes without making them.
class TGuestQuickTableListForm final : public vui::Form {
    Q_OBJECT
public:
    explicit TGuestQuickTableListForm(QWidget* parent = nullptr);
    ~TGuestQuickTableListForm() override;

    // Makes the tables as the figures say and closes; with seats per table below 1 the field is in
    // error, nothing is made and the form stays open.
    void Generate();

    moxToolBar* ToolBar = nullptr;
    moxNumericEdit* edtHeadTableSeats = nullptr;
    moxNumericEdit* edtSeatsPerTable = nullptr;
    moxNumericEdit* edtTableCount = nullptr;
    moxNumericEdit* edtCapacity = nullptr;
    QCheckBox* chkRemoveExisting = nullptr;

private:
    void FormShow();
    void ShowCapacity();
    void CapacityEntered();
    bool SeatsValid();

    int m_list = 0;
    bool m_shown = false;
};

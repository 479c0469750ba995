#pragma once

#include "platform/ui/Form.h"

class QTabWidget;
class moxAuditPanel;
class moxCTEdit;
class moxCheckBox;
class moxFormattedText;
class moxLookUpCombo;
class moxTable;
class moxToolBar;

// "Room Booking Registry Entry": one row of the booking register, field by field, read only. The
// launch id is the row's "Transaction Number"; nothing is saved and no result is given.
class TRoomBookingRegEntryForm final : public vui::Form {
    Q_OBJECT
public:
    explicit TRoomBookingRegEntryForm(QWidget* parent = nullptr);
    ~TRoomBookingRegEntryForm() override;

    moxToolBar* ToolBar = nullptr;
    moxTable* Booking = nullptr;
    moxTable* Client = nullptr;
    moxTable* Groups = nullptr;
    QTabWidget* Pages = nullptr;
    moxLookUpCombo* CompanyName = nullptr;
    moxLookUpCombo* GroupName = nullptr;
    moxCheckBox* Voided = nullptr;
    moxCTEdit* VoidReason = nullptr;
    moxFormattedText* VoidNotes = nullptr;
    moxAuditPanel* AuditPanel = nullptr;

private:
    void FormShow();

    bool m_shown = false;
};

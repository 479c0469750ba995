#pragma once

#include "platform/ui/Form.h"

class QLabel;
class moxAuditPanel;
class moxCTEdit;
class moxDateEdit;
class moxEdit;
class moxFormattedText;
class moxIntIdEdit;
class moxLabel;
class moxLookUpCombo;
class moxNumericEdit;
class moxTable;
class moxTimeEdit;
class moxToolBar;

// A wait-list entry, opened modally: an id above 0 is the entry's "Transaction Number", anything
// else makes a new entry. The result is the number of the entry saved. A missing date or client
// keeps it from being saved; missing times and a past date only warn. Below "Wait List" level 2
// it only shows the entry.
class TWaitListEntryForm final : public vui::Form {
    Q_OBJECT
public:
    static constexpr int HelpContextNumber = 90310;
    // Codes of clErrorsAndWarnings.
    static constexpr int RequiredMessage = 5;
    static constexpr int EmptyWarning = 8;
    static constexpr int PastDateMessage = 18;

    explicit TWaitListEntryForm(QWidget* parent = nullptr);
    ~TWaitListEntryForm() override;

    bool IsReadOnly() const { return m_readOnly; }
    void CompanyNameClick();
    void RoomNameClick();
    void ExpectedRevenueChange();
    // Posts a pending change; false while the form shows errors.
    bool PostEntry();

    moxToolBar* ToolBar = nullptr;
    moxTable* Entry = nullptr;
    moxTable* Clients = nullptr;
    moxTable* Rooms = nullptr;
    moxDateEdit* fnDate = nullptr;
    QLabel* FNDateLabel = nullptr;
    moxTimeEdit* ClientIn = nullptr;
    moxTimeEdit* ClientOut = nullptr;
    moxNumericEdit* GuestCount = nullptr;
    moxLookUpCombo* CompanyName = nullptr;
    moxLookUpCombo* RoomName = nullptr;
    moxIntIdEdit* CustomerNumber = nullptr;
    moxCTEdit* SeatingStyle = nullptr;
    moxCTEdit* BookingType = nullptr;
    moxEdit* Contact = nullptr;
    moxFormattedText* Notes = nullptr;
    moxCTEdit* FunctionType = nullptr;
    moxNumericEdit* ExpectedRevenue = nullptr;
    moxNumericEdit* TotalRevenue = nullptr;
    moxCTEdit* Facility = nullptr;
    moxLabel* lAccountStatus = nullptr;
    moxAuditPanel* AuditPanel = nullptr;

private:
    void FormShow();
    void FormClose(vui::CloseAction& action);
    void UpdateCaption();
    void ValidateDate();
    void Print();
    void Save();
    void Cancel();
    bool SaveEntry();
    void SetResult(int result);

    bool m_loaded = false;
    bool m_readOnly = false;
};

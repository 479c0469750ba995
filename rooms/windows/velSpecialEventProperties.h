#pragma once

#include "core/windows/RecordEditor.h"

class moxBaseGrid;
class moxDateEdit;
class moxDateLabel;
class moxEdit;
class moxFormattedText;
class moxIntIdEdit;
class moxLookUpCombo;
class moxNumericEdit;
class moxSubTable;
class moxTable;
class moxTimeEdit;

// The special-event editor: "New Special Event" while inserting, else the event's description.
// Opened modeless with the event's "Transaction Number", or below 1 for a new event (from the
// calendar on its active day); the launch result is the event's number after each save. Viewing
// needs "Special Events" level 1, changing level 2; a refused or failed save says so and keeps the
// edit. The toolbar's Properties, Insert and Void act on the client or the phone numbers, after
// the focus.
class TSpecialEventProperties final : public TRecordEditor {
    Q_OBJECT
public:
    static constexpr int ClientMessage = 4; // of clErrorsAndWarnings
    static constexpr int RequiredMessage = 5;
    static constexpr int DateMessage = 6;
    static constexpr int TimeMessage = 7;
    static constexpr int EntryMessage = 8;
    static constexpr int GuestsMessage = 16;
    static constexpr int PastDateMessage = 18;

    explicit TSpecialEventProperties(QWidget* parent = nullptr);
    ~TSpecialEventProperties() override;

    void UpdateCaption();
    // The client chosen in the company lookup becomes the event's, with its contact and phones.
    void CompanyNameClick();
    // Adds a phone number through the phone editor, the event numbered first.
    void InsertPhone();

    moxTable* Event = nullptr;
    moxTable* Clients = nullptr;
    moxSubTable* Phones = nullptr;
    moxDateEdit* edtDate = nullptr;
    moxDateLabel* lblDate = nullptr;
    moxTimeEdit* edtTimeIn = nullptr;
    moxTimeEdit* edtTimeOut = nullptr;
    moxNumericEdit* edtGuests = nullptr;
    moxLookUpCombo* cbCompanyName = nullptr;
    moxIntIdEdit* edtCustomerNumber = nullptr;
    moxEdit* edtContactName = nullptr;
    moxEdit* edtSalesperson = nullptr;
    moxEdit* edtEventName = nullptr;
    moxFormattedText* edtNotes = nullptr;
    moxBaseGrid* grdPhones = nullptr;

private:
    enum class Focus { Other, Company, Phones };

    void MakeEditors();
    void FormShow();
    void FirstShow();
    void RecordSaved() override;
    void ShowRecord() override;
    void FocusChanged(QWidget* now);
    void ValidateDate();
    void CompanyCleared();
    void ZoomIn();
    void Insert();
    void Void();
    void OpenClient(int id);
    void ClientFormClosed(int result);
    int EditPhone(int id);
    void Print();

    bool m_shown = false;
    Focus m_focus = Focus::Other;
    // Cut before the children go: each focused child losing its focus as it is destroyed would
    // otherwise reach this half-destroyed form.
    QMetaObject::Connection m_focusWatch;
};

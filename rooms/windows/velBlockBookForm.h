#pragma once

#include "platform/ui/Form.h"
#include "rooms/engine/BlockBookingPlan.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class moxCTEdit;
class moxCheckBox;
class moxDateEdit;
class moxEdit;
class moxIntIdEdit;
class moxLabel;
class moxLookUpCombo;
class moxNumericEdit;
class moxTable;
class moxTimeEdit;
class moxToolBar;

// "Block Book Space": books one room for one client on every ticked weekday of a date range, with
// an order or quote for each booking when asked. Modal; needs "Room Book" level 2 to place.
class TBlockBookForm final : public vui::Form {
    Q_OBJECT
public:
    static constexpr int HelpContextNumber = 90400;
    static constexpr int RequiredMessage = 5;
    static constexpr int DateOrderMessage = 36;
    static constexpr int NoCapacityMessage = 66;

    explicit TBlockBookForm(QWidget* parent = nullptr);
    ~TBlockBookForm() override;

    // The entries as one request; the room is the chosen item's.
    vrooms::BlockBooking Request() const;
    void ClientClick();
    void ClientClear();
    void GroupChoiceChange();
    void ConfirmedClick();
    // "Place Bookings": asks, runs the passes and reports the count.
    void DoWork();

    moxToolBar* ToolBar = nullptr;
    moxTable* Rooms = nullptr;
    moxTable* SeatCaps = nullptr;
    moxTable* Clients = nullptr;
    moxTable* Groups = nullptr;
    moxTable* tBookings = nullptr;

    QComboBox* Room = nullptr;
    moxDateEdit* startDate = nullptr;
    moxDateEdit* endDate = nullptr;
    QLabel* startLabel = nullptr;
    QLabel* endLabel = nullptr;
    moxTimeEdit* startTime = nullptr;
    moxTimeEdit* endTime = nullptr;
    QLabel* sTimeLabel = nullptr;
    QLabel* eTimeLabel = nullptr;
    std::array<QCheckBox*, 7> Weekdays{}; // Sunday first
    moxCTEdit* SeatingStyle = nullptr;
    moxNumericEdit* Capacity = nullptr;
    moxLookUpCombo* Client = nullptr;
    moxIntIdEdit* ClientNo = nullptr;
    moxEdit* Contact = nullptr;
    moxEdit* Salutation = nullptr;
    moxEdit* PONumber = nullptr;
    moxEdit* BillTo = nullptr;
    moxEdit* Salesperson = nullptr;
    moxEdit* Reference = nullptr;
    moxCheckBox* Confirmed = nullptr;
    moxCTEdit* BookingType = nullptr;
    moxCheckBox* doCreate = nullptr;
    moxNumericEdit* Guests = nullptr;
    moxNumericEdit* Guaranteed = nullptr;
    moxEdit* FName = nullptr;
    moxCTEdit* FNType = nullptr;
    moxCTEdit* FNCat = nullptr;
    moxNumericEdit* DollarsPerGuest = nullptr;
    QGroupBox* GroupPanel = nullptr;
    QComboBox* GroupChoice = nullptr;
    moxLabel* lAccountStatus = nullptr;
    QPushButton* btnDoWork = nullptr;

private:
    void Build(QWidget* page);
    void FormShow();
    void FillRooms();
    void FillGroups();
    void ValidateDates();
    void ShowCapacity();
    void ApplyCreateState();
    void UpdateDoWork();

    bool m_shown = false;
};

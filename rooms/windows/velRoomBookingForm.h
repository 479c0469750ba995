#pragma once

#include "platform/ui/Form.h"

#include <QString>

#include <functional>

class QTabWidget;
class moxAuditPanel;
class moxBaseGrid;
class moxCTEdit;
class moxCheckBox;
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
class QLineEdit;

namespace vrooms {

// Minutes of the day of a booking's start from the client's arrival and the setup, from the day
// before when the setup reaches back past midnight.
int StartMinutes(int clientIn, int setup);
// Minutes of the day of a booking's end from the client's departure and the tear-down; 1440 is
// 24:00 of the same day, more reaches into the next day.
int EndMinutes(int clientOut, int tearDown);

} // namespace vrooms

// "Room Booking": one room booking, opened through the form launchers. A launch id above 0 edits
// the booking with that "Transaction Number", 0 makes a new one, a negative id a new one for the
// caller: the client or group |id| for their editors, else the room and day of the booking vector
// |id| (a room book cell). The result is the booking's "Transaction Number" once saved, -1 for a
// new booking abandoned. Saving goes through the room-book engine; below "Room Book" level 2 the
// form only shows the booking.
class TRoomBookingForm final : public vui::Form {
    Q_OBJECT
public:
    // Codes of clErrorsAndWarnings.
    static constexpr int RequiredMessage = 5;
    static constexpr int EmptyWarning = 8;
    static constexpr int ExpRevenueMessage = 16;
    static constexpr int CapacityMessage = 17;
    static constexpr int PastDateMessage = 18;
    static constexpr int NoNumberMessage = 29;
    static constexpr int SaveFailedMessage = 30;
    static constexpr int BelowGuarantyMessage = 50;

    // On the central data module and the room-book engine's tables, which must outlive the form.
    explicit TRoomBookingForm(QWidget* parent = nullptr);
    ~TRoomBookingForm() override;

    bool IsReadOnly() const { return m_readOnly; }
    // Properties and Insert/New by the editor that has the focus: the client, the group, an order
    // or a quote of the booking, opened by class name.
    void ToolBarZoomIn();
    void ToolBarInsert();
    void ClientFormClosed(int result);
    void HeaderFormClosed(moxBaseGrid& grid, int result);
    // Saves the booking when it is edited; true when it is saved or was not being edited.
    bool PostBooking();
    void CompanyNameClick();
    void SeatStyleChange();
    void RecalcStartTime();
    void RecalcEndTime();
    void ExpectedGuestsValidate();

    moxToolBar* ToolBar = nullptr;
    QTabWidget* PageControl1 = nullptr;
    moxTable* Booking = nullptr;
    moxTable* Room = nullptr;
    moxTable* SeatCaps = nullptr;
    moxTable* Client = nullptr;
    moxTable* Groups = nullptr;
    moxTable* BookVector = nullptr;
    moxTable* Orders = nullptr;
    moxTable* Quotes = nullptr;

    moxIntIdEdit* BookingNumber = nullptr;
    moxDateEdit* fnDate = nullptr;
    moxLookUpCombo* RoomShortName = nullptr;
    QLineEdit* Facility = nullptr;
    moxLookUpCombo* CompanyName = nullptr;
    moxIntIdEdit* CustomerNumber = nullptr;
    moxEdit* Contact = nullptr;
    moxEdit* Salutation = nullptr;
    moxEdit* BillToAccount = nullptr;
    moxEdit* PurchaseOrder = nullptr;
    moxLookUpCombo* GroupName = nullptr;
    moxTimeEdit* ClientIn = nullptr;
    moxTimeEdit* ClientOut = nullptr;
    moxNumericEdit* Setup = nullptr;
    moxNumericEdit* TearDown = nullptr;
    moxTimeEdit* StartTime = nullptr;
    moxTimeEdit* EndTime = nullptr;
    moxCTEdit* BookingType = nullptr;
    moxCTEdit* SeatingStyle = nullptr;
    moxNumericEdit* Capacity = nullptr;
    moxCheckBox* Confirmed = nullptr;
    moxNumericEdit* ExpectedGuests = nullptr;
    moxNumericEdit* GuaranteedGuests = nullptr;
    moxNumericEdit* ExpectedRevenue = nullptr;
    moxNumericEdit* TotalRevenue = nullptr;
    moxEdit* Salesperson = nullptr;
    moxCTEdit* FunctionType = nullptr;
    moxCTEdit* FunctionCategory = nullptr;
    moxEdit* Reference = nullptr;
    moxFormattedText* Comments = nullptr;
    moxLabel* lAccountStatus = nullptr;
    moxBaseGrid* QuoteList = nullptr;
    moxBaseGrid* OrderList = nullptr;
    moxAuditPanel* AuditPanel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class LinkTarget { None, Company, Group, Orders, Quotes };

    void BuildSummary(QWidget* page);
    void BindLinks();
    void LinkFocus(LinkTarget target, bool entered);
    void OpenLinked(const QString& formClass, int menu, const QString& caption, int id,
                    const std::function<void(int result)>& closed);
    bool SavedForLink();
    void BuildAttached(QWidget* page);
    void BindRules();
    void FormShow();
    void FormClose(vui::CloseAction& action);
    // False when the booking is not there (another user removed it): the editor says so and closes.
    bool LoadLaunch(int id);
    void StartFromCaller(int owner);
    void UpdateCaption();
    void ShowComputedTime(moxTimeEdit& editor, const QString& field, int minutes);
    void ShowCapacity();
    void CheckCapacity();
    void CheckGuaranteed();
    void RecalcTotal();
    void ApplyGroupDefaults();
    void ValidateDate();
    void ValidateRoom();
    void ShowFacility();
    void ValidateTime(moxTimeEdit& editor);
    void ToolBarSave();
    void ToolBarCancel();
    void ToolBarPrint();
    void PageChanging(int index);
    bool OtherErrors() const;
    bool PlaceOrChange(QString& message);
    void RefreshAttached();
    void SetResult(int result);
    void CancelPending();
    // The field's value through its editor, as if typed.
    void WriteInteger(moxNumericEdit& editor, const QString& field, int value);

    bool m_loaded = false;
    bool m_readOnly = false;
    bool m_closing = false;
    bool m_inserting = false;
    int m_shownCustomer = -1; // the client whose defaults the booking took last
    LinkTarget m_link = LinkTarget::None;
};

#pragma once

#include "orders/engine/OrderEditorKind.h"
#include "platform/base/Currency.h"
#include "platform/base/Variant.h"
#include "platform/ui/Form.h"
#include "platform/ui/TableGrid.h"
#include "receivables/engine/velDeposits.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <initializer_list>
#include <utility>
#include <vector>

class QAction;
class QComboBox;
class QDragMoveEvent;
class QDropEvent;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class moxBaseGrid;
class moxCTEdit;
class moxCheckBox;
class moxDateEdit;
class moxDiscountEditManager;
class moxEdit;
class moxFormattedText;
class moxLookUpCombo;
class moxNumericEdit;
class moxOrderedTable;
class moxSubTable;
class moxTable;
class moxTaxCalculator;
class moxTimeEdit;
namespace vdb {
class DatabaseError;
class Table;
enum class PostErrorAction;
} // namespace vdb
class moxToolBar;
struct moxCellAttributes;
enum class moxMessageStates;

namespace vclients {
class THeaderClientSection;
}

namespace vorders {

// The time editors of one page; the Summary and Details pages each have a set on the same fields.
struct TimeEditors {
    moxTimeEdit* inAt = nullptr;
    moxTimeEdit* outAt = nullptr;
    moxTimeEdit* start = nullptr;
    moxTimeEdit* end = nullptr;
    moxTimeEdit* appetizer = nullptr;
    moxTimeEdit* meal = nullptr;
    moxTimeEdit* bar = nullptr;
    moxTimeEdit* speeches = nullptr;
    moxNumericEdit* setup = nullptr;
    moxNumericEdit* tearDown = nullptr;
};

// The editor of one order (contract) or quote with its phones, room, client, group and lines; the
// kind holds what the twins do differently. Handlers that change the record test the right to
// change it themselves, so reaching one without the right changes nothing.
class OrderEditor : public vui::Form, public TDepositOwnerEditor {
    Q_OBJECT
public:
    // On the central data module, which must outlive the editor.
    OrderEditor(const OrderEditorKind& kind, QWidget* parent = nullptr);
    ~OrderEditor() override;

    const OrderEditorKind& Kind() const { return m_kind; }

    // Codes of clErrorsAndWarnings.
    static constexpr int NoClientMessage = 4;
    static constexpr int RequiredMessage = 5;
    static constexpr int DateMessage = 6;
    static constexpr int NoTimeMessage = 7;
    static constexpr int EmptyWarning = 8;
    static constexpr int CapacityMessage = 17;
    static constexpr int PastDateMessage = 18;
    static constexpr int NoNumberMessage = 29;
    static constexpr int SaveFailedMessage = 30;
    static constexpr int BelowGuarantyMessage = 50;
    static constexpr int NoGuestsMessage = 52;
    static constexpr int TaxExemptMessage = 53;
    static constexpr int AccountHoldMessage = 55;
    static constexpr int DepositsMessage = 56;
    static constexpr int NegativeCapacityMessage = 59;
    static constexpr int RoomBookTimeMessage = 60;
    static constexpr int DayBeforeMessage = 61;
    static constexpr int DayAfterMessage = 62;
    static constexpr int LongerThanEventMessage = 63;

    // Tables.
    moxTable* Header = nullptr;
    moxOrderedTable* Details = nullptr;
    moxSubTable* PhoneNumbers = nullptr;
    moxTable* Room = nullptr;
    moxTable* SeatCaps = nullptr;
    moxTable* Client = nullptr;
    moxTable* BillingCustomer = nullptr;
    moxSubTable* BillingPhones = nullptr;
    moxTable* Groups = nullptr;
    moxTable* addClient = nullptr;
    moxSubTable* addPhones = nullptr;
    moxSubTable* Deposits = nullptr; // orders only
    moxTable* Bookings = nullptr;
    moxTaxCalculator* TaxCalculator = nullptr;
    // The client, its account banner and billing customer; Client, BillingCustomer, BillingPhones,
    // CompanyName, lAccountStatus and the billing controls are its.
    std::unique_ptr<vclients::THeaderClientSection> ClientSection;

    moxToolBar* ToolBar = nullptr;
    QTabWidget* Pages = nullptr;

    // Summary page.
    moxLookUpCombo* CompanyName = nullptr;
    moxEdit* CustomerNumber = nullptr;
    moxEdit* ContactName = nullptr;
    moxEdit* ContactSalutation = nullptr;
    QLabel* lAccountStatus = nullptr;
    moxBaseGrid* PhoneList = nullptr;
    moxEdit* Salesperson = nullptr;
    moxEdit* FNName = nullptr;
    moxDateEdit* fnDate = nullptr;
    QLabel* fnDateLabel = nullptr;
    moxCTEdit* FNStatus = nullptr;
    moxEdit* OrderNumber = nullptr; // the quote number in the quote editor
    moxLookUpCombo* GroupName = nullptr;
    moxEdit* GroupNumber = nullptr;
    moxEdit* Booking = nullptr;
    QLabel* BookingLabel = nullptr;
    moxLookUpCombo* RoomShortName = nullptr;
    moxEdit* RoomName = nullptr;
    moxCTEdit* SeatingStyle = nullptr;
    moxNumericEdit* RoomCapacity = nullptr;
    moxCTEdit* PriceList = nullptr;
    moxCTEdit* BarType = nullptr;
    moxNumericEdit* GuestTotal = nullptr;
    moxNumericEdit* Guaranty = nullptr;
    moxNumericEdit* HeadTable = nullptr;
    moxNumericEdit* Children = nullptr;
    moxNumericEdit* OtherGuests = nullptr;
    TimeEditors SummaryTimes;
    moxFormattedText* DeliveryInstructions = nullptr;

    // Details page.
    QComboBox* PackagePricing = nullptr;
    moxNumericEdit* DetailGuaranty = nullptr;
    moxBaseGrid* DetailList = nullptr;
    TimeEditors DetailTimes;

    // Accounting page.
    moxEdit* PurchaseOrder = nullptr;
    moxEdit* BillToAccount = nullptr;
    moxEdit* Tax1Exemption = nullptr;
    moxEdit* Tax2Exemption = nullptr;
    QWidget* BillingBox = nullptr; // the billing customer's company, number, contact and phones
    QLabel* BillingCompany = nullptr;
    QLabel* BillingNumber = nullptr;
    QLabel* BillingContact = nullptr;

    // Miscellaneous page.
    moxFormattedText* NonPrintingComments = nullptr;
    // Printed with the format it has; its formatting button stays disabled here.
    moxFormattedText* FixedComments = nullptr;
    moxCTEdit* FunctionCategory = nullptr;
    moxCTEdit* FunctionType = nullptr;

    // Additional Client page.
    moxLookUpCombo* addCustName = nullptr;
    moxEdit* addContact = nullptr;
    moxEdit* addCustNo = nullptr;
    moxBaseGrid* addPhoneNumbers = nullptr;

    // Editor state.
    bool MayChange = false;
    bool EditorActive = false;
    bool ShownOnce = false;
    bool ShowComplete = false;
    int PostedGroupNumber = 0;
    int LoadedSeatingStyle = 0;
    // A start or end typed while the client's time was empty; it gives the setup or tear-down
    // once that time is typed, instead of being recomputed from them.
    bool StartWaitsForInAt = false;
    bool EndWaitsForOutAt = false;
    QString EnteredRoomShortName;
    QStringList LockList;

    // Opening and closing.
    void UpdateCaption();
    void ContractAfterScroll();
    // Save first: a header in edit goes through the booking step and is posted; false when it
    // is still in edit (the step or the post told the user why). True for a header not in edit.
    bool PostHeader();
    // The deposit window's save: the header posted first, under its save check.
    bool PostOwnerBeforeDeposit() override;
    // The group-totals message: posted after a save of a grouped header, several of them waiting
    // give one recalculation.
    void PostGroupTotals();
    int GroupTotalsMessage() const { return m_kind.groupTotalsMessage; }

    // Header editing.
    void CompanyNameClear();
    void CompanyNameValidate();
    void ClientChanged();
    void RefreshAccountBanner();
    void FindBillingCustomer();
    void UpdateDepositState();
    void addCustNameClick();
    void addCustNameClear();
    void GroupNameClick();
    void ApplyGroupToHeader();
    void RoomShortNameEnter();
    void RoomShortNameExit();
    void RoomShortNameClear();
    void RoomChanged();
    void SeatingStyleChange();
    void RoomCapacityChange();
    void RecalcStartTime();
    void RecalcEndTime();
    // Leaving a time editor of either page: copies it to its twin and recomputes. Any object may
    // come here (the key preview filters the whole application), so it is only compared.
    void TimeEditorExit(const QObject* editor);
    void ApplyTypedStart(TimeEditors& own, TimeEditors& other);
    void ApplyTypedEnd(TimeEditors& own, TimeEditors& other);
    // The setup or tear-down on both pages and, once the header shows, in the header.
    void SetMarginMinutes(moxNumericEdit* own, moxNumericEdit* other, const char* field, int minutes);
    void FNDateSetDate();
    void ValidateFunctionName();
    void ValidateSalesperson();
    void ValidateNumber();
    void ValidateInAt();
    void ValidateOutAt();
    // Setup and tear-down on both pages: a warning says when they cross midnight or outlast the
    // client's stay; the minutes stay as typed.
    void ValidateMargins();
    // The Customer lookup's state: an error names a missing client or an account on hold.
    void ShowClientState(bool chosen);
    void GuarantyChange();
    // The callbacks of the client and group editors opened from the lookups.
    void ClientEditorClosed(int result);
    void AddClientEditorClosed(int result);
    void GroupEditorClosed(int result);

    // Lines.
    void HidePickers();
    void ShowPicker();
    void DetailListEnter();
    void DetailListExit();
    // The drop mode at a point of the grid's client area, or 0 when the drag is refused.
    int DetailListDragOver(const QPoint& point);
    void DetailListDragDrop(const QPoint& point);
    // The grid's report of an exchange of rows r1 and r2.
    void DetailListRowsChanged(int row1, int row2);
    void ToolBarInsertBefore();
    void ToolBarInsertAfter();
    void DetailListBeginEdit(int row, int col, bool& allowIt);
    void DetailListDoneEdit(int row, int col);
    void DetailListActiveCellChanged(int row);
    void RequantifyLine();
    void ExtendLine();
    void LineCellAttributes(int col, moxCellAttributes& attributes);
    // The current selection of the calculation-method box: its code and position (-1 for none).
    int PackagePricingCode() const;
    int PackagePricingPosition() const;

    // The Tools menu on the Desktop button: the copy items, and in the quote editor "Convert To
    // Order" before them.
    QMenu* mnuTools = nullptr;
    QAction* miConvertToOrder = nullptr;
    void MakeConversionItem();
    // Saves a pending edit first; on success the launch result is -1 and the editor closes.
    void MenuItem973Click();

    // Totals and package pricing.
    moxDiscountEditManager* DiscountEditor = nullptr;
    moxBaseGrid* DiscountList = nullptr;
    // Totals group of the Details page; read-only displays of the calculator's results.
    moxNumericEdit* dtSubTotal = nullptr;
    moxNumericEdit* dtPDiscounts = nullptr;
    moxNumericEdit* dtFlatDiscount = nullptr;
    moxNumericEdit* dtTax1 = nullptr;
    moxNumericEdit* dtTax2 = nullptr;
    moxNumericEdit* dtGratuity = nullptr;
    moxNumericEdit* dtTotal = nullptr;
    moxNumericEdit* dtDeposits = nullptr; // orders only
    moxNumericEdit* Balance = nullptr;    // orders only
    // Above the line grid and in the "Per Person Lines" group.
    moxNumericEdit* PPNet = nullptr;
    moxNumericEdit* ppTotal = nullptr;
    moxNumericEdit* dPPNet = nullptr;
    moxNumericEdit* dPPTotal = nullptr;
    QLabel* dPPTotalLabel = nullptr;
    QPushButton* btnPPPCalculator = nullptr;
    moxNumericEdit* DetailGuestTotal = nullptr; // the Details page's twin of GuestTotal
    // Summary page.
    moxNumericEdit* sumPPP = nullptr;
    moxNumericEdit* sumTotal = nullptr;
    moxNumericEdit* sumPPCost = nullptr;
    moxNumericEdit* sumTotalCost = nullptr;
    moxNumericEdit* sumCostPercent = nullptr;
    // Service charge.
    moxNumericEdit* dGratPercent = nullptr;
    moxCheckBox* dGratOverride = nullptr;
    // Miscellaneous page.
    moxBaseGrid* SalesSummary = nullptr;
    moxNumericEdit* SCSSalesTotal = nullptr;
    moxNumericEdit* SCSCostTotal = nullptr;
    moxNumericEdit* SCSPCostsSales = nullptr;
    bool GuestCountChanged = false;

    // Resets the calculator and feeds it the header and every line; one recalculation at the end.
    void LoadCalculator();
    // The line the table stands on into the calculator; a line that cannot be fed is reported.
    void SetCalculatorLine(vdb::Table& line);
    void TaxCalculatorReCalc();
    // For the header's save: writes the calculator's totals into the header (put into edit when
    // it is not), whatever the total. After a failed calculation it writes nothing and gives false;
    // TaxCalculator->LastError() then has the engine's text.
    bool StoreCalculatedTotals();
    // Once the show is complete: an order without a deposit total gets 0 and its total as balance.
    void TotalsShown();
    void Tax1ExemptionChange();
    void Tax2ExemptionChange();
    void dGratOverrideStateChange();
    void dGratPercentValidate();
    void GuestTotalEnter();
    void GuestTotalValidate();
    void DetailGuestTotalExit();
    void SummaryGuestTotalExit();
    void DetailGuarantyValidate();
    void sumTotalCostChange();
    // Package pricing: the user's choice of method, the typed price per person, the formula
    // editor, a dropped template's pricing and the price-list change.
    void PackagePricingChange();
    void dPPTotalExit();
    void btnPPPCalculatorClick();
    void ApplyTemplatePackagePricing(const vdb::Table& templateHeader);
    void PriceListChange();
    // The caption and access of dPPTotal and the formula button for a method code.
    void ShowPricingMethod(int code);

    // What the group-totals message runs: the engine's vorders::GroupTotalsRoutine().
    static std::function<void(int groupNumber)>& GroupTotalsRoutine();

    // Saving and toolbar
    int BookingToRelease = 0; // a booking the header left for a room outside the room book
    void ToolBarSave();
    // Reverts the header's own fields; lines and phones already posted stay.
    void ToolBarCancel();
    void ToolBarClose();
    void FormCloseQuery(bool& canClose);
    // The booking step (PostContract of the order, PostQuote of the quote editor): true when the
    // header may now be posted, the caller posts it; the locks it took stay in LockList until the
    // header's after-post or after-cancel. False refuses the save and says why.
    bool PostContract();
    void ContractBeforePost();
    void ContractAfterPost();
    void ContractAfterCancel();
    void ContractPostError(const vdb::DatabaseError& error, vdb::PostErrorAction& action);
    // A booking of the room booking picker dropped on the Booking field.
    void BookingDragDrop(int bookingNumber);
    // Entering the Booking field brings up the room booking picker above it, on the function date
    // with the header's room; leaving hides it.
    void BookingEnter();

    // The control whose buttons the toolbar serves.
    enum class FocusedControl { None, PhoneList, AddPhones, Customer, AddCustomer, Group, Deposits, Notes };
    FocusedControl Focused() const { return m_focused; }
    void ControlEnter(FocusedControl control);
    void ControlExit(FocusedControl control);
    static QString OpenedWindowClass(FocusedControl control);
    static constexpr char GroupEditorClass[] = "TGroupEditForm";
    static constexpr char DepositEditorClass[] = "TDepositForm";
    void ToolBarInsert();
    void ToolBarZoomIn();
    void ToolBarVoid();
    void ToolBarPrint();
    void ToolBarErrorCountChange();
    void DepositVoid();
    moxBaseGrid* DepositList = nullptr; // orders only, on the Accounting page
    void DepositListBeginEdit(bool& allowIt) const;
    void DepositListGetCellAttributes(const vdb::Table& deposit, moxCellAttributes& attributes) const;
    // The Event Bars popup: "New Event Bar", a separator and an entry per bar of the order.
    QMenu* EventBarsPopUp = nullptr;
    void btnBarsClick();
    void EventBarsClick(int tag);
    void EventBarEditorClosed(int result);
    void btnGuestsClick();
    // The copy items of the Tools menu: the first copies into the own kind, the second into the other.
    void CopyAsNew(bool otherKind);
    void CloseLookupTables();
    void OpenLookupTables();
    moxTable* Bars = nullptr;       // orders only, the order's event bars
    moxTable* GuestLists = nullptr; // orders only
    // What Print runs: reporting installs the report of the editor's kind for its header.
    struct PrintRequest {
        QString reportInterface;
        int transactionNumber = 0;
        QString eMailPrefix, eMailSubject;
    };
    static std::function<void(vui::Form& caller, const PrintRequest& request)>& PrintRoutine();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MakeTables();
    void MakeSummaryPage();
    void MakeDetailsPage();
    void MakeAccountingPage();
    void MakeMiscPage();
    void MakeAdditionalClientPage();
    void MakeLinesGrid(QWidget* page);
    void MakeTimes(QWidget* box, TimeEditors& set);
    // Each editor's state says why through its message code.
    void SetMessageCodes();
    void WireTimes(TimeEditors& times, TimeEditors& twin);
    void FormShow();
    void FirstShow();
    void OpenRecord(int id);
    void NewRecord(int id);
    void PrefillByCaller(const QString& callerClass, int n);
    void PrefillHostCharges(int n);
    void SetNewRecordStates();
    void ShowAdditionalClient();
    void FormClose(vui::CloseAction& action);
    void GroupTotals();
    // The header into edit, for the handlers that write fields directly.
    void EditHeader();
    void RunGuarded(const std::function<void()>& step, bool showErrors);
    bool HeaderOnRecord() const;
    int GuestCount() const;
    int LineRecNoOfRow(int row) const;
    bool HasLines() const;
    void InsertWithLineEditor(bool before);
    void DropCatalogItem(int mode);
    void DropTemplate(int mode);
    void ExchangeLines(int row1, int row2);
    // The line rules, for a line posted here or through the line editor's table.
    void DetailsBeforePost(vdb::Table& line);
    void DetailsAfterPost(vdb::Table& line);
    void DetailsBeforeDelete(vdb::Table& line);
    void SetTimeField(const char* field, int minutes);
    void SetRoomStates();

    // Totals and package pricing.
    void MakeTotalsPanel();
    void SalesSummaryGetCellData(int row, int col, vui::CellData& cell);
    void RepriceLines(int priceList);
    void DropTemplateLines(moxTable& templateHeader, bool above);
    // A change of the calculator: a failed calculation shows its zeros and the engine's text.
    void CalculatorStep(const std::function<void()>& step);
    // Work on several lines as one transaction; after a failure the lines and the calculator
    // are reloaded and the error reaches the caller (who shows it, the transaction closed).
    void InLinesTransaction(const std::function<void()>& work);
    vbase::Currency m_cellAmount; // what the sales summary's cells point at
    int m_cellCategory = 0;

    // Saving and toolbar
    void WireSaving();
    void WireToolbar();
    void WireBookingField();
    bool BookingFieldEvent(QEvent& event);
    bool PostBookedHeader();
    void SavedHeader();
    void ReleaseLocks();
    void MarkBookingFailed();
    void AllowRetryPastBookingMark();
    bool RunBookingStep(QString& failure);
    bool HasRows(moxTable* table) const;
    bool RightOrRefuse(const char* area, int level) const;
    void WatchFocus(QWidget* control, FocusedControl kind);
    void MakeDepositList();
    void SelectRow(moxBaseGrid& grid, moxTable& table, int transactionNumber);
    void InsertPhone(moxSubTable& phones, moxBaseGrid& grid, int ownerTransactionNumber);
    void ZoomPhone(moxSubTable& phones, moxBaseGrid& grid);
    void DeleteRow(moxTable& table);
    void OpenModeless(const char* className, int id, QMenu* menu, const QString& caption, int image, moxTable* monitor,
                      std::function<void(int)> closed);
    void OpenClientEditor(int id, bool additional);
    void OpenGroupEditor(int id);
    void OpenDeposit(int id);
    void ZoomLine();
    void ShowDeferredMessage();
    void HoldPhoneRows();
    void RestorePhoneRows();
    // The header's phone rows as they were when it went into edit: another client replaces them,
    // a cancel brings them back.
    std::vector<std::vector<std::pair<QString, vbase::Variant>>> m_phonesBeforeEdit;
    bool m_phonesHeld = false;
    FocusedControl m_focused = FocusedControl::None;
    bool m_deferMessages = false;       // no message box while a transaction is open
    bool m_depositTotalWasNull = false; // the header came with no deposit total
    QString m_deferredMessage;

    const OrderEditorKind& m_kind;
    bool m_groupTotalsQueued = false;
    int m_pendingGroupMessages = 0;
};

} // namespace vorders

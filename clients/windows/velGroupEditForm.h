#pragma once

#include "components/data/mxOrderBlobs.h"
#include "core/windows/RecordEditor.h"
#include "receivables/engine/velDeposits.h"
#include "platform/ui/TableCell.h"

#include <QHash>

#include <memory>

class QLabel;
class QSplitter;
class QTabWidget;
class moxBaseGrid;
class moxDateEdit;
class moxEdit;
class moxLookUpCombo;
class moxNumericEdit;
class moxSubTable;
class moxTable;
struct moxCellAttributes;

namespace vui {
class TableGrid;
}

namespace vrooms {
class VoidReasonProvider;
}

namespace vclients {
class THeaderClientSection;
}

// The controls of the group editor the toolbar's Insert, Zoom In and Void act on.
enum class TGroupEditControl {
    None,
    Phones,
    Client,
    Deposits,
    MeetingRooms,
    Contracts,
    InvoicedContracts,
    Quotes,
    GuestRooms
};

// The group editor ("New Group"): one current group with its client, dates and defaults, and on its
// tabs the group's meeting-room bookings, contracts, invoiced contracts, quotes, guest-room needs,
// deposits and sales analysis. A launch id above 0 is the group's "Transaction Number"; 0 or -1 a
// new group; -2 or less a new group for the client whose "Transaction Number" is the negated id.
// The contract and quote editors it opens refresh the group's totals when they close.
// Read-only it is the group view of a registered or invoiced group: the row of the group register,
// nothing typed or posted, Zoom In on every grid, no current contracts for an invoiced group.
// Every action tests its right itself ("Groups", "Clients", "Deposits", "Room Book", "Contracts",
// "Quotes"), so a handler reached without it changes nothing.
class TGroupEditForm final : public TRecordEditor, public TDepositOwnerEditor {
    Q_OBJECT
public:
    enum class Mode { Edit, View };

    // The deposit window's save: a group in edit is posted first, tried twice; "Unable to post
    // group" when it stays in edit.
    bool PostOwnerBeforeDeposit() override;

    // Codes of clErrorsAndWarnings.
    static constexpr int NoClientMessage = 4;
    static constexpr int RequiredMessage = 5;
    static constexpr int DateMessage = 6;
    static constexpr int PastDateMessage = 18;
    static constexpr int NoNumberMessage = 29;
    static constexpr int TaxExemptMessage = 53;
    static constexpr int AccountHoldMessage = 55;

    // On the central data module, which must outlive the form.
    explicit TGroupEditForm(Mode mode = Mode::Edit, QWidget* parent = nullptr);
    ~TGroupEditForm() override;

    Mode EditMode() const { return m_mode; }

    // The control the toolbar acts on, as entering it chooses it, and its buttons.
    void EnterControl(TGroupEditControl control);
    void LeaveControl();
    TGroupEditControl FocusedControl() const { return m_control; }
    void ToolBarInsert();
    void ToolBarZoomIn();
    void ToolBarVoid();
    void ToolBarPrint();
    void ToolBarRefresh();
    // The void-reason dialog the booking, contract and quote voids ask through; the run's own
    // when not set.
    void SetVoidReasons(vrooms::VoidReasonProvider* reasons) { m_voidReasons = reasons; }

    void ClientEditorClosed(int result);
    void ContractEditorClosed(int result);
    void QuoteEditorClosed(int result);

    void RefreshCaption();
    void ShowDetailTabs(bool show);
    // The group's deposits, blobs and percentages, after the group row moved.
    void GroupAfterScroll();
    // The Sales Analysis values of a sales category (row r shows code r - 1).
    const SalesCategoryAmounts& Sales() const { return m_sales; }
    const SalesCategoryAmounts& Costs() const { return m_costs; }

    // Tab pages, in order.
    enum Page { General, Billing, Space, Contracts, Quotes, SalesAnalysis };

    moxTable* Group = nullptr;
    moxSubTable* PhoneNumbers = nullptr;
    moxSubTable* GuestRooms = nullptr;
    moxSubTable* RoomBookings = nullptr;
    moxSubTable* CurrentContracts = nullptr;
    moxSubTable* HistoricalContracts = nullptr;
    moxSubTable* GroupQuotes = nullptr;
    moxTable* Deposits = nullptr;
    std::unique_ptr<vclients::THeaderClientSection> ClientSection;

    QTabWidget* Pages = nullptr;
    moxLookUpCombo* CompanyName = nullptr;
    moxEdit* CustomerNumber = nullptr;
    moxEdit* ContactName = nullptr;
    moxEdit* ContactSalutation = nullptr;
    QLabel* lAccountStatus = nullptr;
    moxBaseGrid* PhoneList = nullptr;
    moxEdit* groupName = nullptr;
    moxEdit* groupNumber = nullptr;
    moxDateEdit* groupInOn = nullptr;
    moxDateEdit* groupOutOn = nullptr;
    QLabel* lInOn = nullptr;
    QLabel* lOutOn = nullptr;
    moxNumericEdit* ExpectedGuests = nullptr;
    moxNumericEdit* ExpectedSalesPerGuest = nullptr;
    moxNumericEdit* TotalExpectedSales = nullptr;
    moxEdit* Salesperson = nullptr;
    moxEdit* PurchaseOrder = nullptr; // General: "Default Purchase Order #"
    moxEdit* billToAccount = nullptr; // General: "Billing Account"
    moxEdit* dtPONumber = nullptr;    // Billing: "Purchase Order"
    moxEdit* dtCBAccount = nullptr;   // Billing: "Client Billing Account"
    moxEdit* Tax1Exemption = nullptr;
    moxEdit* Tax2Exemption = nullptr;
    moxEdit* dtTax1 = nullptr;
    moxEdit* dtTax2 = nullptr;
    moxBaseGrid* DepositList = nullptr;
    moxBaseGrid* MeetingRoomList = nullptr;
    moxBaseGrid* GuestRoomList = nullptr;
    moxBaseGrid* ContractList = nullptr;
    moxBaseGrid* InvoicedContractList = nullptr;
    QWidget* CurrentContractsPanel = nullptr;
    moxBaseGrid* QuoteList = nullptr;
    vui::TableGrid* SalesSummary = nullptr;
    moxNumericEdit* TotalSales = nullptr;
    moxNumericEdit* TotalCosts = nullptr;
    QLabel* lTotalCostPercent = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MakeTables();
    void MakeGeneralPage();
    void MakeBillingPage();
    void MakeSpacePage();
    void MakeContractsPage();
    void MakeQuotesPage();
    void MakeSalesPage();
    void WatchControl(QWidget* control, TGroupEditControl kind);
    void FormShow();
    void StartNewGroup();
    void OpenGroup();
    // Field rules.
    void ValidateNumber();
    void ValidateName();
    void ValidateDates();
    void ExpectedGuestsChanged();
    void ValidateTax(moxEdit& editor, moxEdit& twin);
    void Mirror(moxEdit& from, moxEdit& to);
    void ValidateAll();
    void ReloadGroup();
    void CompanyNameClear();
    void ShowAccountStatus();
    void ShowBillingCustomer();

    bool MaySave() const override;
    void BeforePost() override;
    void RecordSaved() override;
    void ShowRecord() override;

    // The table and grid of a control; nullptr for the client selector.
    moxTable* ControlTable(TGroupEditControl control) const;
    moxBaseGrid* ControlGrid(TGroupEditControl control) const;
    bool ControlHasRows(TGroupEditControl control) const;
    // The control's table moved to its grid's active row; false without rows.
    bool MoveToActiveRow(TGroupEditControl control);
    void ShowAt(TGroupEditControl control, int transactionNumber);
    // Post first: a group in edit is posted; false when it stays in edit (the save said why).
    bool PostFirst();
    bool Allowed(const char* area, int level) const;
    int GroupTransactionNumber() const;
    int GroupNumberValue() const;
    // Opens a window of another subsystem by class name: modal ones return its result, window-menu
    // ones 0; a class not registered says "Not available yet".
    int OpenWindow(const char* className, int id, bool modal, void (TGroupEditForm::*closed)(int) = nullptr,
                   void* launchData = nullptr);
    void ZoomInView();
    void RemoveRow(TGroupEditControl control);
    void VoidBooking();
    void VoidHeader(TGroupEditControl control);
    void AfterHeaderClosed(TGroupEditControl control);
    void UpdateTotals();
    vrooms::VoidReasonProvider& VoidReasons() const;
    void SalesSummaryGetCellData(int row, int col, vui::CellData& cell);
    void DepositCellAttributes(int row, moxCellAttributes& attributes);
    bool DepositCellEditable() const;

    const Mode m_mode;
    QHash<QObject*, TGroupEditControl> m_controls;
    TGroupEditControl m_control = TGroupEditControl::None;
    SalesCategoryAmounts m_sales{};
    SalesCategoryAmounts m_costs{};
    QWidget* m_depositBox = nullptr;
    QString m_cellText;
    vbase::Currency m_cellMoney;
    vrooms::VoidReasonProvider* m_voidReasons = nullptr;
};

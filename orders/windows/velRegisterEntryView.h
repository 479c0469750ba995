#pragma once

#include "components/data/mxOrderBlobs.h"
#include "platform/base/Currency.h"
#include "platform/ui/Form.h"
#include "platform/ui/TableGrid.h"

#include <QString>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QComboBox;
class QTabWidget;
class moxBaseGrid;
class moxCTEdit;
class moxDiscountEditManager;
class moxEdit;
class moxFormattedText;
class moxLabel;
class moxNumericEdit;
class moxOrderedTable;
class moxTable;
class moxToolBar;

namespace vorders {
struct RegisterEntryKind;
}

// A registered order or quote, read-only: its header on tabs, its register lines, phones and
// (orders) deposits, and its history (void, invoice or conversion). Print follows the window that
// opened it; Tools copies it into a new order or quote.
class TRegisterEntryForm final : public vui::Form {
    Q_OBJECT
public:
    // Codes of clErrorsAndWarnings.
    static constexpr int AboveGuestsMessage = 51;
    static constexpr int TaxExemptMessage = 53;

    explicit TRegisterEntryForm(const vorders::RegisterEntryKind& kind, QWidget* parent = nullptr);
    ~TRegisterEntryForm() override;

    const vorders::RegisterEntryKind& Kind() const { return m_kind; }

    void ZoomIn();
    // The window Zoom In opens from the focused control; empty where it opens none.
    QString ZoomWindowClass(const QWidget* focus) const;
    void Print();
    void Copy(int entry); // 0 into a new order, 1 into a new quote
    void OpenPricePerPersonCalculator();
    // The report interface Print runs for the window that opened the view; empty: none.
    QString PrintInterface() const;

    moxToolBar* ToolBar = nullptr;
    moxTable* Contract = nullptr;
    moxOrderedTable* Details = nullptr;
    moxTable* PhoneNumbers = nullptr;
    moxTable* Deposits = nullptr; // orders only
    moxTable* Client = nullptr;
    moxTable* BillingCustomer = nullptr;
    moxTable* addClient = nullptr;
    moxTable* Room = nullptr;
    moxTable* SeatCaps = nullptr;
    QMenu* mnuTools = nullptr;
    QAction* miCopy[2] = {};
    QTabWidget* Pages = nullptr;
    QWidget* HistoryPage = nullptr;
    QGroupBox* VoidPanel = nullptr;
    QGroupBox* InvoicePanel = nullptr;
    QGroupBox* ConvertedPanel = nullptr;
    moxCTEdit* VoidReason = nullptr;
    moxEdit* BookingNumber = nullptr;
    moxEdit* edtCustomerNumber = nullptr;
    moxEdit* edtAddCustomerNumber = nullptr;
    QLabel* lBookingNumber = nullptr;
    QLabel* lFunctionDateWords = nullptr;
    moxLabel* lAccountStatus = nullptr;
    QLabel* lBillingCustomer = nullptr;
    QComboBox* PackagePricing = nullptr;
    QLabel* lPerPersonTotal = nullptr;
    moxNumericEdit* PricePerPerson = nullptr;
    moxNumericEdit* PerPersonTotal = nullptr;
    moxNumericEdit* CostPerPerson = nullptr;
    moxNumericEdit* NetPerPerson = nullptr;   // orders only
    moxNumericEdit* TotalPerPerson = nullptr; // orders only
    moxNumericEdit* CostPercent = nullptr;
    moxNumericEdit* TaxAmount[2] = {};
    moxEdit* TaxExemption[2] = {};
    moxNumericEdit* GuestTotal = nullptr;
    moxNumericEdit* Guaranty = nullptr;
    moxNumericEdit* DetailGuestTotal = nullptr;
    moxNumericEdit* DetailGuaranty = nullptr; // the guaranty's copy on the Details tab
    moxCTEdit* SeatingStyle = nullptr;
    moxNumericEdit* RoomCapacity = nullptr;
    QLabel* lTaxAmount[2] = {};
    QPushButton* btnCalculator = nullptr;
    QWidget* AdditionalClient = nullptr;
    moxBaseGrid* LineGrid = nullptr;
    moxBaseGrid* PhoneGrid = nullptr;
    moxBaseGrid* DepositGrid = nullptr;
    moxBaseGrid* DiscountList = nullptr;
    moxDiscountEditManager* DiscountEditor = nullptr;
    moxBaseGrid* SalesSummary = nullptr;
    moxFormattedText* DeliveryInstructions = nullptr;
    moxFormattedText* NonPrintingComments = nullptr;
    moxFormattedText* FixedComments = nullptr;

private:
    QWidget* BuildSummary();
    QWidget* BuildDetails();
    QWidget* BuildAccounting();
    QWidget* BuildDiscounts(QWidget* page);
    QWidget* BuildMiscellaneous();
    QWidget* BuildHistory();
    QWidget* BuildAdditionalClient();
    void FormShow();
    void ShowRecord();
    void ShowPackagePricing();
    void RangeOwnedTables();
    void ShowClients();
    void ShowStates();
    void ReadCategoryAmounts();
    void SalesSummaryGetCellData(int row, int col, vui::CellData& cell);
    QString OpenerClass() const;

    const vorders::RegisterEntryKind& m_kind;
    bool m_shown = false;
    // The header's "Sales" and "Costs", for the sales summary.
    SalesCategoryAmounts m_sales{};
    SalesCategoryAmounts m_costs{};
    int m_cellCategory = 0;
    vbase::Currency m_cellAmount;
};

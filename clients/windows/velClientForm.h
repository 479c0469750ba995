#pragma once

#include "platform/ui/DropGate.h"
#include "clients/windows/ClientRecordEditor.h"
#include "components/toolbar/mxToolBarTypes.h"

#include <QHash>

class QGroupBox;
class QLabel;
class QTabWidget;
class moxAuditPanel;
class moxBaseGrid;
class moxCTEdit;
class moxCheckBox;
class moxDateEdit;
class moxDiscountEditManager;
class moxEdit;
class moxFormattedText;
class moxLabel;
class moxLookUpCombo;
class moxNumericEdit;
class moxSubTable;
class moxTable;

// The lists of the client editor that the toolbar's Zoom In, Insert and Void act on.
enum class TClientFormList {
    None,
    Phones,
    Contacts,
    SubClients,
    Parent,
    Orders,
    Bookings,
    Quotes,
    HistoricalOrders,
    ARLedger,
    ARBatch,
    MailingLists
};

// The toolbar buttons a list of the client editor offers, by the logged-in user's rights: whether
// the list has rows (for the parent box: whether a parent is set) and the editor's may-edit flag.
moxToolBarButtonSet ClientListButtons(TClientFormList list, bool hasRows, bool mayEdit);

// The client editor ("New Customer"): one client row with, on tabs, its phones, accounting,
// receivables, mailing lists, discounts, contacts, bookings, orders, quotes and credits. A launch
// id above 0 is the client's "Transaction Number", 0 or below a new client. Each list action tests
// its right itself, so a handler reached without it changes nothing.
class TClientForm final : public vclients::RecordEditor {
    Q_OBJECT
public:
    // Codes of clErrorsAndWarnings.
    static constexpr int RequiredMessage = 5;
    static constexpr int NoNumberMessage = 29;
    static constexpr int TaxExemptMessage = 53;
    static constexpr int AccountHoldMessage = 54;
    static constexpr int NumberTakenMessage = 57;
    static constexpr int PurgeSoonMessage = 58;

    // On the central data module, which must outlive the form.
    explicit TClientForm(QWidget* parent = nullptr);
    ~TClientForm() override;

    // The list the toolbar acts on, as entering its grid chooses it.
    void EnterList(TClientFormList list);
    TClientFormList CurrentList() const { return m_list; }
    void ZoomIn();
    void InsertNew();
    void Void();
    void Print();
    // A mailing-list entry dropped from the mailing-list picker: the client joins the list, or the
    // grid moves to the entry it already has. False when refused or nothing was added.
    bool DropMailingList(int mailingList);

    void ShowAccountStatus();
    void RefreshCaption();
    void ChildClientEditorClosed(int result);
    void ContractEditorClosed(int result);
    void QuoteEditorClosed(int result);

    // Tab pages, in order.
    enum Page {
        Summary,
        Accounting,
        AccountsReceivable,
        Miscellaneous,
        Discounts,
        Contacts,
        RoomBookings,
        CurrentOrders,
        CurrentGroups,
        CurrentQuotes,
        HistoricalOrders,
        HistoricalGroups,
        SalesCredits
    };

    moxTable* Client = nullptr;
    moxSubTable* tPhones = nullptr;
    moxSubTable* tYTDSales = nullptr;
    moxTable* tParentClient = nullptr;
    moxSubTable* tChildren = nullptr;
    moxSubTable* tAR = nullptr;
    moxSubTable* ARBatch = nullptr;
    moxSubTable* tMailingLists = nullptr;
    moxSubTable* tContacts = nullptr;
    moxSubTable* tBookings = nullptr;
    moxSubTable* tOrders = nullptr;
    moxSubTable* tQuotes = nullptr;
    moxSubTable* tHOrders = nullptr;
    moxSubTable* OCredits = nullptr;
    moxSubTable* CCredits = nullptr;

    QTabWidget* Pages = nullptr;
    moxEdit* edtCompanyName = nullptr;
    moxNumericEdit* edtCustomerNumber = nullptr;
    moxEdit* edtExternalId = nullptr;
    moxDateEdit* edtPurgeAfter = nullptr;
    moxEdit* edtPrimaryContact = nullptr;
    moxFormattedText* edtAddress = nullptr;
    moxBaseGrid* grdPhones = nullptr;
    moxCTEdit* cbxLanguage = nullptr;
    moxCTEdit* cbxCategory = nullptr;
    moxCTEdit* cbxSource = nullptr;
    moxCTEdit* cbxType = nullptr;
    moxEdit* edtSalesperson = nullptr;
    moxEdit* edtBillingAccount = nullptr;
    moxEdit* edtDefaultPO = nullptr;
    moxCTEdit* cbxPriceList = nullptr;
    moxEdit* edtSalutation = nullptr;
    moxFormattedText* edtGeneralComments = nullptr;
    moxLabel* lblAccountStatus = nullptr;

    moxCTEdit* cbxAccountType = nullptr;
    moxCTEdit* cbxAccountStatus = nullptr;
    moxCheckBox* cbxAccountHold = nullptr;
    moxNumericEdit* edtAccountBalance = nullptr;
    moxNumericEdit* edtLastInvoiceNumber = nullptr;
    moxDateEdit* edtLastInvoiceDate = nullptr;
    moxDateEdit* edtLastPaymentDate = nullptr;
    moxDateEdit* edtLastStatementDate = nullptr;
    moxBaseGrid* grdYTDSales = nullptr;
    QGroupBox* boxParent = nullptr;
    moxNumericEdit* edtParentNumber = nullptr;
    moxLookUpCombo* cbxParent = nullptr;
    QLabel* lblParentContact = nullptr;
    QLabel* lblParentAddress = nullptr;
    moxCheckBox* cbxInvoiceParent = nullptr;
    QLabel* lblSubClients = nullptr;
    moxBaseGrid* grdSubClients = nullptr;
    moxEdit* edtTax1Exemption = nullptr;
    moxEdit* edtTax2Exemption = nullptr;
    moxEdit* edtARContact = nullptr;
    moxFormattedText* edtARContactInfo = nullptr;

    moxBaseGrid* grdAR = nullptr;
    moxBaseGrid* grdARBatch = nullptr;
    moxCheckBox* cbxNoMail = nullptr;
    moxCTEdit* cbxUserCategory = nullptr;
    moxEdit* edtUserKey = nullptr;
    moxDateEdit* edtUserDate = nullptr;
    moxBaseGrid* grdMailingLists = nullptr;
    moxDiscountEditManager* DiscountManager = nullptr;
    moxBaseGrid* grdDiscounts = nullptr;
    moxBaseGrid* grdContacts = nullptr;
    moxBaseGrid* grdBookings = nullptr;
    moxBaseGrid* grdOrders = nullptr;
    moxBaseGrid* grdQuotes = nullptr;
    moxBaseGrid* grdHOrders = nullptr;
    moxBaseGrid* grdCCredits = nullptr;
    moxBaseGrid* grdOCredits = nullptr;
    moxAuditPanel* AuditPanel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void AfterPost() override;
    void BeforeClose() override;

private:
    void BuildSummary(QWidget* page);
    void BuildAccounting(QWidget* page);
    void BuildReceivables(QWidget* page);
    void BuildMiscellaneous(QWidget* page);
    void BuildDiscounts(QWidget* page);
    // Each editor's warning or error says why through its message code.
    void SetMessageCodes();
    moxSubTable* LinkedTable(const QString& fileName, const QString& indexName, const QString& ownerFields,
                             moxTable* monitor);
    void WatchList(QWidget* list, TClientFormList kind);
    void FormShow();
    void FirstShow();
    void ApplyRights();
    void FormActivate();
    void LeaveList();
    void ShowSubClients();
    void ShowParent();
    void ParentChosen();
    void ValidateNumber(bool onChange);
    void ValidatePurgeAfter();
    void ShowBalance();
    moxTable* ListTable(TClientFormList list) const;
    moxBaseGrid* ListGrid(TClientFormList list) const;
    bool ListHasRows(TClientFormList list) const;
    // The list's table moved to its grid's active row; false without rows.
    bool MoveToActiveRow(TClientFormList list);
    bool OnEveryoneRow();
    void PositionGrid(TClientFormList list, int transactionNumber);
    // Opens a window of another subsystem by class name; says it is not available while it is not
    // registered. Modal launches return the window's result, modeless ones 0.
    int OpenWindow(const char* className, int id, bool modal, const QString& caption,
                   void (TClientForm::*closed)(int) = nullptr);
    void OpenClientEditor(int id, bool withCallback);
    // The mailing-list picker beside the mailing-list grid, and drags from it onto the grid.
    void ShowMailingListPicker();
    void HideMailingListPicker();
    bool MailingListGridEvent(QEvent& event);

    QHash<QObject*, TClientFormList> m_lists;
    QWidget* m_miscPage = nullptr;
    vui::DropGate m_drops;
    TClientFormList m_list = TClientFormList::None;
    bool m_shown = false;
};

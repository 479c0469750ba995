/*
 * Shows one registered order or quote read-only on tabbed pages, with zooming, printing and
 * copying into a new order or quote. The constructor opens one table on the header and others on
 * what belongs to it, then builds pages whose editors are bound to those tables. FormShow finds
 * the header named by the launch information, and ShowRecord ranges the owned tables and fills the
 * values that have no field of their own. The kind passed in decides between order and quote:
 * deposits and invoice data exist for orders only, the converted panel for quotes only. Sales and
 * costs by category are decoded when the header record changes and kept for the summary grid.
 */
#include "orders/windows/velRegisterEntryView.h"

#include "components/data/mxOrderedTable.h"
#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxDiscountEditManager.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLabels.h"
#include "components/editors/mxNumericEdit.h"
#include "components/editors/mxTimeEdit.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxCheckBoxCell.h"
#include "components/grid/mxDateCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velMainControlPanel.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velRegisteredForms.h"
#include "core/engine/velUserRights.h"
#include "orders/engine/FieldValues.h"
#include "orders/windows/OrderEditorBinding.h"
#include "orders/engine/OrderEditorTotals.h"
#include "orders/windows/OrderTotalsWidgets.h"
#include "orders/engine/OrderListSupport.h"
#include "orders/windows/OrderListActions.h"
#include "orders/engine/velHeaderDetailSupport.h"
#include "orders/engine/velPricePerPersonAllocation.h"
#include "orders/windows/PackagePricingCombo.h"
#include "orders/windows/velRegisterLists.h"
#include "orders/engine/RegisterListKind.h"
#include "platform/base/RegionalSettings.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PopupMenu.h"
#include "rooms/windows/RoomGridColumns.h"
#include "rooms/windows/velAccountStatus.h"
#include "components/data/FieldNames.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;

using vfields::CustomerNumber;
using vfields::TransactionNumber;
// Indexed by tax, 0 for the first and 1 for the second, in step with TaxAmount, lTaxAmount and
// TaxExemption.
const char* const TaxFields[] = {"Amount Tax 1", "Amount Tax 2"};

using vorders::BoundReadOnly;
using vorders::CurrencyOrZero;
using vorders::KindText;

// Bound to a stored amount of the header, so it follows the record without any code in ShowRecord.
moxNumericEdit* AmountEdit(QWidget* parent, moxTable* table, const char* field)
{
    auto* editor = BoundReadOnly<moxNumericEdit>(parent, table, field);
    editor->SetNumericType(moxNumericTypes::ntCurrency);
    return editor;
}

// As AmountEdit, for whole numbers such as guest counts.
moxNumericEdit* Count(QWidget* parent, moxTable* table, const char* field)
{
    auto* editor = BoundReadOnly<moxNumericEdit>(parent, table, field);
    editor->SetNumericType(moxNumericTypes::ntInteger);
    return editor;
}

// An unbound read-only amount, for values the view works out.
moxNumericEdit* Shown(QWidget* parent, moxNumericTypes type = moxNumericTypes::ntCurrency)
{
    auto* editor = new moxNumericEdit(parent);
    editor->SetNumericType(type);
    editor->setReadOnly(true);
    return editor;
}

// Returns the label so that a caller can hide or rename it together with its editor. The form
// layout must already belong to a widget, or the label gets no parent; callers therefore add the
// layout to the page before adding rows. The buddy makes the caption's shortcut letter move the
// focus to the editor.
QLabel* Row(QFormLayout& form, const QString& caption, QWidget* editor)
{
    auto* label = new QLabel(caption, form.parentWidget());
    label->setBuddy(editor);
    form.addRow(label, editor);
    return label;
}

// 0 when either is empty or zero.
vbase::Currency Quotient(vbase::Currency dividend, int divisor)
{
    // 1,200.00 over 40 guests gives 30.00; with 0 guests the result is 0 and nothing is divided.
    return divisor == 0 || dividend == vbase::Currency() ? vbase::Currency() : dividend / divisor;
}

// Makes a read-only list over a table. Column 0 is a narrow leading column that holds no field,
// hence the one extra: a list of 5 fields has 6 columns, and callers add their cells from column 1
// on.
moxBaseGrid* ListGrid(QWidget* parent, const char* name, moxTable* table, int columns)
{
    auto* grid = new moxBaseGrid(parent);
    grid->setObjectName(KindText(name));
    grid->SetLockedRowsCell(new moxColumnHeadings(grid));
    grid->SetColCount(columns + 1);
    grid->SetColWidth(0, 20);
    grid->SetAccess(vui::CellAccess::otxReadOnly);
    grid->SetDataTable(table);
    return grid;
}

} // namespace

// The order matters: the tables come first because the pages bind to them, the pages before the
// message setup because that reads the editors they create, and the tables are opened last, when
// editors, grids and handlers are in place.
TRegisterEntryForm::TRegisterEntryForm(const vorders::RegisterEntryKind& kind, QWidget* parent)
    : vui::Form(parent), m_kind(kind)
{
    TMainDatabase& module = RequireMainDatabase();
    setObjectName(KindText(kind.className));
    SetEscapeCancels(true);

    // The register to read is chosen by the kind; FormShow later looks up the header in it by
    // transaction number.
    Contract = new moxTable(module.db(), kind.table(module).TableName(), this);
    Contract->setObjectName(QStringLiteral("Contract"));
    Contract->SetIndexName(QStringLiteral("by Transaction Number"));
    Details = new moxOrderedTable(module.db(), module.DetailLinesRegister.TableName(), this);
    Details->setObjectName(QStringLiteral("Details"));
    // Ties the lines to the header by transaction number; RangeOwnedTables calls Relink once the
    // header has been found.
    Details->SetLinkOwner(Contract);
    Details->SetLinkOwnerFields(TransactionNumber);
    PhoneNumbers = new moxTable(module.db(), module.PhoneNumbers.TableName(), this);
    PhoneNumbers->setObjectName(QStringLiteral("PhoneNumbers"));
    PhoneNumbers->SetMonitor(&module.PhoneNumbers);
    PhoneNumbers->SetIndexName(QStringLiteral("by Owner"));
    // Stays unset for a quote, as does DepositGrid, so code shared by both kinds tests these
    // pointers before using them.
    if (kind.isOrder) {
        Deposits = new moxTable(module.db(), module.Deposits.TableName(), this);
        Deposits->setObjectName(QStringLiteral("Deposits"));
        Deposits->SetMonitor(&module.Deposits);
    }
    // Three tables over the same client data, each with its own current record: finding the
    // billing customer or the additional client does not move the record of the header's client.
    Client = new moxTable(module.db(), module.Clients.TableName(), this);
    Client->setObjectName(QStringLiteral("Client"));
    BillingCustomer = new moxTable(module.db(), module.Clients.TableName(), this);
    BillingCustomer->setObjectName(QStringLiteral("BillingCustomer"));
    addClient = new moxTable(module.db(), module.Clients.TableName(), this);
    addClient->setObjectName(QStringLiteral("addClient"));
    Room = new moxTable(module.db(), module.Rooms.TableName(), this);
    Room->setObjectName(QStringLiteral("Room"));
    SeatCaps = new moxTable(module.db(), module.SeatingCapacities.TableName(), this);
    SeatCaps->setObjectName(QStringLiteral("SeatCaps"));

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbDesktop, T::tbbPrint, T::tbbZoomIn, T::tbbClose, T::tbbStatus});
    ToolBar->ButtonAction(T::tbbDesktop)->setText(QStringLiteral("Tools"));
    mnuTools = new QMenu(this);
    // The position of an entry in the menu is what Copy receives; 0 stands for a copy to an order.
    vorders::AddCopyEntries(*mnuTools, kind.copyEntries, miCopy, [this](int entry) { Copy(entry); });
    ToolBar->SetDropDownMenu(T::tbbDesktop, mnuTools);

    Pages = new QTabWidget(this);
    Pages->addTab(BuildSummary(), QStringLiteral("&Summary"));
    Pages->addTab(BuildDetails(), QStringLiteral("&Details"));
    Pages->addTab(BuildAccounting(), QStringLiteral("&Accounting"));
    Pages->addTab(BuildMiscellaneous(), QStringLiteral("&Miscellaneous"));
    HistoryPage = BuildHistory();
    Pages->addTab(HistoryPage, QStringLiteral("&History"));
    Pages->addTab(BuildAdditionalClient(), QStringLiteral("Additional &Client"));
    // Hidden until ShowRecord finds a state that has something to tell, so it also stays hidden
    // when no header is found.
    Pages->setTabVisible(Pages->indexOf(HistoryPage), false);
    // Tax exemptions and tax amounts share one warning text, and the two guaranty editors share
    // another. The loop reads the editor pointers, so it has to follow the building of the
    // Summary, Details and Accounting pages; ShowStates later decides whether a warning state is
    // set.
    for (auto [editor, warn] : {std::pair<moxDataEditor*, int>{TaxExemption[0], TaxExemptMessage},
                                {TaxExemption[1], TaxExemptMessage},
                                {TaxAmount[0], TaxExemptMessage},
                                {TaxAmount[1], TaxExemptMessage},
                                {Guaranty, AboveGuestsMessage},
                                {DetailGuaranty, AboveGuestsMessage}}) {
        editor->SetMsgTable(&module.CodeLists().clErrorsAndWarnings);
        editor->SetMsgWarn(warn);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(Pages, 1);
    resize(900, 560);

    ToolBar->OnZoomIn = [this](moxToolBar&) { ZoomIn(); };
    // Zoom In opens the window of the control it acts on, which may not be built yet.
    const auto offerZoom = [this] {
        // The class name depends on the focused control and is empty for a control that has
        // nothing to open.
        ToolBar->SetEnabledButtons(OfferRegistered(*ToolBar, ToolBar->EnabledButtons() + T::tbbZoomIn,
                                                   ZoomWindowClass(QApplication::focusWidget()), {T::tbbZoomIn}));
    };
    // The signal covers the whole application, so the button is judged again whenever the focus
    // moves; giving this form as context ends the connection when the form is destroyed.
    connect(qApp, &QApplication::focusChanged, this, offerZoom);
    FollowRegistry(*this, offerZoom);
    ToolBar->OnPrint = [this](moxToolBar&) { Print(); };
    OnShow = [this] { FormShow(); };
    // Set before the tables are opened below. Decoding once per record spares the summary grid
    // from parsing the stored bytes for each cell it paints.
    Contract->AfterScroll = [this](vdb::Table&) { ReadCategoryAmounts(); };

    ToolBar->Loaded();
    for (moxBaseGrid* grid : {LineGrid, PhoneGrid, DepositGrid})
        if (grid)
            grid->Loaded();
    OpenFormTables(*this);
}

TRegisterEntryForm::~TRegisterEntryForm() = default;

// Names the window that Zoom In would open for a control, and serves only to enable the button.
// Its cases must match the branches of ZoomIn: a control added to one and not to the other gives a
// button that does nothing, or a window that cannot be reached.
QString TRegisterEntryForm::ZoomWindowClass(const QWidget* focus) const
{
    // Tested first because DepositGrid is null on a quote and would otherwise equal a missing
    // focus.
    if (!focus)
        return {};
    if (focus == DepositGrid)
        return QStringLiteral("TDepositForm");
    if (focus == PhoneGrid)
        return QStringLiteral("TPhoneNumberForm");
    if (focus == LineGrid)
        return QStringLiteral("TDetailRegisterForm");
    if (focus == edtCustomerNumber || focus == edtAddCustomerNumber)
        return QStringLiteral("TClientForm");
    return {};
}

// Builds the first page in two columns. Editors made by BoundReadOnly, AmountEdit and Count follow
// the header by themselves; those made by Shown stay blank until ShowRecord and its helpers fill
// them. Labels are kept only where a later step hides or renames them.
QWidget* TRegisterEntryForm::BuildSummary()
{
    const VelmoraGlobals& site = VelmoraGlobals::Instance();
    auto* page = new QWidget(this);
    auto* columns = new QHBoxLayout(page);
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    auto* functionDate = BoundReadOnly<moxDateEdit>(page, Contract, "Function Date");
    Row(*left, QStringLiteral("&Function Date"), functionDate);
    // Holds the function date in the regional long format, written by ShowRecord.
    lFunctionDateWords = new QLabel(page);
    left->addRow(QString(), lFunctionDateWords);
    Row(*left, QStringLiteral("Function &Name"), BoundReadOnly<moxEdit>(page, Contract, "Function Name"));
    Row(*left, QStringLiteral("Start &Time"), BoundReadOnly<moxTimeEdit>(page, Contract, "Start Time"));
    Row(*left, QStringLiteral("&End Time"), BoundReadOnly<moxTimeEdit>(page, Contract, "End Time"));
    Row(*left, QStringLiteral("Client &In At"), BoundReadOnly<moxTimeEdit>(page, Contract, "Client In At"));
    Row(*left, QStringLiteral("Client &Out At"), BoundReadOnly<moxTimeEdit>(page, Contract, "Client Out At"));
    Row(*left, QStringLiteral("&Room"), BoundReadOnly<moxEdit>(page, Contract, "Room Short Name"));
    // Editor and label are both kept because ShowRecord hides the pair for a room that is not in
    // the room book.
    BookingNumber = BoundReadOnly<moxEdit>(page, Contract, "Booking Number");
    lBookingNumber = Row(*left, QStringLiteral("&Booking Number"), BookingNumber);
    GuestTotal = Count(page, Contract, "Expected Guest Total");
    Row(*left, QStringLiteral("Expected &Guests"), GuestTotal);
    Guaranty = Count(page, Contract, "Guaranteed Guest Count");
    Row(*left, QStringLiteral("Guaranteed"), Guaranty);
    edtCustomerNumber = BoundReadOnly<moxEdit>(page, Contract, "Customer Number");
    Row(*left, QStringLiteral("Customer N&umber"), edtCustomerNumber);
    Row(*left, QStringLiteral("Com&pany Name"), BoundReadOnly<moxEdit>(page, Contract, "Customer Company Name"));
    Row(*left, QStringLiteral("Contact"), BoundReadOnly<moxEdit>(page, Contract, "Customer Contact"));
    // Hidden until ShowClients has found the client whose status it reports.
    lAccountStatus = new moxLabel(page);
    lAccountStatus->setVisible(false);
    left->addRow(QString(), lAccountStatus);
    DeliveryInstructions = BoundReadOnly<moxFormattedText>(page, Contract, "Delivery Instructions");
    DeliveryInstructions->setMaximumHeight(90);
    Row(*left, QStringLiteral("Deli&very Instructions"), DeliveryInstructions);

    SeatingStyle = BoundReadOnly<moxCTEdit>(page, Contract, "Seating Style");
    SeatingStyle->SetCodeList(&RequireMainDatabase().CodeLists().clSeatingStyles);
    Row(*right, QStringLiteral("Seating St&yle"), SeatingStyle);
    RoomCapacity = Shown(page, moxNumericTypes::ntInteger);
    Row(*right, QStringLiteral("Capacity"), RoomCapacity);
    // Disabled because it only displays; FormShow loads its entries before ShowPackagePricing
    // selects one.
    PackagePricing = new QComboBox(page);
    PackagePricing->setEnabled(false);
    Row(*right, QStringLiteral("Pac&kage Pricing"), PackagePricing);
    PricePerPerson = Shown(page);
    Row(*right, QStringLiteral("Price PP"), PricePerPerson);
    PerPersonTotal = Shown(page);
    // ShowPackagePricing changes this caption with the kind of pricing, since the amount then
    // means something else.
    lPerPersonTotal = Row(*right, QStringLiteral("Cost PP"), PerPersonTotal);
    btnCalculator = new QPushButton(QStringLiteral("PP Ca&lculator"), page);
    btnCalculator->setVisible(false);
    connect(btnCalculator, &QPushButton::clicked, this, [this] { OpenPricePerPersonCalculator(); });
    right->addRow(QString(), btnCalculator);
    CostPerPerson = Shown(page);
    Row(*right, QStringLiteral("Cost Per Person"), CostPerPerson);
    // The two editors exist for orders only, so ShowPackagePricing fills them under the same
    // condition.
    if (m_kind.isOrder) {
        NetPerPerson = Shown(page);
        Row(*right, QStringLiteral("Net Per Person"), NetPerPerson);
        TotalPerPerson = Shown(page);
        Row(*right, QStringLiteral("Total Per Person"), TotalPerPerson);
    }
    Row(*right, QStringLiteral("Sub Total"), AmountEdit(page, Contract, "Amount Sub Total"));
    Row(*right, QStringLiteral("Discounts"), AmountEdit(page, Contract, "Amount % Discounts"));
    Row(*right, site.ShortGratuityName, AmountEdit(page, Contract, "Amount Total Gratuity"));
    const QString* taxNames[] = {&site.ShortTax1Name, &site.ShortTax2Name};
    for (int tax = 0; tax < 2; ++tax) {
        // Both tax rows are built whatever the site uses; ShowRecord hides the ones that do not
        // apply.
        TaxAmount[tax] = AmountEdit(page, Contract, TaxFields[tax]);
        lTaxAmount[tax] = Row(*right, *taxNames[tax], TaxAmount[tax]);
    }
    Row(*right, QStringLiteral("Total"), AmountEdit(page, Contract, "Amount Total"));
    CostPercent = Shown(page, moxNumericTypes::ntPercent);
    Row(*right, QStringLiteral("% Cost/Total"), CostPercent);
    return page;
}

// Puts the guest counts above the register lines. The expected total is bound to the header, while
// the guaranty is an unbound copy that ShowStates takes from the Summary page together with its
// warning colour.
QWidget* TRegisterEntryForm::BuildDetails()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* counts = new QHBoxLayout;
    DetailGuestTotal = Count(page, Contract, "Expected Guest Total");
    DetailGuaranty = Shown(page, moxNumericTypes::ntInteger);
    for (const auto& [caption, editor] :
         {std::pair{"Total", DetailGuestTotal}, std::pair{"Guaranty", DetailGuaranty}}) {
        auto* label = new QLabel(QString::fromLatin1(caption), page);
        label->setBuddy(editor);
        counts->addWidget(label);
        counts->addWidget(editor);
    }
    counts->addStretch(1);
    layout->addLayout(counts);
    LineGrid = ListGrid(page, "LineList", Details, 5);
    using vrooms::AddColumn;
    AddColumn<moxEditCell>(*LineGrid, 1, 110, QStringLiteral("Catalog Short Name"), Details);
    AddColumn<moxEditCell>(*LineGrid, 2, 300, QStringLiteral("Title"), Details);
    const std::pair<const char*, moxNumericTypes> amounts[] = {{"Quantity", moxNumericTypes::ntQuantity},
                                                               {"Unit Price", moxNumericTypes::ntCurrency},
                                                               {"Extended Price", moxNumericTypes::ntCurrency}};
    // Columns 1 and 2 are taken by the catalog name and the title, so quantity, unit price and
    // extended price land in 3, 4 and 5.
    int col = 3;
    for (const auto& [field, type] : amounts) {
        auto* cell = AddColumn<moxNumericCell>(*LineGrid, col++, 100, KindText(field), Details);
        cell->SetNumericType(type);
        // Only the unit price depends on how the package is priced, so the other two columns keep
        // their usual colours.
        if (QLatin1String(field) != QLatin1String("Unit Price"))
            continue;
        // Per-person lines: grey under standard pricing, navy under à la carte, hidden under a formula.
        cell->OnResolveAttributes = [this](QObject*, int row, int, moxCellAttributes& attributes) {
            const moxTable* line = LineGrid->RecordOfRow(row);
            // A row without a record, an empty header table or a line outside the per-person price
            // keeps the colours it came with.
            if (!line || !Contract->Active() || Contract->IsEmpty() ||
                !line->FieldByName(QStringLiteral("Add To Price Per Person")).AsBoolean())
                return;
            const int pricing = Contract->FieldByName(QStringLiteral("Package Pricing")).AsInteger();
            // Under a formula, a pricing of 2 or more, the text takes the cell's own colour and so
            // vanishes into it; the value is still in the cell.
            attributes.fontColor = pricing == 0   ? QColor(0x80, 0x80, 0x80)
                                   : pricing == 1 ? QColor(0x00, 0x00, 0x80)
                                                  : attributes.color;
        };
    }
    layout->addWidget(LineGrid);
    return page;
}

// Builds the billing fields beside the discounts and, for an order, the deposits below them. The
// form layout is added to the page before its rows, as Row needs.
QWidget* TRegisterEntryForm::BuildAccounting()
{
    auto* page = new QWidget(this);
    auto* columns = new QHBoxLayout(page);
    auto* layout = new QVBoxLayout;
    columns->addLayout(layout, 1);
    columns->addWidget(BuildDiscounts(page));
    auto* form = new QFormLayout;
    layout->addLayout(form);
    Row(*form, QStringLiteral("Purchase &Order"), BoundReadOnly<moxEdit>(page, Contract, "Purchase Order Number"));
    Row(*form, QStringLiteral("&Bill To Account"), BoundReadOnly<moxEdit>(page, Contract, "Bill To Account"));
    const VelmoraGlobals& site = VelmoraGlobals::Instance();
    const QString* taxNames[] = {&site.ShortTax1Name, &site.ShortTax2Name};
    const bool inUse[] = {site.UseTax1, site.UseTax2};
    for (int tax = 0; tax < 2; ++tax) {
        // Made even for a tax the site does not use and then hidden, because the constructor and
        // ShowStates go through both editors without testing them.
        TaxExemption[tax] = BoundReadOnly<moxEdit>(page, Contract, tax == 0 ? "Tax 1 Exemption" : "Tax 2 Exemption");
        Row(*form, *taxNames[tax] + QStringLiteral(" Exemption"), TaxExemption[tax])->setVisible(inUse[tax]);
        TaxExemption[tax]->setVisible(inUse[tax]);
    }
    lBillingCustomer = new QLabel(page);
    form->addRow(QStringLiteral("Billed To"), lBillingCustomer);
    // A quote has no deposits: the page ends here and DepositGrid stays null.
    if (!m_kind.isOrder) {
        layout->addStretch(1);
        return page;
    }
    Row(*form, QStringLiteral("Deposits"), AmountEdit(page, Contract, "Amount Deposit Total"));
    Row(*form, QStringLiteral("Balance"), AmountEdit(page, Contract, "Amount Balance"));
    DepositGrid = ListGrid(page, "DepositList", Deposits, 4);
    using vrooms::AddColumn;
    AddColumn<moxDateCell>(*DepositGrid, 1, 90, QStringLiteral("Deposit Date"), Deposits);
    AddColumn<moxNumericCell>(*DepositGrid, 2, 100, QStringLiteral("Amount"), Deposits)
        ->SetNumericType(moxNumericTypes::ntCurrency);
    AddColumn<moxEditCell>(*DepositGrid, 3, 160, QStringLiteral("Reference"), Deposits);
    AddColumn<moxCheckBoxCell>(*DepositGrid, 4, 60, QStringLiteral("Locked"), Deposits);
    // The same handler goes on all four columns, so that a locked deposit is coloured across its
    // whole row.
    for (int c = 1; c <= 4; ++c)
        if (auto* cell = dynamic_cast<moxBaseTableCell*>(DepositGrid->ColDefaultCell(c)))
            cell->OnResolveAttributes = [this](QObject*, int row, int, moxCellAttributes& attributes) {
                const moxTable* deposit = DepositGrid->RecordOfRow(row);
                if (!deposit)
                    return;
                const vdb::Field& locked = deposit->FieldByName(QStringLiteral("Locked"));
                // A Locked field without a value counts as locked.
                if (locked.IsNull() || locked.AsBoolean())
                    SetCellStateColors(S::msWarn, attributes, attributes.color);
            };
    layout->addWidget(DepositGrid, 1);
    return page;
}

// The header's discount set as the editors show it, nothing of it editable.
QWidget* TRegisterEntryForm::BuildDiscounts(QWidget* page)
{
    // The percent grid and the three flat-discount editors have no binding of their own: one
    // manager spreads the single Discounts field over them.
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    auto* box = new QGroupBox(QStringLiteral("Discounts"), page);
    auto* form = new QFormLayout(box);
    DiscountList = vorders::MakeDiscountGrid(box, lists.clSalesCategory);
    DiscountList->SetAccess(vui::CellAccess::otxReadOnly);
    form->addRow(DiscountList);
    auto* flatAmount = new moxNumericEdit(box);
    flatAmount->SetNumericType(moxNumericTypes::ntCurrency);
    flatAmount->setReadOnly(true);
    auto* flatCategory = new moxCTEdit(box);
    flatCategory->setEnabled(false);
    auto* flatLine = new moxNumericEdit(box);
    flatLine->setReadOnly(true);
    Row(*form, QStringLiteral("F&lat Discount Amount"), flatAmount);
    Row(*form, QStringLiteral("Flat Discount Category"), flatCategory);
    Row(*form, QStringLiteral("Flat Discount Line #"), flatLine);
    // The manager is given its code list and editors first, then the table and field it reads;
    // ShowRecord calls its Reload once the header has been found.
    DiscountEditor = new moxDiscountEditManager(VelmoraGlobals::Instance().DefaultDiscountCategory, this);
    DiscountEditor->SetCodeList(&lists.clSalesCategory);
    DiscountEditor->SetPercentGrid(DiscountList);
    DiscountEditor->SetFlatAmountField(flatAmount);
    DiscountEditor->SetFlatSCatField(flatCategory);
    DiscountEditor->SetFlatLineField(flatLine);
    DiscountEditor->SetDataTable(Contract);
    DiscountEditor->SetDataField(QStringLiteral("Discounts"));
    // As wide as the grid needs; the deposits beside take the rest.
    box->setMaximumWidth(DiscountList->minimumWidth() + 40);
    return box;
}

// Builds the comments, the phone numbers and the sales and cost summary. Phone numbers come from
// their own table, ranged to this header by RangeOwnedTables.
QWidget* TRegisterEntryForm::BuildMiscellaneous()
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    Row(*form, QStringLiteral("Sa&lesperson"), BoundReadOnly<moxEdit>(page, Contract, "Salesperson"));
    auto* type = BoundReadOnly<moxCTEdit>(page, Contract, "Function Type");
    type->SetCodeList(&lists.clFunctionType);
    Row(*form, QStringLiteral("Function &Type"), type);
    auto* category = BoundReadOnly<moxCTEdit>(page, Contract, "Function Category");
    category->SetCodeList(&lists.clFunctionCategories);
    Row(*form, QStringLiteral("Function Cate&gory"), category);
    NonPrintingComments = BoundReadOnly<moxFormattedText>(page, Contract, "Non Printing Comments");
    Row(*form, QStringLiteral("&Non Printing Comments"), NonPrintingComments);
    // This helper is shared and does not go through BoundReadOnly, so the editor is set read-only
    // here.
    FixedComments = vorders::FixedCommentsEditor(page, Contract);
    FixedComments->setReadOnly(true);
    // The row takes the editor's parent, since the helper places the editor inside a container of
    // its own.
    Row(*form, QStringLiteral("&Fixed Comments"), FixedComments->parentWidget());
    for (moxFormattedText* comments : {NonPrintingComments, FixedComments})
        comments->setMaximumHeight(90);
    PhoneGrid = ListGrid(page, "PhoneList", PhoneNumbers, 2);
    using vrooms::AddColumn;
    AddColumn<moxCTEditCell>(*PhoneGrid, 1, 110, QStringLiteral("Phone Type"), PhoneNumbers)
        ->SetCodeList(&lists.clPhoneTypes);
    AddColumn<moxEditCell>(*PhoneGrid, 2, 160, QStringLiteral("Phone Number"), PhoneNumbers);
    auto* columns = new QHBoxLayout;
    columns->addWidget(PhoneGrid, 1);
    auto* summary = new QGroupBox(QStringLiteral("Sales && Cost Summary"), page);
    auto* summaryLayout = new QVBoxLayout(summary);
    SalesSummary = vorders::MakeSalesSummaryGrid(summary, lists.clSalesCategory);
    // The summary grid has no data table; it asks for each cell, and the handler answers from the
    // amounts that ReadCategoryAmounts decoded.
    SalesSummary->OnGetCellData = [this](vui::TableGrid&, int row, int col, vui::CellData& cell) {
        SalesSummaryGetCellData(row, col, cell);
    };
    summaryLayout->addWidget(SalesSummary);
    columns->addWidget(summary);
    layout->addLayout(columns, 1);
    return page;
}

// Builds the panels that tell how the header was closed: voided for both kinds, invoiced for an
// order and converted for a quote. The page does not choose among them; ShowRecord shows the panel
// that fits the state.
QWidget* TRegisterEntryForm::BuildHistory()
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);

    VoidPanel = new QGroupBox(QStringLiteral("Voided"), page);
    VoidPanel->setObjectName(QStringLiteral("VoidPanel"));
    auto* voids = new QFormLayout(VoidPanel);
    // Kept as a member because FormShow clears its message state on a header that was not voided.
    VoidReason = BoundReadOnly<moxCTEdit>(VoidPanel, Contract, "Void Reason");
    VoidReason->SetCodeList(&lists.clVoidReasons);
    Row(*voids, QStringLiteral("Reason For Void"), VoidReason);
    Row(*voids, QStringLiteral("Void &Notes"), BoundReadOnly<moxEdit>(VoidPanel, Contract, "Void Notes"));
    layout->addWidget(VoidPanel);

    if (m_kind.isOrder) {
        InvoicePanel = new QGroupBox(QStringLiteral("Invoiced"), page);
        InvoicePanel->setObjectName(QStringLiteral("InvoicePanel"));
        auto* invoice = new QFormLayout(InvoicePanel);
        Row(*invoice, QStringLiteral("&Invoice Number"),
            BoundReadOnly<moxEdit>(InvoicePanel, Contract, "Invoice Number"));
        Row(*invoice, QStringLiteral("Invoiced &On"),
            BoundReadOnly<moxDateEdit>(InvoicePanel, Contract, "Invoice Date"));
        layout->addWidget(InvoicePanel);
    } else {
        ConvertedPanel = new QGroupBox(QStringLiteral("Converted"), page);
        ConvertedPanel->setObjectName(QStringLiteral("ConvertedPanel"));
        auto* converted = new QFormLayout(ConvertedPanel);
        // The notes of a converted quote are read from the same field as the notes of a voided
        // one; the state decides which panel shows them.
        Row(*converted, QStringLiteral("N&otes"), BoundReadOnly<moxEdit>(ConvertedPanel, Contract, "Void Notes"));
        layout->addWidget(ConvertedPanel);
    }
    layout->addStretch(1);
    return page;
}

// The page is built for every header; ShowRecord shows its tab only when the additional client's
// number is found among the clients.
QWidget* TRegisterEntryForm::BuildAdditionalClient()
{
    AdditionalClient = new QWidget(this);
    auto* form = new QFormLayout(AdditionalClient);
    edtAddCustomerNumber = BoundReadOnly<moxEdit>(AdditionalClient, Contract, "Add Customer Number");
    Row(*form, QStringLiteral("Client &#"), edtAddCustomerNumber);
    Row(*form, QStringLiteral("Company &Name"), BoundReadOnly<moxEdit>(AdditionalClient, Contract, "Add Company Name"));
    Row(*form, QStringLiteral("C&ontact"), BoundReadOnly<moxEdit>(AdditionalClient, Contract, "Add Company Contact"));
    return AdditionalClient;
}

// Runs on every show, but looks up the header and fits the window only the first time. The pricing
// list has to be loaded before ShowRecord, which selects an entry in it.
void TRegisterEntryForm::FormShow()
{
    ReloadPackagePricingList(*PackagePricing);
    if (!m_shown) {
        m_shown = true;
        FitFormToWorkArea(this, ToolBar->ControlPanel());
        const TFormLaunchInfo* info = FormLaunchInfo(*this);
        // An Id below 1 or one that is not in the register leaves the computed values blank; the
        // owned tables are still ranged, so that they do not list the rows of other headers.
        if (info && info->Id >= 1 && Contract->Locate(TransactionNumber, info->Id))
            ShowRecord();
        else
            RangeOwnedTables();
    }
    // The caption is the kind's prefix followed by the order or quote number, or nothing when the
    // register has no record.
    setWindowTitle(Contract->IsEmpty() ? QString()
                                       : KindText(m_kind.captionPrefix) +
                                             Contract->FieldByName(KindText(m_kind.numberField)).AsString());
    ShowClients();
    // A reason is asked of voided headers only: nothing is wrong with the empty one of any other.
    if (!Contract->IsEmpty() && Contract->FieldByName(QStringLiteral("State")).AsInteger() != 1)
        VoidReason->SetMsgState(S::msNone);
    // The lists are brought in line with their tables only now, after the ranges have been set.
    for (moxBaseGrid* grid : {LineGrid, PhoneGrid, DepositGrid})
        if (grid)
            grid->PostResync(0);
}

// Limits lines, phone numbers and deposits to the current header. Lines and phone numbers hang on
// its transaction number, deposits on the order number; the two numbers are not interchangeable.
void TRegisterEntryForm::RangeOwnedTables()
{
    const int owner = Contract->IsEmpty() ? 0 : Contract->FieldByName(TransactionNumber).AsInteger();
    Details->Relink();
    // The same value at both ends keeps just one owner's rows; without a header the owner is 0.
    PhoneNumbers->SetRange({owner}, {owner});
    if (Deposits) {
        const int order = Contract->IsEmpty() ? 0 : Contract->FieldByName(KindText(m_kind.numberField)).AsInteger();
        // No deposit belongs to an order without a number.
        Deposits->SetRange({order > 0 ? order : -1}, {order > 0 ? order : -1});
    }
}

// Needs Contract to stand on the header to show. Ranges the owned tables first, then settles which
// tabs, panels and rows are visible and fills the editors that are not bound to a field.
void TRegisterEntryForm::ShowRecord()
{
    RangeOwnedTables();
    const int state = Contract->FieldByName(QStringLiteral("State")).AsInteger();
    lFunctionDateWords->setText(vbase::FormatDateAs(Contract->FieldByName(QStringLiteral("Function Date")).AsDateTime(),
                                                    vbase::Regional().dates.longDateFormat));
    if (m_kind.isOrder) {
        // State 1 means voided for both kinds, 3 invoiced for an order and 2 converted for a
        // quote. In state 0 the tab stays hidden, as there is no history to tell.
        Pages->setTabVisible(Pages->indexOf(HistoryPage), state > 0);
        VoidPanel->setVisible(state == 1);
        InvoicePanel->setVisible(state == 3);
    } else {
        Pages->setTabVisible(Pages->indexOf(HistoryPage), state == 1 || state == 2);
        VoidPanel->setVisible(state == 1);
        ConvertedPanel->setVisible(state == 2);
    }

    const QString room = Contract->FieldByName(QStringLiteral("Room Short Name")).AsString();
    // Starts as true, so a header without a room, or with a room no longer on file, still shows
    // its booking number.
    bool bookable = true;
    if (!room.isEmpty() && Room->Locate(QStringLiteral("Room Short Name"), room, {.caseInsensitive = true}))
        bookable = Room->FieldByName(QStringLiteral("Include In Room Book")).AsBoolean();
    BookingNumber->setVisible(bookable);
    lBookingNumber->setVisible(bookable);

    ShowPackagePricing();
    const VelmoraGlobals& site = VelmoraGlobals::Instance();
    const bool inUse[] = {site.UseTax1, site.UseTax2};
    for (int tax = 0; tax < 2; ++tax) {
        // A tax is shown only when the site uses it and the header holds an amount for it, so a
        // zero tax leaves no row behind.
        const bool shown = inUse[tax] && CurrencyOrZero(*Contract, TaxFields[tax]) != vbase::Currency();
        TaxAmount[tax]->setVisible(shown);
        lTaxAmount[tax]->setVisible(shown);
    }
    ShowStates();
    const int addNumber = Contract->FieldByName(QStringLiteral("Add Customer Number")).AsInteger();
    // The number alone is not enough: a client that cannot be found hides the tab as well.
    const bool withAdditional = addNumber > 0 && addClient->Locate(CustomerNumber, addNumber);
    Pages->setTabVisible(Pages->indexOf(AdditionalClient), withAdditional);
    const vbase::Currency total = CurrencyOrZero(*Contract, "Amount Total");
    const vbase::Currency cost = CurrencyOrZero(*Contract, "Amount Total Cost");
    // A cost of 450.00 on a total of 1,800.00 gives 45,000 / 1,800 = 25 percent. A zero on either
    // side gives 0, which also avoids dividing by an empty total.
    CostPercent->SetAsPercent(total == vbase::Currency() || cost == vbase::Currency()
                                  ? vbase::Currency()
                                  : cost * vbase::Currency::FromInt(100) / total);
    DiscountEditor->Reload();
    // One row more than the categories in use, for the heading row at the top.
    SalesSummary->SetRowLimit(RequireMainDatabase().CodeLists().clSalesCategory.UsedEntries() + 1);
}

// Called whenever the header table moves to another record. The amounts are cleared first, so an
// empty register leaves zeros and not the figures of the record shown before.
void TRegisterEntryForm::ReadCategoryAmounts()
{
    m_sales = {};
    m_costs = {};
    if (Contract->IsEmpty())
        return;
    // Both sets are dropped when either fails to decode: the sales may already have been read when
    // the costs throw, and they would otherwise be shown against costs of zero.
    try {
        m_sales = SalesCategoryAmounts::FromBytes(Contract->FieldByName(QStringLiteral("Sales")).AsBytes());
        m_costs = SalesCategoryAmounts::FromBytes(Contract->FieldByName(QStringLiteral("Costs")).AsBytes());
    } catch (const std::exception&) {
        // An unreadable blob shows as zeros.
        m_sales = {};
        m_costs = {};
    }
}

// Answers the summary grid. Row 0 is the heading, so row 1 shows category 0; rows outside the
// categories and an empty header leave the cell as it was.
void TRegisterEntryForm::SalesSummaryGetCellData(int row, int col, vui::CellData& cell)
{
    const int category = row - 1;
    if (category < 0 || category >= SalesCategoryAmounts::Count || Contract->IsEmpty())
        return;
    if (col == 0) {
        m_cellCategory = category;
        // The cell receives an address, so the value has to live in a member; a local variable
        // would be gone when the grid reads it. The next request overwrites it.
        cell = &m_cellCategory;
        return;
    }
    // The helper writes m_cellAmount and tells whether this column has something to show; if not,
    // the cell stays blank.
    if (vorders::SalesSummaryAmount(col, m_sales.values[std::size_t(category)], m_costs.values[std::size_t(category)],
                                    CurrencyOrZero(*Contract, "Amount Sub Total"), m_cellAmount))
        cell = &m_cellAmount;
}

// The warning colours of the editors, on what the register holds.
void TRegisterEntryForm::ShowStates()
{
    // A filled-in exemption puts both the exemption and its tax amount in the warning state, so
    // the reason for an unusual tax is seen on either page.
    for (int tax = 0; tax < 2; ++tax) {
        const S state = TaxExemption[tax]->text().isEmpty() ? S::msNormal : S::msWarn;
        TaxExemption[tax]->SetMsgState(state);
        TaxAmount[tax]->SetMsgState(state);
    }
    // With 80 guests expected, a guaranty of 100 warns and one of 80 does not. When the guest
    // total is itself in error the comparison is skipped and the guaranty keeps its state.
    if (GuestTotal->MsgState() != S::msError)
        Guaranty->SetMsgState(GuestTotal->GetAsInteger() < Guaranty->GetAsInteger() ? S::msWarn : S::msNormal);
    // Copied after the comparison, so that the Details page repeats both the number and its
    // colour.
    DetailGuaranty->SetAsInteger(Guaranty->GetAsInteger());
    DetailGuaranty->SetMsgState(Guaranty->MsgState());

    // The room's capacity in the header's seating style, 0 when the room has none for it.
    const QString room = Contract->FieldByName(QStringLiteral("Room Short Name")).AsString();
    const int style = Contract->FieldByName(QStringLiteral("Seating Style")).AsInteger();
    // Both parts of the key must match; a room that is known only for other seating styles counts
    // as not found.
    const bool found =
        !room.isEmpty() && SeatCaps->Locate(QStringLiteral("Room Short Name;Seating Style"), {room, style});
    const int capacity = found ? SeatCaps->FieldByName(QStringLiteral("Seating Capacity")).AsInteger() : 0;
    RoomCapacity->SetAsInteger(capacity);
}

// Per-person values are stored per person: shown as they are, never divided by the guests again.
void TRegisterEntryForm::ShowPackagePricing()
{
    // The pricing is 0 for standard, 1 for à la carte and higher for a formula. A header without a
    // value is displayed as standard, but its per-person amounts are not filled in.
    const vdb::Field& pricingField = Contract->FieldByName(QStringLiteral("Package Pricing"));
    const int pricing = pricingField.IsNull() ? 0 : pricingField.AsInteger();
    SelectPackagePricing(*PackagePricing, pricing);
    btnCalculator->setVisible(false);
    if (pricingField.IsNull())
        return;
    const int guests = Contract->FieldByName(QStringLiteral("Expected Guest Total")).AsInteger();
    const bool standard = pricing == 0;
    // Standard pricing shows the calculated price per person; the other kinds show the net price
    // stored for one person.
    const vbase::Currency net = CurrencyOrZero(*Contract, standard ? "Amount Calculated PPP" : "Amount PP Net Each");
    PricePerPerson->SetAsCurrency(net);
    // Only standard pricing divides here: a total of 2,400.00 for 80 guests shows 30.00. The
    // caption below changes along with the source of the amount.
    PerPersonTotal->SetAsCurrency(standard ? Quotient(CurrencyOrZero(*Contract, "Amount Total"), guests)
                                           : CurrencyOrZero(*Contract, "Amount PP Total Each"));
    lPerPersonTotal->setText(standard ? QStringLiteral("Cost PP") : QStringLiteral("PP Tax Inc."));
    // The calculator is offered for formula pricing only, and only to users who may at least view
    // package formulas.
    btnCalculator->setVisible(pricing > 1 && UserHasRight(QStringLiteral("Package Formulas"), 1));
    CostPerPerson->SetAsCurrency(vbase::RoundToCents(CurrencyOrZero(*Contract, "Amount Calculated CPP")));
    if (m_kind.isOrder) {
        // Discounts come off before the division: 2,000.00 less 200.00 for 60 guests shows 30.00.
        // Without guests both values show 0.
        NetPerPerson->SetAsCurrency(Quotient(
            CurrencyOrZero(*Contract, "Amount Sub Total") - CurrencyOrZero(*Contract, "Amount % Discounts"), guests));
        TotalPerPerson->SetAsCurrency(Quotient(CurrencyOrZero(*Contract, "Amount Total"), guests));
    }
}

// Runs on every show, not just the first, and looks the client up afresh. It fills the account
// status on the Summary page and the billed-to name on the Accounting page.
void TRegisterEntryForm::ShowClients()
{
    if (Contract->IsEmpty())
        return;
    const int customer = Contract->FieldByName(CustomerNumber).AsInteger();
    // Without a client on file both labels are emptied, so that nothing remains from an earlier
    // show.
    if (customer <= 0 || !Client->Locate(CustomerNumber, customer)) {
        lAccountStatus->setVisible(false);
        lBillingCustomer->clear();
        return;
    }
    ShowAccountStatus(*lAccountStatus, *Client, RequireMainDatabase().CodeLists());
    // The lookup starts from the client just found and leaves its answer as the current record of
    // BillingCustomer; when it finds none the name is blank.
    lBillingCustomer->setText(
        FindBillingCustomer(*Client, *BillingCustomer)
            ? ReverseBackslashParts(BillingCustomer->FieldByName(QStringLiteral("Company Name")).AsString())
            : QString());
}

// Zoom In opens what the focused control shows: a phone row, the client, the additional client, a
// deposit or a register line; the phones and deposits only for users who may change them.
void TRegisterEntryForm::ZoomIn()
{
    // Asks the form, not the application, for its focused control, because the form remembers its
    // own even while the focus is elsewhere.
    const QWidget* focus = focusWidget();
    TFormLaunchOptions options;
    options.Caller = this;
    if (focus == PhoneGrid) {
        // The table has to stand on the selected row before its Id is read; without such a row
        // nothing opens.
        if (!UserHasRight(QStringLiteral("Clients"), 2) || !vorders::MoveToActiveRow(*PhoneGrid, *PhoneNumbers))
            return;
        options.Id = PhoneNumbers->FieldByName(TransactionNumber).AsInteger();
        const int result = ShowRegisteredModalForm(QStringLiteral("TPhoneNumberForm"), options);
        // The table is read again before the search, so that a changed phone number is found with
        // its new contents; a result of 0 or less leaves the list where it was.
        PhoneNumbers->Refresh();
        if (result > 0 && PhoneNumbers->Locate(TransactionNumber, result))
            vorders::ResyncToRecord(*PhoneGrid, PhoneNumbers->RecNo());
    } else if (focus == edtCustomerNumber || focus == edtAddCustomerNumber) {
        // Each of the two editors searches with its own table, so looking at one client does not
        // move the other's record.
        moxTable& client = focus == edtCustomerNumber ? *Client : *addClient;
        const int number = Contract
                               ->FieldByName(focus == edtCustomerNumber ? QStringLiteral("Customer Number")
                                                                        : QStringLiteral("Add Customer Number"))
                               .AsInteger();
        if (number <= 0 || !client.Locate(CustomerNumber, number))
            return;
        TMainControlPanelForm* panel = MainControlPanel();
        options.Id = client.FieldByName(TransactionNumber).AsInteger();
        // The control panel may be absent; the client window is then opened without a window menu.
        options.WindowMenu = panel ? panel->Menu(TPanelMenu::Clients) : nullptr;
        options.ImageIndex = 18;
        options.Caption = QStringLiteral("New Client");
        ShowRegisteredFormInWindowMenu(QStringLiteral("TClientForm"), options);
    } else if (focus == DepositGrid && DepositGrid) {
        // A deposit is not opened while the toolbar counts errors. The second test of DepositGrid
        // in the branch keeps a quote, which has none, from matching a null focus.
        if (!UserHasRight(QStringLiteral("Deposits"), 2) || ToolBar->ErrorCount() > 0 ||
            !vorders::MoveToActiveRow(*DepositGrid, *Deposits))
            return;
        options.Id = Deposits->FieldByName(TransactionNumber).AsInteger();
        const int result = ShowRegisteredModalForm(QStringLiteral("TDepositForm"), options);
        if (result > 0 && Deposits->Locate(TransactionNumber, result)) {
            // The header is read again because the deposit total and balance on this page are
            // stored in it, not added up from the list.
            Contract->Refresh();
            vorders::ResyncToRecord(*DepositGrid, Deposits->RecNo());
        }
    } else if (focus == LineGrid) {
        if (!vorders::MoveToActiveRow(*LineGrid, *Details))
            return;
        // The header is passed by its number, while the chosen line is passed as the current
        // record of Details; MoveToActiveRow must therefore come first.
        options.Id = Contract->FieldByName(TransactionNumber).AsInteger();
        options.DetailTable = Details;
        options.InsertBefore = true;
        const int result = ShowRegisteredModalDetailForm(QStringLiteral("TDetailRegisterForm"), options);
        if (result > 0 && Details->Locate(TransactionNumber, result))
            vorders::ResyncToRecord(*LineGrid, Details->RecNo());
    }
}

// Tells which window opened this one, as a name that PrintInterface can compare. It is empty when
// there is no launch information or no caller.
QString TRegisterEntryForm::OpenerClass() const
{
    const TFormLaunchInfo* info = FormLaunchInfo(*this);
    const vui::Form* caller = info ? info->Caller.data() : nullptr;
    if (!caller)
        return {};
    // The register lists share one form class, so the class name of their kind is used; the
    // meta-object could not tell one list from another.
    if (const auto* list = qobject_cast<const TRegisterListForm*>(caller))
        return KindText(list->Kind().className);
    return KindText(caller->metaObject()->className());
}

// Chooses the report. Quotes have a single one; for an order the answer depends on the list or
// window it was opened from, not on the order's state. An unlisted opener gives an empty name, on
// which Print does nothing.
QString TRegisterEntryForm::PrintInterface() const
{
    if (!m_kind.isOrder)
        return QStringLiteral("velRSIOQuoteRegister");
    const QString opener = OpenerClass();
    // An order opened from a client's window is reported in the same way as one from the
    // historical list.
    if (opener == QLatin1String("TClientForm") || opener == QLatin1String(vorders::HistoricalOrderListKind().className))
        return QStringLiteral("velRSIOInvoicedOrders");
    if (opener == QLatin1String(vorders::VoidedOrderListKind().className))
        return QStringLiteral("velRSIOVoidedOrders");
    if (opener == QLatin1String(vorders::OrderRegisterListKind().className))
        return QStringLiteral("velRSIOOrderRegister");
    return {};
}

// Needs a report name and at least level 1 in the rights area of the kind; if either is lacking it
// returns without a message.
void TRegisterEntryForm::Print()
{
    const QString report = PrintInterface();
    if (!report.isEmpty() && UserHasRight(KindText(m_kind.rightArea), 1))
        vorders::RunListReport(*this, report, false);
}

// Starts a new order or quote from the registered one. Entry 0 of the Tools menu makes an order
// and any other entry a quote; that choice sets both the target table and the end of the question
// put to the user.
void TRegisterEntryForm::Copy(int entry)
{
    const bool toOrder = entry == 0;
    TMainDatabase& module = RequireMainDatabase();
    const QString number =
        Contract->IsEmpty() ? QString() : Contract->FieldByName(KindText(m_kind.numberField)).AsString();
    // The source lines are named by their table, since they come from the line register and not
    // from the lines of open orders or quotes.
    vorders::CopyCurrentRecord(*this, *Contract, toOrder, toOrder ? module.Orders : module.Quotes,
                               KindText(m_kind.copyQuestion) + number +
                                   (toOrder ? QStringLiteral(" as new order?") : QStringLiteral(" as new quote?")),
                               Details->TableName(), KindText(m_kind.sourceKind));
}

void TRegisterEntryForm::OpenPricePerPersonCalculator()
{
    TFormLaunchOptions options;
    // The formula window works out from its caller whose workbook to show, so the caller has to be
    // set; the Id of -1 names no record.
    options.Caller = this;
    options.Id = -1;
    ShowRegisteredModalForm(QStringLiteral("TPricePerPersonAllocation"), options);
}

#include "moc_velRegisterEntryView.cpp"

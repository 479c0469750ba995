/*
 * Edits one event bar, with its header on the first page and its lines in a grid on the second, or
 * shows a posted bar read-only. The lines hang on the header's number, so the header is stored
 * before lines are added. Posts of lines run through PrepareLine, which applies the line rules,
 * and LinePosted, which feeds BarCalculator; its recalculation reaches Recalculated, which writes
 * the totals into the header. Lines are changed by the modal line editor, by typing in the grid or
 * by drops from the catalog picker. While m_loading is set, changes count as loading and not as
 * user input.
 */
#include "catalog/windows/velEventBarForm.h"

#include "catalog/engine/CatalogTexts.h"
#include "catalog/engine/EventBarDrops.h"
#include "catalog/engine/EventBarLineRules.h"
#include "catalog/engine/PickerDrag.h"
#include "catalog/engine/mxBarCalculator.h"
#include "catalog/windows/CatalogWindowSupport.h"
#include "catalog/windows/velCatTpltPickerForm.h"
#include "components/data/FieldNames.h"
#include "components/data/mxOrderedTable.h"
#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/editors/mxTimeEdit.h"
#include "components/forms/mxFormSettings.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCheckBoxCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/windows/ReportPrint.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velRegisteredForms.h"
#include "orders/engine/FieldValues.h"
#include "orders/engine/velPriceListSupport.h"
#include "platform/base/DateTime.h"
#include "platform/base/RegionalSettings.h"
#include "platform/db/Field.h"
#include "platform/ui/HourGlass.h"
#include "platform/ui/MessageBoxes.h"

#include <QDragMoveEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;
using vbase::Currency;
using vcatalog::EventBarsRight;
using vfields::CatalogShortName;
using vfields::TransactionNumber;
const QString BarOrderNumber = QStringLiteral("Order Number");
const QString BarChargeCorkage = QStringLiteral("Charge Corkage");

// Grid columns in display order, starting at 1. The last one fixes the column count in
// DetailsPage, 12 + 1 = 13, so a column added behind it has to change that call as well.
enum BarColumn {
    BarItemColumn = 1,
    BarMultiplierColumn,
    BarStartColumn,
    BarAddColumn,
    BarCloseColumn,
    BarUsedColumn,
    BarCorkageColumn,
    BarPriceColumn,
    BarExtendedPriceColumn,
    BarShortNameColumn,
    BarCostColumn,
    BarExtendedCostColumn,
};

// Columns a user may type in; the others are calculated or come from the catalog item.
// OnGetCellAttributes narrows this further for the starting quantity.
bool TypedBarColumn(int col)
{
    return col == BarMultiplierColumn || col == BarStartColumn || col == BarAddColumn || col == BarCloseColumn ||
           col == BarCorkageColumn;
}

// Without focus the field also leaves the tab order, so Tab moves between real inputs.
moxNumericEdit* ReadOnlyNumber(QWidget* parent, moxTable* table, const char* field, moxNumericTypes kind)
{
    auto* editor = BindEditor(new moxNumericEdit(parent), table, QString::fromLatin1(field));
    editor->SetNumericType(kind);
    editor->setReadOnly(true);
    editor->setFocusPolicy(Qt::NoFocus);
    return editor;
}

// Returns the editor with its own type, so the call can be wrapped around BindEditor inside
// addRow.
template <class Editor>
Editor* ReadOnlyText(Editor* editor)
{
    editor->setReadOnly(true);
    editor->setFocusPolicy(Qt::NoFocus);
    return editor;
}

} // namespace

// registerView is settled here for the life of the form: it selects the pair of tables, the object
// name and the buttons, and nearly every handler that changes data tests it first.
TEventBarForm::TEventBarForm(bool registerView, QWidget* parent)
    : TRecordEditor({.RightsArea = EventBarsRight,
                     .Records = QStringLiteral("event bars"),
                     .Record = QStringLiteral("event bar")},
                    parent),
      m_registerView(registerView)
{
    TMainDatabase& module = RequireMainDatabase();
    setObjectName(registerView ? QStringLiteral("EventBarRegisterForm") : QStringLiteral("EventBarForm"));
    setWindowTitle(registerView ? QStringLiteral("Posted (Closed) Event Bar") : QStringLiteral("New Bar"));
    moxTable& bars = registerView ? module.EventBarsRegister : module.EventBars;
    moxTable& lines = registerView ? module.EventBarLinesRegister : module.EventBarLines;
    Bar = new moxTable(module.db(), bars.TableName(), this);
    Bar->setObjectName(QStringLiteral("Bar"));
    UseCentralRules(*Bar, bars);
    SetRecord(*Bar);
    BarLines = new moxOrderedTable(module.db(), lines.TableName(), this);
    BarLines->setObjectName(QStringLiteral("BarLines"));
    UseCentralRules(*BarLines, lines);
    // The link goes through the header's Transaction Number. A line's own field of that name is
    // the number of the line, which serves as its key in the calculator.
    BarLines->SetLinkOwner(Bar);
    BarLines->SetLinkOwnerFields(TransactionNumber);
    // Every post of a line, through this table or a cursor monitoring it, follows the line rules.
    BarLines->BeforePost = [this](vdb::Table& line) { PrepareLine(line); };
    // Set on the post's completion, so the calculator gets amounts the table has accepted.
    BarLines->AfterPost = [this](vdb::Table& line) { LinePosted(line); };
    Orders = new moxTable(module.db(), module.Orders.TableName(), this);
    Orders->setObjectName(QStringLiteral("Orders"));
    Orders->SetMonitor(&module.Orders);
    Templates = new moxTable(module.db(), module.Templates.TableName(), this);
    Templates->setObjectName(QStringLiteral("Templates"));
    Room = new moxTable(module.db(), module.Rooms.TableName(), this);
    Room->setObjectName(QStringLiteral("Room"));
    BarCalculator = new moxBarCalculator(this);
    BarCalculator->OnReCalc = [this](moxBarCalculator&) { Recalculated(); };

    if (registerView)
        ToolBar->SetShownButtons(
            {T::tbbHelp, T::tbbDesktop, T::tbbNote, T::tbbPrint, T::tbbZoomIn, T::tbbClose, T::tbbStatus});
    else
        ToolBar->SetShownButtons({T::tbbHelp, T::tbbDesktop, T::tbbNote, T::tbbPrint, T::tbbZoomIn, T::tbbSave,
                                  T::tbbCancel, T::tbbInsertBefore, T::tbbInsertAfter, T::tbbVoid, T::tbbClose,
                                  T::tbbStatus});
    auto* tools = new QMenu(this);
    tools->addAction(QStringLiteral("Copy To New Bar"), this, [this] { CopyToNewBar(); });
    ToolBar->SetDropDownMenu(T::tbbDesktop, tools);
    ToolBar->OnPrint = [this](moxToolBar&) { PrintBar(); };
    ToolBar->OnZoomIn = [this](moxToolBar&) { ZoomIn(); };
    ToolBar->OnVoid = [this](moxToolBar&) { VoidLine(); };
    ToolBar->OnInsertBefore = [this](moxToolBar&) { OpenLineEditor(true, true); };
    ToolBar->OnInsertAfter = [this](moxToolBar&) { OpenLineEditor(true, false); };

    Pages = new QTabWidget(this);
    Pages->addTab(SummaryPage(), QStringLiteral("&Summary"));
    Pages->addTab(DetailsPage(), QStringLiteral("&Details"));
    // Page 1 is the details page; the picker serves its grid and leaves with it.
    connect(Pages, &QTabWidget::currentChanged, this, [this](int page) {
        if (page != 1)
            HidePicker();
    });
    FormSettings = new moxFormSettings(this);
    FormSettings->SetFormSaveOpt({});
    FormSettings->SetSettings({QStringLiteral("BarGrid.ColumnFormatInfo")});
    FormSettings->SetDataSet(&module.UserDisplaySettings);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(Pages, 1);
    resize(1000, 620);

    // The callbacks hold a pointer to this form, which is why the destructor has to unregister
    // them.
    Bar->RegisterUser(
        this, [this](moxTable&, bool&) { ShowRecord(); }, {}, {}, [this](moxTable&, bool&) { ShowRecord(); }, {}, {});
    OnShow = [this] { FormShow(); };
    // The picker stays on top: it leaves with the bar's activation, so no dialog of the bar's sits under it.
    OnDeactivate = [this] { HidePicker(); };
    LoadControls();
    BarGrid->Loaded();
    // The tables are opened last, when the editors, columns and handlers that react to data are in
    // place.
    OpenFormTables(*this);
}

TEventBarForm::~TEventBarForm()
{
    // The grid and Bar are child objects, destroyed only after this body has run. Filter and
    // callbacks are removed now, so that neither can call into a form that is already partly
    // destroyed.
    BarGrid->viewport()->removeEventFilter(this);
    Bar->UnregisterUser(this);
}

// Builds the header page. Controls that other methods read or mark are kept in members; the rest
// are reached only through their binding to Bar.
QWidget* TEventBarForm::SummaryPage()
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    auto* page = new QWidget(Pages);
    auto* outer = new QVBoxLayout(page);
    lblState = new QLabel(page);
    lblState->setObjectName(QStringLiteral("lblState"));
    lblState->setVisible(false);
    outer->addWidget(lblState);
    auto* grid = new QGridLayout;
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;

    cbOrder = new moxLookUpCombo(page);
    cbOrder->setObjectName(QStringLiteral("cbOrder"));
    cbOrder->SetDataSource(Bar);
    cbOrder->SetDataField(BarOrderNumber);
    cbOrder->SetListSource(Orders);
    cbOrder->SetKeyField(BarOrderNumber);
    cbOrder->SetListField(QStringLiteral("Order Number;Function Date;Customer Company Name"));
    cbOrder->setMaxVisibleItems(12);
    cbOrder->SetDropDownWidth(480);
    cbOrder->SetMsgTable(&lists.clErrorsAndWarnings);
    cbOrder->SetMsgError(OrderMessage);
    // Clearing and picking end in the same method, which tells them apart by the key.
    cbOrder->OnClear = [this](QObject*) { OrderChosen(); };
    connect(cbOrder, &moxLookUpCombo::CloseUp, this, [this] { OrderChosen(); });
    left->addRow(QStringLiteral("&Order #"), cbOrder);
    lblLongDate = new QLabel(page);
    lblLongDate->setObjectName(QStringLiteral("lblLongDate"));
    left->addRow(QString(), lblLongDate);
    left->addRow(QStringLiteral("Function Date"),
                 ReadOnlyText(BindEditor(new moxDateEdit(page), Bar, QStringLiteral("Function Date"))));
    left->addRow(QStringLiteral("Bar #"), ReadOnlyNumber(page, Bar, "Bar Number", moxNumericTypes::ntInteger));
    lblFunctionName = new QLabel(page);
    lblFunctionName->setObjectName(QStringLiteral("lblFunctionName"));
    left->addRow(QStringLiteral("Function Name"), lblFunctionName);
    // The price list comes with the order and cannot be changed here; dropped catalog items take
    // their prices from it.
    auto* priceList = BindEditor(new moxCTEdit(page), Bar, QStringLiteral("Price List"));
    priceList->SetCodeList(&lists.clPriceList);
    priceList->SetReadOnly(true);
    priceList->setFocusPolicy(Qt::NoFocus);
    left->addRow(QStringLiteral("Price List"), priceList);
    edtDescription = BindEditor(new moxEdit(page), Bar, QStringLiteral("Description"));
    left->addRow(QStringLiteral("Bar D&escription"), edtDescription);
    left->addRow(QStringLiteral("Room Short Name"),
                 ReadOnlyText(BindEditor(new moxEdit(page), Bar, QStringLiteral("Room Short Name"))));
    lblRoomName = new QLabel(page);
    lblRoomName->setObjectName(QStringLiteral("lblRoomName"));
    left->addRow(QStringLiteral("Room Name"), lblRoomName);
    // A number that names the customer, shown as the order editor shows it: without digit groups.
    left->addRow(QStringLiteral("Customer #"),
                 ReadOnlyText(BindEditor(new moxEdit(page), Bar, QStringLiteral("Customer Number"))));
    left->addRow(QStringLiteral("Company Name"),
                 ReadOnlyText(BindEditor(new moxEdit(page), Bar, QStringLiteral("Company Name"))));

    const auto time = [&](const char* field, const char* caption) {
        right->addRow(QString::fromLatin1(caption), BindEditor(new moxTimeEdit(page), Bar, QString::fromLatin1(field)));
    };
    time("Bar Set-Up Time", "Bar Set&up Time");
    time("Bar Service Time", "Bar Ser&vice Time");
    time("Bar Close Time", "Bar C&lose Time");
    edtGuests = BindEditor(new moxNumericEdit(page), Bar, QStringLiteral("Expected Guests"));
    edtGuests->setObjectName(QStringLiteral("edtGuests"));
    edtGuests->SetNumericType(moxNumericTypes::ntInteger);
    right->addRow(QStringLiteral("Expected &Guests"), edtGuests);
    right->addRow(QStringLiteral("Bar&tender"), BindEditor(new moxEdit(page), Bar, QStringLiteral("Bartender")));
    cbBarType = BindEditor(new moxCTEdit(page), Bar, QStringLiteral("Bar Type"));
    cbBarType->setObjectName(QStringLiteral("cbBarType"));
    cbBarType->SetCodeList(&lists.clBarTypes);
    cbBarType->SetMsgTable(&lists.clErrorsAndWarnings);
    cbBarType->SetMsgError(BarTypeMessage);
    // Unlike activated, this signal also comes when the index is set by code, so the error mark
    // follows a loaded record too.
    connect(cbBarType, &QComboBox::currentIndexChanged, this, [this] { BarTypeChanged(); });
    right->addRow(QStringLiteral("Bar T&ype"), cbBarType);
    chkCorkage = BindEditor(new moxCheckBox(page), Bar, BarChargeCorkage);
    chkCorkage->setObjectName(QStringLiteral("chkCorkage"));
    chkCorkage->SetCaption(QStringLiteral("Charge corkage"));
    chkCorkage->OnStateChange = [this](QObject*) { CorkageToggled(); };
    right->addRow(chkCorkage);
    edtCorkageFee = BindEditor(new moxNumericEdit(page), Bar, QStringLiteral("Corkage Fee"));
    edtCorkageFee->setObjectName(QStringLiteral("edtCorkageFee"));
    edtCorkageFee->SetNumericType(moxNumericTypes::ntCurrency);
    // A new fee goes to the calculator, and the header totals follow from its recalculation.
    // LoadCalculator sets the fee itself, hence the test for loading.
    edtCorkageFee->OnValidate = [this](QObject*) {
        if (!m_loading)
            BarCalculator->SetCorkageFee(edtCorkageFee->GetAsCurrency());
    };
    right->addRow(QStringLiteral("Corkage &Fee"), edtCorkageFee);
    // Kept so that ShowCorkage can find the caption that belongs to the fee.
    pnlCorkageFeeRow = right;
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    outer->addLayout(grid);
    auto* notes = BindEditor(new moxFormattedText(page), Bar, QStringLiteral("Notes"));
    notes->setObjectName(QStringLiteral("Notes"));
    outer->addWidget(new QLabel(QStringLiteral("Notes"), page));
    outer->addWidget(notes, 1);
    return page;
}

// Builds the lines page with the totals above the grid. The totals are bound to the header, so
// they show what Recalculated wrote there and are not summed from the grid.
QWidget* TEventBarForm::DetailsPage()
{
    auto* page = new QWidget(Pages);
    auto* outer = new QVBoxLayout(page);
    auto* totals = new QGridLayout;
    pnlCorkage = new QWidget(page);
    auto* corkage = new QFormLayout(pnlCorkage);
    corkage->setContentsMargins(0, 0, 0, 0);
    auto* bottles = ReadOnlyNumber(pnlCorkage, Bar, "Total Corkage Bottles", moxNumericTypes::ntInteger);
    auto* fees = ReadOnlyNumber(pnlCorkage, Bar, "Total Corkage Fees", moxNumericTypes::ntCurrency);
    corkage->addRow(QStringLiteral("Corkage Bottles"), bottles);
    corkage->addRow(QStringLiteral("Corkage Total"), fees);
    totals->addWidget(pnlCorkage, 0, 0);
    auto* sums = new QFormLayout;
    auto* sales = ReadOnlyNumber(page, Bar, "Total Sales", moxNumericTypes::ntCurrency);
    sales->setObjectName(QStringLiteral("edtTotalSales"));
    auto* costs = ReadOnlyNumber(page, Bar, "Total Costs", moxNumericTypes::ntCurrency);
    costs->setObjectName(QStringLiteral("edtTotalCosts"));
    sums->addRow(QStringLiteral("Total Sales"), sales);
    sums->addRow(QStringLiteral("Total Cost"), costs);
    // Recalculated reloads exactly these four after it has written new totals.
    m_totalEditors = {bottles, fees, sales, costs};
    totals->addLayout(sums, 0, 1);
    auto* guests = new QFormLayout;
    guests->addRow(QStringLiteral("Expected Guests"),
                   ReadOnlyNumber(page, Bar, "Expected Guests", moxNumericTypes::ntInteger));
    totals->addLayout(guests, 0, 2);
    outer->addLayout(totals);

    BarGrid = new moxBaseGrid(page);
    BarGrid->setObjectName(QStringLiteral("BarGrid"));
    BarGrid->SetColCount(BarExtendedCostColumn + 1);
    BarGrid->SetLockedRowsCell(new moxColumnHeadings(BarGrid));
    AddGridColumn<moxEditCell>(*BarGrid, BarItemColumn, 220, QStringLiteral("Title"), BarLines)
        ->SetColumnHeading(QStringLiteral("Item"));
    const auto quantity = [&](int col, const char* field, const char* heading) {
        auto* cell = AddGridColumn<moxNumericCell>(*BarGrid, col, 80, QString::fromLatin1(field), BarLines);
        cell->SetNumericType(moxNumericTypes::ntQuantity);
        cell->SetDPointsDisplay(2);
        // A stored 0 and a quantity not yet entered look the same, an empty cell.
        cell->SetBlankIfZero(true);
        cell->SetRangeLo(Currency::Parse(QStringLiteral("-99999.9999")));
        cell->SetRangeHi(Currency::Parse(QStringLiteral("9999.9999")));
        cell->SetColumnHeading(QString::fromLatin1(heading));
    };
    quantity(BarMultiplierColumn, "Guest Multiplier", "Multiplier");
    quantity(BarStartColumn, "Quantity Start", "Starting Quantity");
    quantity(BarAddColumn, "Quantity Add", "Additions");
    quantity(BarCloseColumn, "Quantity Close", "Closing Quantity");
    quantity(BarUsedColumn, "Quantity Consumed", "Quantity Used");
    AddGridColumn<moxCheckBoxCell>(*BarGrid, BarCorkageColumn, 70, BarChargeCorkage, BarLines);
    const auto money = [&](int col, const char* field) {
        auto* cell = AddGridColumn<moxNumericCell>(*BarGrid, col, 90, QString::fromLatin1(field), BarLines);
        cell->SetNumericType(moxNumericTypes::ntCurrency);
    };
    money(BarPriceColumn, "Unit Price");
    money(BarExtendedPriceColumn, "Extended Price");
    AddGridColumn<moxEditCell>(*BarGrid, BarShortNameColumn, 110, CatalogShortName, BarLines);
    money(BarCostColumn, "Unit Cost");
    money(BarExtendedCostColumn, "Extended Cost");
    BarGrid->SetDataTable(BarLines);
    BarGrid->OnGetCellAttributes = [this](vui::TableGrid&, int row, int col, moxCellAttributes& attributes) {
        // Heading rows have no record and keep the grid's own access, as does the row of an empty
        // table.
        const moxTable* line = row >= BarGrid->LockedRows() ? BarGrid->RecordOfRow(row) : nullptr;
        if (!line || line->IsEmpty())
            return;
        // With a multiplier other than zero the starting quantity follows the expected guests, so
        // its cell is locked. With a multiplier of 0 it is typed by hand.
        const bool guestQuantity =
            col == BarStartColumn && !vorders::CurrencyOrZero(*line, "Guest Multiplier").IsZero();
        const bool editable = !m_registerView && MayChange() && TypedBarColumn(col) && !guestQuantity;
        attributes.access = editable ? vui::CellAccess::otxNormal : vui::CellAccess::otxReadOnly;
    };
    BarGrid->OnDoneEdit = [this](vui::TableGrid&, int row, int col) { GridCellEdited(row, col); };
    BarGrid->OnDblClick = [this](vui::TableGrid&, int, int) { ZoomIn(); };
    BarGrid->installEventFilter(this);
    // Drag events arrive at the viewport, not at the grid, so both the permission and the filter
    // are set there.
    BarGrid->viewport()->setAcceptDrops(!m_registerView);
    BarGrid->viewport()->installEventFilter(this);
    // Without tracking, mouse moves would be reported only while a button is held, and eventFilter
    // shows the picker on a plain move.
    BarGrid->viewport()->setMouseTracking(true);
    outer->addWidget(BarGrid, 1);
    return page;
}

void TEventBarForm::FormShow()
{
    // The record is set up once; only the buttons are brought up to date at later shows.
    if (!Shown())
        FirstShow();
    UpdateButtons();
}

void TEventBarForm::FirstShow()
{
    // The id has three meanings: above 0 it is the bar to open, 0 asks for a new bar without an
    // order, and below 0 for a new bar of order -id. An id of -1042 starts a bar for order 1042.
    const int id = LaunchId();
    if (!UserHasRight(EventBarsRight, 1)) {
        RefuseOpening(QStringLiteral("You may not view event bars."));
        return;
    }
    // Viewing is enough for an existing bar; a new one needs the right to change.
    if (!m_registerView && id < 1 && !MayChange()) {
        RefuseOpening(QStringLiteral("You may not create event bars."));
        return;
    }
    // Done before any order is looked up by FillFromOrder or ShowRecord.
    Orders->Refresh();
    // Without a started record there is nothing the steps below could work on.
    if (!StartAtFirstShow(Placement::Fitted))
        return;
    if (id < 1 && m_registerView) {
        // Opened without a bar, never from the register list: an empty view, read-only as any.
    } else if (id < 1) {
        if (id < 0) {
            // The number goes into the row first, because FillFromOrder reads the order from
            // there.
            Bar->FieldByName(BarOrderNumber).SetAsInteger(-id);
            Bar->RefreshControls();
            FillFromOrder();
        } else {
            // With no key chosen yet this marks the order as missing, so the user sees at once
            // what is required.
            OrderChosen();
        }
    } else if (const TFormLaunchInfo* info = FormLaunchInfo(*this); m_registerView && info) {
        // Opened from the register list the view names the bar's state.
        const bool fromRegister = info->Caller && info->Caller->objectName() == QStringLiteral("EventBarRegisterList");
        lblState->setVisible(fromRegister);
        lblState->setText(RequireMainDatabase().CodeLists().clEventBarStates.GetDescription(
            Bar->FieldByName(QStringLiteral("State")).AsInteger()));
    }
    // The order counts: the lines are linked to the header now in place, and only then does the
    // calculator read them.
    BarLines->Relink();
    LoadCalculator();
    // A user without the right to change sees a current bar as read-only as a posted one.
    if (m_registerView || !MayChange())
        ShowReadOnly(*this, *ToolBar);
    ShowRecord();
    Pages->setCurrentIndex(0);
    cbOrder->setFocus();
}

int TEventBarForm::LineCount() const
{
    // A closed table counts as having no lines, so callers need not test for it.
    return BarLines->Active() ? BarLines->RecordCount() : 0;
}

int TEventBarForm::ExpectedGuests() const
{
    // Taken from the editor and not from the field, so a line posted right after a new count was
    // typed already uses it. The cast drops any fraction.
    return static_cast<int>(edtGuests->GetAsCurrency().ToDouble());
}

vcatalog::BarLineSource TEventBarForm::LineSource() const
{
    // What a dropped item or template needs to know of the bar. Guests and corkage are read from
    // the controls, the price list from the row.
    return {.priceList = Bar->FieldByName(QStringLiteral("Price List")).AsInteger(),
            .expectedGuests = ExpectedGuests(),
            .chargeCorkage = chkCorkage->Checked()};
}

// Fills the calculator anew from the header and all stored lines. Used when the bar is opened and
// after drops whose lines were not followed one by one.
void TEventBarForm::LoadCalculator()
{
    // Keeps Recalculated from writing totals of a half-filled calculator into the header.
    m_loading = true;
    BarCalculator->Clear();
    BarCalculator->SetChargeCorkage(vorders::IsSet(*Bar, "Charge Corkage"));
    BarCalculator->SetCorkageFee(vorders::CurrencyOrZero(*Bar, "Corkage Fee"));
    BarCalculator->SetUpdating(true);
    // A bar not saved yet has no stored lines, so the calculator starts empty.
    if (Bar->State() != vdb::DataSetState::Insert) {
        // The loop moves the cursor through all lines; the bookmark puts it back on the line that
        // was current, if that line still exists.
        const vdb::Bookmark at = BarLines->GetBookmark();
        for (BarLines->First(); !BarLines->Eof(); BarLines->Next())
            LinePosted(*BarLines);
        if (!at.IsNull() && BarLines->BookmarkValid(at))
            BarLines->GotoBookmark(at);
    }
    // Cleared before updating ends, so that a recalculation raised by the next call is not ignored
    // by Recalculated.
    m_loading = false;
    BarCalculator->SetUpdating(false);
}

void TEventBarForm::Recalculated()
{
    // A register bar, a load in progress or a user without the right must not lead to a changed
    // header.
    if (m_registerView || m_loading || !Bar->Active() || !MayChange())
        return;
    vcatalog::BarHeaderTotals totals = vcatalog::BarTotals(*BarCalculator, CategoryCount);
    // Without a corkage charge the header holds 0 bottles and no fees, whatever the calculator
    // counted. BeforePost applies the same rule, and the two must stay alike.
    if (!BarCalculator->ChargeCorkage()) {
        totals.CorkageBottles = 0;
        totals.CorkageFees = {};
    }
    const auto differs = [&](const char* field, const vbase::Variant& value) {
        return Bar->FieldByName(QString::fromLatin1(field)).AsVariant() != value;
    };
    // The comparison keeps an unchanged result from opening an edit on the header, which
    // StoreHeader would then take for a change to be saved.
    if (!differs("Total Sales", vbase::Variant(totals.TotalSales)) &&
        !differs("Total Costs", vbase::Variant(totals.TotalCosts)) &&
        !differs("Total Corkage Fees", vbase::Variant(totals.CorkageFees)) &&
        !differs("Total Corkage Bottles", vbase::Variant(totals.CorkageBottles)))
        return;
    if (!Bar->Editing())
        Bar->Edit();
    vcatalog::WriteBarTotals(*Bar, totals);
    // Only the totals are reloaded, so input still pending in other editors is left alone.
    for (moxNumericEdit* editor : m_totalEditors)
        editor->LoadIfBound();
}

void TEventBarForm::ShowCorkage(bool charged)
{
    edtCorkageFee->setVisible(charged);
    // The caption is a widget of its own and has to be hidden together with the editor.
    if (QWidget* label = pnlCorkageFeeRow->labelForField(edtCorkageFee))
        label->setVisible(charged);
    pnlCorkage->setVisible(charged);
}

// Fired after every load of the box as well: only a change of the flag reaches the calculator.
void TEventBarForm::CorkageToggled()
{
    const bool charged = chkCorkage->Checked();
    // The fields follow the box even while loading and in the register; the tests below guard only
    // the data.
    ShowCorkage(charged);
    if (m_loading || !Shown() || m_registerView || charged == BarCalculator->ChargeCorkage())
        return;
    if (MayChange()) {
        if (!Bar->Editing())
            Bar->Edit();
        Bar->FieldByName(BarChargeCorkage).SetAsBoolean(charged);
    }
    BarCalculator->SetChargeCorkage(charged);
    // The header's corkage totals are cleared directly, so switching the charge off does not leave
    // old figures in the row.
    if (!charged && MayChange()) {
        Bar->FieldByName(QStringLiteral("Total Corkage Bottles")).SetAsInteger(0);
        Bar->FieldByName(QStringLiteral("Total Corkage Fees")).SetAsCurrency({});
    }
}

void TEventBarForm::BarTypeChanged()
{
    // Code 0 counts as no type chosen.
    cbBarType->SetMsgState(cbBarType->GetSelectedCode() == 0 ? S::msError : S::msNormal);
}

void TEventBarForm::OrderChosen()
{
    // Closing the list during a load or in the register is no choice of an order.
    if (m_registerView || m_loading)
        return;
    const vbase::Variant key = cbOrder->KeyValue();
    if (key.IsNullOrEmpty() || key.AsInteger() == 0) {
        cbOrder->SetMsgState(S::msError);
        // What came from the former order is cleared only when an edit is already open on a shown
        // form; an empty lookup does not start one. Times, guests and bar type keep their values.
        if (Shown() && Bar->Editing()) {
            for (const char* field : {"Function Date", "Room Short Name", "Customer Number", "Company Name"})
                Bar->FieldByName(QString::fromLatin1(field)).Clear();
            Bar->RefreshControls();
        }
        lblFunctionName->clear();
        lblRoomName->clear();
        lblLongDate->clear();
        return;
    }
    if (!Bar->Editing())
        Bar->Edit();
    // Stored at once, because FillFromOrder takes the number from the row and not from the combo.
    Bar->FieldByName(BarOrderNumber).SetAsInteger(static_cast<int>(key.AsInteger()));
    FillFromOrder();
}

void TEventBarForm::FillFromOrder()
{
    const int order = Bar->FieldByName(BarOrderNumber).AsInteger();
    // For an order that is not found the row keeps its values and only the combo shows the error.
    if (!Orders->Locate(BarOrderNumber, order)) {
        cbOrder->SetMsgState(S::msError);
        return;
    }
    using vorders::CopyValue;
    for (const char* field : {"Function Date", "Room Short Name", "Customer Number", "Price List", "Bar Service Time"})
        CopyValue(*Orders, *Bar, field);
    // Fields named differently in order and bar are copied in pairs.
    CopyValue(*Orders, "Customer Company Name", *Bar, "Company Name");
    CopyValue(*Orders, "Start Time", *Bar, "Bar Set-Up Time");
    CopyValue(*Orders, "Client Out At", *Bar, "Bar Close Time");
    CopyValue(*Orders, "Expected Guest Total", *Bar, "Expected Guests");
    // The order's type wins when it has one. Otherwise a type already chosen stays, and a bar
    // without any gets 1. Order 3 gives 3; order 0 with bar 2 leaves 2; order 0 with bar 0 gives
    // 1.
    const int barType = Orders->FieldByName(QStringLiteral("Bar")).AsInteger();
    if (barType != 0)
        Bar->FieldByName(QStringLiteral("Bar Type")).SetAsInteger(barType);
    else if (Bar->FieldByName(QStringLiteral("Bar Type")).AsInteger() == 0)
        Bar->FieldByName(QStringLiteral("Bar Type")).SetAsInteger(1);
    cbOrder->SetMsgState(S::msNormal);
    Bar->RefreshControls();
    // Needed after the refresh for the labels, which are not bound to a field.
    ShowRecord();
}

// Brings everything on the form that is not bound to a field in line with the current header:
// labels, error marks, corkage fields, caption, grid and buttons. Bar calls it through the
// registered callbacks, FirstShow and FillFromOrder call it directly.
void TEventBarForm::ShowRecord()
{
    // A new record counts as a row even while the table is still empty; otherwise there is nothing
    // to read.
    if (!Bar->Active() || (Bar->IsEmpty() && Bar->State() != vdb::DataSetState::Insert))
        return;
    m_loading = true;
    const vdb::Field& date = Bar->FieldByName(QStringLiteral("Function Date"));
    lblLongDate->setText(
        date.IsNull() ? QString() : vbase::FormatDateAs(date.AsDateTime(), vbase::Regional().dates.longDateFormat));
    const int order = Bar->FieldByName(BarOrderNumber).AsInteger();
    QString functionName;
    // The function name is not copied into the bar but looked up at each display, so it stays
    // blank when the order is not in the table.
    if (order > 0 && Orders->Locate(BarOrderNumber, order))
        functionName = Orders->FieldByName(QStringLiteral("Function Name")).AsString();
    lblFunctionName->setText(functionName);
    const QString room = Bar->FieldByName(QStringLiteral("Room Short Name")).AsString();
    Room->Refresh();
    lblRoomName->setText(!room.isEmpty() && Room->Locate(QStringLiteral("Room Short Name"), room)
                             ? Room->FieldByName(QStringLiteral("Name")).AsString()
                             : QString());
    // In the register view no error is marked, as nothing can be corrected there.
    if (!m_registerView)
        cbOrder->SetMsgState(order > 0 ? S::msNormal : S::msError);
    BarTypeChanged();
    m_loading = false;
    // Taken from the row, so the corkage fields are right even if the box has not been loaded yet.
    ShowCorkage(vorders::IsSet(*Bar, "Charge Corkage"));
    RefreshCaption();
    LinesChanged();
}

void TEventBarForm::RefreshCaption()
{
    QString caption;
    // A bar in insert state has no stored number to describe it by.
    if (Bar->State() == vdb::DataSetState::Insert) {
        caption = QStringLiteral("New Bar");
    } else {
        Bar->GetNoteDescription(Bar->FieldByName(TransactionNumber).AsInteger(), caption);
    }
    setWindowTitle(caption);
}

void TEventBarForm::LinesChanged()
{
    BarGrid->PostResyncToRecNo(BarLines->Active() ? BarLines->RecNo() : 0);
    UpdateButtons();
}

void TEventBarForm::UpdateButtons()
{
    const bool saved = Bar->Active() && Bar->State() != vdb::DataSetState::Insert && !Bar->IsEmpty();
    const bool lines = LineCount() > 0;
    const bool change = !m_registerView && MayChange();
    // The buttons decided here are taken out as a group and added back by condition; others, such
    // as Save and Cancel, keep the state they have.
    moxToolBarButtonSet enabled = ToolBar->EnabledButtons() - T::tbbDesktop - T::tbbPrint - T::tbbZoomIn - T::tbbVoid -
                                  T::tbbInsertBefore - T::tbbInsertAfter;
    // Copying and printing work on the stored bar, so both wait for the first save.
    if (saved)
        enabled = enabled + T::tbbDesktop + T::tbbPrint;
    if (lines)
        enabled = enabled + T::tbbZoomIn;
    // Removing a line takes level 3 in addition to the right to change.
    if (lines && change && UserHasRight(EventBarsRight, 3))
        enabled = enabled + T::tbbVoid;
    if (change)
        enabled = enabled + T::tbbInsertBefore + T::tbbInsertAfter;
    ToolBar->SetEnabledButtons(enabled);
}

// Runs before each post of a line and may therefore set fields of that row, but must not post it.
// The guests come from the editor, so a count not yet saved already applies.
void TEventBarForm::PrepareLine(vdb::Table& line)
{
    vcatalog::BarLineAmounts amounts = vcatalog::ReadBarLine(line);
    vcatalog::PrepareBarLineForPost(amounts, ExpectedGuests(), QuantityFromGuests);
    // Fields are set only when the rules changed something.
    if (amounts != vcatalog::ReadBarLine(line))
        vcatalog::WriteBarLine(line, amounts);
}

// Hands one line to the calculator. Besides the post itself, LoadCalculator and OpenLineEditor
// call it for lines that are merely read. The line's number is the key, the same one VoidLine
// removes it by, and a line without a sales category goes in under 0.
void TEventBarForm::LinePosted(vdb::Table& line)
{
    const vcatalog::BarLineAmounts amounts = vcatalog::ReadBarLine(line);
    const vdb::Field& category = line.FieldByName(QStringLiteral("Sales Category"));
    BarCalculator->SetLine(line.FieldByName(TransactionNumber).AsInteger(),
                           category.IsNull() ? 0 : category.AsInteger(), amounts.ChargeCorkage,
                           amounts.QuantityConsumed, amounts.UnitPrice, amounts.UnitCost);
}

void TEventBarForm::GridCellEdited(int row, int col)
{
    if (m_registerView || !MayChange() || row < BarGrid->LockedRows())
        return;
    vui::TableCell* cell = BarGrid->ColDefaultCell(col);
    // The cast yields null for a control that is no data editor; then no value is written here.
    auto* editor = cell ? dynamic_cast<moxDataEditor*>(cell->EditorControl()) : nullptr;
    try {
        const int recNo = BarGrid->RecNoOfRow(row);
        // The edited row need not be the current record. Without this step the value would end up
        // in another line.
        if (BarLines->RecNo() != recNo)
            BarLines->SetRecNo(recNo);
        if (editor)
            editor->WriteToField();
        // Each edited cell is posted at once. That runs PrepareLine and LinePosted, so calculated
        // columns and totals follow cell by cell.
        if (BarLines->Editing())
            BarLines->Post();
    } catch (const std::exception& error) {
        // A refused post leaves the row in edit state; cancelling brings back the stored values.
        if (BarLines->Editing())
            BarLines->Cancel();
        vui::ShowError(error, QStringLiteral("The line was not changed: "));
    }
    // Needed in both cases: after a post the calculated columns have changed, after an error the
    // old value must show again.
    BarGrid->InvalidateTable();
}

bool TEventBarForm::MaySave() const
{
    return !m_registerView && MayChange();
}

void TEventBarForm::CheckBeforeSave()
{
    if (!Bar->Active())
        return;
    // Bar type and order are judged again at the save, because the user may have touched neither.
    BarTypeChanged();
    if (Bar->FieldByName(BarOrderNumber).AsInteger() <= 0)
        cbOrder->SetMsgState(S::msError);
}

void TEventBarForm::BeforePost()
{
    // Written without comparing, as the header is being posted anyway. This also covers
    // recalculations that Recalculated skipped during a load.
    vcatalog::BarHeaderTotals totals = vcatalog::BarTotals(*BarCalculator, CategoryCount);
    if (!BarCalculator->ChargeCorkage()) {
        totals.CorkageBottles = 0;
        totals.CorkageFees = {};
    }
    vcatalog::WriteBarTotals(*Bar, totals);
}

void TEventBarForm::RecordSaved()
{
    // The first save turns a new bar into a stored one, so its lines are linked to it and the
    // caption can describe it.
    BarLines->Relink();
    RefreshCaption();
    UpdateButtons();
}

// Lines belong to a stored bar: a new or changed header is saved before lines are added.
bool TEventBarForm::StoreHeader()
{
    // With no edit open there is nothing to store and the caller may go on. A false from
    // SaveRecord makes the caller give up its own action.
    if (!Bar->Editing())
        return true;
    return SaveRecord();
}

// Opens the modal editor for the active line or for a new one before or after it. Returns what
// that editor reports, taken as a line's number when above 0, or -1 when it was not opened.
int TEventBarForm::OpenLineEditor(bool newLine, bool before)
{
    if (m_registerView ? false : (newLine && !MayChange())) {
        vui::ShowMessage(QStringLiteral("You may not change event bars."));
        return -1;
    }
    if ((!newLine && LineCount() == 0) || ToolBar->ErrorCount() > 0)
        return -1;
    // Besides saving changes, this gives a new bar the number that is passed on below.
    if (!m_registerView && MayChange() && !StoreHeader())
        return -1;
    HidePicker();
    // An open cell is finished first, so that the dialog does not start from a row with input
    // still pending.
    if (BarGrid->InEditingState())
        BarGrid->CommitEdit();
    // The grid's active record can lie outside the lines. With 5 lines, 0 becomes 1 and 7 becomes
    // 5.
    if (LineCount() > 0)
        BarLines->SetRecNo(std::clamp(BarGrid->ActiveRecNo(), 1, LineCount()));
    TFormLaunchOptions options;
    options.Caller = this;
    const int number = Bar->FieldByName(TransactionNumber).AsInteger();
    // The id is the number of the bar, not of the line, and its sign tells the task: for bar 310,
    // -310 adds a line and 310 opens the current one.
    options.Id = newLine ? -number : number;
    // The dialog gets this form's table, and with it the position set above and the line rules.
    options.DetailTable = BarLines;
    options.InsertBefore = before;
    const int result = ShowRegisteredModalDetailForm(m_registerView ? QStringLiteral("TEventBarDetailRegisterForm")
                                                                    : QStringLiteral("TEventBarDetailForm"),
                                                     options);
    BarLines->Refresh();
    // Locate makes the line just edited the current one, and the calculator gets its stored
    // amounts.
    if (result > 0 && BarLines->Locate(TransactionNumber, result) && !m_registerView)
        LinePosted(*BarLines);
    LinesChanged();
    return result;
}

void TEventBarForm::ZoomIn()
{
    OpenLineEditor(false, false);
}

void TEventBarForm::VoidLine()
{
    if (m_registerView || LineCount() == 0)
        return;
    if (!UserHasRight(EventBarsRight, 3)) {
        vui::ShowMessage(QStringLiteral("You may not remove lines of event bars."));
        return;
    }
    // The grid's active row decides which line goes, so the table is moved there before title and
    // number are read.
    BarLines->SetRecNo(std::clamp(BarGrid->ActiveRecNo(), 1, LineCount()));
    QString title = BarLines->FieldByName(QStringLiteral("Title")).AsString().trimmed();
    if (title.isEmpty())
        title = BarLines->FieldByName(CatalogShortName).AsString();
    if (!vui::Confirm(QStringLiteral("Remove the line \"") + title + QStringLiteral("\" from the event bar?"),
                      vui::MessageButtons::YesNoCancel))
        return;
    // Read before the delete, because afterwards the cursor no longer stands on this line.
    const int line = BarLines->FieldByName(TransactionNumber).AsInteger();
    try {
        BarLines->Delete();
    } catch (const std::exception& error) {
        vui::ShowError(error, QStringLiteral("The line was not removed: "));
        return;
    }
    // Reached only after a successful delete, so a line that could not be removed still counts in
    // the totals.
    BarCalculator->RemoveLine(line);
    LinesChanged();
}

void TEventBarForm::CopyToNewBar()
{
    if (!UserHasRight(EventBarsRight, 2)) {
        vui::ShowMessage(QStringLiteral("You may not create event bars."));
        return;
    }
    // A bar that was not saved yet has no number to copy from.
    if (Bar->State() == vdb::DataSetState::Insert || ToolBar->ErrorCount() > 0)
        return;
    // Pending changes are stored first, as the copy dialog gets only the bar's number.
    if (!m_registerView && !StoreHeader())
        return;
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = Bar->FieldByName(TransactionNumber).AsInteger();
    const int copy = ShowRegisteredModalForm(QStringLiteral("TCopyEventBar"), options);
    // The copy's number becomes this form's own result and the form closes. The view of a posted
    // bar stays open.
    if (copy > 0 && !m_registerView) {
        SetResult(copy);
        close();
    }
}

void TEventBarForm::PrintBar()
{
    if (!UserHasRight(EventBarsRight, 1))
        return;
    vcore::PrintNarrowedReport(*this,
                               m_registerView ? QStringLiteral("Event Bars Register") : QStringLiteral("Event Bars"),
                               *Bar, windowTitle());
}

// A drop stores the header and moves the line cursor, so it is refused while a cell is being
// edited or an error is marked.
bool TEventBarForm::AcceptsDrop() const
{
    return !m_registerView && Shown() && MayChange() && !BarGrid->InEditingState() && ToolBar->ErrorCount() == 0;
}

// Adds the record held by the picker to the bar, for a mouse drop as well as for the picker's
// keyboard drop. Returns false when nothing was added.
bool TEventBarForm::DropPickerRecord(const vcatalog::PickerDragSource& source, int mode, int row)
{
    if (!AcceptsDrop() || !StoreHeader())
        return false;
    // The header may have been saved for the first time just now, so the lines are linked again
    // before they are counted.
    BarLines->Relink();
    const int lines = LineCount();
    // A row below the last line is taken as the last line, so inserting below it appends: with 4
    // lines, record 5 becomes 4. An empty bar has nothing to replace, so there a replace turns
    // into an insert.
    if (lines > 0)
        BarLines->SetRecNo(std::clamp(BarGrid->RecNoOfRow(row), 1, lines));
    else if (mode == vcatalog::CRREPLACE)
        mode = vcatalog::CRINSERTBELOW;
    const vcatalog::BarLineSource bar = LineSource();
    // Holds the calculator back until all lines of the drop are in.
    BarCalculator->SetUpdating(true);
    bool dropped = true;
    try {
        const vui::HourGlass hourGlass;
        if (source.IsTemplateDrag()) {
            // A template goes above the current line only when asked to and when there is a line;
            // otherwise it goes below.
            const QStringList cycles = vcatalog::DropTemplateIntoBar(source.DraggedRecord(), *BarLines,
                                                                     mode == vcatalog::CRCOPYABOVE && lines > 0, bar);
            if (!cycles.isEmpty())
                vui::ShowMessage(QStringLiteral("These templates include themselves and were added once only: ") +
                                 cycles.join(QStringLiteral(", ")) + QLatin1Char('.'));
        } else {
            // One function fills the row for all three modes, whether it is a new line or the one
            // being replaced.
            const auto fill = [&](vdb::Table& line) {
                vcatalog::FillBarLineFromCatalog(source.DraggedRecord(), line, bar);
            };
            // An insert above in an empty bar has no line to go before and takes the last branch.
            if (mode == vcatalog::CRINSERTABOVE && lines > 0) {
                BarLines->InsertBefore(fill);
            } else if (mode == vcatalog::CRREPLACE) {
                BarLines->Edit();
                fill(*BarLines);
                BarLines->Post();
            } else {
                BarLines->InsertAfter(fill);
            }
        }
    } catch (const std::exception& error) {
        // A line left open by the error is given up, so that it is not posted by a later action.
        if (BarLines->Editing())
            BarLines->Cancel();
        vui::ShowError(error, QStringLiteral("Nothing was added to the event bar: "));
        dropped = false;
    }
    // Lines a failed template drop rolled back leave the calculator too.
    if (!dropped || source.IsTemplateDrag())
        LoadCalculator();
    BarCalculator->SetUpdating(false);
    LinesChanged();
    return dropped;
}

// Handles the four drag events of the grid's viewport. Returns true when the event was dealt with,
// which makes eventFilter keep it from the grid.
bool TEventBarForm::HandleDrag(QEvent& event)
{
    vcatalog::PickerDragSource* source = vcatalog::ActivePickerDrag();
    switch (event.type()) {
    case QEvent::DragEnter: {
        auto& drag = static_cast<QDragEnterEvent&>(event);
        // Decided once on entry and kept for the moves and the drop that follow. The record itself
        // comes from ActivePickerDrag, so the right data format alone is not enough.
        m_dropAccepted =
            source && drag.mimeData()->hasFormat(QString::fromLatin1(vcatalog::PickerDragMimeType)) && AcceptsDrop();
        if (m_dropAccepted)
            drag.acceptProposedAction();
        else
            drag.ignore();
        return true;
    }
    case QEvent::DragMove: {
        auto& drag = static_cast<QDragMoveEvent&>(event);
        if (!m_dropAccepted || !source) {
            drag.ignore();
            return true;
        }
        const QPoint point = drag.position().toPoint();
        const vui::TableGrid::CellPosition cell = BarGrid->CellAtPoint(point);
        // Over the headings or below the last line the point counts as outside the lines, and row
        // top and height are 0.
        vcatalog::PickerDropPoint where;
        where.overDataRow = cell.row >= BarGrid->LockedRows() && BarGrid->RecNoOfRow(cell.row) <= LineCount();
        where.y = point.y();
        where.rowTop = where.overDataRow ? BarGrid->RowOffset(cell.row) : 0;
        where.rowHeight = where.overDataRow ? BarGrid->RowHeight(cell.row) : 0;
        // The mode is worked out at each move and kept in the source; the drop uses the one set
        // last.
        source->SetDropMode(vcatalog::PickerDropModeAt(where, source->IsTemplateDrag()));
        drag.acceptProposedAction();
        return true;
    }
    case QEvent::DragLeave: m_dropAccepted = false; return true;
    case QEvent::Drop: {
        auto& drop = static_cast<QDropEvent&>(event);
        if (m_dropAccepted && source) {
            const int row = BarGrid->CellAtPoint(drop.position().toPoint()).row;
            if (DropPickerRecord(*source, source->DropMode(),
                                 row < BarGrid->LockedRows() ? BarGrid->LockedRows() + LineCount() : row))
                drop.acceptProposedAction();
        }
        // The answer holds for one drag only; the next one is decided again on entry.
        m_dropAccepted = false;
        return true;
    }
    default: return false;
    }
}

bool TEventBarForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == BarGrid->viewport()) {
        // A mouse move brings up the picker and still goes on to the grid, while handled drag
        // events stop here.
        if (event->type() == QEvent::MouseMove)
            ShowPicker();
        else if (HandleDrag(*event))
            return true;
    } else if (watched == BarGrid && event->type() == QEvent::FocusIn) {
        ShowPicker();
    }
    return vui::Form::eventFilter(watched, event);
}

void TEventBarForm::ShowPicker()
{
    // Moves can reach a form that is not the active window, and the picker would then lie over
    // another one.
    if (m_registerView || !MayChange() || ToolBar->ErrorCount() > 0 || !isActiveWindow())
        return;
    TctPicker& picker = CatalogPicker();
    // Set at every call, even when the picker is already visible, so that its keyboard drop goes
    // to this bar.
    picker.SetKeyboardDrop(this, [this](const vcatalog::PickerDragSource& source, int mode) {
        // std::clamp needs an upper bound not below the lower one, so an empty bar uses 1.
        DropPickerRecord(source, mode,
                         BarGrid->RowOfRecNo(std::clamp(BarGrid->ActiveRecNo(), 1, std::max(1, LineCount()))));
    });
    // Mouse moves come here in quick succession; a visible picker is not placed again each time.
    if (picker.isVisible())
        return;
    picker.SetPriceList(Bar->FieldByName(QStringLiteral("Price List")).AsInteger());
    picker.SnapToGrid(*BarGrid);
    // Shown without taking the activation. Otherwise this form would be deactivated, and its
    // OnDeactivate would hide the picker again at once.
    picker.ShowInactive();
}

void TEventBarForm::HidePicker()
{
    // Null when there is no picker yet, so hiding does not create one.
    if (TctPicker* picker = ExistingCatalogPicker())
        picker->hide();
}

#include "moc_velEventBarForm.cpp"

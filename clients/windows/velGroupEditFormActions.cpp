/*
 * Builds the Sales Analysis tab of the group editor and carries out its toolbar actions, prints
 * and refreshes. Focus entering a watched control passes through eventFilter to EnterControl,
 * which keeps the control in m_control and chooses the buttons; the button handlers then act on
 * m_control. A handler tests the right itself, posts the group where the action needs a saved one,
 * moves the table to the grid's active row, and only then reads the launch id. Modal windows hand
 * their result straight back, while the client, contract and quote editors opened in edit mode
 * report later through the closed callbacks. GroupAfterScroll fills m_sales and m_costs, which the
 * sales grid reads cell by cell.
 */
#include "clients/engine/velGroupSupport.h"
#include "clients/windows/ClientWindowLaunch.h"
#include "clients/windows/HeaderClientSection.h"
#include "components/data/FieldNames.h"
#include "clients/windows/velGroupEditForm.h"
#include "clients/windows/velGroupListForm.h"
#include "components/data/mxSubTable.h"
#include "components/data/mxTable.h"
#include "components/editors/mxLabels.h"
#include "components/forms/mxTypSup.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/windows/ReportPrint.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velMainControlPanel.h"
#include "core/windows/velRegisteredForms.h"
#include "platform/base/RegionalSettings.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "rooms/engine/velRoomBookSupport.h"

#include <QApplication>
#include <QFormLayout>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using S = moxMessageStates;
using T = moxToolBarButtonTypes;
using C = TGroupEditControl;

using vfields::TransactionNumber;

// The tests run in this order so that a null or closed table counts as having no rows and IsEmpty
// is asked only of an open one.
bool HasRows(const moxTable* table)
{
    return table && table->Active() && !table->IsEmpty();
}

// The order is the grid's column order: the headings list and the column count of 5 in
// MakeSalesPage must change together with it.
enum SalesColumn { CategoryColumn, SalesColumnNo, CostsColumn, CostPercentColumn, SharePercentColumn };

// Four decimals in the program's regional setting; nothing without a percentage.
QString PercentText(const std::optional<vbase::Currency>& percent)
{
    // Blank is kept apart from zero: a percentage that does not exist shows nothing, while a real
    // zero shows its decimals.
    if (!percent)
        return {};
    // The text comes with a point, which gives way to the regional separator: 12.5000 reads
    // 12,5000 where that is a comma.
    return percent->ToString(4).replace(QLatin1Char('.'), vbase::Regional().numbers.decimalSeparator);
}

} // namespace

// ---- Sales Analysis

void TGroupEditForm::MakeSalesPage()
{
    // The page must be added last, because SalesAnalysis is the last value of the Page enum and
    // its position is the tab index. The grid stores no amounts; SalesSummaryGetCellData supplies
    // them when asked.
    auto* page = new QWidget(Pages);
    Pages->addTab(page, QStringLiteral("Sales &Analysis"));
    auto* layout = new QVBoxLayout(page);
    SalesSummary = new vui::TableGrid(page);
    SalesSummary->setObjectName(QStringLiteral("SalesSummary"));
    SalesSummary->SetColCount(5);
    // Row 0 carries the headings, so the categories start at row 1.
    SalesSummary->SetLockedRows(1);
    auto* headings = new vui::ColumnHeadingCell(SalesSummary);
    headings->SetShowLetters(false);
    headings->SetHeadings({QStringLiteral("Sales Category"), QStringLiteral("Sales"), QStringLiteral("Costs"),
                           QStringLiteral("% Cost/ Sales"), QStringLiteral("Sales % Of Category")});
    SalesSummary->SetLockedRowsCell(headings);
    const std::pair<int, int> widths[] = {{CategoryColumn, 220},
                                          {SalesColumnNo, 120},
                                          {CostsColumn, 120},
                                          {CostPercentColumn, 110},
                                          {SharePercentColumn, 130}};
    for (const auto& [col, width] : widths) {
        // The cell type must match what SalesSummaryGetCellData hands over: a Currency for these
        // two columns, a text for the other three.
        if (col == SalesColumnNo || col == CostsColumn) {
            auto* money = new moxNumericCell(SalesSummary);
            money->SetNumericType(moxNumericTypes::ntCurrency);
            SalesSummary->SetColDefaultCell(col, money);
        } else {
            SalesSummary->SetColDefaultCell(col, new moxEditCell(SalesSummary));
        }
        SalesSummary->SetColWidth(col, width);
    }
    SalesSummary->SetAccess(vui::CellAccess::otxReadOnly);
    // One heading row plus one row for each used code: with 6 used entries the limit is 7, and
    // rows 1 to 6 show codes 0 to 5. SalesSummaryGetCellData tests only the lower end of the row
    // and relies on this limit for the upper one. The count is taken once, when the page is built.
    SalesSummary->SetRowLimit(1 + RequireMainDatabase().CodeLists().clSalesCategory.UsedEntries());
    SalesSummary->OnGetCellData = [this](vui::TableGrid&, int row, int col, vui::CellData& cell) {
        SalesSummaryGetCellData(row, col, cell);
    };
    layout->addWidget(SalesSummary, 1);
    auto* totals = new QFormLayout;
    // Each pair holds the address of a member pointer, so the loop both creates the editor and
    // assigns the member. The object name is the field name without blanks, "Amount Sub Total"
    // giving AmountSubTotal. Bound to Group and read-only, the editors show the stored totals and
    // never write them.
    for (auto [editor, field] : {std::pair{&TotalSales, "Amount Sub Total"}, {&TotalCosts, "Amount Total Cost"}}) {
        *editor = new moxNumericEdit(page);
        (*editor)->setObjectName(QString::fromLatin1(field).remove(QLatin1Char(' ')));
        (*editor)->SetNumericType(moxNumericTypes::ntCurrency);
        (*editor)->SetDataTable(Group);
        (*editor)->SetDataField(QString::fromLatin1(field));
        (*editor)->setReadOnly(true);
    }
    // Bound to no field: GroupAfterScroll writes the text whenever it takes in a group row.
    lTotalCostPercent = new QLabel(page);
    lTotalCostPercent->setObjectName(QStringLiteral("lTotalCostPercent"));
    totals->addRow(QStringLiteral("Total Sales"), TotalSales);
    totals->addRow(QStringLiteral("Total Costs"), TotalCosts);
    totals->addRow(QStringLiteral("% Total Costs/Sales"), lTotalCostPercent);
    layout->addLayout(totals);
}

void TGroupEditForm::SalesSummaryGetCellData(int row, int col, vui::CellData& cell)
{
    // For the heading row, or without a group, the cell is left as it came, so amounts still held
    // from an earlier group are not shown.
    if (row < 1 || !Group->Active() || Group->IsEmpty())
        return;
    const int code = row - 1;
    const vbase::Currency sales = m_sales.values[std::size_t(code)];
    const vbase::Currency costs = m_costs.values[std::size_t(code)];
    // The category amounts come from the members filled by GroupAfterScroll, but the subtotal is
    // read from the group row on each call. It is the base of the share column only; the cost
    // column is measured against the category's own sales.
    const vbase::Currency subTotal = Group->FieldByName(QStringLiteral("Amount Sub Total")).AsCurrency();
    switch (col) {
    case CategoryColumn:
        m_cellText = RequireMainDatabase().CodeLists().clSalesCategory.GetDescription(code);
        // The cell is given a pointer, so the value sits in a member that outlives this call
        // instead of in a local. The next text cell overwrites it.
        cell = &m_cellText;
        break;
    case SalesColumnNo:
    case CostsColumn:
        m_cellMoney = col == SalesColumnNo ? sales : costs;
        cell = &m_cellMoney;
        break;
    case CostPercentColumn:
    case SharePercentColumn:
        // With sales of 200, costs of 50 and a subtotal of 800, the cost column asks what
        // percentage 50 is of 200 and the share column what percentage 200 is of 800.
        m_cellText = PercentText(col == CostPercentColumn ? PercentOf(costs, sales) : PercentOf(sales, subTotal));
        cell = &m_cellText;
        break;
    default: break;
    }
}

void TGroupEditForm::GroupAfterScroll()
{
    // Before the form is shown, or without a group row, everything keeps its last state: the
    // deposit range, the amounts and the label.
    if (!Shown() || !Group->Active() || Group->IsEmpty())
        return;
    const int number = GroupNumberValue();
    // The group's deposits are keyed by its negated number, so group 1234 is the range from -1234
    // to -1234. A group without a number gives 0 at both ends.
    if (Deposits->Active()) {
        // Every deposit of the group, however late its date.
        Deposits->SetRange({vbase::Variant(-number)}, {vbase::Variant(-number)});
        DepositList->PostResync(0);
    }
    // Both blobs are unpacked once for each group row, so drawing the grid's cells needs no
    // further decoding.
    m_sales = SalesCategoryAmounts::FromBytes(Group->FieldByName(QStringLiteral("Sales")).AsBytes());
    m_costs = SalesCategoryAmounts::FromBytes(Group->FieldByName(QStringLiteral("Costs")).AsBytes());
    const vbase::Currency subTotal = Group->FieldByName(QStringLiteral("Amount Sub Total")).AsCurrency();
    const vbase::Currency totalCost = Group->FieldByName(QStringLiteral("Amount Total Cost")).AsCurrency();
    // Unlike the grid's cells, which stay blank, the label falls back to zero when there is no
    // percentage.
    lTotalCostPercent->setText(PercentText(PercentOf(totalCost, subTotal).value_or(vbase::Currency())));
    // Must follow the new m_sales and m_costs: this grid gets its cells from a handler, so it is
    // told here to draw again.
    SalesSummary->InvalidateTable();
}

// A locked deposit (or one not known to be unlocked) warns and is never edited in place: the
// deposit editor keeps the group's deposit total and balance.
void TGroupEditForm::DepositCellAttributes(int row, moxCellAttributes& attributes)
{
    moxTable* deposit = DepositList->RecordOfRow(row);
    // Heading rows and rows without a record keep their normal colours.
    if (row < DepositList->LockedRows() || !deposit)
        return;
    const vdb::Field& locked = deposit->FieldByName(QStringLiteral("Locked"));
    if (locked.IsNull() || locked.AsBoolean()) {
        const moxMessageStateStyle& warn = MessageStateStyles(S::msWarn);
        attributes.color = warn.background;
        attributes.fontColor = warn.fontColour;
    }
}

bool TGroupEditForm::DepositCellEditable() const
{
    return false;
}

// ---- Focus and the toolbar

bool TGroupEditForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only objects registered in m_controls are looked at, and no event is swallowed: each one
    // still goes on to the base class.
    if (const auto found = m_controls.constFind(watched); found != m_controls.constEnd()) {
        if (event->type() == QEvent::FocusIn) {
            EnterControl(*found);
        } else if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Qt sets the new focus widget before it sends FocusOut, so this is already the widget
            // the focus goes to.
            const QWidget* focus = QApplication::focusWidget();
            const auto* widget = static_cast<QWidget*>(watched);
            // Focus also goes out when another window becomes active, when a popup opens, or when
            // a child such as a grid's cell editor takes it. None of these counts as leaving;
            // otherwise the buttons would go off while the user is still working in the control.
            // Between two watched controls FocusOut arrives first, so LeaveControl runs before the
            // next EnterControl.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                !(focus && widget->isAncestorOf(focus))) {
                LeaveControl();
                if (*found == C::Client)
                    CompanyNameClear();
            }
        }
    }
    return TRecordEditor::eventFilter(watched, event);
}

bool TGroupEditForm::Allowed(const char* area, int level) const
{
    // EnterControl asks here to offer a button and the handlers ask again before acting, so a
    // button's state is never the only test.
    return UserHasRight(QString::fromLatin1(area), quint8(level));
}

moxTable* TGroupEditForm::ControlTable(TGroupEditControl control) const
{
    switch (control) {
    case C::Phones: return PhoneNumbers;
    case C::Client: return ClientSection->Client;
    case C::Deposits: return Deposits;
    case C::MeetingRooms: return RoomBookings;
    case C::Contracts: return CurrentContracts;
    case C::InvoicedContracts: return HistoricalContracts;
    case C::Quotes: return GroupQuotes;
    case C::GuestRooms: return GuestRooms;
    default: return nullptr;
    }
}

moxBaseGrid* TGroupEditForm::ControlGrid(TGroupEditControl control) const
{
    // The client has a table but no grid, so MoveToActiveRow and ShowAt do nothing for it and its
    // cases work without them.
    switch (control) {
    case C::Phones: return PhoneList;
    case C::Deposits: return DepositList;
    case C::MeetingRooms: return MeetingRoomList;
    case C::Contracts: return ContractList;
    case C::InvoicedContracts: return InvoicedContractList;
    case C::Quotes: return QuoteList;
    case C::GuestRooms: return GuestRoomList;
    default: return nullptr;
    }
}

bool TGroupEditForm::ControlHasRows(TGroupEditControl control) const
{
    // The client control holds one chosen client, not a list, so the question is whether one is
    // chosen.
    if (control == C::Client)
        return ClientSection->HasClient();
    return HasRows(ControlTable(control));
}

int TGroupEditForm::GroupTransactionNumber() const
{
    // Callers negate this to launch a new row for the group: 57 becomes -57. A closed or empty
    // table gives 0.
    return Group->Active() && !Group->IsEmpty() ? Group->FieldByName(TransactionNumber).AsInteger() : 0;
}

int TGroupEditForm::GroupNumberValue() const
{
    if (!Group->Active() || Group->IsEmpty())
        return 0;
    // A group may have a row but no number yet; the 0 then keeps EnterControl from offering
    // deposit buttons.
    const vdb::Field& number = Group->FieldByName(QStringLiteral("Group Number"));
    return number.IsNull() ? 0 : number.AsInteger();
}

namespace {

// What each control opens and the area whose rights it asks: Zoom In level 1, Insert 2, Void 3.
struct ControlWindows {
    TGroupEditControl control;
    const char* area;
    const char* editorClass; // Insert and Zoom In in the editor
    const char* viewClass;   // Zoom In in the view
};

// The table is static, so the returned reference stays valid after the call.
const ControlWindows& WindowsOf(TGroupEditControl control)
{
    static const ControlWindows table[] = {
        {C::None, "Groups", "", ""},
        {C::Phones, "Groups", "TPhoneNumberForm", "TPhoneNumberForm"},
        {C::Client, "Clients", "TClientForm", "TClientForm"},
        {C::Deposits, "Deposits", "TDepositForm", "TDepositForm"},
        {C::MeetingRooms, "Room Book", "TRoomBookingForm", "TRoomBookingRegEntryForm"},
        {C::Contracts, "Contracts", "TContractForm", "TContractForm"},
        {C::InvoicedContracts, "Contracts", "TContractRegisterEntryForm", "TContractRegisterEntryForm"},
        {C::Quotes, "Quotes", "TQuoteForm", "TQuoteForm"},
        {C::GuestRooms, "Groups", "TGuestRoomRequirements", "TGuestRoomRequirementsNoEdit"},
    };
    for (const ControlWindows& entry : table)
        if (entry.control == control)
            return entry;
    // The None entry must stay first: a control without an entry of its own falls back to it and
    // gets empty class names.
    return table[0];
}

} // namespace

// Also called again for the same control when its rows may have changed, so it must work the
// buttons out afresh each time. It first takes Insert, Zoom In and Void away and then adds back
// what applies; the other buttons keep their state.
void TGroupEditForm::EnterControl(TGroupEditControl control)
{
    m_control = control;
    moxToolBarButtonSet enabled = ToolBar->EnabledButtons() - T::tbbZoomIn - T::tbbInsert - T::tbbVoid;
    const ControlWindows& windows = WindowsOf(control);
    const bool rows = ControlHasRows(control);
    const bool editing = m_mode == Mode::Edit;
    // It can only add a button, so one that no case offers stays off. With an empty contract grid
    // in edit mode, for instance, only Insert can come back.
    const auto offer = [&](bool when, T button, int level) {
        if (when && Allowed(windows.area, level))
            enabled = enabled + button;
    };
    switch (control) {
    case C::None: break;
    case C::Client:
        offer(rows, T::tbbZoomIn, 1);
        offer(editing, T::tbbInsert, 2);
        break;
    // Deposits hang on the group number and a customer, so both must be there. GroupNumberValue
    // above 0 also proves that the group table is open and has a row, which makes the field read
    // after it possible.
    case C::Deposits:
        // Deposits are voided in the receivables windows, never here.
        if (GroupNumberValue() > 0 && Group->FieldByName(QStringLiteral("Customer Number")).AsInteger() > 0) {
            offer(rows, T::tbbZoomIn, 1);
            offer(editing, T::tbbInsert, 2);
        }
        break;
    // Invoiced contracts can be looked at only, even in edit mode.
    case C::InvoicedContracts: offer(rows, T::tbbZoomIn, 1); break;
    default:
        offer(rows, T::tbbZoomIn, 1);
        offer(editing, T::tbbInsert, 2);
        offer(editing && rows, T::tbbVoid, 3);
        break;
    }
    // Zoom In and Insert depend on a window class, which differs between editor and view, so they
    // pass through OfferRegistered. Void opens no window from the table and is not in the list.
    enabled = OfferRegistered(*ToolBar, enabled, QString::fromLatin1(editing ? windows.editorClass : windows.viewClass),
                              {T::tbbZoomIn, T::tbbInsert});
    ToolBar->SetEnabledButtons(enabled);
}

void TGroupEditForm::LeaveControl()
{
    // The handlers dispatch on m_control, so with None a late Insert, Zoom In or Void does
    // nothing, even when it is not called from a button.
    m_control = C::None;
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbZoomIn - T::tbbInsert - T::tbbVoid);
}

bool TGroupEditForm::MoveToActiveRow(TGroupEditControl control)
{
    moxTable* table = ControlTable(control);
    moxBaseGrid* grid = ControlGrid(control);
    if (!HasRows(table) || !grid)
        return false;
    // The table's current record can differ from the row marked in the grid, and callers read the
    // launch id from the table. Without this step they could open or void another row. When the
    // grid reports no record number of 1 or more, the table stays where it is and the answer is
    // still true.
    const int recNo = grid->ActiveRecNo();
    if (recNo >= 1 && recNo != table->RecNo())
        table->SetRecNo(recNo);
    return true;
}

void TGroupEditForm::ShowAt(TGroupEditControl control, int transactionNumber)
{
    moxTable* table = ControlTable(control);
    moxBaseGrid* grid = ControlGrid(control);
    if (!table || !grid)
        return;
    // The refresh comes first so that a row just written by another window can be found by its
    // number.
    table->Refresh();
    // A result of 0, or a number no longer in the table, brings the grid back to the top instead.
    if (transactionNumber > 0 && table->Locate(TransactionNumber, transactionNumber))
        grid->PostResyncToRecNo(table->RecNo());
    else
        grid->PostResync(0);
    // Rows may have come or gone: once the last phone number is removed, Zoom In and Void must go
    // off.
    if (m_control == control)
        EnterControl(control);
}

bool TGroupEditForm::PostFirst()
{
    // Nothing to post counts as success, so handlers can place this in their chain of conditions.
    if (!Group->Editing())
        return true;
    return SaveRecord();
}

bool TGroupEditForm::PostOwnerBeforeDeposit()
{
    // A second try is made only if the first left the group in edit without errors on the form;
    // with errors, trying again would not help. Success is judged by the edit state, not by what
    // SaveRecord returns.
    for (int tries = 0; tries < 2 && Group->Editing() && !HasErrors(); ++tries)
        SaveRecord();
    if (!Group->Editing())
        return true;
    vui::ShowMessage(QStringLiteral("Unable to post group"));
    return false;
}

int TGroupEditForm::OpenWindow(const char* className, int id, bool modal, void (TGroupEditForm::*closed)(int),
                               void* launchData)
{
    const QString name = QString::fromLatin1(className);
    // Stays empty when no closing method is given; callers of modal windows then work with the
    // returned result.
    std::function<void(int)> callback;
    if (closed)
        callback = [this, closed](int result) { (this->*closed)(result); };
    const QString caption = name == QLatin1String("TClientForm")  ? QStringLiteral("New Client")
                            : name == QLatin1String("TQuoteForm") ? QStringLiteral("New Quote")
                                                                  : QStringLiteral("New Contract");
    return vclients::OpenRegisteredWindow(*this, name, id, modal, caption, callback, launchData);
}

void TGroupEditForm::ToolBarInsert()
{
    if (m_mode != Mode::Edit || !Group->Active())
        return;
    const int owner = -GroupTransactionNumber();
    // In these cases the right is tested before PostFirst, so a user without it causes no save.
    // Phones and guest rooms do not test HasErrors first, and a new client does not post the group
    // at all.
    switch (m_control) {
    case C::Phones: {
        if (!Allowed("Groups", 2) || !PostFirst())
            return;
        // The id is read after PostFirst, so it belongs to the saved group. The window is modal
        // and its result goes straight to ShowAt, which looks up a number above 0 and otherwise
        // resyncs from the top.
        ShowAt(C::Phones, OpenWindow("TPhoneNumberForm", -GroupTransactionNumber(), true));
        break;
    }
    case C::Client:
        if (Allowed("Clients", 2))
            OpenWindow("TClientForm", -1, false, &TGroupEditForm::ClientEditorClosed);
        break;
    case C::Deposits:
        if (HasErrors() || !Allowed("Deposits", 2) || !PostFirst())
            return;
        // The deposit window changes totals on the group's own row, so after a save the group must
        // be read again as well as the deposit list.
        if (OpenWindow("TDepositForm", -GroupTransactionNumber(), true) > 0) {
            ShowAt(C::Deposits, 0);
            Group->Refresh();
            ReloadGroup();
        }
        break;
    case C::MeetingRooms:
        if (HasErrors() || !Allowed("Room Book", 2) || !PostFirst())
            return;
        // A booking can have associated contracts and quotes, so their grids are resynced along
        // with the booking's own.
        if (const int booking = OpenWindow("TRoomBookingForm", -GroupTransactionNumber(), true); booking > 0) {
            Group->Refresh();
            ShowAt(C::MeetingRooms, booking);
            ContractList->PostResync(0);
            QuoteList->PostResync(0);
        }
        break;
    case C::Contracts:
        if (HasErrors() || !Allowed("Contracts", 2) || !PostFirst())
            return;
        // Not modal: this returns while the editor is still open, and the totals and grids follow
        // in ContractEditorClosed.
        OpenWindow("TContractForm", -GroupTransactionNumber(), false, &TGroupEditForm::ContractEditorClosed);
        break;
    case C::Quotes:
        if (HasErrors() || !Allowed("Quotes", 2) || !PostFirst())
            return;
        OpenWindow("TQuoteForm", -GroupTransactionNumber(), false, &TGroupEditForm::QuoteEditorClosed);
        break;
    case C::GuestRooms: {
        if (!Allowed("Groups", 2) || !PostFirst())
            return;
        tGuestRoomDefaults defaults = GuestRoomDefaults(RequireMainDatabase().db(), *Group,
                                                        RequireMainDatabase().CodeLists().clGuestRoom.GetDefaultCode());
        // The address of a local is passed, which works only because the call is modal and returns
        // after the window has closed. The launch id is a plain -1 here; what the window needs to
        // know of the group travels in the defaults.
        ShowAt(C::GuestRooms, OpenWindow("TGuestRoomRequirements", -1, true, nullptr, &defaults));
        break;
    }
    default: break;
    }
    (void)owner;
}

void TGroupEditForm::ToolBarZoomIn()
{
    if (!Group->Active())
        return;
    if (m_mode == Mode::View) {
        ZoomInView();
        return;
    }
    // An existing row is opened by its own positive number, where Insert passes a negated one.
    // MoveToActiveRow must succeed before that number is read. Phones and guest rooms open even
    // while the group is in edit; bookings, contracts and quotes post it first.
    switch (m_control) {
    case C::Phones:
        if (Allowed("Groups", 1) && MoveToActiveRow(C::Phones))
            ShowAt(C::Phones,
                   OpenWindow("TPhoneNumberForm", PhoneNumbers->FieldByName(TransactionNumber).AsInteger(), true));
        break;
    case C::Client:
        if (Allowed("Clients", 1) && ClientSection->HasClient())
            OpenWindow("TClientForm", ClientSection->Client->FieldByName(TransactionNumber).AsInteger(), false,
                       &TGroupEditForm::ClientEditorClosed);
        break;
    case C::Deposits:
        // Only a saved group: the deposit editor writes the group's deposit total.
        if (HasErrors() || Group->Editing() || !Allowed("Deposits", 1) || !MoveToActiveRow(C::Deposits))
            return;
        if (OpenWindow("TDepositForm", Deposits->FieldByName(TransactionNumber).AsInteger(), true) > 0) {
            ShowAt(C::Deposits, 0);
            Group->Refresh();
            ReloadGroup();
        }
        break;
    case C::MeetingRooms:
        if (HasErrors() || !Allowed("Room Book", 1) || !PostFirst() || !MoveToActiveRow(C::MeetingRooms))
            return;
        if (const int booking =
                OpenWindow("TRoomBookingForm", RoomBookings->FieldByName(TransactionNumber).AsInteger(), true);
            booking > 0) {
            Group->Refresh();
            ShowAt(C::MeetingRooms, booking);
            ContractList->PostResync(0);
            QuoteList->PostResync(0);
        }
        break;
    case C::Contracts:
        if (HasErrors() || !Allowed("Contracts", 1) || !PostFirst() || !MoveToActiveRow(C::Contracts))
            return;
        OpenWindow("TContractForm", CurrentContracts->FieldByName(TransactionNumber).AsInteger(), false,
                   &TGroupEditForm::ContractEditorClosed);
        break;
    case C::InvoicedContracts:
        if (HasErrors() || !Allowed("Contracts", 1) || !PostFirst() || !MoveToActiveRow(C::InvoicedContracts))
            return;
        if (OpenWindow("TContractRegisterEntryForm", HistoricalContracts->FieldByName(TransactionNumber).AsInteger(),
                       true) > 0)
            ReloadGroup();
        break;
    case C::Quotes:
        if (HasErrors() || !Allowed("Quotes", 1) || !PostFirst() || !MoveToActiveRow(C::Quotes))
            return;
        OpenWindow("TQuoteForm", GroupQuotes->FieldByName(TransactionNumber).AsInteger(), false,
                   &TGroupEditForm::QuoteEditorClosed);
        break;
    case C::GuestRooms:
        if (Allowed("Groups", 1) && MoveToActiveRow(C::GuestRooms))
            ShowAt(C::GuestRooms,
                   OpenWindow("TGuestRoomRequirements", GuestRooms->FieldByName(TransactionNumber).AsInteger(), true));
        break;
    default: break;
    }
}

// The view opens each row's own window to look at it.
void TGroupEditForm::ZoomInView()
{
    // Copied because focus changes can alter m_control while the window is open, and the steps
    // after it must still concern the same control.
    const C control = m_control;
    if (control == C::None || !Allowed(WindowsOf(control).area, 1))
        return;
    // No callback is passed, so the view takes nothing back from the client window.
    if (control == C::Client) {
        if (ClientSection->HasClient())
            OpenWindow("TClientForm", ClientSection->Client->FieldByName(TransactionNumber).AsInteger(), false);
        return;
    }
    // Errors on the form do not keep phones and guest rooms from opening. Nothing is posted here,
    // as the view has nothing in edit.
    if ((control != C::Phones && control != C::GuestRooms && HasErrors()) || !MoveToActiveRow(control))
        return;
    const int result = OpenWindow(WindowsOf(control).viewClass,
                                  ControlTable(control)->FieldByName(TransactionNumber).AsInteger(), true);
    if (result <= 0)
        return;
    // The group is reloaded first, so that placing the grid on the row comes last.
    if (control != C::Phones)
        ReloadGroup();
    ShowAt(control, result);
}

void TGroupEditForm::ToolBarVoid()
{
    if (m_mode != Mode::Edit || !Group->Active())
        return;
    // Phones and guest rooms are deleted outright, while bookings, contracts and quotes are voided
    // with a reason. Client, deposits and invoiced contracts fall through to nothing.
    switch (m_control) {
    case C::Phones:
    case C::GuestRooms: RemoveRow(m_control); break;
    case C::MeetingRooms: VoidBooking(); break;
    case C::Contracts:
    case C::Quotes: VoidHeader(m_control); break;
    default: break;
    }
}

// A phone number or guest-room need goes once the user agrees, named in the question.
void TGroupEditForm::RemoveRow(TGroupEditControl control)
{
    if (!Allowed("Groups", 3) || !MoveToActiveRow(control))
        return;
    moxTable* table = ControlTable(control);
    QString what;
    if (control == C::Phones) {
        what = QStringLiteral("the phone number ") + table->FieldByName(QStringLiteral("Phone Number")).AsString();
    } else {
        // Asks, for example, "Remove the guest room requirement of no date (12 rooms)?" when the
        // date is null.
        const vdb::Field& date = table->FieldByName(QStringLiteral("Date"));
        what = QStringLiteral("the guest room requirement of ") +
               (date.IsNull() ? QStringLiteral("no date")
                              : vbase::FormatDateAs(date.AsDateTime(), vbase::Regional().dates.shortDateFormat)) +
               QStringLiteral(" (") + QString::number(table->FieldByName(QStringLiteral("Count")).AsInteger()) +
               QStringLiteral(" rooms)");
    }
    if (!vui::Confirm(QStringLiteral("Remove ") + what + QStringLiteral("?"), vui::MessageButtons::YesNo))
        return;
    // A failed delete is reported, and the list is still read again afterwards, so the grid shows
    // what is really stored.
    try {
        table->Delete();
    } catch (const std::exception& error) {
        vui::ShowError(error, QStringLiteral("The row was not removed: "));
    }
    ShowAt(control, 0);
}

void TGroupEditForm::VoidBooking()
{
    // The move to the active row must come before the question is put together, since the question
    // names the booking from the table's current record.
    if (HasErrors() || !Allowed("Room Book", 3) || !PostFirst() || !MoveToActiveRow(C::MeetingRooms))
        return;
    const vdb::Field& date = RoomBookings->FieldByName(QStringLiteral("Function Date"));
    const QString question =
        QStringLiteral("Void booking #") + RoomBookings->FieldByName(QStringLiteral("Booking Number")).AsString() +
        QStringLiteral(" on ") +
        (date.IsNull() ? QString() : vbase::FormatDateAs(date.AsDateTime(), vbase::Regional().dates.shortDateFormat)) +
        QStringLiteral(" in ") + RoomBookings->FieldByName(QStringLiteral("Room Short Name")).AsString() +
        QStringLiteral(" and any associated quotes and contracts?");
    // No and Cancel both end here, with nothing voided and nothing refreshed.
    if (vui::MessageDlg(question, vui::MessageIcon::Confirmation, vui::MessageButtons::YesNoCancel) !=
        vui::ModalResult::Yes)
        return;
    try {
        // Totals are recalculated only when the void reports that it was done. UpdateTotals
        // catches its own errors, so a failure there is not reported as a booking that was not
        // voided.
        if (VoidRoomBooking(*RoomBookings, VoidReasons(), vrooms::Allowed::Yes))
            UpdateTotals();
    } catch (const std::exception& error) {
        vui::ShowError(error, QStringLiteral("The booking was not voided: "));
    }
    // Runs after a failure too, so the grids match the stored state whatever happened.
    AfterHeaderClosed(C::MeetingRooms);
}

void TGroupEditForm::VoidHeader(TGroupEditControl control)
{
    const char* area = control == C::Contracts ? "Contracts" : "Quotes";
    // Unlike VoidBooking, no yes or no question is put here before the void starts.
    if (HasErrors() || !Allowed(area, 3) || !PostFirst() || !MoveToActiveRow(control))
        return;
    try {
        if (VoidHeaderWithBooking(*ControlTable(control), VoidReasons(), vrooms::Allowed::Yes))
            UpdateTotals();
    } catch (const std::exception& error) {
        vui::ShowError(error, control == C::Contracts ? QStringLiteral("The contract was not voided: ")
                                                      : QStringLiteral("The quote was not voided: "));
    }
    AfterHeaderClosed(control);
}

// After a void or a closed contract or quote editor: the grids again from the top, the group's
// totals as stored now.
void TGroupEditForm::AfterHeaderClosed(TGroupEditControl control)
{
    // All three lists are read again, whichever one was acted on, because voiding a booking can
    // take its quotes and contracts along. The group comes after them, so ReloadGroup works on the
    // fresh row.
    RefreshFormTables(*this);
    for (C each : {C::MeetingRooms, C::Contracts, C::Quotes})
        ShowAt(each, 0);
    Group->Refresh();
    ReloadGroup();
    // Uses the control that has the focus now, which need not be the one passed in: the user may
    // have moved on while the editor was open. Buttons chosen for phones, for example, are left
    // alone.
    if (m_control == control || m_control == C::MeetingRooms)
        EnterControl(m_control);
}

// ---- Callbacks

void TGroupEditForm::ClientEditorClosed(int result)
{
    // A result of 0 or less means there is no client to take over, so the section stays as it is.
    if (result <= 0)
        return;
    // Refreshed first, so that a client just created is in the table when the section handles the
    // result.
    ClientSection->Client->Refresh();
    ClientSection->EditorClosed(result);
}

vrooms::VoidReasonProvider& TGroupEditForm::VoidReasons() const
{
    return m_voidReasons ? *m_voidReasons : vrooms::RunVoidReasons();
}

// The totals as the registers have them now; a failure says why and leaves the stored ones.
void TGroupEditForm::UpdateTotals()
{
    try {
        // Goes by the "Group Number", not by the "Transaction Number" used for launch ids.
        // Catching the error here lets the callers carry on with their refresh.
        UpdateGroupTotals(GroupNumberValue());
    } catch (const std::exception& error) {
        vui::ShowError(error, QStringLiteral("The group's totals were not updated: "));
    }
}

void TGroupEditForm::ContractEditorClosed(int)
{
    // The editor's result is ignored, so the totals are worked out again even when it closed
    // without a save. The table is tested because the editor may close long after it was opened.
    if (m_mode != Mode::Edit || !Group->Active())
        return;
    UpdateTotals();
    AfterHeaderClosed(C::Contracts);
}

void TGroupEditForm::QuoteEditorClosed(int)
{
    if (m_mode != Mode::Edit || !Group->Active())
        return;
    // Totals must be stored before AfterHeaderClosed, which reads the group row again and shows
    // them.
    UpdateTotals();
    AfterHeaderClosed(C::Quotes);
}

// ---- Print and refresh

void TGroupEditForm::ToolBarPrint()
{
    if (!Group->Active())
        return;
    // The report reads stored data, so a group without errors is posted first, and a post that
    // fails cancels the print. With errors on the form no post is tried.
    if (m_mode == Mode::Edit && !HasErrors() && !PostFirst())
        return;
    QString reportClass = QStringLiteral("Groups");
    if (m_mode == Mode::View) {
        // The register's view prints the register, any other the history.
        const TFormLaunchInfo* info = FormLaunchInfo(*this);
        // Without launch data, or when the caller is not a group list, this is null and the
        // history report is chosen.
        const auto* list = info ? qobject_cast<const TGroupListForm*>(info->Caller.data()) : nullptr;
        reportClass = list && list->ListKind() == TGroupListKind::Register ? QStringLiteral("Groups Register")
                                                                           : QStringLiteral("Groups History");
    }
    // The caption joins number and name, as in "Group #1234 - Spring Gala".
    vcore::PrintNarrowedReport(*this, reportClass, *Group,
                               QStringLiteral("Group #") +
                                   Group->FieldByName(QStringLiteral("Group Number")).AsString() +
                                   QStringLiteral(" - ") + Group->FieldByName(QStringLiteral("Group Name")).AsString());
}

void TGroupEditForm::ToolBarRefresh()
{
    // The tables are read again first, so that ReloadGroup works from the fresh group row.
    RefreshFormTables(*this);
    ReloadGroup();
}

/*
 * Runs the list window for one kind of header record, where the OrderListKind passed in supplies
 * the table, captions, rights area, editor class and menus, so quotes and orders share the code.
 * The grid shows MainTable, which follows the program's central table of that kind. A command on
 * one record first moves MainTable to the grid's active row and only then reads or changes it. The
 * record buttons follow the focus, coming on when the grid is entered and going off when it is
 * left. Editors report back through EditorClosed, which also brings the list up to date when the
 * window is activated.
 */
#include "orders/windows/velOrderLists.h"

#include "clients/windows/ClientNameCell.h"
#include "components/data/mxTable.h"
#include "components/forms/mxFormSettings.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxDateCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velMainControlPanel.h"
#include "core/windows/velMainControlPanelWindows.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velProgramClosing.h"
#include "core/windows/velRegisteredForms.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velWindowRegistry.h"
#include "orders/engine/OrderListKind.h"
#include "orders/engine/OrderListSupport.h"
#include "orders/windows/OrderListActions.h"
#include "orders/engine/QuoteConversion.h"
#include "platform/base/DateTime.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PopupMenu.h"
#include "rooms/windows/RoomFormParts.h"
#include "rooms/windows/RoomGridColumns.h"
#include "rooms/engine/velRoomBookSupport.h"
#include "rooms/engine/velRoomBookSupportTables.h"
#include "components/data/FieldNames.h"

#include <QApplication>
#include <QMenu>
#include <QPalette>

using vorders::OrderListKind;

namespace {

// The item-requirement windows are the control panel's single windows, set to current orders.
// Until their classes are registered, choosing one says "Not available yet".
void ShowCurrentRequirements(const QString& className)
{
    // A missing panel is thrown instead of shown directly, so it reaches the user through the same
    // message box as a failure inside Show, and neither escapes into the menu's signal.
    try {
        TMainControlPanelForm* panel = MainControlPanel();
        if (!panel)
            throw std::runtime_error(NotAvailableYetText);
        panel->SingleWindows().Show(className, TSingleWindowMode::CurrentOnly);
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
}

using T = moxToolBarButtonTypes;

using vfields::BookingNumber;
using vfields::RoomShortName;
using vfields::TransactionNumber;
using vorders::KindText;

// Null, zero and negative values all count as missing, so a stored 0 is treated like an empty
// field.
bool Above0(const vdb::Field& field)
{
    return !field.IsNull() && field.AsFloat() > 0;
}

} // namespace

TOrderListForm::TOrderListForm(const OrderListKind& kind, QWidget* parent) : vui::Form(parent), m_kind(kind)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setObjectName(KindText(kind.className));
    setWindowTitle(KindText(kind.caption));
    SetEscapeCancels(true);

    moxTable& central = kind.ownTable(module);
    // The window has a table object of its own over the central table's name, so its index and
    // current record are separate from the central one, while the monitor link ties it to changes
    // made there.
    MainTable = new moxTable(module.db(), central.TableName(), this);
    MainTable->setObjectName(KindText(kind.tableName));
    MainTable->SetMonitor(&central);
    MainTable->SetIndexName(QStringLiteral("by Descending Date"));
    Rooms = new moxTable(module.db(), module.Rooms.TableName(), this);
    Rooms->setObjectName(QStringLiteral("Rooms"));
    Rooms->SetMonitor(&module.Rooms);

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbDesktop, T::tbbPrint, T::tbbZoomIn, T::tbbInsert, T::tbbVoid,
                              T::tbbRefresh, T::tbbClose, T::tbbStatus});
    // The record buttons and Insert start switched off; GridEnter turns them on once the grid has
    // the focus.
    EnableRecordButtons(false);
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbInsert);
    ToolBar->ButtonAction(T::tbbDesktop)->setText(KindText(kind.toolsCaption));
    mnuTools = new QMenu(this);
    // miConvertToOrder is made only for a kind that converts, and the test of that pointer further
    // down relies on this.
    if (kind.converts) {
        miConvertToOrder = mnuTools->addAction(QStringLiteral("Convert To Order"));
        connect(miConvertToOrder, &QAction::triggered, this, [this] { ConvertToOrder(); });
        mnuTools->addSeparator();
    }
    vorders::AddCopyEntries(*mnuTools, kind.copyEntries, miCopy, [this](int entry) { Copy(entry); });
    if (miConvertToOrder)
        connect(mnuTools, &QMenu::aboutToShow, this, [this] {
            // Decided each time the menu opens, so it reflects the rights held at that moment.
            // Both are needed: level 3 on quotes, as asked for voiding, and level 2 on contracts,
            // as asked for inserting.
            miConvertToOrder->setEnabled(UserHasRight(QStringLiteral("Quotes"), 3) &&
                                         UserHasRight(QStringLiteral("Contracts"), 2));
        });
    ToolBar->SetDropDownMenu(T::tbbDesktop, mnuTools);
    // With deposits the Print button opens this menu, whose first entry runs Print. Without them
    // there is no menu and the button calls Print through OnPrint, set further down.
    if (kind.withDeposits) {
        mnuPrint = new QMenu(this);
        connect(mnuPrint->addAction(QStringLiteral("Lists, Contracts, Work Orders")), &QAction::triggered, this,
                [this] { Print(); });
        const std::pair<const char*, const char*> requirements[] = {
            {"Weekly Item Requirements", "TItemRequirementsParametersForm"},
            {"Any Period Item Requirements", "TItemRequirementsParametersAnyPeriodForm"}};
        // The inner lambda copies a pointer to a string literal, which outlives the local array,
        // so the entry still works after the constructor has returned.
        for (const auto& [entry, form] : requirements)
            connect(mnuPrint->addAction(KindText(entry)), &QAction::triggered, this,
                    [form] { ShowCurrentRequirements(KindText(form)); });
        ToolBar->SetDropDownMenu(T::tbbPrint, mnuPrint);
    }

    Grid = new moxBaseGrid(this);
    Grid->setObjectName(KindText(kind.gridName));
    Grid->SetLockedRowsCell(new moxColumnHeadings(Grid));
    // Column 0 is the selector, 1 to 16 are common to all kinds and the amounts start at 17. One
    // amount makes 18 columns, three make 20, so this count has to change together with the loop
    // that adds the amounts.
    Grid->SetColCount(kind.withDeposits ? 20 : 18);
    Grid->SetColWidth(0, 20); // the selector
    using vrooms::AddColumn;
    AddColumn<moxNumericCell>(*Grid, 1, 90, KindText(kind.numberField), MainTable)
        ->SetNumericType(moxNumericTypes::ntInteger);
    auto* functionDate = AddColumn<moxDateCell>(*Grid, 2, 90, QStringLiteral("Function Date"), MainTable);
    auto* clientIn = AddColumn<moxTimeCell>(*Grid, 3, 80, QStringLiteral("Client In At"), MainTable);
    auto* clientOut = AddColumn<moxTimeCell>(*Grid, 4, 80, QStringLiteral("Client Out At"), MainTable);
    AddColumn<moxEditCell>(*Grid, 5, 100, RoomShortName, MainTable);
    auto* guests = AddColumn<moxNumericCell>(*Grid, 6, 80, QStringLiteral("Expected Guest Total"), MainTable);
    guests->SetNumericType(moxNumericTypes::ntInteger);
    guests->SetBlankIfZero(true);
    AddColumn<vclients::ClientNameCell>(*Grid, 7, 180, QStringLiteral("Customer Company Name"), MainTable);
    AddColumn<moxEditCell>(*Grid, 8, 130, QStringLiteral("Customer Contact"), MainTable);
    AddColumn<moxNumericCell>(*Grid, 9, 80, QStringLiteral("Customer Number"), MainTable)->SetBlankIfZero(true);
    AddColumn<moxEditCell>(*Grid, 10, 160, QStringLiteral("Function Name"), MainTable);
    AddColumn<moxEditCell>(*Grid, 11, 100, QStringLiteral("Salesperson"), MainTable);
    AddColumn<moxCTEditCell>(*Grid, 12, 110, QStringLiteral("Function Type"), MainTable)
        ->SetCodeList(&lists.clFunctionType);
    AddColumn<moxCTEditCell>(*Grid, 13, 110, QStringLiteral("Function Category"), MainTable)
        ->SetCodeList(&lists.clFunctionCategories);
    AddColumn<moxNumericCell>(*Grid, 14, 90, QStringLiteral("Add Customer Number"), MainTable,
                              QStringLiteral("Additional Client, Client #"))
        ->SetBlankIfZero(true);
    AddColumn<vclients::ClientNameCell>(*Grid, 15, 160, QStringLiteral("Add Company Name"), MainTable,
                                        QStringLiteral("Additional Client, Company Name"));
    AddColumn<moxEditCell>(*Grid, 16, 130, QStringLiteral("Add Company Contact"), MainTable,
                           QStringLiteral("Additional Client, Contact"));
    const std::pair<const char*, const char*> amounts[] = {
        {"Amount Total", "Total"}, {"Amount Deposit Total", "Deposits"}, {"Amount Balance", "Balance"}};
    for (int i = 0; i < (kind.withDeposits ? 3 : 1); ++i) {
        auto* cell = AddColumn<moxNumericCell>(*Grid, 17 + i, 100, KindText(amounts[i].first), MainTable,
                                               KindText(amounts[i].second));
        cell->SetNumericType(moxNumericTypes::ntCurrency);
        cell->SetBlankIfZero(true);
        // The limits are set on both sides, so a negative amount is as much within range as a
        // positive one.
        cell->SetRangeHi(vbase::Currency::Parse(QStringLiteral("9999999999.9999")));
        cell->SetRangeLo(vbase::Currency::Parse(QStringLiteral("-9999999999.9999")));
    }
    const std::pair<moxBaseTableCell*, const char*> coloured[] = {{functionDate, "Function Date"},
                                                                  {guests, "Expected Guest Total"},
                                                                  {clientIn, "Client In At"},
                                                                  {clientOut, "Client Out At"}};
    // Each cell keeps its own copy of its field name, and ColourRow picks its rule by comparing
    // that text. A name changed here but not there would fall through to the plain background.
    for (const auto& [cell, field] : coloured)
        cell->OnResolveAttributes = [this, name = KindText(field)](QObject*, int row, int,
                                                                   moxCellAttributes& attributes) {
            ColourRow(row, name, attributes);
        };
    Grid->SetAccess(vui::CellAccess::otxReadOnly);
    Grid->SetDataTable(MainTable);
    Grid->installEventFilter(this);

    Organizer = MakeListOrganizer(this, *MainTable, *Grid);
    FormSettings = new moxFormSettings(this);
    // The settings are named after the same texts that serve as object names of the grid and the
    // table, so each kind keeps its own columns and sort order. Renaming one without the other
    // would break that match.
    FormSettings->SetSettings({KindText(kind.gridName) + QStringLiteral(".ColumnFormatInfo"),
                               KindText(kind.tableName) + QStringLiteral(".IndexName")});
    FormSettings->SetDataSet(&module.UserDisplaySettings);
    LayOutListWindow(*this, *ToolBar, *Grid, Organizer);
    resize(1000, 520);

    ToolBar->OnZoomIn = [this](moxToolBar&) { ZoomIn(); };
    ToolBar->OnInsert = [this](moxToolBar&) { InsertNew(); };
    ToolBar->OnVoid = [this](moxToolBar&) { Void(); };
    ToolBar->OnRefresh = [this](moxToolBar&) { RefreshList(); };
    if (!kind.withDeposits)
        ToolBar->OnPrint = [this](moxToolBar&) { Print(); };
    OnShow = [this] { FormShow(); };
    // A quote or order saved in another window, or by another workstation, shows once the list is
    // back in use, on the same record.
    OnActivate = [this] {
        // A table that is closed or not in Browse state is left alone, so a refresh cannot cut
        // into other work on it. Passing 0 asks for no particular record, and the list stays on
        // its active one.
        if (isVisible() && MainTable->Active() && MainTable->State() == vdb::DataSetState::Browse)
            EditorClosed(0);
    };

    // The cells, handlers and settings are in place by now; the tables open last, when the grid is
    // ready to show them.
    ToolBar->Loaded();
    Grid->Loaded();
    Organizer.Loaded();
    OpenFormTables(*this);
}

TOrderListForm::~TOrderListForm()
{
    // The grid is a child widget and goes only after this destructor has run, so the filter comes
    // off first to keep its last events away from a form that is half gone.
    Grid->removeEventFilter(this);
}

void TOrderListForm::SetControlPanel(moxControlPanel* panel)
{
    ToolBar->SetControlPanel(panel);
}

void TOrderListForm::FormShow()
{
    // The tables are refreshed on every show and before the record count is tested, while the size
    // and the start position are set only the first time.
    RefreshFormTables(*this);
    if (!m_shown) {
        m_shown = true;
        FitFormToWorkArea(this, ToolBar->ControlPanel());
        if (MainTable->RecordCount() > 0) {
            // The index runs from the latest date down, so the top of the list may lie far in the
            // future. Searching for today opens the list near the present instead.
            MainTable->FindNearest({vbase::Variant::FromDateTime(vbase::Clock::Today())});
            // Without a valid record number the grid is left where it is.
            if (MainTable->RecNo() > 0)
                vorders::ResyncToRecord(*Grid, MainTable->RecNo());
        }
        // A grid that already has the focus gets no new focus event, so the buttons are set by
        // hand here, now that the record count is up to date.
        if (QApplication::focusWidget() == Grid)
            GridEnter();
    }
    Grid->PostResync(0);
}

bool TOrderListForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Grid) {
        // The condition tests whether there is an answer at all, not what it is: an empty result
        // means the event was no change of focus, true means the grid was entered and false that
        // it was left. The event goes on to the base class in each case.
        if (const std::optional<bool> entered = vrooms::GridFocusChange(*Grid, *event))
            *entered ? GridEnter() : GridExit();
    }
    return vui::Form::eventFilter(watched, event);
}

void TOrderListForm::EnableRecordButtons(bool enable)
{
    // Takes the three record buttons out first and adds back what is allowed, so the outcome does
    // not depend on their earlier state and the other buttons, Insert among them, stay as they
    // were.
    moxToolBarButtonSet enabled = ToolBar->EnabledButtons() - T::tbbDesktop - T::tbbZoomIn - T::tbbVoid;
    if (enable) {
        enabled = enabled + T::tbbDesktop + T::tbbZoomIn;
        if (UserHasRight(KindText(m_kind.rightArea), 3))
            enabled = enabled + T::tbbVoid;
    }
    ToolBar->SetEnabledButtons(enabled);
}

void TOrderListForm::GridEnter()
{
    EnableRecordButtons(MainTable->Active() && MainTable->RecordCount() > 0);
    const moxToolBarButtonSet enabled = ToolBar->EnabledButtons();
    // Insert depends on the right alone and not on the record count, so the first record can be
    // added to an empty list.
    ToolBar->SetEnabledButtons(UserHasRight(KindText(m_kind.rightArea), 2) ? enabled + T::tbbInsert
                                                                           : enabled - T::tbbInsert);
}

void TOrderListForm::GridExit()
{
    EnableRecordButtons(false);
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbInsert);
}

// Rows missing a time, a date or a guest count stand out; a room on the room book makes a
// missing time an error.
void TOrderListForm::ColourRow(int row, const QString& field, moxCellAttributes& attributes)
{
    // The checks below read the row's record and look up its room, which needs open tables, so
    // nothing is coloured while the program closes or the list is not open.
    if (ProgramClosing() || !MainTable->Active())
        return;
    const moxTable* record = Grid->RecordOfRow(row);
    if (!record)
        return;
    const QColor window = QApplication::palette().color(QPalette::Base);
    // Called only for a missing value, so the room lookup is not spent on complete rows. A blank
    // room, an unknown one or one kept off the room book gives a warning; a room on the book gives
    // an error. Locate moves Rooms, so its current record means nothing outside this test.
    const auto roomTest = [&] {
        const QString room = record->FieldByName(RoomShortName).AsString();
        const bool onRoomBook = !room.isEmpty() && Rooms->Locate(RoomShortName, room) &&
                                Rooms->FieldByName(QStringLiteral("Include In Room Book")).AsBoolean();
        SetCellStateColors(onRoomBook ? moxMessageStates::msError : moxMessageStates::msWarn, attributes,
                           attributes.color);
    };
    const vdb::Field& value = record->FieldByName(field);
    if (field == QLatin1String("Client In At")) {
        if (Above0(value))
            attributes.color = window;
        else
            roomTest();
    } else if (field == QLatin1String("Function Date")) {
        // A null date warns whatever the room is, while a stored 0 goes through the room test. A
        // real date keeps the colour the grid passed in.
        if (value.IsNull())
            SetCellStateColors(moxMessageStates::msWarn, attributes, attributes.color);
        else if (value.AsFloat() == 0)
            roomTest();
    } else if (field == QLatin1String("Expected Guest Total")) {
        if (Above0(value))
            attributes.color = window;
        else
            SetCellStateColors(moxMessageStates::msWarn, attributes, attributes.color);
    } else {
        // Client Out At ends up here and gets the plain background whatever its value.
        attributes.color = window;
    }
}

QString TOrderListForm::SelectedNumber() const
{
    // Reads MainTable's current record, not the grid's active row, so the caller has to run
    // MoveToActiveRow first, as Copy does before it builds its question.
    return MainTable->FieldByName(KindText(m_kind.numberField)).AsString();
}

void TOrderListForm::OpenEditor(int id, const QString& caption)
{
    TMainControlPanelForm* panel = MainControlPanel();
    TFormLaunchOptions options;
    options.Caller = this;
    // An id of 0 opens a new record; otherwise it is the transaction number of the record to edit.
    options.Id = id;
    options.MonitorTable = MainTable;
    options.Callback = [this](vui::Form&, int result) { EditorClosed(result); };
    // Without a control panel the editor still opens, just with no window menu to be listed in.
    options.WindowMenu = panel ? panel->Menu(m_kind.windowMenu) : nullptr;
    options.Caption = caption;
    options.ImageIndex = m_kind.imageIndex;
    ShowRegisteredFormInWindowMenu(KindText(m_kind.editorClass), options);
}

void TOrderListForm::ZoomIn()
{
    // The right is tested before the move, so a user without it does not shift the table's current
    // record.
    if (UserHasRight(KindText(m_kind.rightArea), 1) && vorders::MoveToActiveRow(*Grid, *MainTable))
        OpenEditor(MainTable->FieldByName(TransactionNumber).AsInteger(), KindText(m_kind.newCaption));
}

void TOrderListForm::InsertNew()
{
    if (UserHasRight(KindText(m_kind.rightArea), 2))
        OpenEditor(0, KindText(m_kind.newCaption));
}

void TOrderListForm::EditorClosed(int result)
{
    // The refresh comes before the search, so a record just saved in the editor can be found.
    MainTable->Refresh();
    Grid->update();
    int target = vorders::ActiveRecord(*Grid);
    // A result of 512 moves the list to transaction 512 if it is there. With 0, or a number no
    // longer in the table, the list stays on the grid's active record.
    if (result > 0 && MainTable->Locate(TransactionNumber, result))
        target = MainTable->RecNo();
    // This also runs when an editor closes while the focus is elsewhere, and then the record
    // buttons must stay off even though there are records.
    EnableRecordButtons(MainTable->RecordCount() > 0 && QApplication::focusWidget() == Grid);
    vorders::ResyncToRecord(*Grid, target);
}

void TOrderListForm::Void()
{
    if (!UserHasRight(KindText(m_kind.rightArea), 3) || !vorders::MoveToActiveRow(*Grid, *MainTable))
        return;
    // A reason provider set on the form takes precedence over the program's usual one.
    vrooms::VoidReasonProvider& reasons = m_voidReasons ? *m_voidReasons : vrooms::RunVoidReasons();
    try {
        if (m_kind.converts)
            VoidQuote();
        else
            VoidHeaderWithBooking(*MainTable, reasons, vrooms::Allowed::Yes);
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    // Placed after the handler, so the list is brought up to date after a failure or a declined
    // reason as well as after a success.
    MainTable->Refresh();
    Grid->PostResync(0);
}

// A quote's booking goes with every header on it only when the user may void the orders among them.
void TOrderListForm::VoidQuote()
{
    vrooms::VoidReasonProvider& reasons = m_voidReasons ? *m_voidReasons : vrooms::RunVoidReasons();
    const int booking = MainTable->FieldByName(BookingNumber).AsInteger();
    TRoomBookSupportTables& tables = RequireRoomBookSupportTables();
    // Refreshed first, so that an order lately added to the same booking is not missed by the
    // search.
    tables.Orders.Refresh();
    const bool withOrders = booking > 0 && tables.Orders.Locate(BookingNumber, booking);
    // A booking number of 0 means there is no booking and so no orders to protect. That case, and
    // a booking without orders, needs no right beyond the one Void has already tested.
    if (!withOrders || UserHasRight(QStringLiteral("Contracts"), 3)) {
        VoidHeaderWithBooking(*MainTable, reasons, vrooms::Allowed::Yes);
        return;
    }
    // The user may not void the orders, so only the quote's header goes. The reason is asked
    // before the transaction starts, which keeps it from standing open while the user decides;
    // giving none changes nothing.
    const std::optional<vrooms::VoidReason> reason = reasons.AskVoidReason();
    if (!reason)
        return;
    vdb::Transaction transaction(RequireMainDatabase().db());
    VoidQuoteHeader(*MainTable, *reason);
    // If voiding the header throws, this is not reached, and the error is shown by the handler in
    // Void.
    transaction.Commit();
}

void TOrderListForm::Copy(int entry)
{
    // Entry 0 makes an order, the others a quote. The same number picks the tail of the question
    // below, so the menu entries and the tails must keep the same order.
    const bool toOrder = entry == 0;
    if (!vorders::MoveToActiveRow(*Grid, *MainTable))
        return;
    // Into the list's own kind the new header follows the list's table, and the list moves to it.
    const bool ownKind = toOrder == !m_kind.converts;
    moxTable& monitor = ownKind ? *MainTable : m_kind.otherTable(RequireMainDatabase());
    const int made = vorders::CopyCurrentRecord(*this, *MainTable, toOrder, monitor,
                                                KindText(m_kind.copyQuestion) + SelectedNumber() +
                                                    KindText(m_kind.copyQuestionTails[entry]),
                                                QString(), KindText(m_kind.sourceKind));
    // A copy into the other kind adds nothing to this list, so it needs neither a refresh nor a
    // move.
    if (!ownKind)
        return;
    MainTable->Refresh();
    if (made > 0 && MainTable->Locate(TransactionNumber, made))
        vorders::ResyncToRecord(*Grid, MainTable->RecNo());
    else
        Grid->PostResync(0);
}

void TOrderListForm::ConvertToOrder()
{
    if (!m_kind.converts || !vorders::MoveToActiveRow(*Grid, *MainTable))
        return;
    // The conversion asks, checks the rights and takes the locks itself.
    const int quote = MainTable->FieldByName(TransactionNumber).AsInteger();
    // Only a result above 0 refreshes the list; otherwise it keeps its records and position.
    if (vorders::ConvertQuoteToOrder(quote, vorders::ConversionEntry::QuoteList) > 0) {
        MainTable->Refresh();
        Grid->PostResync(0);
    }
}

void TOrderListForm::Print()
{
    if (UserHasRight(KindText(m_kind.rightArea), 1))
        vorders::RunListReport(*this, KindText(m_kind.printInterface), false);
}

void TOrderListForm::RefreshList()
{
    // Refreshes the form's tables together, where the other commands refresh MainTable alone, so a
    // changed room-book setting can reach the row colours too.
    RefreshFormTables(*this);
    Grid->PostResync(0);
}

#include "moc_velOrderLists.cpp"

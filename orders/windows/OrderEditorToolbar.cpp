/*
 * Decides which toolbar buttons an order editor offers and carries out what they ask for:
 * inserting, zooming into, voiding, printing and copying. Focus filters report which watched
 * control the user is in; m_focused keeps that choice, and both the button set and the action
 * handlers switch on it. The line grid is the exception and is recognised from the live focus
 * widget. Actions that open another window close the shared lookup tables first and reopen them
 * when the window returns or calls back, except for the deposit window, which leaves them open.
 * Deposit changes end by reloading the calculator, since the header's balance depends on them.
 */
#include "orders/windows/OrderEditor.h"

#include "components/data/mxOrderedTable.h"
#include "components/data/mxSubTable.h"
#include "components/data/mxTable.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxDateCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velMainControlPanel.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velRegisteredForms.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velWindowRegistry.h"
#include "orders/engine/velCopyInfoParameters.h"
#include "platform/base/Abort.h"
#include "platform/base/ScopeGuard.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PopupMenu.h"
#include "components/data/FieldNames.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorders {

namespace {

using T = moxToolBarButtonTypes;
using F = OrderEditor::FocusedControl;

using vfields::TransactionNumber;
// These numbers go unchanged through OpenModeless into the launch option ImageIndex.
constexpr int CustomerImage = 18;
constexpr int GroupImage = 15;
constexpr int GuestListImage = 38;
constexpr int EventBarImage = 40;

// Focus in and out of a control whose buttons the toolbar serves.
class FocusWatch final : public QObject {
public:
    // The watched control becomes the QObject parent, so the filter lives as long as the control
    // and is deleted with it. That is why WatchFocus can create it with a bare new and keep no
    // pointer.
    FocusWatch(OrderEditor& editor, QWidget* control, F kind) : QObject(control), m_editor(editor), m_kind(kind)
    {
        control->installEventFilter(this);
    }
    // The filter observes without consuming: it hands back the base class's answer, which is
    // false, so the control still receives its focus events.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* control = static_cast<QWidget*>(parent());
        // ControlEnter is skipped while this kind is already current, so a FocusIn that merely
        // returns to the same control does not work out the buttons again.
        if (event->type() == QEvent::FocusIn && m_editor.Focused() != m_kind) {
            m_editor.ControlEnter(m_kind);
        } else if (event->type() == QEvent::FocusOut) {
            // Qt has already moved the focus when FocusOut arrives, so focusWidget() names the new
            // holder. If that is the control itself or a child of it, such as a cell editor inside
            // a grid, the user has not left and the buttons stay. With no focus widget at all the
            // exit does run.
            const QWidget* focus = QApplication::focusWidget();
            if (!(focus && (focus == control || control->isAncestorOf(focus))))
                m_editor.ControlExit(m_kind);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    OrderEditor& m_editor;
    F m_kind;
};

QMenu* PanelMenu(TPanelMenu menu)
{
    // Without a main control panel the result is null, and OpenModeless passes that null on as the
    // window menu.
    TMainControlPanelForm* panel = MainControlPanel();
    return panel ? panel->Menu(menu) : nullptr;
}

} // namespace

// Returns a reference to a function-local static, so one routine serves all order editors and a
// caller installs it by assignment. It starts empty; ToolBarPrint tests for that and shows a
// message instead of calling it.
std::function<void(vui::Form&, const OrderEditor::PrintRequest&)>& OrderEditor::PrintRoutine()
{
    static std::function<void(vui::Form&, const PrintRequest&)> routine;
    return routine;
}

// Must run after the editor's controls and the tables of its header exist, because watches, menus
// and links are hung on them without null tests. It is meant for one call per editor: a second one
// would install a second set of focus filters and menus.
void OrderEditor::WireToolbar()
{
    ToolBar->OnInsert = [this](moxToolBar&) { ToolBarInsert(); };
    ToolBar->OnZoomIn = [this](moxToolBar&) { ToolBarZoomIn(); };
    ToolBar->OnVoid = [this](moxToolBar&) { ToolBarVoid(); };
    ToolBar->OnPrint = [this](moxToolBar&) { ToolBarPrint(); };
    ToolBar->OnErrorCountChange = [this](moxToolBar&) { ToolBarErrorCountChange(); };
    WatchFocus(PhoneList, F::PhoneList);
    WatchFocus(addPhoneNumbers, F::AddPhones);
    WatchFocus(CompanyName, F::Customer);
    WatchFocus(addCustName, F::AddCustomer);
    WatchFocus(GroupName, F::Group);
    for (QWidget* comments : std::initializer_list<QWidget*>{DeliveryInstructions, NonPrintingComments, FixedComments})
        WatchFocus(comments, F::Notes);
    // The openers of the focused control follow their windows' registration.
    FollowRegistry(*this, [this] {
        // With nothing focused there are no buttons to work out again; the next FocusIn will do it
        // with the registrations of that moment.
        if (m_focused != F::None)
            ControlEnter(m_focused);
    });

    mnuTools = new QMenu(this);
    mnuTools->setObjectName(QStringLiteral("mnuTools"));
    // The index is captured by value, so each menu entry keeps its own: entry 0 copies with
    // copies[0], entry 1 with copies[1] and otherKind true.
    for (int i = 0; i < 2; ++i)
        mnuTools->addAction(QString::fromLatin1(m_kind.copies[i].caption), this, [this, i] { CopyAsNew(i == 1); });
    ToolBar->SetDropDownMenu(T::tbbDesktop, mnuTools);

    // For kinds without deposits the bars, guest lists, deposit grid and event bar menu are not
    // made here. The handlers further down that can be reached without them test the pointers
    // first.
    if (!m_kind.hasDeposits)
        return;
    TMainDatabase& module = RequireMainDatabase();
    auto* bars = new moxSubTable(module.db(), module.EventBars.TableName(), this);
    bars->SetIndexName(QStringLiteral("by Order Number"));
    bars->SetMonitor(&module.EventBars);
    bars->SetLinkOwner(Header);
    // The link runs over the order's own number, not its transaction number, which matches the
    // index chosen above and the negative order number that a new event bar is opened with.
    bars->SetLinkOwnerFields(QString::fromLatin1(m_kind.numberField));
    Bars = bars;
    // Unlike the bars, this table is not linked to the header; btnGuestsClick locates the row of
    // the order itself.
    GuestLists = new moxTable(module.db(), module.GuestLists.TableName(), this);
    GuestLists->SetMonitor(&module.GuestLists);

    MakeDepositList();

    EventBarsPopUp = new QMenu(this);
    // The tag is read from the first entry at the moment of the click rather than captured here,
    // because btnBarsClick stores the current order number in it each time the menu is about to
    // open.
    EventBarsPopUp->addAction(QStringLiteral("New Event Bar"), this,
                              [this] { EventBarsClick(EventBarsPopUp->actions().first()->data().toInt()); });
    // The separator takes place 1 in the menu. btnBarsClick counts on these two fixed places and
    // clears everything from place 2 on, so a new fixed entry would need a change there too.
    EventBarsPopUp->addSeparator();
    auto* buttons = new QHBoxLayout;
    auto* btnBars = new QPushButton(QStringLiteral("E&vent Bars"), this);
    btnBars->setObjectName(QStringLiteral("btnBars"));
    auto* btnGuests = new QPushButton(QStringLiteral("Guest L&ist"), this);
    btnGuests->setObjectName(QStringLiteral("btnGuests"));
    buttons->addStretch(1);
    buttons->addWidget(btnBars);
    buttons->addWidget(btnGuests);
    // The cast is unchecked and requires the window's main layout to be a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->addLayout(buttons);
    EnableWhenRegistered(*btnBars, QStringLiteral("TEventBarForm"));
    EnableWhenRegistered(*btnGuests, QStringLiteral("TGuestListForm"));
    // The menu is rebuilt before it pops up, so it lists the bars as they stand at this click.
    connect(btnBars, &QPushButton::clicked, this, [this, btnBars] {
        btnBarsClick();
        EventBarsPopUp->popup(btnBars->mapToGlobal(QPoint(0, 0)));
    });
    connect(btnGuests, &QPushButton::clicked, this, [this] { btnGuestsClick(); });
}

// The order's deposits beside the billing fields of the Accounting page.
void OrderEditor::MakeDepositList()
{
    QWidget* page = BillingBox->parentWidget();
    auto* box = new QGroupBox(QStringLiteral("Deposits"), page);
    DepositList = new moxBaseGrid(box);
    DepositList->setObjectName(QStringLiteral("DepositList"));
    DepositList->SetColCount(3);
    DepositList->SetLockedRowsCell(new moxColumnHeadings(DepositList));
    AddGridColumn<moxDateCell>(*DepositList, 0, 90, QStringLiteral("Deposit Date"), Deposits)
        ->SetColumnHeading(QStringLiteral("Date"));
    AddGridColumn<moxEditCell>(*DepositList, 1, 130, QStringLiteral("Reference"), Deposits);
    auto* amount = AddGridColumn<moxNumericCell>(*DepositList, 2, 90, QStringLiteral("Amount"), Deposits);
    amount->SetNumericType(moxNumericTypes::ntCurrency);
    amount->SetDPointsDisplay(2);
    DepositList->SetDataTable(Deposits);
    DepositList->setMinimumHeight(90);
    DepositList->OnBeginEdit = [this](vui::TableGrid&, int, int, bool& allowIt) { DepositListBeginEdit(allowIt); };
    DepositList->OnGetCellAttributes = [this](vui::TableGrid&, int row, int, moxCellAttributes& attributes) {
        // Rows for which the grid knows no record keep their ordinary look.
        if (const moxTable* deposit = DepositList->RecordOfRow(row))
            DepositListGetCellAttributes(*deposit, attributes);
    };
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(DepositList);
    static_cast<QBoxLayout*>(page->layout())->addWidget(box, 1);
    // Watched here and not with the other controls in WireToolbar, because the grid exists only
    // for kinds with deposits.
    WatchFocus(DepositList, F::Deposits);
}

// A deposit that is locked (or not known to be unlocked) is drawn as a warning.
void OrderEditor::DepositListGetCellAttributes(const vdb::Table& deposit, moxCellAttributes& attributes) const
{
    const vdb::Field& locked = deposit.FieldByName(QStringLiteral("Locked"));
    if (!locked.IsNull() && !locked.AsBoolean())
        return;
    const moxMessageStateStyle& warn = MessageStateStyles(moxMessageStates::msWarn);
    attributes.font = warn.font;
    attributes.fontColor = warn.fontColour;
    attributes.color = warn.background;
}

void OrderEditor::WatchFocus(QWidget* control, FocusedControl kind)
{
    new FocusWatch(*this, control, kind);
}

// ---- Buttons by the focused control

bool OrderEditor::HasRows(moxTable* table) const
{
    // The pointer is tested first, then Active, and IsEmpty is asked only of an open table. This
    // lets callers ask about tables that this kind of order never made and about lookups that are
    // closed for the moment.
    return table && table->Active() && !table->IsEmpty();
}

// With security switched off everything is allowed and the rights are not consulted. The levels
// used here are 1 for opening a client, 2 for adding a client or deposit and for changing a
// client's phones, and 3 for voiding a deposit.
bool OrderEditor::RightOrRefuse(const char* area, int level) const
{
    return !VelmoraGlobals::Instance().UseSecurity ||
           UserHasRight(QString::fromLatin1(area), static_cast<quint8>(level));
}

// Starts from the buttons enabled now, adds what the control supports, then takes away what the
// user's rights forbid. That order matters within a case: a right tested before the addition would
// be overruled by it. The method may run again for the same control, as it does when window
// registrations change.
void OrderEditor::ControlEnter(FocusedControl control)
{
    m_focused = control;
    moxToolBarButtonSet buttons = ToolBar->EnabledButtons();
    const bool security = VelmoraGlobals::Instance().UseSecurity;
    switch (control) {
    case F::PhoneList:
    case F::AddPhones:
        // Zoom In and Void need a row to work on, while Insert is offered for an empty list as
        // well.
        if (HasRows(control == F::PhoneList ? static_cast<moxTable*>(PhoneNumbers) : addPhones))
            buttons = buttons + T::tbbZoomIn + T::tbbVoid;
        buttons = buttons + T::tbbInsert;
        break;
    case F::Customer:
        // The key chosen in the combo decides, not the header field; a key of 0 or below means
        // that no client is chosen and there is nothing to open.
        if (CompanyName->KeyValue().AsInteger() > 0)
            buttons = buttons + T::tbbZoomIn;
        buttons = buttons + T::tbbInsert;
        if (security && !UserHasRight(QStringLiteral("Clients"), 1))
            buttons = buttons - T::tbbZoomIn;
        if (security && !UserHasRight(QStringLiteral("Clients"), 2))
            buttons = buttons - T::tbbInsert;
        break;
    case F::AddCustomer:
        if (Header->Active() && Header->FieldByName(QStringLiteral("Add Customer Number")).AsInteger() != 0)
            buttons = buttons + T::tbbZoomIn;
        buttons = buttons + T::tbbInsert;
        break;
    case F::Group: {
        // An editor that was itself launched from a group window offers no group buttons, so it
        // cannot open a group window on top of its caller. The test uses endsWith because Qt's
        // class name includes the namespace, as in vorders::TGroupEditForm.
        const TFormLaunchInfo* info = FormLaunchInfo(*this);
        if (info && info->Caller &&
            QString::fromLatin1(info->Caller->metaObject()->className()).endsWith(QLatin1String("TGroupEditForm")))
            break;
        buttons = buttons + T::tbbInsert;
        if (Header->Active() && Header->FieldByName(QStringLiteral("Group Number")).AsInteger() != 0)
            buttons = buttons + T::tbbZoomIn;
        break;
    }
    case F::Deposits:
        // A deposit belongs to a numbered order with a customer. While either number is 0 no
        // deposit button is added, not even Zoom In.
        if (Header->FieldByName(QString::fromLatin1(m_kind.numberField)).AsInteger() > 0 &&
            Header->FieldByName(QStringLiteral("Customer Number")).AsInteger() > 0) {
            if (HasRows(Deposits))
                buttons = buttons + T::tbbZoomIn + T::tbbVoid;
            // Inserting a deposit starts by posting the header, which an order with errors is not
            // ready for.
            if (ToolBar->ErrorCount() <= 0)
                buttons = buttons + T::tbbInsert;
            if (security && !UserHasRight(QStringLiteral("Deposits"), 2))
                buttons = buttons - T::tbbInsert;
            if (security && !UserHasRight(QStringLiteral("Deposits"), 3))
                buttons = buttons - T::tbbVoid;
        }
        break;
    case F::Notes: buttons = buttons + T::tbbSpell; break;
    case F::None: break;
    }
    // Zoom In and Insert are the buttons that depend on another window being registered. Void is
    // not listed because it works on the row itself.
    ToolBar->SetEnabledButtons(
        OfferRegistered(*ToolBar, buttons, OpenedWindowClass(control), {T::tbbZoomIn, T::tbbInsert}));
}

// The registered window Zoom In and Insert/New of the control open; empty where they open none.
QString OrderEditor::OpenedWindowClass(FocusedControl control)
{
    switch (control) {
    case F::Customer:
    case F::AddCustomer: return QStringLiteral("TClientForm");
    case F::Group: return QString::fromLatin1(GroupEditorClass);
    case F::Deposits: return QString::fromLatin1(DepositEditorClass);
    default: return QString();
    }
}

void OrderEditor::ControlExit(FocusedControl control)
{
    // Cleared only while it still names this control, so an exit that arrives after another
    // control's enter does not make the editor forget the new one.
    if (m_focused == control)
        m_focused = F::None;
    // These are the four buttons ControlEnter can add, and they go together whichever of them were
    // on. Print and the tools menu do not depend on the focus and stay as they are.
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbInsert - T::tbbZoomIn - T::tbbVoid - T::tbbSpell);
}

void OrderEditor::ToolBarErrorCountChange()
{
    // A single error is enough to withdraw Print; it comes back when the count reaches 0.
    const bool errors = ToolBar->ErrorCount() >= 1;
    ToolBar->SetEnabledButtons(errors ? ToolBar->EnabledButtons() - T::tbbPrint
                                      : ToolBar->EnabledButtons() + T::tbbPrint);
    // The toolbar sets Save from the count after this handler; the booking step's own mark must
    // not keep the user from trying again.
    QMetaObject::invokeMethod(
        this, [this] { AllowRetryPastBookingMark(); }, Qt::QueuedConnection);
}

// ---- Insert

void OrderEditor::CloseLookupTables()
{
    // Each path that closes these tables has to reach OpenLookupTables again, whether the other
    // window was saved, cancelled or never opened. Until then HasRows answers false for Client,
    // addClient and Groups, so the actions that need their rows do nothing.
    for (moxTable* table : {Client, addClient, BillingCustomer, Groups, Room})
        table->Close();
}

void OrderEditor::OpenLookupTables()
{
    for (moxTable* table : {Client, addClient, BillingCustomer, Groups, Room}) {
        // The try sits inside the loop so that one table that fails does not keep the ones after
        // it closed.
        try {
            table->Open();
        } catch (const std::exception&) {
            // A lookup that cannot open shows no list; the editor goes on.
        }
    }
}

void OrderEditor::SelectRow(moxBaseGrid& grid, moxTable& table, int transactionNumber)
{
    // The refresh runs even when there is no row to select, so changes made in the other window
    // appear after a cancel too. A number of 0 or below, or one that is not found, leaves the
    // grid's position alone.
    table.Refresh();
    if (transactionNumber > 0 && table.Locate(TransactionNumber, transactionNumber)) {
        // The row count is brought up to date first; otherwise a row just added would lie beyond
        // the rows the grid knows when it is asked to go there.
        grid.SyncRowCount();
        grid.PostResync(grid.RowOfRecNo(table.RecNo()));
    }
}

void OrderEditor::InsertPhone(moxSubTable& phones, moxBaseGrid& grid, int ownerTransactionNumber)
{
    CloseLookupTables();
    TFormLaunchOptions options;
    options.Caller = this;
    // The sign tells the phone window what to do: minus the owner's number asks for a new phone of
    // that owner, so owner 1234 gives -1234, while ZoomPhone passes the positive number of an
    // existing phone.
    options.Id = -ownerTransactionNumber;
    options.MonitorTable = &phones;
    const int result = ShowRegisteredModalForm(QStringLiteral("TPhoneNumberForm"), options);
    OpenLookupTables();
    // A positive result is taken as the transaction number of the new row. The list now has at
    // least that row, so Zoom In and Void become possible.
    if (result > 0) {
        ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() + T::tbbZoomIn + T::tbbVoid);
        SelectRow(grid, phones, result);
    }
}

// Another editor, modeless under a menu of the control panel; the lookups stay closed until it
// calls back.
void OrderEditor::OpenModeless(const char* className, int id, QMenu* menu, const QString& caption, int image,
                               moxTable* monitor, std::function<void(int)> closed)
{
    CloseLookupTables();
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = id;
    options.MonitorTable = monitor;
    options.WindowMenu = menu;
    options.Caption = caption;
    options.ImageIndex = image;
    // The window outlives this call, so the function is moved into the callback and runs when the
    // result arrives. Whatever is passed as closed has to reopen the lookup tables, as
    // EventBarEditorClosed does.
    options.Callback = [closed = std::move(closed)](vui::Form&, int result) { closed(result); };
    // If no window opened there is no later result to wait for, so the lookups come back at once.
    if (!ShowRegisteredFormInWindowMenu(QString::fromLatin1(className), options))
        OpenLookupTables();
}

void OrderEditor::OpenClientEditor(int id, bool additional)
{
    // An id of -1 asks for a new client and a positive one opens that client. The flag is captured
    // with the callback, since by the time the window closes m_focused may name another control.
    OpenModeless(
        "TClientForm", id, PanelMenu(TPanelMenu::Clients), QStringLiteral("New Client"), CustomerImage, nullptr,
        [this, additional](int result) { additional ? AddClientEditorClosed(result) : ClientEditorClosed(result); });
}

void OrderEditor::OpenGroupEditor(int id)
{
    OpenModeless(GroupEditorClass, id, PanelMenu(TPanelMenu::Groups), QStringLiteral("New Group"), GroupImage, nullptr,
                 [this](int result) { GroupEditorClosed(result); });
}

// A negative id, minus the header's transaction number, asks for a new deposit of this order; a
// positive id opens that deposit. Three outcomes follow: the deposit is found after the refresh,
// it is gone although the result is positive, or the result is 0 or below and only the deposit
// state is updated.
void OrderEditor::OpenDeposit(int id)
{
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = id;
    options.MonitorTable = Deposits;
    const int result = ShowRegisteredModalForm(QString::fromLatin1(DepositEditorClass), options);
    Deposits->Refresh();
    if (result > 0 && Deposits->Locate(TransactionNumber, result)) {
        if (id < 0)
            ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() + T::tbbZoomIn + T::tbbVoid);
        // A header that is being edited is not read again, which keeps the user's pending changes.
        if (!Header->Editing())
            Header->Refresh();
        // Located a second time so that the deposit is current again should the header's refresh
        // have moved the cursor.
        Deposits->Locate(TransactionNumber, result);
        // The deposit editor changes the header's deposit total: the totals follow.
        RunGuarded([this] { LoadCalculator(); }, true);
    } else if (result > 0) {
        // Voided in the window.
        if (!Header->Editing())
            Header->Refresh();
        RunGuarded([this] { LoadCalculator(); }, true);
    }
    UpdateDepositState();
}

// The state of the buttons is not relied on: change permission, rights, error count and rows are
// tested again here, before anything opens.
void OrderEditor::ToolBarInsert()
{
    if (!MayChange)
        return;
    HidePickers();
    const int own = Header->FieldByName(TransactionNumber).AsInteger();
    switch (m_focused) {
    case F::PhoneList:
        // Phones hang on the header's transaction number. While the header itself is still being
        // inserted there is no stored row for them, so nothing opens.
        if (Header->State() != vdb::DataSetState::Insert)
            InsertPhone(*PhoneNumbers, *PhoneList, own);
        break;
    case F::AddPhones:
        // The additional client's phones are that client's rows.
        if (HasRows(addClient) && RightOrRefuse("Clients", 2))
            InsertPhone(*addPhones, *addPhoneNumbers, addClient->FieldByName(TransactionNumber).AsInteger());
        break;
    case F::Customer:
    case F::AddCustomer:
        if (RightOrRefuse("Clients", 2))
            OpenClientEditor(-1, m_focused == F::AddCustomer);
        break;
    case F::Deposits:
        // PostHeader stands last because it saves; the refusals before it cost nothing. The
        // transaction number is read after it rather than taken from own, which was read before
        // the save.
        if (Deposits && ToolBar->ErrorCount() <= 0 && RightOrRefuse("Deposits", 2) && PostHeader())
            OpenDeposit(-Header->FieldByName(TransactionNumber).AsInteger());
        break;
    // For a known client the id is minus that client's number, so client 57 gives -57; with no
    // client row it is plainly -1.
    case F::Group: OpenGroupEditor(HasRows(Client) ? -Client->FieldByName(TransactionNumber).AsInteger() : -1); break;
    default: break;
    }
}

// ---- Zoom In

void OrderEditor::ZoomPhone(moxSubTable& phones, moxBaseGrid& grid)
{
    if (!HasRows(&phones))
        return;
    // The table's cursor is moved to the row the user sees as active. The lower bound covers a
    // grid that reports no active row, and HasRows has just made sure that record 1 exists.
    phones.SetRecNo(std::max(1, grid.ActiveRecNo()));
    CloseLookupTables();
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = phones.FieldByName(TransactionNumber).AsInteger();
    options.MonitorTable = &phones;
    const int result = ShowRegisteredModalForm(QStringLiteral("TPhoneNumberForm"), options);
    OpenLookupTables();
    SelectRow(grid, phones, result);
}

void OrderEditor::ZoomLine()
{
    // The header is saved before one of its lines is opened; a failed save or an order without
    // lines ends the action.
    if (!PostHeader() || !HasLines())
        return;
    // Rows of the line grid are translated to record numbers, and the line window receives the
    // Details table standing on that record, while the id names the header.
    Details->SetRecNo(std::max(1, LineRecNoOfRow(DetailList->ActiveRow())));
    CloseLookupTables();
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = Header->FieldByName(TransactionNumber).AsInteger();
    options.DetailTable = Details;
    options.InsertBefore = true;
    // The line window is created by name through the registry at the time it is needed, so this
    // code does not have to know its class.
    const TFormClass editor{typeid(OrderEditor),
                            [] { return WindowRegistry().CreateForm(QStringLiteral("TDetailForm")); }};
    const int result = ShowModalDetailForm(editor, options);
    OpenLookupTables();
    SelectRow(*DetailList, *Details, result);
}

void OrderEditor::ToolBarZoomIn()
{
    // The line grid has no case in the switch below, so it is looked for first by the real focus;
    // isAncestorOf covers a cell editor inside it.
    const QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == DetailList || DetailList->isAncestorOf(focus))) {
        ZoomLine();
        return;
    }
    switch (m_focused) {
    case F::PhoneList:
        HidePickers();
        ZoomPhone(*PhoneNumbers, *PhoneList);
        break;
    case F::AddPhones:
        if (RightOrRefuse("Clients", 1))
            ZoomPhone(*addPhones, *addPhoneNumbers);
        break;
    case F::Customer:
        if (HasRows(Client) && RightOrRefuse("Clients", 1))
            OpenClientEditor(Client->FieldByName(TransactionNumber).AsInteger(), false);
        break;
    case F::AddCustomer:
        if (HasRows(addClient) && RightOrRefuse("Clients", 1))
            OpenClientEditor(addClient->FieldByName(TransactionNumber).AsInteger(), true);
        break;
    case F::Group:
        if (HasRows(Groups))
            OpenGroupEditor(Groups->FieldByName(TransactionNumber).AsInteger());
        break;
    case F::Deposits:
        // The header is posted first because the deposit window changes the header's deposit
        // total, which an edit still pending here would collide with.
        if (HasRows(Deposits) && ToolBar->ErrorCount() <= 0 && PostHeader())
            OpenDeposit(Deposits->FieldByName(TransactionNumber).AsInteger());
        break;
    default: break;
    }
}

// ---- Void

void OrderEditor::DeleteRow(moxTable& table)
{
    // Deletes whatever row the cursor stands on, so callers have to position the table first. When
    // the last row goes, Zoom In and Void are withdrawn because the focus has not moved and
    // nothing else would do it.
    if (!HasRows(&table))
        return;
    table.Delete();
    if (table.IsEmpty())
        ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbZoomIn - T::tbbVoid);
}

void OrderEditor::ToolBarVoid()
{
    if (!MayChange)
        return;
    HidePickers();
    const QWidget* focus = QApplication::focusWidget();
    // One handler covers all branches: an Abort ends the action silently, any other standard
    // exception is shown to the user.
    try {
        if (focus && (focus == DetailList || DetailList->isAncestorOf(focus))) {
            if (PostHeader() && HasLines()) {
                Details->SetRecNo(std::max(1, LineRecNoOfRow(DetailList->ActiveRow())));
                DeleteRow(*Details);
                // The grid is told after the deletion, so it does not keep a row without a record.
                DetailList->SyncRowCount();
            }
            return;
        }
        switch (m_focused) {
        case F::PhoneList:
            if (HasRows(PhoneNumbers)) {
                PhoneNumbers->SetRecNo(std::max(1, PhoneList->ActiveRecNo()));
                DeleteRow(*PhoneNumbers);
                PhoneList->SyncRowCount();
            }
            break;
        case F::AddPhones:
            // Removing a phone of the additional client changes that client's data and asks for
            // the same right as adding one.
            if (HasRows(addPhones) && RightOrRefuse("Clients", 2)) {
                addPhones->SetRecNo(std::max(1, addPhoneNumbers->ActiveRecNo()));
                DeleteRow(*addPhones);
                addPhoneNumbers->SyncRowCount();
            }
            break;
        case F::Deposits:
            if (ToolBar->ErrorCount() <= 0 && PostHeader())
                DepositVoid();
            break;
        default: break;
        }
    } catch (const vbase::Abort&) {
    } catch (const std::exception& error) {
        vui::ShowError(error, QStringLiteral("Error: "));
    }
}

// ---- Deposits

// Deposits change only in the deposit window, which keeps the header's totals and the batch entry.
void OrderEditor::DepositListBeginEdit(bool& allowIt) const
{
    allowIt = false;
}

bool OrderEditor::PostOwnerBeforeDeposit()
{
    // The toolbar actions silently do nothing when there are errors; here the user is told why the
    // deposit cannot be saved.
    if (ToolBar->ErrorCount() > 0) {
        vui::ShowMessage(QStringLiteral("The order has errors; correct them before the deposit is saved."));
        return false;
    }
    return PostHeader();
}

// The deposit on the current row goes with its receivables entry through the deposit book: the
// header's deposit total, the reversal of the entry's applications and the deletes are one
// transaction.
void OrderEditor::DepositVoid()
{
    if (!Deposits || !HasRows(Deposits) || !MayChange || !RightOrRefuse("Deposits", 3))
        return;
    if (Deposits->FieldByName(QStringLiteral("Locked")).AsBoolean())
        return;
    // The question comes before the save, so answering no leaves the header unposted.
    if (!vui::Confirm(QString::fromLatin1(DepositBook::VoidQuestion)) || !PostHeader())
        return;
    // The deposit book works by number and not by this editor's cursor, so the number is taken
    // while the cursor still stands on the row.
    const int deposit = Deposits->FieldByName(TransactionNumber).AsInteger();
    {
        // The cursors read the rows as they are again, whether the void was done or rolled back.
        const struct Reread {
            OrderEditor& editor;
            ~Reread()
            {
                // This runs while an exception may already be on its way out of Void; a second one
                // leaving the destructor would end the program, so it is swallowed.
                try {
                    editor.Header->Refresh();
                    editor.Deposits->Refresh();
                    editor.UpdateDepositState();
                } catch (...) {
                }
            }
        } reread{*this};
        // A total that was never kept (null when the editor showed it as 0) is not counted.
        DepositBook(RequireMainDatabase()).Void(deposit, !m_depositTotalWasNull);
    }
    // The rereading ended with the block above, so the table already shows what is left. If Void
    // threw, control has gone to ToolBarVoid's handler and neither this nor the reload below runs.
    if (Deposits->IsEmpty())
        ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbZoomIn - T::tbbVoid);
    RunGuarded([this] { LoadCalculator(); }, true);
}

// ---- Event bars and the guest list

void OrderEditor::btnBarsClick()
{
    if (!EventBarsPopUp)
        return;
    // The list is a copy, so removing actions from the menu does not shift the places being
    // walked. Places 0 and 1 stay; the rest are the bars of the previous opening.
    const QList<QAction*> entries = EventBarsPopUp->actions();
    for (int i = 2; i < entries.size(); ++i) {
        EventBarsPopUp->removeAction(entries[i]);
        entries[i]->deleteLater();
    }
    const int number = Header->FieldByName(QString::fromLatin1(m_kind.numberField)).AsInteger();
    // A negative tag means a new bar for this order: order 1500 gives -1500. The entries of
    // existing bars carry the bar's own positive transaction number.
    entries[0]->setData(-number);
    int added = 0;
    Bars->Refresh();
    for (Bars->First(); !Bars->Eof(); Bars->Next()) {
        // Captured by value, because the cursor has moved on long before the entry is clicked.
        const int tag = Bars->FieldByName(TransactionNumber).AsInteger();
        QAction* item = EventBarsPopUp->addAction(QStringLiteral("Event Bar #") +
                                                      Bars->FieldByName(QStringLiteral("Bar Number")).AsString(),
                                                  this, [this, tag] { EventBarsClick(tag); });
        item->setData(tag);
        ++added;
    }
    // With no bars nothing would follow the separator, so it is hidden.
    entries[1]->setVisible(added > 0);
}

void OrderEditor::EventBarsClick(int tag)
{
    if (!PostHeader())
        return;
    OpenModeless("TEventBarForm", tag, PanelMenu(TPanelMenu::EventBars), QStringLiteral("New Event Bar"), EventBarImage,
                 Bars, [this](int result) { EventBarEditorClosed(result); });
}

void OrderEditor::EventBarEditorClosed(int result)
{
    // Reopened before the result is looked at, so a cancelled window restores the lookups too.
    OpenLookupTables();
    if (result <= 0)
        return;
    Bars->Refresh();
    // A bar that can no longer be found or has no type leaves the header's own Bar field as it
    // was.
    if (!Bars->Locate(TransactionNumber, result) || Bars->FieldByName(QStringLiteral("Bar Type")).IsNull())
        return;
    // The header is put in edit for the new value and is not posted here, so the change goes with
    // the next save.
    EditHeader();
    Header->FieldByName(QStringLiteral("Bar")).SetAsVariant(Bars->FieldByName(QStringLiteral("Bar Type")).AsVariant());
    Header->RefreshControls();
}

void OrderEditor::btnGuestsClick()
{
    if (!GuestLists || !PostHeader())
        return;
    const int number = Header->FieldByName(QString::fromLatin1(m_kind.numberField)).AsInteger();
    GuestLists->Refresh();
    // An existing list is opened by its transaction number; without one, minus the order number
    // asks for a new list, as with event bars.
    const bool found = GuestLists->Locate(QStringLiteral("Order Number"), number);
    OpenModeless("TGuestListForm", found ? GuestLists->FieldByName(TransactionNumber).AsInteger() : -number,
                 PanelMenu(TPanelMenu::Contracts),
                 found ? QStringLiteral("Guest List") : QStringLiteral("New Guest List"), GuestListImage, GuestLists,
                 [this](int) { OpenLookupTables(); });
}

// ---- Copies and Print

void OrderEditor::CopyAsNew(bool otherKind)
{
    const OrderEditorKind::CopyItem& item = m_kind.copies[otherKind ? 1 : 0];
    const QString number = Header->FieldByName(QString::fromLatin1(m_kind.numberField)).AsString();
    if (!vui::Confirm(QString::fromLatin1(item.question) + number + QString::fromLatin1(item.questionEnd)))
        return;
    TMainDatabase& module = RequireMainDatabase();
    // Lives on the stack while options.Data holds its address. That works because the form is
    // modal and is finished before this method returns; a modeless form would be left with a
    // dangling pointer.
    velCopyInfoParameters parameters;
    parameters.SourceTable = Header->TableName();
    parameters.DestinationTable = QString::fromLatin1(item.destinationFile);
    parameters.SourceTransactionNumber = Header->FieldByName(TransactionNumber).AsInteger();
    parameters.SourceKind = QString::fromLatin1(item.sourceKind);
    parameters.DestinationKind = QString::fromLatin1(item.newCaption);
    // The table to be told of the new record is that of the destination, which may differ from the
    // kind being copied.
    parameters.MonitorTable = item.toOrders ? &module.Orders : &module.Quotes;
    CloseLookupTables();
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = -1;
    options.Data = &parameters;
    ShowRegisteredModalForm(QStringLiteral("TCopyInfoForm"), options);
    OpenLookupTables();
}

void OrderEditor::ToolBarPrint()
{
    // Printing identifies the order by transaction number, so pending header changes are saved
    // first; if that fails nothing is printed.
    if (Header->Editing() && !PostHeader())
        return;
    HidePickers();
    if (m_kind.printPostsPendingLine && Details->Editing())
        Details->Post();
    // Should posting the line have moved the totals, StoreCalculatedTotals has put the header back
    // in edit, and this saves the new amounts before the print.
    if (Header->Editing())
        Header->Post();
    SavedHeader();
    CloseLookupTables();
    try {
        const PrintRequest request{QString::fromLatin1(m_kind.reportInterface),
                                   Header->FieldByName(TransactionNumber).AsInteger(),
                                   QString::fromLatin1(m_kind.printPrefix) +
                                       Header->FieldByName(QString::fromLatin1(m_kind.numberField)).AsString(),
                                   {}};
        PrintRequest withSubject = request;
        // The subject joins the printed prefix and order number with the date as the editor shows
        // it, separated by a comma.
        withSubject.eMailSubject = request.eMailPrefix + QStringLiteral(", ") + fnDateLabel->text();
        if (PrintRoutine())
            PrintRoutine()(*this, withSubject);
        else
            vui::ShowMessage(QString::fromLatin1(NotAvailableYetText));
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    // Stands after the handler, so the lookups come back after a reported failure as well as after
    // a print.
    OpenLookupTables();
}

} // namespace vorders

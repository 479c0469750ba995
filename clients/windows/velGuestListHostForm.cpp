/*
 * Builds and runs the editor of one guest list host: client, confirmation, guest count, guest rows
 * with their seats, and the figures of the host's own order. Once FormShow has settled the host,
 * its list and its status, it makes the list's GuestSeating, which later changes need. Most
 * handlers check that the change may be made and pass a small function to Run, which settles a
 * pending edit of Host, calls the function and ends in ShowHost. ShowHost reads the stored rows
 * back into the controls, so a refused entry is replaced by what the database holds. The m_loading
 * flag keeps that refill from being taken for typing by the user.
 */
#include "clients/windows/velGuestListHostForm.h"

#include "clients/windows/GuestListCells.h"

#include "components/data/FieldNames.h"
#include "components/data/mxTable.h"
#include "components/data/mxTypSupStatus.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/forms/mxFormSettings.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velGeneralSupportTables.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velRegisteredForms.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageBoxes.h"
#include "rooms/engine/velRoomBookSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using vclients::GuestSeating;
using vclients::HostStatus;
using vclients::SeatCheck;
using vfields::TransactionNumber;
using T = moxToolBarButtonTypes;
using S = moxMessageStates;

// A figure that is only displayed: it is read-only and takes no focus, so tabbing passes over it.
// The amounts come from the order header in ShowHost and are not written back.
moxNumericEdit* Money(QWidget* parent, const char* name)
{
    auto* edit = new moxNumericEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetNumericType(moxNumericTypes::ntCurrency);
    edit->SetShowButton(false);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setMaximumWidth(140);
    return edit;
}

} // namespace

// The tables are created before the controls, as the combos, the wait priority and the guests grid
// are given pointers to them. The host itself is not known yet here; FormShow finds it from the
// launch number.
TGuestListHostForm::TGuestListHostForm(QWidget* parent)
    : TRecordEditor({.RightsArea = QString::fromLatin1(vclients::GuestListsRight),
                     .Records = QStringLiteral("guest list hosts"),
                     .Record = QStringLiteral("guest list host")},
                    parent)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setObjectName(QStringLiteral("GuestListHostForm"));
    setWindowTitle(QStringLiteral("New Guest List Host"));

    Host = new moxTable(module.db(), module.Hosts.TableName(), this);
    Host->setObjectName(QStringLiteral("Host"));
    Host->SetMonitor(&module.Hosts);
    SetRecord(*Host);
    Guests = new moxTable(module.db(), module.Guests.TableName(), this);
    Guests->setObjectName(QStringLiteral("Guests"));
    Guests->SetMonitor(&module.Guests);
    Guests->SetIndexName(QStringLiteral("by Host Table & Seat"));
    Clients = new moxTable(module.db(), module.Clients.TableName(), this);
    Clients->setObjectName(QStringLiteral("Clients"));
    Clients->SetIndexName(QStringLiteral("by Company Name"));

    ToolBar->SetShownButtons({T::tbbHelp, T::tbbNote, T::tbbPrint, T::tbbZoomIn, T::tbbSave, T::tbbCancel, T::tbbInsert,
                              T::tbbVoid, T::tbbClose, T::tbbStatus});
    ToolBar->SetMonitorTable(Host);

    auto* body = new QWidget(this);
    auto* form = new QFormLayout(body);
    // Both combos list the same Clients table under the same key and differ only in the columns
    // they show. Whichever one is used, ClientChosen gets a customer number, and ShowHost sets the
    // two to the same key.
    const auto lookup = [&](const char* name, const char* columns) {
        auto* combo = new moxLookUpCombo(body);
        combo->setObjectName(QString::fromLatin1(name));
        combo->SetListSource(Clients);
        combo->SetKeyField(QStringLiteral("Customer Number"));
        combo->SetListField(QString::fromLatin1(columns));
        combo->SetDropDownWidth(420);
        combo->SetMsgTable(&lists.clErrorsAndWarnings);
        combo->SetMsgError(ClientMessage);
        // The activated signal comes only from a choice by the user, not from a key set in code,
        // so the refill in ShowHost does not return here through it.
        connect(combo, &QComboBox::activated, this,
                [this, combo] { ClientChosen(int(combo->KeyValue().AsInteger())); });
        combo->OnClear = [this](QObject*) { ClientChosen(0); };
        return combo;
    };
    cbxCompanyName = lookup("cbxCompanyName", "Company Name");
    form->addRow(QStringLiteral("&Company Name"), cbxCompanyName);
    cbxCustomerNumber = lookup("cbxCustomerNumber", "Customer Number;Company Name;Primary Contact");
    form->addRow(QStringLiteral("Customer &#"), cbxCustomerNumber);
    chkConfirmationSent = new QCheckBox(QStringLiteral("Confirmation &sent"), body);
    chkConfirmationSent->setObjectName(QStringLiteral("chkConfirmationSent"));
    // A check box sends toggled for setChecked in code as well as for a click. Without the
    // m_loading test, each refill by ShowHost that changes the mark would write to the database
    // and start another Run. A host that is not stored yet has no row to update.
    connect(chkConfirmationSent, &QCheckBox::toggled, this, [this](bool sent) {
        if (m_loading || m_host <= 0)
            return;
        // The update goes straight to the host's row and leaves the seating service unused. Run is
        // still needed around it: a pending edit of Host is posted first, and the row is read
        // again afterwards.
        Run([this, sent](GuestSeating&) {
            vdb::Query query(RequireMainDatabase().db());
            query.SetSql(QStringLiteral(
                "UPDATE GuestListHosts SET \"Confirmation Sent\" = :Sent WHERE \"Transaction Number\" = :Host"));
            query.SetParam(QStringLiteral("Sent"), sent);
            query.SetParam(QStringLiteral("Host"), m_host);
            query.ExecSql();
        });
    });
    form->addRow(QString(), chkConfirmationSent);
    edtGuestCount = new moxNumericEdit(body);
    edtGuestCount->setObjectName(QStringLiteral("edtGuestCount"));
    edtGuestCount->SetNumericType(moxNumericTypes::ntInteger);
    edtGuestCount->SetRangeLo(vbase::Currency());
    edtGuestCount->SetRangeHi(vbase::Currency::FromInt(99999));
    edtGuestCount->SetShowButton(false);
    edtGuestCount->SetMsgTable(&lists.clErrorsAndWarnings);
    edtGuestCount->SetMsgWarn(GuestCountMessage);
    edtGuestCount->setMaximumWidth(100);
    // The signal comes on Enter and also when the field merely loses the focus, so
    // GuestCountEntered has to test whether anything was typed.
    connect(edtGuestCount, &QLineEdit::editingFinished, this, [this] { GuestCountEntered(); });
    form->addRow(QStringLiteral("&Guest Count"), edtGuestCount);

    // The host's own order, made only by its creation below.
    auto* order = new QHBoxLayout;
    edtOrderNumber = new moxNumericEdit(body);
    edtOrderNumber->setObjectName(QStringLiteral("edtOrderNumber"));
    edtOrderNumber->SetNumericType(moxNumericTypes::ntInteger);
    edtOrderNumber->SetShowButton(false);
    edtOrderNumber->setReadOnly(true);
    edtOrderNumber->setMaximumWidth(100);
    order->addWidget(edtOrderNumber);
    lblHostCharges = new QLabel(QStringLiteral("contains host charges"), body);
    order->addWidget(lblHostCharges, 1);
    lblOrder = new QLabel(QStringLiteral("&Order #"), body);
    lblOrder->setBuddy(edtOrderNumber);
    form->addRow(lblOrder, order);
    edtOrderTotal = Money(body, "edtOrderTotal");
    lblOrderTotal = new QLabel(QStringLiteral("Order Total"), body);
    form->addRow(lblOrderTotal, edtOrderTotal);
    edtPaid = Money(body, "edtPaid");
    lblPaid = new QLabel(QStringLiteral("Paid"), body);
    form->addRow(lblPaid, edtPaid);
    // Unlike the guest count, this field is tied directly to a column of Host and has no handler
    // here. An edit still pending in Host is posted by the next Run before its change is made.
    edtWaitPriority = new moxNumericEdit(body);
    edtWaitPriority->setObjectName(QStringLiteral("edtWaitPriority"));
    edtWaitPriority->SetNumericType(moxNumericTypes::ntInteger);
    edtWaitPriority->SetShowButton(false);
    edtWaitPriority->SetDataTable(Host);
    edtWaitPriority->SetDataField(QStringLiteral("Wait List Priority"));
    edtWaitPriority->setMaximumWidth(100);
    lblWaitPriority = new QLabel(QStringLiteral(" &Wait Priority"), body);
    lblWaitPriority->setBuddy(edtWaitPriority);
    form->addRow(lblWaitPriority, edtWaitPriority);

    grdGuests = new moxBaseGrid(body);
    grdGuests->setObjectName(QStringLiteral("grdGuests"));
    grdGuests->SetDataTable(Guests);
    grdGuests->SetColCount(4);
    grdGuests->SetLockedRowsCell(new moxColumnHeadings(grdGuests));
    AddGridColumn<moxEditCell>(*grdGuests, 0, 220, QStringLiteral("Guest Name"), Guests);
    // These two cells are kept as members because GuestCellEdited recognises a table or seat entry
    // by comparing cell pointers, and ApplyLayoutByStatus locks them apart from the other columns.
    mgcTable = AddGridColumn<moxNumericCell>(*grdGuests, 1, 60, QStringLiteral("Table Number"), Guests);
    mgcSeat = AddGridColumn<moxNumericCell>(*grdGuests, 2, 60, QStringLiteral("Seat Number"), Guests);
    mgcTable->SetColumnHeading(QStringLiteral("Table"));
    mgcSeat->SetColumnHeading(QStringLiteral("Seat"));
    for (moxNumericCell* cell : {mgcTable, mgcSeat})
        cell->SetBlankIfZero(true);
    AddGridColumn<moxEditCell>(*grdGuests, 3, 200, QStringLiteral("Note"), Guests);
    grdGuests->OnDoneEdit = [this](vui::TableGrid&, int row, int col) { GuestCellEdited(row, col); };
    form->addRow(grdGuests);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(body, 1);
    resize(620, 560);

    FormSettings = new moxFormSettings(this);
    FormSettings->SetFormSaveOpt({});
    FormSettings->SetSettings({QStringLiteral("grdGuests.ColumnFormatInfo")});
    FormSettings->SetDataSet(&module.UserDisplaySettings);

    // One button serves two purposes, told apart by the focus at that moment: on the order number
    // it makes the host's order, anywhere else it adds a guest. The order number is read-only but
    // must stay focusable for this to work.
    ToolBar->OnInsert = [this](moxToolBar&) {
        if (QApplication::focusWidget() == edtOrderNumber)
            NewHostOrder();
        else
            AddGuest();
    };
    ToolBar->OnVoid = [this](moxToolBar&) { DeleteGuest(); };
    OnShow = [this] { FormShow(); };
    LoadControls();
    OpenFormTables(*this);
}

TGuestListHostForm::~TGuestListHostForm() = default;

// The first show decides the host, the list and the status; a later show only reads the tables
// again and refills the controls. The status must be known before ApplyLayoutByStatus, and the
// seating must exist before a handler calls Run.
void TGuestListHostForm::FormShow()
{
    RefreshFormTables(*this);
    if (Shown()) {
        ShowHost();
        return;
    }
    const TFormLaunchInfo* info = FormLaunchInfo(*this);
    const int id = LaunchId();
    // A negative launch number names the list of a new host: -57 gives list 57. For a stored host
    // the number is the host's own, and the list is replaced below by the owner in its row.
    int list = -id;
    // The caller's status counts only for a new host. A value from 0 to 3 is taken as it is, while
    // 7 or -1 becomes Attending; without launch data the member's initial value, also Attending,
    // stays.
    if (id < 0 && info && info->Data) {
        const int status = *static_cast<const int*>(info->Data);
        m_status = status >= 0 && status <= 3 ? HostStatus(status) : HostStatus::Attending;
    }
    if (!StartAtFirstShow(Placement::Centred))
        return;
    // Host must already stand on the launched record here, since the list and the status are read
    // from its current row. The stored status decides, whatever the caller passed.
    if (id > 0) {
        m_host = id;
        list = int(Host->FieldByName(vfields::OwnerTransactionNumber).AsInteger());
        m_status = HostStatus(Host->FieldByName(QStringLiteral("Status")).AsInteger());
        SetResult(id);
    }
    // The seating is bound to one list for the life of the editor, so it is made only after the
    // list number is final.
    m_seating = std::make_unique<GuestSeating>(RequireMainDatabase(), list);
    if (!MayChange())
        ShowReadOnly(*this, *ToolBar);
    ApplyLayoutByStatus();
    ShowHost();
    cbxCompanyName->setFocus();
}

// Once, as the editor opens: what the host's status leaves to see and to change.
void TGuestListHostForm::ApplyLayoutByStatus()
{
    const bool waiting = m_status == HostStatus::WaitListed;
    const bool gone = m_status == HostStatus::Cancelled || m_status == HostStatus::NoShow;
    for (QWidget* widget : {static_cast<QWidget*>(lblWaitPriority), static_cast<QWidget*>(edtWaitPriority)})
        widget->setVisible(waiting);
    chkConfirmationSent->setVisible(!waiting);
    for (QWidget* widget :
         {static_cast<QWidget*>(lblOrder), static_cast<QWidget*>(edtOrderNumber), static_cast<QWidget*>(lblHostCharges),
          static_cast<QWidget*>(lblOrderTotal), static_cast<QWidget*>(edtOrderTotal), static_cast<QWidget*>(lblPaid),
          static_cast<QWidget*>(edtPaid)})
        widget->setVisible(m_status == HostStatus::Attending);
    // Only an attending host has seats to give, so for the other three statuses the table and seat
    // columns can be read but not typed in. A waiting host's guest names and notes stay editable;
    // for a cancelled or no-show host the block below locks the whole grid, the count, the client
    // and the confirmation.
    const vui::CellAccess seats = waiting || gone ? vui::CellAccess::otxReadOnly : vui::CellAccess::otxDefault;
    mgcTable->SetAccess(seats);
    mgcSeat->SetAccess(seats);
    if (gone) {
        grdGuests->SetAccess(vui::CellAccess::otxReadOnly);
        edtGuestCount->setReadOnly(true);
        cbxCompanyName->SetReadOnly(true);
        cbxCustomerNumber->SetReadOnly(true);
        chkConfirmationSent->setEnabled(false);
    }
}

// Brings every control in line with the stored host, or with a blank one while m_host is not
// positive. Run calls it after success and failure alike, so it must not depend on what the
// controls held before.
void TGuestListHostForm::ShowHost()
{
    const bool stored = m_host > 0;
    if (stored) {
        Host->Refresh();
        Host->Locate(TransactionNumber, m_host);
    }
    // Without a stored host the range is set to -1, which cannot be a host here because stored
    // hosts have positive numbers, so the grid stays empty. The row count is matched to the table
    // only after the refresh.
    Guests->SetRange({stored ? m_host : -1}, {stored ? m_host : -1});
    Guests->Refresh();
    grdGuests->SyncRowCount();
    grdGuests->InvalidateTable();
    // Raised while the controls are filled, so that their signals are not handled as entries; the
    // check box handler, ClientChosen and GuestCountEntered all return while it is set.
    m_loading = true;
    const int customer = stored ? int(Host->FieldByName(QStringLiteral("Customer Number")).AsInteger()) : 0;
    for (moxLookUpCombo* combo : {cbxCompanyName, cbxCustomerNumber}) {
        combo->SetKeyValue(customer > 0 ? vbase::Variant(customer) : vbase::Variant());
        combo->SetMsgState(customer > 0 ? S::msNormal : S::msError);
    }
    chkConfirmationSent->setChecked(stored && Host->FieldByName(QStringLiteral("Confirmation Sent")).AsBoolean());
    const int count = stored ? int(Host->FieldByName(QStringLiteral("Party Size")).AsInteger()) : 0;
    edtGuestCount->SetAsInteger(count);
    edtGuestCount->SetMsgState(count == 0 ? S::msWarn : S::msNormal);
    const int order = stored ? int(Host->FieldByName(QStringLiteral("Order Number")).AsInteger()) : 0;
    edtOrderNumber->SetAsInteger(order);
    // Both amounts keep their initial value when the host has no order or the order's header is
    // not found, so the fields never show the figures of a host displayed earlier.
    vbase::Currency total;
    vbase::Currency paid;
    if (order > 0) {
        vdb::Query amounts(RequireMainDatabase().db());
        amounts.SetSql(QStringLiteral("SELECT \"Amount Total\", \"Amount Deposit Total\" FROM OrderHeaders "
                                      "WHERE \"Transaction Number\" = :Order"));
        amounts.SetParam(QStringLiteral("Order"), order);
        amounts.Open();
        if (!amounts.Eof()) {
            total = amounts.Value(QStringLiteral("Amount Total")).AsCurrency();
            paid = amounts.Value(QStringLiteral("Amount Deposit Total")).AsCurrency();
        }
    }
    edtOrderTotal->SetAsCurrency(total);
    edtPaid->SetAsCurrency(paid);
    m_loading = false;
    // Guests can be added or deleted only for a stored, attending or waiting host, with no errors
    // on the form and with the right to change.
    const bool offersGuests = stored && (m_status == HostStatus::Attending || m_status == HostStatus::WaitListed) &&
                              !HasErrors() && MayChange();
    // Both buttons are taken out first and put back by condition, so the rest of the toolbar's
    // state is untouched. Void also needs at least one guest: a host with an empty grid gets
    // Insert alone.
    moxToolBarButtonSet enabled = ToolBar->EnabledButtons() - T::tbbInsert - T::tbbVoid;
    if (offersGuests)
        enabled = enabled + T::tbbInsert;
    if (offersGuests && !Guests->IsEmpty())
        enabled = enabled + T::tbbVoid;
    ToolBar->SetEnabledButtons(enabled);
    RefreshCaption();
}

// The single way a change reaches the seating service. Pending edits are settled first, and if
// that post fails the change is not called at all. A standard exception is shown to the user and
// not passed on, so callers learn of it only through the false result or through variables the
// change left unset.
bool TGuestListHostForm::Run(const std::function<void(GuestSeating& seating)>& change)
{
    bool done = false;
    try {
        // The seating makes new hosts: the editor's blank new row is never stored beside one.
        if (Host->State() == vdb::DataSetState::Insert)
            Host->Cancel();
        else if (Host->Editing())
            Host->Post();
        change(*m_seating);
        done = true;
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    ShowHost();
    return done;
}

// A number of 0 clears the client, a first client creates the host, and a later one replaces the
// client of the stored host.
void TGuestListHostForm::ClientChosen(int customer)
{
    if (m_loading || !MayChange())
        return;
    if (customer <= 0) {
        // The host's own order goes first, with a reason; without it the host keeps its client.
        if (m_host > 0) {
            // A provider set through SetVoidReasons takes precedence; otherwise the reason is
            // asked by the program's own dialog.
            vrooms::VoidReasonProvider& reasons = m_reasons ? *m_reasons : vrooms::RunVoidReasons();
            Run([&](GuestSeating& seating) { seating.VoidHostOrder(m_host, reasons); });
        }
        // The blanking must follow Run, because the ShowHost at its end fills both combos again
        // from the stored row.
        for (moxLookUpCombo* combo : {cbxCompanyName, cbxCustomerNumber}) {
            combo->SetKeyValue(vbase::Variant());
            combo->SetMsgState(S::msError);
        }
        return;
    }
    if (m_host <= 0) {
        // The assignment happens only if AddHost returns. After an exception m_host is still not
        // positive, so the editor remains a new record and choosing a client again makes another
        // attempt.
        Run([&](GuestSeating& seating) { m_host = seating.AddHost(m_status, customer, 1); });
        if (m_host > 0) {
            // The new row was written outside this table, so Host is refreshed before it is
            // located. With m_host now positive, IsNewRecord turns false and the next choice of a
            // client goes to SetClient instead of adding a second host.
            Host->Refresh();
            LocateRecord(m_host);
            SetResult(m_host);
            ShowHost();
        }
        return;
    }
    Run([&](GuestSeating& seating) { seating.SetClient(m_host, customer); });
}

// Acts only on a count that was really typed for a stored host. If the service refuses it,
// ShowHost puts the stored party size back in the field.
void TGuestListHostForm::GuestCountEntered()
{
    if (m_loading || m_host <= 0 || !edtGuestCount->isModified() || HasErrors())
        return;
    // Cleared before Run, since an error box shown there takes the focus from the field and can
    // send editingFinished again for the same entry.
    edtGuestCount->setModified(false);
    const int count = edtGuestCount->GetAsInteger();
    Run([&](GuestSeating& seating) { seating.SetGuestCount(m_host, count); });
}

void TGuestListHostForm::AddGuest()
{
    if (m_host <= 0 || HasErrors())
        return;
    int guest = 0;
    // The order of the conditions matters: Run has refreshed Guests by the time Locate looks for
    // the new number, and after a refusal nothing is looked up. The record found is then turned
    // into its grid row, which becomes the active one.
    if (Run([&](GuestSeating& seating) { guest = seating.AddGuestOf(m_host); }) &&
        Guests->Locate(TransactionNumber, guest))
        grdGuests->SetActiveRow(grdGuests->RowOfRecNo(Guests->RecNo()));
}

// Does nothing without a stored host, with an empty grid or while the active row is one of the
// locked heading rows.
void TGuestListHostForm::DeleteGuest()
{
    if (m_host <= 0 || Guests->IsEmpty() || grdGuests->ActiveRow() < grdGuests->LockedRows())
        return;
    // The table is moved to the record of the active grid row, so that the name in the question
    // and the number deleted belong to the guest the user sees selected.
    Guests->SetRecNo(grdGuests->ActiveRecNo());
    const int guest = int(Guests->FieldByName(TransactionNumber).AsInteger());
    if (!vui::Confirm(
            QStringLiteral("Delete the guest %1?").arg(Guests->FieldByName(QStringLiteral("Guest Name")).AsString())))
        return;
    Run([guest](GuestSeating& seating) { seating.DeleteGuest(guest); });
}

// A host has one order at most: a positive number already in the field ends the call before the
// right to make orders is tested.
void TGuestListHostForm::NewHostOrder()
{
    if (m_host <= 0 || HasErrors() || edtOrderNumber->GetAsInteger() > 0)
        return;
    if (!UserHasRight(QStringLiteral("Contracts"), 2)) {
        vui::ShowMessage(QStringLiteral("You may not make orders: that needs \"Contracts\" level 2."));
        return;
    }
    TFormLaunchOptions options;
    options.Caller = this;
    // The negated host number tells the order editor to start a new order for that host: host 812
    // is passed as -812. The saved order's number comes back through the callback.
    options.Id = -m_host;
    options.Caption = QStringLiteral("New Contract");
    options.Callback = [this](vui::Form&, int result) { HostOrderSaved(result); };
    ShowRegisteredFormInWindowMenu(QStringLiteral("TContractForm"), options);
}

// A result of 0 or less means no order to attach, and the host is left as it was.
void TGuestListHostForm::HostOrderSaved(int order)
{
    if (order > 0 && m_host > 0)
        Run([&](GuestSeating& seating) { seating.SetHostOrder(m_host, order); });
}

// A table or seat entry goes through the seating service, since it can affect more than the typed
// cell; other columns are posted directly to the guest's row, without Run.
void TGuestListHostForm::GuestCellEdited(int row, int col)
{
    if (!MayChange() || row < grdGuests->LockedRows() || Guests->IsEmpty())
        return;
    vui::TableCell* cell = grdGuests->ColDefaultCell(col);
    // The typed number is taken before the row's edit is cancelled below. An emptied cell counts
    // as 0, and so does an entry in any other column, where the value is not used.
    const int value = cell == mgcTable  ? mgcTable->TypedInteger().value_or(0)
                      : cell == mgcSeat ? mgcSeat->TypedInteger().value_or(0)
                                        : 0;
    Guests->SetRecNo(grdGuests->RecNoOfRow(row));
    const int guest = int(Guests->FieldByName(TransactionNumber).AsInteger());
    if (cell == mgcTable || cell == mgcSeat) {
        // The seating writes the guest: the typing's hold on its row goes first.
        if (Guests->Editing() || Guests->HoldsRecord())
            Guests->Cancel();
        // Read after the cancel, so it is the stored table and not one still being typed.
        const int table = int(Guests->FieldByName(QStringLiteral("Table Number")).AsInteger());
        SeatCheck check = SeatCheck::Free;
        // Typing 5 under Table seats the guest's party at table 5, and emptying that cell takes
        // the guest's seat away. Typing 3 under Seat for a guest at table 5 asks for seat 3 of
        // that table. An emptied seat changes nothing, and the refill shows the old number again.
        Run([&](GuestSeating& seating) {
            if (cell == mgcTable)
                value < 1 ? seating.Unseat(guest) : void(check = seating.SeatParty(guest, value));
            else if (value > 0)
                check = seating.Seat(guest, table, value);
        });
        // The mark is set after Run, whose ShowHost has by then redrawn the grid. The check keeps
        // its starting value when the guest is unseated or an exception was caught, so only an
        // answer from SeatParty or Seat can alter what is tested here.
        if (!vclients::SeatAllowed(check))
            static_cast<moxBaseTableCell*>(cell)->SetMsgState(S::msError);
        return;
    }
    PostGuestListCell(*grdGuests, *Guests, col, QStringLiteral("guest"));
}

// Called at the end of each ShowHost, so the title follows a change of client and a new host gets
// its own title as soon as it is stored.
void TGuestListHostForm::RefreshCaption()
{
    QString caption = QStringLiteral("New Guest List Host");
    if (m_host > 0)
        Host->GetNoteDescription(m_host, caption);
    setWindowTitle(caption);
}

#include "moc_velGuestListHostForm.cpp"

/*
 * Builds and runs the editor window for one special event, with its fields, its client and its
 * phone numbers bound to three tables. The constructor makes the tables, editors and toolbar
 * handlers and opens the tables; the first show then either inserts a record or locates the one
 * named by the launch id, and afterwards brings messages, caption and buttons in line. A client
 * picked in the lookup or brought back by a closing client form goes through CompanyNameClick,
 * which applies it to the event. Properties, Insert and Void act on whatever m_focus last
 * recorded. Phone rows hang on the event's transaction number, so Phones is relinked after the
 * event is located, numbered or shown again.
 */
#include "rooms/windows/velSpecialEventProperties.h"

#include "components/data/mxSubTable.h"
#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLabels.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/editors/mxTimeEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxEditCell.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/ReportPrint.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velMainControlPanel.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velRegisteredForms.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velWindowRegistry.h"
#include "platform/base/DateTime.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PopupMenu.h"
#include "rooms/windows/RoomFormParts.h"
#include "rooms/windows/RoomGridColumns.h"
#include "rooms/windows/velEventCalendar.h"
#include "rooms/engine/velSpecialEventSupport.h"
#include "components/data/FieldNames.h"
#include "core/windows/velGlobalImages.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using S = moxMessageStates;
using T = moxToolBarButtonTypes;

using vfields::CustomerNumber;
using vfields::TransactionNumber;
// The rights areas asked for below. Level 1 opens a record of the area; level 2 of Clients is
// needed to add a client from here.
const QString Area = QStringLiteral("Special Events");
const QString ClientsArea = QStringLiteral("Clients");
constexpr char NewEventText[] = "New Special Event";

// Makes an editor for one field of the table and names the object after the field without its
// spaces, so "Time In" gives an editor named "TimeIn".
template <class Editor>
Editor* Bound(QWidget* parent, moxTable* table, const char* field)
{
    auto* editor = new Editor(parent);
    editor->setObjectName(QString::fromLatin1(field).remove(QLatin1Char(' ')));
    editor->SetDataTable(table);
    editor->SetDataField(QString::fromLatin1(field));
    return editor;
}

// The editor's message state follows the rule on every change of its text.
template <class Editor, class Rule>
void Watch(Editor* editor, moxCodeList& messages, Rule rule)
{
    editor->SetMsgTable(&messages);
    // The rule chooses only the state. The message number that goes with it is set apart, through
    // SetMsgWarn or SetMsgError on the same editor.
    editor->OnValidate = [editor, rule](QObject*) { editor->SetMsgState(rule(*editor)); };
    // Runs the rule on a change of text only. A field that loads empty into an empty editor
    // changes nothing, which is why FirstShow also validates these editors by hand.
    QObject::connect(editor, &QLineEdit::textChanged, editor, [editor] { editor->Validate(); });
}

} // namespace

// Creates the tables first, since the editors bind to them, then the toolbar handlers, and opens
// the tables last, when all that reacts to their data is in place. No record is chosen here; that
// waits for the first show, when the launch id is read.
TSpecialEventProperties::TSpecialEventProperties(QWidget* parent)
    : TRecordEditor(
          {.RightsArea = Area, .Records = QStringLiteral("special events"), .Record = QStringLiteral("event")}, parent)
{
    TMainDatabase& module = RequireMainDatabase();
    setObjectName(QStringLiteral("SpecialEventProperties"));
    setWindowTitle(QString::fromLatin1(NewEventText));
    Event = new moxTable(module.db(), module.SpecialEvents.TableName(), this);
    Event->setObjectName(QStringLiteral("Event"));
    Event->SetMonitor(&module.SpecialEvents);
    SetRecord(*Event);
    Clients = new moxTable(module.db(), module.Clients.TableName(), this);
    Clients->setObjectName(QStringLiteral("Clients"));
    Clients->SetMonitor(&module.Clients);
    Phones = new moxSubTable(module.db(), module.PhoneNumbers.TableName(), this);
    Phones->setObjectName(QStringLiteral("Phones"));
    Phones->SetMonitor(&module.PhoneNumbers);
    // Phones is a detail table: the "by Owner" index together with the event's transaction number
    // limits it to the rows of the current event.
    Phones->SetIndexName(QStringLiteral("by Owner"));
    Phones->SetLinkOwnerFields(TransactionNumber);
    Phones->SetLinkOwner(Event);

    ToolBar->SetShownButtons({T::tbbHelp, T::tbbPrint, T::tbbSpell, T::tbbSave, T::tbbCancel, T::tbbZoomIn,
                              T::tbbInsert, T::tbbVoid, T::tbbClose, T::tbbStatus});
    ToolBar->SetMonitorTable(Event);
    MakeEditors();

    ToolBar->OnZoomIn = [this](moxToolBar&) { ZoomIn(); };
    ToolBar->OnInsert = [this](moxToolBar&) { Insert(); };
    ToolBar->OnVoid = [this](moxToolBar&) { Void(); };
    ToolBar->OnPrint = [this](moxToolBar&) { Print(); };
    // Print needs an event without errors that is no longer being inserted. A new event with every
    // entry filled in still has no Print until it is saved, when RecordSaved adds it.
    ToolBar->OnErrorCountChange = [this](moxToolBar&) {
        const moxToolBarButtonSet enabled = ToolBar->EnabledButtons();
        const bool clean = !HasErrors();
        ToolBar->SetEnabledButtons(clean && Event->State() != vdb::DataSetState::Insert ? enabled + T::tbbPrint
                                                                                        : enabled - T::tbbPrint);
    };
    OnShow = [this] { FormShow(); };
    // One application-wide signal covers all the editors, so none needs a focus handler of its
    // own; FocusChanged drops what lies outside this form.
    m_focusWatch =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusChanged(now); });

    LoadControls();
    cbCompanyName->Loaded();
    grdPhones->Loaded();
    // These four depend on the focused control, so they start off and FocusChanged offers them
    // again.
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbZoomIn - T::tbbInsert - T::tbbVoid - T::tbbSpell);
    OpenFormTables(*this);
}

// Qt would cut this connection by itself only in the QObject destructor, which runs after the
// QWidget destructor has deleted the child widgets, and that is too late.
TSpecialEventProperties::~TSpecialEventProperties()
{
    disconnect(m_focusWatch);
}

// Lays out the event's fields on the left, the client and phones on the right, and the notes and
// event number below. The messages and signals are wired at the end, once every editor they name
// exists.
void TSpecialEventProperties::MakeEditors()
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    auto* body = new QWidget(this);
    auto* grid = new QGridLayout(body);
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;

    edtDate = Bound<moxDateEdit>(body, Event, "Date");
    lblDate = new moxDateLabel(body);
    lblDate->SetDateFormat(dlFormats::dlLong);
    edtTimeIn = Bound<moxTimeEdit>(body, Event, "Time In");
    edtTimeOut = Bound<moxTimeEdit>(body, Event, "Time Out");
    edtGuests = Bound<moxNumericEdit>(body, Event, "Guests");
    edtGuests->SetNumericType(moxNumericTypes::ntInteger);
    edtEventName = Bound<moxEdit>(body, Event, "Event Name");
    // Kept in a local since no rule or other method needs it; the body widget owns it.
    auto* eventType = Bound<moxCTEdit>(body, Event, "Event Type");
    eventType->SetCodeList(&lists.clSpecialEventTypes);
    eventType->SetSorted(true);
    edtSalesperson = Bound<moxEdit>(body, Event, "Salesperson");
    left->addRow(lblDate);
    left->addRow(QStringLiteral("Event &Date"), edtDate);
    left->addRow(QStringLiteral("Time &In"), edtTimeIn);
    left->addRow(QStringLiteral("Time &Out"), edtTimeOut);
    left->addRow(QStringLiteral("&Guests"), edtGuests);
    left->addRow(QStringLiteral("Event &Name"), edtEventName);
    left->addRow(QStringLiteral("Event &Type"), eventType);
    left->addRow(QStringLiteral("Sa&lesperson"), edtSalesperson);

    // The lookup shows clients but stores a number: the key found in Clients is written to the
    // event's Customer Number. It is therefore named for the company, while its data field is the
    // number, and Bound, which names an editor after its field, is not used.
    cbCompanyName = new moxLookUpCombo(body);
    cbCompanyName->setObjectName(QStringLiteral("CompanyName"));
    cbCompanyName->SetDataSource(Event);
    cbCompanyName->SetDataField(CustomerNumber);
    cbCompanyName->SetListSource(Clients);
    cbCompanyName->SetKeyField(CustomerNumber);
    cbCompanyName->SetListField(QStringLiteral("Company Name;Customer Number;Primary Contact"));
    cbCompanyName->setMaxVisibleItems(12);
    cbCompanyName->SetDropDownWidth(500);
    cbCompanyName->SetMsgTable(&lists.clErrorsAndWarnings);
    cbCompanyName->SetMsgError(ClientMessage);
    edtCustomerNumber = Bound<moxIntIdEdit>(body, Event, "Customer Number");
    // The number follows the company lookup and cannot be typed, so it is also left out of the tab
    // order.
    edtCustomerNumber->setReadOnly(true);
    edtCustomerNumber->setFocusPolicy(Qt::NoFocus);
    edtContactName = Bound<moxEdit>(body, Event, "Contact Name");
    right->addRow(QStringLiteral("&Company Name"), cbCompanyName);
    right->addRow(QStringLiteral("Client #"), edtCustomerNumber);
    right->addRow(QStringLiteral("Contact Na&me"), edtContactName);
    right->addRow(QStringLiteral("Contact &Salutation"), Bound<moxEdit>(body, Event, "Contact Salutation"));

    grdPhones = new moxBaseGrid(body);
    grdPhones->setObjectName(QStringLiteral("grdPhones"));
    grdPhones->SetLockedRowsCell(new moxColumnHeadings(grdPhones));
    grdPhones->SetColCount(4);
    grdPhones->SetColWidth(0, 20);
    vrooms::AddColumn<moxCTEditCell>(*grdPhones, 1, 110, QStringLiteral("Phone Type"), Phones)
        ->SetCodeList(&lists.clPhoneTypes);
    vrooms::AddColumn<moxEditCell>(*grdPhones, 2, 150, QStringLiteral("Phone Number"), Phones);
    vrooms::AddColumn<moxEditCell>(*grdPhones, 3, 160, QStringLiteral("Note"), Phones);
    // Read-only until the grid gets the focus, when FocusChanged sets the access by the user's
    // right to change.
    grdPhones->SetAccess(vui::CellAccess::otxReadOnly);
    grdPhones->SetDataTable(Phones);
    grdPhones->setMinimumHeight(110);
    auto* phonesLabel = new QLabel(QStringLiteral("&Phone Numbers"), body);
    // QFormLayout ties a text label to its field by itself, but this label has a row of its own,
    // so its Alt key needs the buddy set by hand.
    phonesLabel->setBuddy(grdPhones);
    right->addRow(phonesLabel);
    right->addRow(grdPhones);

    edtNotes = Bound<moxFormattedText>(body, Event, "Event Notes");
    auto* notesLabel = new QLabel(QStringLiteral("E&vent Notes"), body);
    notesLabel->setBuddy(edtNotes);
    auto* audit = new QFormLayout;
    auto* eventNumber = Bound<moxIntIdEdit>(body, Event, "Event Number");
    eventNumber->setReadOnly(true);
    eventNumber->setFocusPolicy(Qt::NoFocus);
    audit->addRow(QStringLiteral("Event #"), eventNumber);

    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    grid->addWidget(notesLabel, 1, 0, 1, 2);
    grid->addWidget(edtNotes, 2, 0, 1, 2);
    grid->addLayout(audit, 3, 0);
    grid->setRowStretch(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(body, 1);
    resize(820, 560);

    moxCodeList& messages = lists.clErrorsAndWarnings;
    edtDate->SetMsgTable(&messages);
    // The date does not go through Watch because its rule also updates the long date label and
    // picks between two messages.
    edtDate->OnValidate = [this](QObject*) { ValidateDate(); };
    connect(edtDate, &QLineEdit::textChanged, this, [this] { edtDate->Validate(); });
    for (moxTimeEdit* time : {edtTimeIn, edtTimeOut}) {
        time->SetMsgWarn(TimeMessage);
        // A missing time only warns, and text made of spaces counts as missing.
        Watch(time, messages,
              [](moxTimeEdit& edit) { return edit.text().trimmed().isEmpty() ? S::msWarn : S::msNormal; });
    }
    edtGuests->SetMsgWarn(GuestsMessage);
    // Zero and negative counts warn; one guest or more is normal.
    Watch(edtGuests, messages,
          [](moxNumericEdit& edit) { return edit.GetAsCurrency() > vbase::Currency() ? S::msNormal : S::msWarn; });
    edtEventName->SetMsgError(RequiredMessage);
    // The name is the one text entry here whose absence is an error and not just a warning; a name
    // of spaces alone is also refused.
    Watch(edtEventName, messages,
          [](moxEdit& edit) { return edit.text().trimmed().isEmpty() ? S::msError : S::msNormal; });
    edtSalesperson->SetMsgWarn(EntryMessage);
    Watch(edtSalesperson, messages,
          [](moxEdit& edit) { return edit.text().trimmed().isEmpty() ? S::msWarn : S::msNormal; });
    // The caption follows when the edit is finished, by Enter or by leaving the editor, and not at
    // each key.
    connect(edtEventName, &QLineEdit::editingFinished, this, [this] { UpdateCaption(); });
    // QComboBox emits activated for a choice made by the user, not for an index set by code, so
    // code that sets the key itself must also set the message state or call CompanyNameClick.
    connect(cbCompanyName, qOverload<int>(&QComboBox::activated), this, [this] { CompanyNameClick(); });
    cbCompanyName->OnClear = [this](QObject*) { CompanyCleared(); };
}

// No date is an error, a past date only a warning. Both sides are cut to whole days before they
// are compared, so with today at 45000 an event at 45000.75 is not past, while one at 44999.75 is.
void TSpecialEventProperties::ValidateDate()
{
    const vbase::TDateTime date = edtDate->Date();
    lblDate->SetDate(date);
    if (date <= 0) {
        edtDate->SetMsgError(DateMessage);
        edtDate->SetMsgState(S::msError);
    } else if (int(date) < int(vbase::Clock::Today())) {
        edtDate->SetMsgWarn(PastDateMessage);
        edtDate->SetMsgState(S::msWarn);
    } else {
        edtDate->SetMsgState(S::msNormal);
    }
}

// The tables are refreshed on each show, but the record is chosen only on the first, so hiding and
// showing the window again does not start another insert or move to another event.
void TSpecialEventProperties::FormShow()
{
    RefreshFormTables(*this);
    if (!m_shown)
        FirstShow();
}

void TSpecialEventProperties::FirstShow()
{
    // Set before anything else: CompanyNameClick does nothing until it is true, and an opening
    // that is refused below is not tried again on a later show.
    m_shown = true;
    CenterFormInWorkArea(this, ToolBar->ControlPanel());
    const TFormLaunchInfo* info = FormLaunchInfo(*this);
    const int id = LaunchId();
    // Opened by class name, the editor asks the rights itself.
    if (!UserHasRight(Area, 1) || (id < 1 && !MayChange())) {
        RefuseOpening(QStringLiteral("You may not change special events."));
        return;
    }
    // Zero and -1 both mean a new event. Its date is filled in only when the launching window is
    // an event calendar; qobject_cast gives null for any other caller and for none.
    if (id < 1) {
        Event->Insert();
        if (const auto* calendar = info ? qobject_cast<const TEventCalendar*>(info->Caller.data()) : nullptr)
            Event->FieldByName(QStringLiteral("Date")).SetAsDateTime(calendar->ActiveCellDate());
        Event->RefreshControls();
        // A new event has no client yet, and no signal reports that, so the error is set by hand.
        cbCompanyName->SetMsgState(S::msError);
        ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbPrint);
    } else {
        // When the event cannot be located the rest of the setup is skipped, as there is no record
        // to show.
        if (!LocateRecord(id))
            return;
        // The event has just moved to another record, so the phones must be linked to it before
        // the grid counts their rows below.
        Phones->Relink();
        Event->RefreshControls();
        cbCompanyName->SetKeyValue(Event->FieldByName(CustomerNumber).AsVariant());
        // A customer number of 0 stands for no client, the same value CompanyCleared writes.
        cbCompanyName->SetMsgState(Event->FieldByName(CustomerNumber).AsInteger() > 0 ? S::msNormal : S::msError);
        ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() + T::tbbPrint);
    }
    // Brings the states in line with the loaded values, including those that left the text
    // unchanged. The cast result is used unchecked, so each widget listed must also be a
    // moxDataEditor. The date is not listed because ValidateDate follows.
    for (QWidget* editor :
         std::initializer_list<QWidget*>{edtTimeIn, edtTimeOut, edtGuests, edtEventName, edtSalesperson})
        dynamic_cast<moxDataEditor*>(editor)->Validate();
    ValidateDate();
    grdPhones->SyncRowCount();
    UpdateCaption();
    if (!MayChange())
        ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbSave - T::tbbCancel);
}

void TSpecialEventProperties::UpdateCaption()
{
    // The name editor finishes its edit when the closing window takes its focus, after the tables closed.
    if (!Event->Active())
        return;
    const QString caption = GetTransactionDescription(*Event, QString::fromLatin1(NewEventText));
    setWindowTitle(caption);
    // The window's menu item, if it was launched with one, carries the same text. Ampersands are
    // doubled so that the menu shows them and does not take them for a shortcut mark: "Food &
    // Wine" is passed as "Food && Wine".
    if (TFormLaunchInfo* info = FormLaunchInfo(*this); info && info->MenuItem)
        info->MenuItem->setText(DoubleAmpersands(caption));
}

// ---- The client

void TSpecialEventProperties::CompanyNameClick()
{
    if (!m_shown || !MayChange())
        return;
    // Moves Clients to the chosen row, which is the row applied to the event below. A key that is
    // not found marks the lookup and ends here, before anything is copied.
    if (!Clients->Locate(CustomerNumber, cbCompanyName->KeyValue())) {
        cbCompanyName->SetMsgState(S::msError);
        return;
    }
    if (!Event->Editing())
        Event->Edit();
    vrooms::ApplyClientToSpecialEvent(*Event, *Clients, *Phones);
    Event->RefreshControls();
    cbCompanyName->SetMsgState(S::msNormal);
    // The phones may differ after the client is applied, so the grid counts its rows again before
    // it repaints.
    grdPhones->SyncRowCount();
    grdPhones->InvalidateTable();
}

// Writes 0 for no client and reloads only the number's editor. The event's contact fields and
// phone rows are left as they are.
void TSpecialEventProperties::CompanyCleared()
{
    if (!Event->Editing())
        Event->Edit();
    Event->FieldByName(CustomerNumber).SetAsInteger(0);
    edtCustomerNumber->LoadFromField();
    cbCompanyName->SetMsgState(S::msError);
}

// Takes a client's transaction number, or -1 from Insert for a new client. The form is not modal:
// its result comes later, through the callback. Without a main control panel it is launched with
// no window menu.
void TSpecialEventProperties::OpenClient(int id)
{
    TMainControlPanelForm* panel = MainControlPanel();
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = id;
    options.MonitorTable = Clients;
    options.WindowMenu = panel ? panel->Menu(TPanelMenu::Clients) : nullptr;
    options.Caption = QStringLiteral("New Client");
    options.ImageIndex = CustomerImage;
    options.Callback = [this](vui::Form&, int result) { ClientFormClosed(result); };
    ShowRegisteredFormInWindowMenu(QStringLiteral("TClientForm"), options);
}

// A result of 1 or more is the transaction number of a client, and the refresh comes first so that
// a client just added can be located. If it is already the one in the lookup nothing more happens;
// otherwise the lookup and the event take its number and CompanyNameClick is called directly, as
// setting the key by code is not a user's choice.
void TSpecialEventProperties::ClientFormClosed(int result)
{
    Clients->Refresh();
    if (result >= 1 && Clients->Locate(TransactionNumber, result) &&
        Clients->FieldByName(CustomerNumber).AsVariant() != cbCompanyName->KeyValue()) {
        cbCompanyName->SetKeyValue(Clients->FieldByName(CustomerNumber).AsVariant());
        if (!Event->Editing())
            Event->Edit();
        Event->FieldByName(CustomerNumber).SetAsVariant(Clients->FieldByName(CustomerNumber).AsVariant());
        CompanyNameClick();
    }
}

// ---- Phone numbers

int TSpecialEventProperties::EditPhone(int id)
{
    TFormLaunchOptions options;
    options.Caller = this;
    // A positive id is the phone row to edit. InsertPhone passes the event's number negated, so
    // -417 asks for a new phone of event 417.
    options.Id = id;
    const int result = ShowRegisteredModalForm(QStringLiteral("TPhoneNumberForm"), options);
    // The editor is modal, so its row is stored by now; the refresh must come before Locate, or a
    // new phone would not be found.
    Phones->Refresh();
    if (result >= 1)
        Phones->Locate(TransactionNumber, result);
    grdPhones->SyncRowCount();
    grdPhones->InvalidateTable();
    return result;
}

void TSpecialEventProperties::InsertPhone()
{
    if (!MayChange())
        return;
    // A new event may have no transaction number yet, and a phone row needs one as its owner. The
    // relink then makes Phones follow the number before the phone is added.
    const int owner = vrooms::EnsureSpecialEventTransactionNumber(*Event);
    Phones->Relink();
    EditPhone(-owner);
}

// ---- Toolbar

void TSpecialEventProperties::FocusChanged(QWidget* now)
{
    // Focus that leaves the form, or goes nowhere (null), changes nothing, so the last target and
    // its buttons stay as they were.
    if (!isAncestorOf(now))
        return;
    moxToolBarButtonSet enabled = ToolBar->EnabledButtons() - T::tbbZoomIn - T::tbbInsert - T::tbbVoid - T::tbbSpell;
    m_focus = Focus::Other;
    if (now == cbCompanyName) {
        m_focus = Focus::Company;
        // Properties needs a valid client to open, so a lookup in error does not offer it; Insert
        // below needs no client but a higher right.
        if (UserHasRight(ClientsArea, 1) && cbCompanyName->MsgState() != S::msError)
            enabled = enabled + T::tbbZoomIn;
        if (UserHasRight(ClientsArea, 2))
            enabled = enabled + T::tbbInsert;
    } else if (now == grdPhones || grdPhones->isAncestorOf(now)) {
        m_focus = Focus::Phones;
        grdPhones->SetAccess(MayChange() ? vui::CellAccess::otxNormal : vui::CellAccess::otxReadOnly);
        if (MayChange()) {
            enabled = enabled + T::tbbInsert;
            // Properties and Void need a phone row to act on, while Insert is offered on an empty
            // grid too.
            if (Phones->Active() && !Phones->IsEmpty())
                enabled = enabled + T::tbbZoomIn + T::tbbVoid;
        }
    } else if (now == edtNotes && MayChange()) {
        enabled = enabled + T::tbbSpell;
    }
    ToolBar->SetEnabledButtons(enabled);
}

// Checks again for a client or a phone row, since the choice or the rows may have changed after
// FocusChanged offered the button.
void TSpecialEventProperties::ZoomIn()
{
    if (m_focus == Focus::Company && UserHasRight(ClientsArea, 1) &&
        Clients->Locate(CustomerNumber, cbCompanyName->KeyValue()))
        OpenClient(Clients->FieldByName(TransactionNumber).AsInteger());
    else if (m_focus == Focus::Phones && Phones->Active() && !Phones->IsEmpty())
        EditPhone(Phones->FieldByName(TransactionNumber).AsInteger());
}

void TSpecialEventProperties::Insert()
{
    if (m_focus == Focus::Company && UserHasRight(ClientsArea, 2))
        OpenClient(-1);
    else if (m_focus == Focus::Phones)
        InsertPhone();
}

// Removes the current phone row only; with the focus on the company or elsewhere it does nothing.
void TSpecialEventProperties::Void()
{
    if (m_focus != Focus::Phones || !MayChange() || !Phones->Active() || Phones->IsEmpty())
        return;
    Phones->Delete();
    grdPhones->SyncRowCount();
    grdPhones->InvalidateTable();
}

void TSpecialEventProperties::Print()
{
    // An edit in progress is saved first so that the report finds it stored, and a failed save
    // stops the printing. An event that is not being edited is printed without a save.
    if (HasErrors() || (Event->Editing() && !Save()))
        return;
    vcore::PrintReportClass(*this, QStringLiteral("Special Events"));
}

// ---- Save and cancel

void TSpecialEventProperties::RecordSaved()
{
    // The event is now stored, so Print is offered, and its description may have changed from "New
    // Special Event".
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() + T::tbbPrint);
    UpdateCaption();
}

// Brings along what the event's own fields do not cover: the lookup key, the phone rows and the
// caption. The relink precedes the count, which would otherwise be of the rows linked before.
void TSpecialEventProperties::ShowRecord()
{
    cbCompanyName->SetKeyValue(Event->FieldByName(CustomerNumber).AsVariant());
    Phones->Relink();
    grdPhones->SyncRowCount();
    UpdateCaption();
}

#include "moc_velSpecialEventProperties.cpp"

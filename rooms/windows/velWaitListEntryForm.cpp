/*
 * Builds and runs the editor for one wait-list entry. The constructor creates the form's tables
 * and editors, binds each to the other, hooks up the handlers and opens the tables; FormShow then
 * appends a new row or finds the one named by the launch info. Choosing a client or a room copies
 * details from the look-up row into the entry, and the validators set message states that
 * PostEntry checks before it posts. Save and a closing window both reach PostEntry, and the number
 * of the posted entry goes back to the caller through the launch info. Without level 2 of the
 * right the same form opens with its editors disabled.
 */
#include "rooms/windows/velWaitListEntryForm.h"

#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLabels.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/editors/mxTimeEdit.h"
#include "components/forms/mxTypSup.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/ReportPrint.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/RecordEditor.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velWindowRegistry.h"
#include "platform/base/RegionalSettings.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "rooms/engine/RoomBookEngine.h"
#include "rooms/windows/RoomFormParts.h"
#include "rooms/windows/velAccountStatus.h"
#include "components/data/FieldNames.h"

#include <QAction>
#include <QMetaObject>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;

using vfields::TransactionNumber;
const QString CustomerNumberField = QStringLiteral("Customer Number");

} // namespace

// The order matters: tables exist before the editors that bind to them, handlers and message codes
// are set before the Loaded calls, and the tables are opened last, when everything that shows
// their data is in place.
TWaitListEntryForm::TWaitListEntryForm(QWidget* parent) : vui::Form(parent)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setWindowTitle(QStringLiteral("New Wait List Entry"));
    SetHelpContext(this, HelpContextNumber);
    SetEscapeCancels(true);

    const auto table = [&](moxTable& central, const char* name) {
        return vrooms::MonitoredTable(this, module.db(), central, name);
    };
    Entry = table(module.WaitListEntries, "Entry");
    Clients = table(module.Clients, "Clients");
    Rooms = table(module.Rooms, "Rooms");

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbNote, T::tbbPrint, T::tbbZoomIn, T::tbbSpell, T::tbbSave, T::tbbCancel,
                              T::tbbInsert, T::tbbClose, T::tbbStatus});
    // Zoom, insert and spell are among the shown buttons but stay disabled here; FormShow also
    // takes away save and cancel when the user may not change entries.
    ToolBar->SetEnabledButtons(moxToolBarButtonSet::All() - T::tbbZoomIn - T::tbbInsert - T::tbbSpell);

    auto* page = new QWidget(this);
    page->setMinimumHeight(400);
    fnDate = vrooms::PlaceEditor<moxDateEdit>(page, Entry, "Date", "Desired Date", {10, 24, 120, 22});
    FNDateLabel = new QLabel(page);
    FNDateLabel->setGeometry(140, 24, 240, 22);
    ClientIn = vrooms::PlaceEditor<moxTimeEdit>(page, Entry, "Time Client In", "In At", {390, 24, 90, 22});
    ClientOut = vrooms::PlaceEditor<moxTimeEdit>(page, Entry, "Time Client Out", "Out At", {490, 24, 90, 22});
    GuestCount = vrooms::PlaceEditor<moxNumericEdit>(page, Entry, "Expected Guests", "Guests", {590, 24, 80, 22});
    GuestCount->SetNumericType(moxNumericTypes::ntInteger);
    GuestCount->SetRangeLo(vbase::Currency());
    // The combo shows the company name but is bound to the customer number, so picking a client
    // changes the entry's number. CompanyNameClick relies on this when it looks the client up.
    CompanyName =
        vrooms::PlaceLookUp(page, Entry, "Customer Number", Clients, "Customer Number",
                            "Company Name;Primary Contact;Customer Number", "Company Name", {10, 72, 300, 24});
    CompanyName->SetDropDownWidth(450);
    CustomerNumber = vrooms::PlaceEditor<moxIntIdEdit>(page, Entry, "Customer Number", "Customer #", {320, 72, 90, 22});
    // The number follows the client chosen in CompanyName, so it can be neither typed nor reached
    // with Tab.
    CustomerNumber->setReadOnly(true);
    CustomerNumber->setFocusPolicy(Qt::NoFocus);
    Contact = vrooms::PlaceEditor<moxEdit>(page, Entry, "Contact", "Contact", {10, 120, 300, 22});
    lAccountStatus = new moxLabel(page);
    lAccountStatus->setGeometry(430, 56, 240, 4 * 17);
    lAccountStatus->setVisible(false);
    RoomName = vrooms::PlaceLookUp(page, Entry, "Room Short Name", Rooms, "Room Short Name", "Name;Room Short Name",
                                   "Desired Room", {10, 168, 200, 24});
    Facility = vrooms::PlaceEditor<moxCTEdit>(page, Entry, "Facility", "Facility", {220, 168, 190, 24});
    Facility->SetCodeList(&lists.clFacilities);
    SeatingStyle = vrooms::PlaceEditor<moxCTEdit>(page, Entry, "Seating Style", "Seating Style", {420, 168, 160, 24});
    SeatingStyle->SetCodeList(&lists.clSeatingStyles);
    BookingType = vrooms::PlaceEditor<moxCTEdit>(page, Entry, "Booking Type", "Booking Type", {10, 216, 160, 24});
    BookingType->SetCodeList(&lists.clBookingTypes);
    FunctionType = vrooms::PlaceEditor<moxCTEdit>(page, Entry, "Function Type", "Function Type", {180, 216, 180, 24});
    FunctionType->SetCodeList(&lists.clFunctionType);
    for (moxCTEdit* codes : {Facility, SeatingStyle, BookingType, FunctionType})
        codes->SetSorted(true);
    ExpectedRevenue = vrooms::PlaceEditor<moxNumericEdit>(page, Entry, "Exp Revenue Per Guest", "Expected $/Guest",
                                                          {370, 216, 140, 22});
    // Bound to no table or field, so nothing loads it by itself: FormShow fills it from the stored
    // total and ExpectedRevenueChange works it out again.
    TotalRevenue = vrooms::PlaceEditor<moxNumericEdit>(page, nullptr, "", "Total Expected $", {520, 216, 150, 22});
    for (moxNumericEdit* money : {ExpectedRevenue, TotalRevenue}) {
        money->SetNumericType(moxNumericTypes::ntCurrency);
        money->SetRangeLo(vbase::Currency::Parse(QStringLiteral("-9999999999.9999")));
        money->SetRangeHi(vbase::Currency::Parse(QStringLiteral("9999999999.9999")));
    }
    TotalRevenue->setReadOnly(true);
    TotalRevenue->setFocusPolicy(Qt::NoFocus);
    Notes = vrooms::PlaceEditor<moxFormattedText>(page, Entry, "Note", "Notes", {10, 264, 660, 120});
    Notes->SetWantReturns(true);
    Notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    fnDate->SetMsgTable(&lists.clErrorsAndWarnings);
    fnDate->SetMsgError(RequiredMessage);
    fnDate->SetMsgWarn(PastDateMessage);
    for (moxTimeEdit* time : {ClientIn, ClientOut}) {
        time->SetMsgTable(&lists.clErrorsAndWarnings);
        time->SetMsgWarn(EmptyWarning);
    }
    CompanyName->SetMsgTable(&lists.clErrorsAndWarnings);
    CompanyName->SetMsgError(RequiredMessage);

    AuditPanel = new moxAuditPanel(this);
    AuditPanel->SetDataTable(Entry);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(page, 1);
    layout->addWidget(AuditPanel);
    resize(690, 520);

    fnDate->OnValidate = [this](QObject*) { ValidateDate(); };
    // Each handler captures its own editor by value, as the loop variable is gone when it runs.
    // Zero minutes counts as missing, so a time of 00:00 warns too.
    for (moxTimeEdit* time : {ClientIn, ClientOut})
        time->OnValidate = [time](QObject*) { time->SetMsgState(time->GetAsMinutes() == 0 ? S::msWarn : S::msNormal); };
    CompanyName->OnValidate = [this](QObject*) {
        CompanyName->SetMsgState(CompanyName->Text().isEmpty() ? S::msError : S::msNormal);
    };
    connect(CompanyName, &QComboBox::activated, this, [this] { CompanyNameClick(); });
    // Without a client the entry cannot be saved, and the status and contact of the previous
    // client must not linger. The contact is emptied by code, not by typing, so its modified flag
    // is set by hand.
    CompanyName->OnClear = [this](QObject*) {
        CompanyName->SetMsgState(S::msError);
        lAccountStatus->setVisible(false);
        Contact->setText(QString());
        Contact->setModified(true);
    };
    connect(RoomName, &QComboBox::activated, this, [this] { RoomNameClick(); });
    // Clearing takes the same path as choosing: RoomNameClick finds no room in the entry, makes
    // the facility editable again and stops there.
    RoomName->OnClear = [this](QObject*) { RoomNameClick(); };
    // Guests and revenue per guest are the two factors of the total, so a change to either works
    // it out again.
    GuestCount->OnValidate = [this](QObject*) { ExpectedRevenueChange(); };
    ExpectedRevenue->OnValidate = [this](QObject*) { ExpectedRevenueChange(); };
    ToolBar->OnSave = [this](moxToolBar&) { Save(); };
    ToolBar->OnCancel = [this](moxToolBar&) { Cancel(); };
    ToolBar->OnPrint = [this](moxToolBar&) { Print(); };
    OnShow = [this] { FormShow(); };
    // Holds what a close needs to know about this form: whether saving is allowed, how to save,
    // and how to give up the edit. The save callback is SaveEntry, which reports its own failures
    // and returns false, so no exception from the post leaves it.
    auto* closing = new TEditorClosing(*this, *ToolBar,
                                       {.commit = {},
                                        .changed = {},
                                        .hasErrors = {},
                                        .maySave = [this] { return !m_readOnly; },
                                        .save = [this] { return SaveEntry(); },
                                        .drop =
                                            [this] {
                                                if (Entry->Editing())
                                                    Entry->Cancel();
                                            },
                                        .name = {}});
    closing->Watch(*Entry);
    // The close query uses this pointer each time it runs, so the object must live as long as the
    // handler does.
    OnCloseQuery = [closing](bool& canClose) { canClose = closing->Settle(); };
    OnClose = [this](vui::CloseAction& action) { FormClose(action); };

    ToolBar->Loaded();
    for (moxDataEditor* editor : std::initializer_list<moxDataEditor*>{
             fnDate, ClientIn, ClientOut, GuestCount, CustomerNumber, SeatingStyle, BookingType, Contact, Notes,
             FunctionType, ExpectedRevenue, TotalRevenue, Facility})
        editor->Loaded();
    CompanyName->Loaded();
    RoomName->Loaded();
    OpenFormTables(*this);
}

TWaitListEntryForm::~TWaitListEntryForm() = default;

// Without launch info there is no caller waiting for a result, and the number is dropped.
void TWaitListEntryForm::SetResult(int result)
{
    if (TFormLaunchInfo* info = FormLaunchInfo(*this))
        info->Result = result;
}

// Loads the entry on the first show only; m_loaded keeps a later show from appending a second row
// or moving the table while the user is editing.
void TWaitListEntryForm::FormShow()
{
    if (m_loaded)
        return;
    CenterFormInWorkArea(this, ToolBar->ControlPanel());
    m_readOnly = !UserHasRight(QStringLiteral("Wait List"), 2);
    const TFormLaunchInfo* info = FormLaunchInfo(*this);
    // A form opened without launch info gets id 0 and so takes the path of a new entry.
    const int id = info ? info->Id : 0;
    if (id < 1) {
        if (!m_readOnly)
            Entry->Append();
        // A new entry has no client yet, so the required field starts out in error instead of
        // waiting for the user to visit it.
        CompanyName->SetMsgState(S::msError);
        lAccountStatus->setVisible(false);
    } else if (!Entry->Locate(TransactionNumber, id)) {
        // Standing on another entry instead would show it and save over it.
        vui::ShowMessage(QStringLiteral("The wait-list entry was not found; another user may have removed it."));
        // Transaction numbers of entries are above 0, so -1 cannot be taken for a saved entry.
        SetResult(-1);
        m_loaded = true;
        // The form is still being shown at this point; queueing the close lets the show finish
        // before the event loop runs it.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    } else {
        Entry->RefreshControls();
        if (Clients->Locate(CustomerNumberField, Entry->FieldByName(CustomerNumberField).AsInteger()))
            ShowAccountStatus(*lAccountStatus, *Clients, RequireMainDatabase().CodeLists());
        CompanyName->Validate();
    }
    // Must come before the user can edit: ExpectedRevenueChange compares against this value to
    // tell a real change from a mere validation.
    TotalRevenue->SetAsCurrency(Entry->FieldByName(QStringLiteral("Exp Revenue Total")).AsCurrency());
    fnDate->Validate();
    ClientIn->Validate();
    ClientOut->Validate();
    // A named room decides its facility, so the facility can be chosen freely only while no room
    // is set. RoomNameClick keeps the same rule when the room changes.
    Facility->SetReadOnly(!Entry->FieldByName(QStringLiteral("Room Short Name")).AsString().trimmed().isEmpty());
    m_loaded = true;
    if (m_readOnly) {
        // The editors are disabled one by one, not the whole form, so the toolbar still works for
        // printing and closing. The two look-up combos are tested by pointer in addition to the
        // cast.
        for (QWidget* entry : findChildren<QWidget*>())
            if (dynamic_cast<moxDataEditor*>(entry) || entry == CompanyName || entry == RoomName)
                entry->setEnabled(false);
        ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbSave - T::tbbCancel);
    }
    UpdateCaption();
}

// Keeps the window title and the launching menu item in step. Ampersands are doubled for the menu
// because Qt would take a single one as a shortcut mark and not show it.
void TWaitListEntryForm::UpdateCaption()
{
    const QString caption = GetTransactionDescription(*Entry, QStringLiteral("New Wait List Entry"));
    setWindowTitle(caption);
    if (TFormLaunchInfo* info = FormLaunchInfo(*this); info && info->MenuItem)
        info->MenuItem->setText(DoubleAmpersands(caption));
}

// Zero stands for no date and is an error. Otherwise the date is compared with today: if today is
// 14 June, 13 June warns while 14 June itself is normal.
void TWaitListEntryForm::ValidateDate()
{
    const vbase::TDateTime date = fnDate->Date();
    FNDateLabel->setText(vbase::FormatDateAs(date, vbase::Regional().dates.longDateFormat));
    if (date == 0)
        fnDate->SetMsgState(S::msError);
    else
        fnDate->SetMsgState(date < vbase::Clock::Today() ? S::msWarn : S::msNormal);
}

// A client on hold may wait: the panel tells, nothing is refused.
void TWaitListEntryForm::CompanyNameClick()
{
    // Read from the entry and not from the combo, so the combo must have written the chosen number
    // before this runs.
    const int customer = Entry->FieldByName(CustomerNumberField).AsInteger();
    if (m_readOnly || CompanyName->Text().isEmpty() || !Clients->Locate(CustomerNumberField, customer)) {
        CompanyName->SetMsgState(S::msError);
        lAccountStatus->setVisible(false);
        return;
    }
    // The entry has to be in edit state before its fields are set. The client's primary contact
    // then replaces whatever contact was there.
    vrooms::EnsureEdit(*Entry);
    Entry->FieldByName(QStringLiteral("Company Name")).SetAsString(CompanyName->Text());
    Entry->FieldByName(QStringLiteral("Contact"))
        .SetAsString(Clients->FieldByName(QStringLiteral("Primary Contact")).AsString());
    // The fields were set behind the editors' backs, so both are reloaded to show the new values.
    CustomerNumber->LoadFromField();
    Contact->LoadFromField();
    CompanyName->SetMsgState(S::msNormal);
    ShowAccountStatus(*lAccountStatus, *Clients, RequireMainDatabase().CodeLists());
    UpdateCaption();
}

// The facility is locked or unlocked first, even when the rest is skipped. The room's own facility
// is copied only if a room is set, the form may be changed and the room is found, whatever the
// case of its letters.
void TWaitListEntryForm::RoomNameClick()
{
    const QString room = Entry->FieldByName(QStringLiteral("Room Short Name")).AsString();
    const bool chosen = !room.trimmed().isEmpty();
    Facility->SetReadOnly(chosen);
    if (!chosen || m_readOnly || !Rooms->Locate(QStringLiteral("Room Short Name"), room, {.caseInsensitive = true}))
        return;
    vrooms::EnsureEdit(*Entry);
    Entry->FieldByName(QStringLiteral("Facility"))
        .SetAsInteger(Rooms->FieldByName(QStringLiteral("Facility")).AsInteger());
    Facility->LoadFromField();
}

void TWaitListEntryForm::ExpectedRevenueChange()
{
    // For example, 12.50 per guest for 40 guests gives 500.00.
    const vbase::Currency total = ExpectedRevenue->GetAsCurrency() * GuestCount->GetAsInteger();
    // An unchanged total leaves the entry alone, so simply leaving one of the two editors does not
    // put it into edit state and give the close something to settle.
    if (total == TotalRevenue->GetAsCurrency() || m_readOnly)
        return;
    TotalRevenue->SetAsCurrency(total);
    vrooms::EnsureEdit(*Entry);
}

bool TWaitListEntryForm::PostEntry()
{
    if (m_readOnly)
        return false;
    // Text still being typed has not reached the entry yet. Committing it comes before the error
    // count, so that an error it causes also stops the post.
    ToolBar->CommitActiveEditor();
    if (ToolBar->ErrorCount() > 0)
        return false;
    // With nothing pending there is nothing to post, and the call still counts as a success. An
    // exception from Post passes through to the caller, which shows it.
    if (Entry->Editing()) {
        Entry->Post();
        SetResult(Entry->FieldByName(TransactionNumber).AsInteger());
        UpdateCaption();
    }
    return true;
}

void TWaitListEntryForm::Print()
{
    // For client 9001 and 14 June 2031 the text starts with "Client #9001 - " and ends with ", For
    // 14-Jun-2031", with the company name between. It is made from the entry's fields, so text not
    // yet committed from an editor is not in it.
    const QString limits =
        QStringLiteral("Client #") + Entry->FieldByName(CustomerNumberField).AsString() + QStringLiteral(" - ") +
        ReverseBackslashParts(Entry->FieldByName(QStringLiteral("Company Name")).AsString()) +
        QStringLiteral(", For ") +
        vbase::FormatDateAs(Entry->FieldByName(QStringLiteral("Date")).AsDateTime(), QStringLiteral("d-MMM-yyyy"));
    vcore::PrintNarrowedReport(*this, QStringLiteral("Room Book Wait List"), *Entry, limits,
                               QStringLiteral("by Transaction Number"));
}

// The save of Save and of a close: false, with the entry kept, when it was refused.
bool TWaitListEntryForm::SaveEntry()
{
    // Both a refusal and an exception end as a message and false, so callers need only test the
    // result before they close.
    try {
        if (PostEntry())
            return true;
        vui::ShowMessage(QStringLiteral("The wait-list entry has errors and was not saved."));
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    return false;
}

void TWaitListEntryForm::Save()
{
    // Checks the errors already showing; PostEntry counts again after committing the active
    // editor, which may add one.
    if (m_readOnly || ToolBar->ErrorCount() > 0)
        return;
    if (VelmoraGlobals::Instance().CloseOnSave) {
        // The save goes first; the close then asks only about what could not be saved.
        if (SaveEntry())
            close();
        return;
    }
    try {
        PostEntry();
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
}

void TWaitListEntryForm::Cancel()
{
    if (m_readOnly)
        return;
    // With errors, or when saving is set to close the window, cancelling closes it and leaves the
    // pending edit to the close query. Otherwise the edit is dropped and the form stays open.
    if (ToolBar->ErrorCount() > 0 || VelmoraGlobals::Instance().CloseOnSave) {
        close();
        return;
    }
    if (Entry->Editing())
        Entry->Cancel();
}

// Settled by the close query; what is left (an entry the user may not change) is dropped.
void TWaitListEntryForm::FormClose(vui::CloseAction& action)
{
    // A failing cancel is shown but not passed on, so the tables are still closed and the close
    // action is still set.
    try {
        if (Entry->Editing())
            Entry->Cancel();
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    CloseFormTables(*this);
    action = vui::CloseAction::Free;
}

#include "moc_velWaitListEntryForm.cpp"

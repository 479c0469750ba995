/*
 * Carries the rules that tie the booking's editors together, and its save, cancel and close.
 * BindRules connects editors and toolbar to the methods below, which mark editors with message
 * states and write derived values into the Booking table, then reload the editor from the field.
 * Errors marked on the editors stop PostBooking, the common path of Save, Print, page changes and
 * closing. m_readOnly holds back writes to the booking, m_loaded holds back those that merely
 * opening it could cause, and m_shownCustomer keeps a client's defaults from being copied twice.
 */
#include "rooms/windows/velRoomBookingForm.h"

#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLabels.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/editors/mxTimeEdit.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxBaseGrid.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/ReportPrint.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/RecordEditor.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velWindowRegistry.h"
#include "platform/base/Abort.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "rooms/engine/RoomBookCommands.h"
#include "rooms/engine/RoomBookEngine.h"
#include "rooms/windows/RoomFormParts.h"
#include "rooms/windows/velAccountStatus.h"

#include <QLineEdit>
#include <QTabWidget>

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;

} // namespace

void TRoomBookingForm::BindRules()
{
    // An error left by a failed save survives validation; PostBooking and CancelPending take it
    // away by setting the state directly. Otherwise a number of 0 gives a warning.
    BookingNumber->OnValidate = [this](QObject*) {
        if (BookingNumber->MsgState() != S::msError)
            BookingNumber->SetMsgState(BookingNumber->GetAsInteger() == 0 ? S::msWarn : S::msNormal);
    };
    fnDate->OnValidate = [this](QObject*) { ValidateDate(); };
    RoomShortName->OnValidate = [this](QObject*) { ValidateRoom(); };
    // ShowCapacity must run before CheckCapacity, which compares the number shown in the Capacity
    // editor with the guests.
    connect(RoomShortName, &QComboBox::activated, this, [this] {
        ValidateRoom();
        ShowFacility();
        ShowCapacity();
        CheckCapacity();
    });
    RoomShortName->OnClear = [this](QObject*) {
        ValidateRoom();
        ShowFacility();
    };
    connect(CompanyName, &QComboBox::activated, this, [this] { CompanyNameClick(); });
    CompanyName->OnClear = [this](QObject*) { CompanyNameClick(); };
    connect(GroupName, &QComboBox::activated, this, [this] { ApplyGroupDefaults(); });
    // The start is recomputed even when the time is marked as an error, so the display keeps up
    // with the editor.
    ClientIn->OnValidate = [this](QObject*) {
        ValidateTime(*ClientIn);
        RecalcStartTime();
    };
    Setup->OnValidate = [this](QObject*) { RecalcStartTime(); };
    ClientOut->OnValidate = [this](QObject*) {
        ValidateTime(*ClientOut);
        RecalcEndTime();
    };
    TearDown->OnValidate = [this](QObject*) { RecalcEndTime(); };
    connect(SeatingStyle, &QComboBox::activated, this, [this] { SeatStyleChange(); });
    ExpectedGuests->OnValidate = [this](QObject*) { ExpectedGuestsValidate(); };
    GuaranteedGuests->OnValidate = [this](QObject*) { CheckGuaranteed(); };
    ExpectedRevenue->OnValidate = [this](QObject*) {
        ExpectedRevenue->SetMsgState(ExpectedRevenue->GetAsCurrency() < vbase::Currency() ? S::msWarn : S::msNormal);
        RecalcTotal();
    };
    Salesperson->OnValidate = [this](QObject*) {
        Salesperson->SetMsgState(Salesperson->text().trimmed().isEmpty() ? S::msWarn : S::msNormal);
    };
    // Validates on each change of the text, so the warning goes as soon as something is typed and
    // also follows text set from code.
    connect(Salesperson, &QLineEdit::textChanged, this, [this] { Salesperson->Validate(); });

    ToolBar->OnSave = [this](moxToolBar&) { ToolBarSave(); };
    ToolBar->OnCancel = [this](moxToolBar&) { ToolBarCancel(); };
    ToolBar->OnPrint = [this](moxToolBar&) { ToolBarPrint(); };
    ToolBar->OnRefresh = [this](moxToolBar&) { RefreshAttached(); };
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) { PageChanging(index); });
    OnShow = [this] { FormShow(); };
    // Both close handlers depend on this order: OnCloseQuery settles pending changes through these
    // hooks and may refuse, and OnClose then runs FormClose. The query lambda keeps the raw
    // pointer, so the object must live as long as the form can be closed.
    auto* closing = new TEditorClosing(*this, *ToolBar,
                                       {.commit = {},
                                        .changed = {},
                                        .hasErrors = [this] { return OtherErrors(); },
                                        .maySave = [this] { return !m_readOnly; },
                                        .save = [this] { return PostBooking(); },
                                        .drop = [this] { CancelPending(); },
                                        .name = {}});
    closing->Watch(*Booking);
    OnCloseQuery = [closing](bool& canClose) { canClose = closing->Settle(); };
    OnClose = [this](vui::CloseAction& action) { FormClose(action); };
}

// A date of 0 is an error, a day before today only a warning; today itself is normal.
void TRoomBookingForm::ValidateDate()
{
    const vbase::TDateTime date = fnDate->Date();
    if (date == 0)
        fnDate->SetMsgState(S::msError);
    else
        fnDate->SetMsgState(date < vbase::Clock::Today() ? S::msWarn : S::msNormal);
}

// Looks at the combo's key, not the booking's field, and treats a key of blanks as empty.
void TRoomBookingForm::ValidateRoom()
{
    RoomShortName->SetMsgState(RoomShortName->KeyValue().AsString().trimmed().isEmpty() ? S::msError : S::msNormal);
}

void TRoomBookingForm::ShowFacility()
{
    // The room is taken from the booking's field, so the field must be written before this call.
    // Without a room, or with one not found in Room, the facility is shown empty.
    const QString room = Booking->FieldByName(vrooms::RoomShortName).AsString();
    QString text;
    if (!room.trimmed().isEmpty() && Room->Locate(vrooms::RoomShortName, room, {.caseInsensitive = true}))
        text = RequireMainDatabase().CodeLists().clFacilities.GetDescription(
            Room->FieldByName(QStringLiteral("Facility")).AsInteger());
    Facility->setText(text);
}

// Zero minutes is marked as an error, so 00:00 is treated the same as a time not entered.
void TRoomBookingForm::ValidateTime(moxTimeEdit& editor)
{
    editor.SetMsgState(editor.GetAsMinutes() == 0 ? S::msError : S::msNormal);
}

// Works from the customer number in the booking, so callers that choose a client must write that
// field first. It shows the account status, marks the combo, and brings the client's defaults when
// the client differs from m_shownCustomer.
void TRoomBookingForm::CompanyNameClick()
{
    const int customer = Booking->FieldByName(vrooms::CustomerNumber).AsInteger();
    if (customer == 0 || !Client->Locate(vrooms::CustomerNumber, customer)) {
        CompanyName->SetMsgState(S::msError);
        lAccountStatus->setVisible(false);
        CustomerNumber->SetAsInteger(0);
        // Clears the old client's contact only in a booking already being edited; losing the
        // client does not start an edit by itself.
        if (m_loaded && customer != m_shownCustomer && Booking->Editing()) {
            for (const char* field : {"Contact", "Salutation"})
                Booking->FieldByName(QString::fromLatin1(field)).SetAsString(QString());
            Contact->LoadFromField();
            Salutation->LoadFromField();
        }
        // Remembering the missing client too means that going from client 12 to none and back to
        // 12 brings the defaults of 12 again.
        m_shownCustomer = customer;
        return;
    }
    CustomerNumber->SetAsInteger(customer);
    // Only a newly chosen client brings its defaults: the user's edits of an open booking stay.
    if (m_loaded && !m_readOnly && customer != m_shownCustomer) {
        vrooms::EnsureEdit(*Booking);
        // Pairs of booking field and client field. The values are copied even when empty, so a
        // client without a default purchase order clears the one in the booking.
        const std::pair<const char*, const char*> defaults[] = {{"Contact", "Primary Contact"},
                                                                {"Salutation", "Primary Contact Sal"},
                                                                {"Purchase Order Number", "Default Purchase Order No"},
                                                                {"Bill To Account", "Billing Account Number"},
                                                                {"Company Name", "Company Name"}};
        for (const auto& [field, from] : defaults)
            Booking->FieldByName(QString::fromLatin1(field))
                .SetAsString(Client->FieldByName(QString::fromLatin1(from)).AsString());
        for (moxEdit* editor : {Contact, Salutation, PurchaseOrder, BillToAccount})
            editor->LoadFromField();
    }
    // Set also while the form is not loaded or is read-only, so a client seen during opening
    // counts as known and its defaults do not overwrite what the booking has stored.
    m_shownCustomer = customer;
    const bool hold = ShowAccountStatus(*lAccountStatus, *Client, RequireMainDatabase().CodeLists());
    // A client on hold counts as an error on the combo, the same state as a missing client.
    CompanyName->SetMsgState(hold ? S::msError : S::msNormal);
}

// Takes both values from the editors, so a caller that changes the setup in the booking must
// reload the editor first, as WriteInteger does.
void TRoomBookingForm::RecalcStartTime()
{
    ShowComputedTime(*StartTime, QStringLiteral("Time Start"),
                     vrooms::StartMinutes(ClientIn->GetAsMinutes(), Setup->GetAsInteger()));
}

void TRoomBookingForm::RecalcEndTime()
{
    ShowComputedTime(*EndTime, QStringLiteral("Time End"),
                     vrooms::EndMinutes(ClientOut->GetAsMinutes(), TearDown->GetAsInteger()));
}

// Shown at once; written into the booking only once the form is loaded.
void TRoomBookingForm::ShowComputedTime(moxTimeEdit& editor, const QString& field, int minutes)
{
    // Until the form is loaded, or when it is read-only, the time is only displayed and the
    // booking is not put into edit. Times are fractions of a day: 1080 minutes is 0.75, or 18:00.
    if (!m_loaded || m_readOnly) {
        editor.SetAsTime(minutes / double(MinutesPerDay));
        return;
    }
    // A time field keeps 24:00 as the midnight that ends the day.
    const vdb::Field& stored = Booking->FieldByName(field);
    // Compares minutes within the day, so an end of 1440 matches a stored midnight (both give 0)
    // and 1500 matches 01:00. Without this test, validating an unchanged time would put the
    // booking into edit.
    if (!stored.IsNull() && minutes % MinutesPerDay == MinuteOfDay(stored.AsDateTime()) % MinutesPerDay)
        return;
    vrooms::EnsureEdit(*Booking);
    Booking->FieldByName(field).SetAsDateTime(minutes / double(MinutesPerDay));
    editor.LoadFromField();
}

// The capacity of the room in the seating style, 0 without a row for the pair.
void TRoomBookingForm::ShowCapacity()
{
    // Reads room and style from the booking's fields, while SeatStyleChange takes the style from
    // the combo. Both only set the Capacity editor and write no capacity to the booking.
    const QString room = Booking->FieldByName(vrooms::RoomShortName).AsString();
    const int style = Booking->FieldByName(QStringLiteral("Seating Style")).AsInteger();
    const bool found = !room.trimmed().isEmpty() && SeatCaps->Locate(QStringLiteral("Room Short Name;Seating Style"),
                                                                     {room, style}, {.caseInsensitive = true});
    Capacity->SetAsInteger(found ? SeatCaps->FieldByName(QStringLiteral("Seating Capacity")).AsInteger() : 0);
}

void TRoomBookingForm::SeatStyleChange()
{
    if (!m_loaded)
        return;
    const QString room = Booking->FieldByName(vrooms::RoomShortName).AsString();
    const int style = SeatingStyle->GetSelectedCode();
    const bool found = !room.trimmed().isEmpty() && SeatCaps->Locate(QStringLiteral("Room Short Name;Seating Style"),
                                                                     {room, style}, {.caseInsensitive = true});
    Capacity->SetAsInteger(found ? SeatCaps->FieldByName(QStringLiteral("Seating Capacity")).AsInteger() : 0);
    if (found && !m_readOnly) {
        // The room's own setup for this style replaces the booking's; 0 means there is none to
        // apply and leaves the entered value alone. WriteInteger comes first because the
        // recalculation reads the editor. The tear-down works the same way.
        if (const int setup = SeatCaps->FieldByName(QStringLiteral("Setup Time")).AsInteger(); setup != 0) {
            WriteInteger(*Setup, QStringLiteral("Time Setup"), setup);
            RecalcStartTime();
        }
        if (const int tearDown = SeatCaps->FieldByName(QStringLiteral("Tear Down Time")).AsInteger(); tearDown != 0) {
            WriteInteger(*TearDown, QStringLiteral("Time Tear Down"), tearDown);
            RecalcEndTime();
        }
    }
    // Runs without a matching row as well: the capacity is then 0, which warns as soon as one
    // guest is expected.
    CheckCapacity();
}

// Puts the table into edit before the field is set, then reloads the editor so that both hold the
// same value.
void TRoomBookingForm::WriteInteger(moxNumericEdit& editor, const QString& field, int value)
{
    vrooms::EnsureEdit(*Booking);
    Booking->FieldByName(field).SetAsInteger(value);
    editor.LoadFromField();
}

// Too small a room is only a warning: 40 seats for 50 guests warns, 40 for 40 does not.
void TRoomBookingForm::CheckCapacity()
{
    Capacity->SetMsgState(Capacity->GetAsInteger() < ExpectedGuests->GetAsInteger() ? S::msWarn : S::msNormal);
}

// The error goes on ExpectedGuests even when GuaranteedGuests was the editor changed, so either
// one can clear it. Expected 80 with 100 guaranteed is an error; equal numbers pass.
void TRoomBookingForm::CheckGuaranteed()
{
    ExpectedGuests->SetMsgState(ExpectedGuests->GetAsInteger() < GuaranteedGuests->GetAsInteger() ? S::msError
                                                                                                  : S::msNormal);
}

// Gathers what depends on the guest count: the room's capacity, the guaranty and the revenue
// total.
void TRoomBookingForm::ExpectedGuestsValidate()
{
    CheckCapacity();
    CheckGuaranteed();
    RecalcTotal();
}

void TRoomBookingForm::RecalcTotal()
{
    const vbase::Currency total = ExpectedRevenue->GetAsCurrency() * ExpectedGuests->GetAsInteger();
    // For 80 guests at 25.00 the total is 2000.00. When that is already shown the method stops, so
    // validating an unchanged value does not start an edit.
    if (total == TotalRevenue->GetAsCurrency() || m_readOnly)
        return;
    vrooms::EnsureEdit(*Booking);
    Booking->FieldByName(QStringLiteral("Exp Revenue Total")).SetAsCurrency(total);
    TotalRevenue->LoadFromField();
}

// Fills the booking in two layers: first the defaults of the group's client through
// CompanyNameClick, then the group's own values over them. Does nothing without a group, for one
// not found, or in a read-only form.
void TRoomBookingForm::ApplyGroupDefaults()
{
    const int group = Booking->FieldByName(QStringLiteral("Group Number")).AsInteger();
    if (m_readOnly || group == 0 || !Groups->Locate(QStringLiteral("Group Number"), group))
        return;
    vrooms::EnsureEdit(*Booking);
    // Must be written before CompanyNameClick, which reads the customer number from the booking.
    Booking->FieldByName(vrooms::CustomerNumber).SetAsInteger(Groups->FieldByName(vrooms::CustomerNumber).AsInteger());
    CompanyNameClick();
    const auto text = [this](const char* field) { return Groups->FieldByName(QString::fromLatin1(field)).AsString(); };
    // Skips empty values, so where the group has none the client's default stays.
    const auto put = [this](const char* field, const QString& value) {
        if (!value.isEmpty())
            Booking->FieldByName(QString::fromLatin1(field)).SetAsString(value);
    };
    // Company name and contact go together: once the group names a company, its contact is taken
    // even when empty, so the client's contact is not left beside another company's name.
    if (!text("Customer Company Name").isEmpty()) {
        put("Company Name", text("Customer Company Name"));
        Booking->FieldByName(QStringLiteral("Contact")).SetAsString(text("Customer Contact"));
    }
    put("Salutation", text("Customer Contact Sal"));
    put("Purchase Order Number", text("Purchase Order Number"));
    put("Bill To Account", text("Bill To Account"));
    put("Salesperson", text("Salesperson"));
    if (const vdb::Field& start = Groups->FieldByName(QStringLiteral("Start Date")); !start.IsNull())
        Booking->FieldByName(QStringLiteral("Function Date")).SetAsDateTime(start.AsDateTime());
    Booking->FieldByName(QStringLiteral("Expected Guests"))
        .SetAsInteger(Groups->FieldByName(QStringLiteral("Total Expected Guests")).AsInteger());
    Booking->FieldByName(QStringLiteral("Exp Revenue Per Guest"))
        .SetAsCurrency(Groups->FieldByName(QStringLiteral("Exp Sales Per Guest")).AsCurrency());
    // The total is the group's own figure, not guests times revenue per guest; RecalcTotal
    // replaces it when it next runs and the product differs.
    Booking->FieldByName(QStringLiteral("Exp Revenue Total"))
        .SetAsCurrency(Groups->FieldByName(QStringLiteral("Total Expected Sales")).AsCurrency());
    Booking->RefreshControls();
    // Marks the client as already taken, so the call below only renews the account status and
    // message state and cannot copy client defaults over the group's values.
    m_shownCustomer = Booking->FieldByName(vrooms::CustomerNumber).AsInteger();
    CompanyNameClick();
}

// Errors other than the failed save marked on "Booking #", which a retry may clear.
bool TRoomBookingForm::OtherErrors() const
{
    // With three errors, one of them on the number, two remain and the result is true; with the
    // number's error alone it is 1 - 1 = 0 and a retry may go ahead.
    const int own = BookingNumber->MsgState() == S::msError ? 1 : 0;
    return ToolBar->ErrorCount() - own > 0;
}

// The result tells callers whether they may go on. A booking not in edit gives true at once; one
// in edit gives false while the form is closing or read-only, and whenever the save does not go
// through.
bool TRoomBookingForm::PostBooking()
{
    const bool editing = Booking->Editing();
    if (m_closing || !editing || m_readOnly)
        return !editing;
    // Takes over what is still being typed before the errors are counted, since the commit can
    // itself raise an error or change a value.
    ToolBar->CommitActiveEditor();
    if (OtherErrors())
        return false;
    // Takes the company name from the client's row again, so the booking is stored with the
    // current spelling. A client that is not found leaves the name as it is.
    if (Client->Locate(vrooms::CustomerNumber, Booking->FieldByName(vrooms::CustomerNumber).AsInteger()))
        Booking->FieldByName(QStringLiteral("Company Name"))
            .SetAsString(Client->FieldByName(QStringLiteral("Company Name")).AsString());
    // The state of a failed save would veto the post itself.
    BookingNumber->SetMsgState(S::msNormal);
    QString message;
    bool placed = false;
    // An Abort ends the save without a message, and validating puts the number's state back. Other
    // exceptions supply the message and are then treated like a refusal by the engine.
    try {
        placed = PlaceOrChange(message);
    } catch (const vbase::Abort&) {
        BookingNumber->Validate();
        return false;
    } catch (const std::exception& error) {
        message = QString::fromUtf8(error.what());
    }
    if (!placed) {
        vui::MessageDlg(message, vui::MessageIcon::Information, vui::MessageButtons::Ok);
        // Marks the failure on the number, the one error OtherErrors leaves out, so the next
        // attempt is not blocked by this one.
        BookingNumber->SetMsgState(S::msError);
        return false;
    }
    // From here on the booking is stored: its number becomes the form's result, and Print is
    // enabled.
    SetResult(Booking->FieldByName(vrooms::TransactionNumber).AsInteger());
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() + T::tbbPrint);
    BookingNumber->LoadFromField();
    BookingNumber->Validate();
    UpdateCaption();
    RefreshAttached();
    return true;
}

// The engine goes first and the row is posted only when it agrees; on a refusal the reason is in
// message and nothing is posted here.
bool TRoomBookingForm::PlaceOrChange(QString& message)
{
    const bool inserting = Booking->State() == vdb::DataSetState::Insert;
    // Only a stored booking that has a number is changed in the engine. A new one, or a stored one
    // whose number is still 0, is added instead.
    if (!inserting && Booking->FieldByName(vrooms::BookingNumber).AsInteger() > 0) {
        if (!ChangeRoomBooking(*Booking, nullptr, message))
            return false;
        Booking->Post();
        return true;
    }
    if (!AddRoomBooking(*Booking, message))
        return false;
    Booking->Post();
    m_inserting = false;
    // Comes after the post, so the order or quote is made from a booking already stored, and only
    // on the path that adds one.
    vrooms::MakeOrderOrQuote(*Booking);
    return true;
}

void TRoomBookingForm::ToolBarSave()
{
    if (m_readOnly)
        return;
    // With "Close On Save" the save goes first; the close then asks only about what could not be saved.
    if (!PostBooking() && !OtherErrors())
        return;
    // Reached after a good save or with other errors still marked; in the second case close()
    // brings up the closing query, which learns of them through OtherErrors.
    if (VelmoraGlobals::Instance().CloseOnSave)
        close();
}

// A pending change is saved first, so that the report shows the booking as it is on screen.
void TRoomBookingForm::ToolBarPrint()
{
    // A booking that cannot be saved is not printed.
    if (!PostBooking())
        return;
    vcore::PrintNarrowedReport(*this, QStringLiteral("Room Book"), *Booking,
                               QStringLiteral("Booking #") + Booking->FieldByName(vrooms::BookingNumber).AsString(),
                               QStringLiteral("by Transaction Number"));
}

// Shared by the Cancel button, the closing query and FormClose; without a pending edit it does
// nothing, so a second call is harmless.
void TRoomBookingForm::CancelPending()
{
    if (!Booking->Editing())
        return;
    // The state has to be read before Cancel, which ends the insert. An abandoned new booking then
    // reports -1, while a cancelled change keeps the result it had.
    const bool inserting = Booking->State() == vdb::DataSetState::Insert;
    Booking->Cancel();
    if (inserting)
        SetResult(-1);
    BookingNumber->SetMsgState(S::msNone);
}

void TRoomBookingForm::ToolBarCancel()
{
    if (m_readOnly)
        return;
    // A Cancel that closes asks as every close does.
    if (VelmoraGlobals::Instance().CloseOnSave || OtherErrors()) {
        close();
        return;
    }
    CancelPending();
}

// Only the first page may be shown with unsaved changes; the others need the booking saved.
void TRoomBookingForm::PageChanging(int index)
{
    if (!m_loaded || index == 0)
        return;
    // PostBooking commits the active editor only when the booking is already in edit. Committing
    // here first lets a value just typed start that edit, so it is saved too.
    ToolBar->CommitActiveEditor();
    if (!PostBooking())
        PageControl1->setCurrentIndex(0);
}

void TRoomBookingForm::FormClose(vui::CloseAction& action)
{
    // Set first, so that a PostBooking set off during the shutdown no longer saves. The pending
    // edit is then dropped while the tables are still open.
    m_closing = true;
    CancelPending();
    CloseFormTables(*this);
    action = vui::CloseAction::Free;
}

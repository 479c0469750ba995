/*
 * Carries a change of client, group, room, seating, time or guaranty through to what depends on
 * it: the editors of both pages, their warning states, the tax calculator and the header record.
 * Client steps go straight to ClientSection, while a room change runs through RoomChanged into the
 * time checks and then SeatingStyleChange, which may bring new setup and tear-down minutes and so
 * new start and end times. The Summary page's time editors are the ones that calculations and
 * warnings read, so a time typed on the Details page has to be copied over first. ShowComplete
 * holds back many of the header writes while a record is still being shown, so that opening it
 * does not put it into edit.
 */
#include "orders/windows/OrderEditor.h"

#include "clients/windows/HeaderClientSection.h"

#include "components/data/mxSubTable.h"
#include "components/data/mxTable.h"
#include "components/data/mxTaxCalculator.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLabels.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxMessageCode.h"
#include "components/editors/mxNumericEdit.h"
#include "components/editors/mxTimeEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "orders/engine/FieldValues.h"
#include "orders/engine/OrderEditorTimes.h"
#include "orders/engine/velHeaderDetailSupport.h"
#include "platform/base/DateTime.h"
#include "platform/base/RegionalSettings.h"
#include "platform/ui/MessageBoxes.h"

#include <QEvent>
#include <QLabel>

namespace vorders {

namespace {

using S = moxMessageStates;
using T = moxToolBarButtonTypes;

// A null field counts as 0, so a seating row without a setup time gives 0 minutes instead of a
// failed read.
int IntegerOf(const vdb::Table& table, const char* field)
{
    const vdb::Field& value = table.FieldByName(QString::fromLatin1(field));
    return value.IsNull() ? 0 : value.AsInteger();
}

// The values are positional: time in, time out, setup, tear-down, all in minutes. Their order has
// to match the members of EventTimes, since swapped integers would still compile.
EventTimes TimesOf(const TimeEditors& times)
{
    return {times.inAt->GetAsMinutes(), times.outAt->GetAsMinutes(), times.setup->GetAsInteger(),
            times.tearDown->GetAsInteger()};
}

// Only a missing time marks the time editor itself. The other notices come out as normal here,
// because ValidateMargins shows those about midnight or the length of the event on the setup and
// tear-down editors.
S MissingTimeState(TimeNotice notice)
{
    switch (notice) {
    case TimeNotice::MissingForRoomBook: return S::msError;
    case TimeNotice::Missing: return S::msWarn;
    default: return S::msNormal;
    }
}

} // namespace

// ---- Client

void OrderEditor::CompanyNameClear()
{
    ClientSection->Chosen();
}

void OrderEditor::CompanyNameValidate()
{
    ClientSection->Validate();
}

void OrderEditor::ShowClientState(bool chosen)
{
    ClientSection->ShowState(chosen);
}

void OrderEditor::ClientChanged()
{
    ClientSection->Changed();
}

void OrderEditor::RefreshAccountBanner()
{
    ClientSection->RefreshAccountBanner();
}

void OrderEditor::FindBillingCustomer()
{
    ClientSection->FindBillingCustomer();
}

// Once an order has deposits its client may not be swapped, so the name goes read-only with a
// warning that gives the reason. The quote editor has no Deposits table and leaves at once.
void OrderEditor::UpdateDepositState()
{
    if (!Deposits)
        return;
    const bool hasDeposits = HasRows(Deposits);
    if (hasDeposits) {
        CompanyName->SetReadOnly(true);
        moxSetMsgStateWithCode(*CompanyName, S::msWarn, DepositsMessage);
    } else {
        CompanyName->SetReadOnly(false);
        // Only a warning is taken back when the deposits are gone. An error on the name, such as a
        // missing client, has another cause and must stay.
        if (CompanyName->MsgState() == S::msWarn)
            CompanyName->SetMsgState(S::msNone);
    }
}

void OrderEditor::ClientEditorClosed(int result)
{
    // The tables are refreshed before the section handles the result, so that it works on rows
    // that include what the client editor saved.
    RefreshFormTables(*this);
    ClientSection->EditorClosed(result);
}

// ---- Additional client

void OrderEditor::addCustNameClick()
{
    // Needs addClient to stand on the chosen row, since the contact, company and number are all
    // read from it.
    if (!EditorActive || !HasRows(addClient))
        return;
    RunGuarded(
        [this] {
            if (ShowComplete)
                EditHeader();
            const vdb::Field& contact = addClient->FieldByName(QStringLiteral("Primary Contact"));
            addContact->setText(contact.IsNull() ? QString() : contact.AsString());
            // QLineEdit::setText resets the modified flag, so it is set again to make the contact
            // count as a change when WriteToField runs.
            addContact->setModified(true);
            addContact->WriteToField();
            if (ShowComplete)
                Header->FieldByName(QStringLiteral("Add Company Name"))
                    .SetAsString(addClient->FieldByName(QStringLiteral("Company Name")).AsString());
            if (!addClient->FieldByName(QStringLiteral("Customer Number")).IsNull())
                addCustNo->setText(addClient->FieldByName(QStringLiteral("Customer Number")).AsString());
            for (QWidget* widget : std::initializer_list<QWidget*>{addContact, addCustNo, addPhoneNumbers})
                widget->setVisible(true);
            addPhoneNumbers->PostResync(0);
        },
        true);
}

// The lookup is emptied and the detail editors are hidden in every case, but the header's three
// fields are blanked only on an active, fully shown editor. Clearing during opening therefore
// leaves the record alone.
void OrderEditor::addCustNameClear()
{
    addCustName->SetKeyValue(0);
    if (EditorActive && ShowComplete) {
        RunGuarded(
            [this] {
                EditHeader();
                Header->FieldByName(QStringLiteral("Add Customer Number")).SetAsInteger(0);
                Header->FieldByName(QStringLiteral("Add Company Name")).SetAsString(QString());
                Header->FieldByName(QStringLiteral("Add Company Contact")).SetAsString(QString());
            },
            true);
    }
    for (QWidget* widget : std::initializer_list<QWidget*>{addContact, addCustNo, addPhoneNumbers})
        widget->setVisible(false);
}

void OrderEditor::AddClientEditorClosed(int result)
{
    RefreshFormTables(*this);
    // The result is the saved client's transaction number, while the lookup and the header work
    // with its customer number; the located row translates one into the other. A result of 0 or
    // less, or a row that cannot be found, changes nothing more.
    if (result > 0 && addClient->Locate(QStringLiteral("Transaction Number"), result)) {
        RunGuarded(
            [this] {
                const vbase::Variant number = addClient->FieldByName(QStringLiteral("Customer Number")).AsVariant();
                addCustName->SetKeyValue(number);
                EditHeader();
                Header->FieldByName(QStringLiteral("Add Customer Number")).SetAsVariant(number);
                // Comes last because it fills in contact and company but does not write the
                // customer number, which has to be in the header by then.
                addCustNameClick();
            },
            false);
    }
}

// ---- Group

void OrderEditor::GroupNameClick()
{
    // Shows the number of the chosen group and nothing else; taking over the group's values is
    // left to ApplyGroupToHeader.
    if (!HasRows(Groups))
        return;
    GroupNumber->setText(Groups->FieldByName(QStringLiteral("Group Number")).AsString());
}

// Copies the group's values over those of the header. A null group field mostly leaves the
// header's value standing, so a half-filled group does not wipe what was typed. Groups must stand
// on the group and Client on that group's client, which GroupEditorClosed sees to before calling.
void OrderEditor::ApplyGroupToHeader()
{
    if (!HasRows(Groups))
        return;
    // Takes the same editor twice, once as a data editor and once as a line edit, because the text
    // and the modified flag belong to one base and WriteToField to the other.
    auto through = [](moxDataEditor& editor, QLineEdit& line, const QString& text) {
        line.setText(text);
        line.setModified(true);
        editor.WriteToField();
    };
    EditHeader();
    if (HasRows(Client)) {
        Header->FieldByName(QStringLiteral("Customer Number")).SetAsInteger(IntegerOf(*Client, "Customer Number"));
        const vdb::Field& company = Client->FieldByName(QStringLiteral("Company Name"));
        if (!company.IsNull())
            Header->FieldByName(QStringLiteral("Customer Company Name")).SetAsString(company.AsString());
    }
    // Runs after the customer number is in the header, so that the client section takes up the new
    // client and not the previous one.
    CompanyNameClear();
    GroupNumber->setText(Groups->FieldByName(QStringLiteral("Group Number")).AsString());
    const vdb::Field& groupCompany = Groups->FieldByName(QStringLiteral("Customer Company Name"));
    if (!groupCompany.IsNull()) {
        // Replaces the company name written from the client above: a name stored with the group
        // wins over the one in the client's record.
        Header->FieldByName(QStringLiteral("Customer Company Name")).SetAsString(groupCompany.AsString());
        // The two kinds differ on a null contact: with nullGroupContactClears the header's contact
        // is emptied, otherwise it is kept.
        const vdb::Field& contact = Groups->FieldByName(QStringLiteral("Customer Contact"));
        if (!contact.IsNull() || m_kind.nullGroupContactClears)
            through(*ContactName, *ContactName, contact.IsNull() ? QString() : contact.AsString());
    }
    const std::pair<const char*, moxEdit*> texts[] = {{"Customer Contact Sal", ContactSalutation},
                                                      {"Purchase Order Number", PurchaseOrder},
                                                      {"Bill To Account", BillToAccount},
                                                      {"Salesperson", Salesperson}};
    for (const auto& [field, editor] : texts) {
        const vdb::Field& value = Groups->FieldByName(QString::fromLatin1(field));
        if (!value.IsNull())
            through(*editor, *editor, value.AsString());
    }
    // The group's start date becomes the function date, written through the date editor so that
    // screen and record agree.
    const vdb::Field& start = Groups->FieldByName(QStringLiteral("Start Date"));
    if (!start.IsNull()) {
        fnDate->SetDate(start.AsDateTime());
        fnDate->WriteToField();
    }
    const vdb::Field& guests = Groups->FieldByName(QStringLiteral("Total Expected Guests"));
    if (!guests.IsNull()) {
        GuestTotal->SetAsInteger(guests.AsInteger());
        GuestTotal->setModified(true);
        GuestTotal->WriteToField();
    }
}

void OrderEditor::GroupEditorClosed(int result)
{
    RefreshFormTables(*this);
    if (result <= 0)
        return;
    // A group just created is not found by Locate until the table has been read again.
    Groups->Refresh();
    // Both rows are needed, as ApplyGroupToHeader reads the group and its client together. If
    // either cannot be found, the method leaves before the header goes into edit.
    if (!Groups->Locate(QStringLiteral("Transaction Number"), result) ||
        !Client->Locate(QStringLiteral("Customer Number"),
                        Groups->FieldByName(QStringLiteral("Customer Number")).AsVariant()))
        return;
    RunGuarded(
        [this] {
            EditHeader();
            const vbase::Variant group = Groups->FieldByName(QStringLiteral("Group Number")).AsVariant();
            GroupName->SetKeyValue(group);
            Header->FieldByName(QStringLiteral("Group Number")).SetAsVariant(group);
            ApplyGroupToHeader();
            // The header now has a group, so there is something for Zoom In to open.
            ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() + T::tbbZoomIn);
        },
        true);
}

// ---- Room

void OrderEditor::RoomShortNameEnter()
{
    EnteredRoomShortName = RoomShortName->Text();
}

// Compares with the text remembered on entry, so tabbing through the field does not rerun the room
// change. RoomChanged stores the new short name itself, which keeps a choice already handled from
// being handled again on exit.
void OrderEditor::RoomShortNameExit()
{
    if (RoomShortName->Text() != EnteredRoomShortName && EditorActive)
        RoomChanged();
}

// Serves both outcomes of the lookup: with a key and a room row it shows the name and runs the
// room change; without them it marks the field as an error and blanks the name.
void OrderEditor::RoomShortNameClear()
{
    if (!RoomShortName->KeyValue().IsNullOrEmpty() && HasRows(Room)) {
        RoomShortName->SetMsgState(S::msNormal);
        RoomName->setText(Room->FieldByName(QStringLiteral("Name")).AsString());
        RoomChanged();
    } else {
        RoomShortName->SetMsgState(S::msError);
        RoomName->clear();
    }
}

void OrderEditor::RoomChanged()
{
    if (!HasRows(Room))
        return;
    // The header's gratuity (the schema's "Service Charge") and facility follow every room change.
    try {
        // The edit state has to come before the field writes below. A header already in edit is
        // left as it is.
        if (ShowComplete && Header->Editing() == false && HeaderOnRecord())
            EditHeader();
        if (ShowComplete)
            Header->FieldByName(QStringLiteral("Room Facility"))
                .SetAsVariant(Room->FieldByName(QStringLiteral("Facility")).AsVariant());
        const vbase::Currency rate = Room->FieldByName(QStringLiteral("Room Gratuity Rate")).AsCurrency();
        // The room's rate counts only when the room overrides the site's and the rate differs from
        // the header's. With 18 in the header and 20 on such a room, the header gets 20 with its
        // override flag set and the calculator leaves the site rate for 20; a room also at 20
        // would change nothing. Before the show is complete, only the calculator is told.
        if (IsSet(*Room, "Override Site Gratuity") &&
            rate != Header->FieldByName(QStringLiteral("Service Charge")).AsCurrency()) {
            if (ShowComplete) {
                Header->FieldByName(QStringLiteral("Service Charge")).SetAsCurrency(rate);
                Header->FieldByName(QStringLiteral("Override Service Charge")).SetAsBoolean(true);
            }
            TaxCalculator->SetUseSiteGratuity(false);
            TaxCalculator->SetServiceChargeRate(rate);
        }
    } catch (const std::exception&) {
        // A room gratuity that cannot be applied leaves the header's; the rest of the change runs.
    }
    // A room outside the room book takes no booking, so the field and its label disappear
    // together.
    const bool inBook = IsSet(*Room, "Include In Room Book");
    Booking->setVisible(inBook);
    BookingLabel->setVisible(inBook);
    // The checks follow the move to the new room because a missing time weighs differently by
    // room: an error for one in the room book, a warning at most for another.
    ValidateInAt();
    ValidateOutAt();
    RecalcEndTime();
    EnteredRoomShortName = Room->FieldByName(QStringLiteral("Room Short Name")).AsString();
    // Last, as it looks up the capacity of the new room and may replace the setup and tear-down
    // minutes, after which it recomputes the times again itself.
    SeatingStyleChange();
}

void OrderEditor::SetRoomStates()
{
    RoomShortName->SetMsgState(RoomShortName->Text().isEmpty() ? S::msError : S::msNormal);
}

void OrderEditor::SeatingStyleChange()
{
    if (!SeatCaps->Active() || !EditorActive)
        return;
    const int style = SeatingStyle->GetSelectedCode();
    // Seating is stored per room and style, so both parts of the key must match; the same style in
    // another room is another row.
    if (SeatCaps->Locate(QStringLiteral("Room Short Name;Seating Style"), {RoomShortName->Text(), style})) {
        RoomCapacity->SetAsInteger(IntegerOf(*SeatCaps, "Seating Capacity"));
        // The capacity is taken over on each call, but the minutes only when the style differs
        // from the loaded one. Under the loaded style the order's own setup and tear-down
        // therefore survive, even if they differ from the room's defaults.
        if (style != LoadedSeatingStyle) {
            for (TimeEditors* set : {&SummaryTimes, &DetailTimes}) {
                set->setup->SetAsInteger(IntegerOf(*SeatCaps, "Setup Time"));
                set->tearDown->SetAsInteger(IntegerOf(*SeatCaps, "Tear Down Time"));
            }
            if (ShowComplete) {
                EditHeader();
                Header->FieldByName(QStringLiteral("Setup Minutes")).SetAsInteger(IntegerOf(*SeatCaps, "Setup Time"));
                Header->FieldByName(QStringLiteral("Tear Down Minutes"))
                    .SetAsInteger(IntegerOf(*SeatCaps, "Tear Down Time"));
            }
            // Both times are derived from the minutes just set, so they follow them, and the
            // margin warnings come after that.
            RecalcStartTime();
            RecalcEndTime();
            ValidateMargins();
        }
    } else {
        // A combination without a row has no known capacity; 0 makes the check below warn as soon
        // as there are guests.
        RoomCapacity->SetAsInteger(0);
    }
    RoomCapacityChange();
}

// Negative is tested first, since -1 is also less than the guest count and would otherwise pass as
// a mere warning. With 100 guests a capacity of 80 warns and one of exactly 100 is normal.
void OrderEditor::RoomCapacityChange()
{
    const int capacity = RoomCapacity->GetAsInteger();
    if (capacity < 0)
        RoomCapacity->SetMsgState(S::msError);
    else if (capacity < GuestCount())
        RoomCapacity->SetMsgState(S::msWarn);
    else
        RoomCapacity->SetMsgState(S::msNormal);
}

// ---- Times

void OrderEditor::SetTimeField(const char* field, int minutes)
{
    // Recomputing while the record is being shown must not put it into edit, so until then only
    // the editors change.
    if (!ShowComplete)
        return;
    EditHeader();
    Header->FieldByName(QString::fromLatin1(field)).SetAsDateTime(TimeOfMinutes(minutes));
}

// Counts the setup back from the client's time in and puts the result on both pages and in the
// header. The remainder keeps it within one day: a count of 1500 minutes becomes 60, which is
// 01:00.
void OrderEditor::RecalcStartTime()
{
    const int inAt = SummaryTimes.inAt->GetAsMinutes();
    if (!ShownOnce || !EditorActive || inAt <= 0)
        return;
    const int start = StartMinute(inAt, SummaryTimes.setup->GetAsInteger()) % MinutesPerDay;
    // An unchanged start leaves the header out of edit. The text is tested too, so that an empty
    // editor is still filled when its minute value happens to equal the computed one.
    if (start == SummaryTimes.start->GetAsMinutes() && !SummaryTimes.start->text().isEmpty())
        return;
    SummaryTimes.start->SetAsMinutes(start);
    DetailTimes.start->SetAsMinutes(start);
    SetTimeField("Start Time", start);
    // A computed start must not pass for one the user typed, so the modified flags are dropped on
    // both pages.
    SummaryTimes.start->setModified(false);
    DetailTimes.start->setModified(false);
}

// Adds the tear-down to the client's time out. Unlike the start, the end is written without
// comparing it first, and editors and header field get the same TimeOfMinutes value.
void OrderEditor::RecalcEndTime()
{
    const int outAt = SummaryTimes.outAt->GetAsMinutes();
    if (!ShownOnce || !EditorActive || outAt <= 0)
        return;
    const int end = EndMinute(outAt, SummaryTimes.tearDown->GetAsInteger());
    for (moxTimeEdit* editor : {SummaryTimes.end, DetailTimes.end}) {
        editor->SetAsTime(TimeOfMinutes(end));
        editor->setModified(false);
    }
    SetTimeField("End Time", end);
}

// Makes the form see these editors' events before they do. It only watches them; which editor
// belongs to which on the other page is settled in TimeEditorExit.
void OrderEditor::WireTimes(TimeEditors& times, TimeEditors& twin)
{
    for (QWidget* editor :
         std::initializer_list<QWidget*>{times.inAt, times.outAt, times.start, times.end, times.appetizer, times.meal,
                                         times.bar, times.speeches, times.setup, times.tearDown})
        editor->installEventFilter(this);
    (void)twin;
}

// Works the other way round from RecalcStartTime: the typed start stands and the setup is derived
// from it. Time in 18:00 and start 16:30 are passed on as 1080 and 990. When no setup can be
// derived the minutes stay and the flag is raised, so that leaving the time-in editor later comes
// back here.
void OrderEditor::ApplyTypedStart(TimeEditors& own, TimeEditors& other)
{
    const std::optional<int> setup = SetupForTypedStart(own.inAt->GetAsMinutes(), own.start->GetAsMinutes());
    StartWaitsForInAt = !setup;
    if (setup)
        SetMarginMinutes(own.setup, other.setup, "Setup Minutes", *setup);
}

// The counterpart for the end: the tear-down follows from the time out and the typed end, or waits
// for the time out.
void OrderEditor::ApplyTypedEnd(TimeEditors& own, TimeEditors& other)
{
    const std::optional<int> tearDown = TearDownForTypedEnd(own.outAt->GetAsMinutes(), own.end->GetAsMinutes());
    EndWaitsForOutAt = !tearDown;
    if (tearDown)
        SetMarginMinutes(own.tearDown, other.tearDown, "Tear Down Minutes", *tearDown);
}

void OrderEditor::SetMarginMinutes(moxNumericEdit* own, moxNumericEdit* other, const char* field, int minutes)
{
    // Equal minutes skip the header too, so retyping the same start does not put it into edit.
    // Testing one page is enough because both hold the same minutes.
    if (minutes == own->GetAsInteger())
        return;
    own->SetAsInteger(minutes);
    other->SetAsInteger(minutes);
    if (ShowComplete) {
        EditHeader();
        Header->FieldByName(QString::fromLatin1(field)).SetAsInteger(minutes);
    }
}

// Tries the editor against each page in turn, with own as the page it was typed on and other as
// its twin, so one chain of cases serves both directions.
void OrderEditor::TimeEditorExit(const QObject* editor)
{
    for (auto [own, other] : {std::pair{&SummaryTimes, &DetailTimes}, std::pair{&DetailTimes, &SummaryTimes}}) {
        // Times are copied as text, so an emptied time arrives empty on the other page instead of
        // as midnight.
        auto copyTime = [](moxTimeEdit* from, moxTimeEdit* to) { to->setText(from->text()); };
        auto copyMinutes = [](moxNumericEdit* from, moxNumericEdit* to) { to->SetAsInteger(from->GetAsInteger()); };
        if (editor == own->inAt) {
            // The copy has to come before the recalculation, which reads the Summary page; after
            // typing on the Details page it would otherwise use the old time.
            copyTime(own->inAt, other->inAt);
            if (StartWaitsForInAt)
                ApplyTypedStart(*own, *other);
            else
                RecalcStartTime();
        } else if (editor == own->outAt) {
            copyTime(own->outAt, other->outAt);
            if (EndWaitsForOutAt)
                ApplyTypedEnd(*own, *other);
            else
                RecalcEndTime();
        } else if (editor == own->setup) {
            copyMinutes(own->setup, other->setup);
            // Typed minutes settle the question: the start is computed from them again, and an
            // earlier start that was still waiting for the time in is given up.
            StartWaitsForInAt = false;
            RecalcStartTime();
        } else if (editor == own->tearDown) {
            copyMinutes(own->tearDown, other->tearDown);
            EndWaitsForOutAt = false;
            RecalcEndTime();
        } else if (editor == own->start) {
            copyTime(own->start, other->start);
            ApplyTypedStart(*own, *other);
        } else if (editor == own->end) {
            copyTime(own->end, other->end);
            ApplyTypedEnd(*own, *other);
        } else if (editor == own->speeches || editor == own->appetizer || editor == own->meal || editor == own->bar) {
            const std::pair<moxTimeEdit*, moxTimeEdit*> services[] = {{own->speeches, other->speeches},
                                                                      {own->appetizer, other->appetizer},
                                                                      {own->meal, other->meal},
                                                                      {own->bar, other->bar}};
            // Service times are only mirrored to the other page; neither start, end nor margins
            // are derived from them.
            for (const auto& [from, to] : services) {
                if (from == editor)
                    copyTime(from, to);
            }
        } else {
            // Not an editor of this page, so the other one is tried. An object that belongs to
            // neither falls out of the loop with nothing changed.
            continue;
        }
        // Whichever page was typed in, both now hold the times the warnings are judged on.
        ValidateMargins();
        return;
    }
}

// ---- Validation

void OrderEditor::FNDateSetDate()
{
    // A date of 0 means none was entered. It is tested first because it would also count as past
    // and get only a warning; today itself is normal.
    const vbase::TDateTime date = fnDate->Date();
    if (date == 0)
        fnDate->SetMsgState(S::msError);
    else if (date < vbase::Clock::Today())
        fnDate->SetMsgState(S::msWarn);
    else
        fnDate->SetMsgState(S::msNormal);
    fnDateLabel->setText(date == 0 ? QString() : vbase::FormatDateAs(date, vbase::Regional().dates.longDateFormat));
}

void OrderEditor::ValidateFunctionName()
{
    FNName->SetMsgState(FNName->text().isEmpty() ? S::msWarn : S::msNormal);
}

void OrderEditor::ValidateSalesperson()
{
    Salesperson->SetMsgState(Salesperson->text().isEmpty() ? S::msWarn : S::msNormal);
}

void OrderEditor::ValidateNumber()
{
    // toInt gives 0 for an empty text and for one that is not a number, so both warn just as a
    // number of 0 does.
    OrderNumber->SetMsgState(OrderNumber->text().toInt() > 0 ? S::msNormal : S::msWarn);
}

// The time in is judged even without a room; it then counts as outside the room book. Both pages
// get the same state.
void OrderEditor::ValidateInAt()
{
    const bool inBook = HasRows(Room) && !RoomShortName->Text().isEmpty() && IsSet(*Room, "Include In Room Book");
    const S state = MissingTimeState(InAtNotice(TimesOf(SummaryTimes), inBook));
    SummaryTimes.inAt->SetMsgState(state);
    DetailTimes.inAt->SetMsgState(state);
    ValidateMargins();
}

void OrderEditor::ValidateOutAt()
{
    // Runs before the room test, since the margins depend on the times alone and must be checked
    // even when no room is chosen. In that case the time-out state stays as it was.
    ValidateMargins();
    if (!HasRows(Room) || RoomShortName->Text().isEmpty())
        return;
    const S state = MissingTimeState(OutAtNotice(TimesOf(SummaryTimes), IsSet(*Room, "Include In Room Book")));
    SummaryTimes.outAt->SetMsgState(state);
    DetailTimes.outAt->SetMsgState(state);
}

// Judges the Summary page's values and shows one verdict on both pages. The message code goes with
// the state, so that the same kind of warning can name its reason; the default case clears a
// warning whose cause has gone.
void OrderEditor::ValidateMargins()
{
    const EventTimes times = TimesOf(SummaryTimes);
    const auto show = [](TimeNotice notice, std::initializer_list<moxNumericEdit*> editors) {
        for (moxNumericEdit* editor : editors) {
            switch (notice) {
            case TimeNotice::FromDayBefore: moxSetMsgStateWithCode(*editor, S::msWarn, DayBeforeMessage); break;
            case TimeNotice::IntoDayAfter: moxSetMsgStateWithCode(*editor, S::msWarn, DayAfterMessage); break;
            case TimeNotice::LongerThanEvent: moxSetMsgStateWithCode(*editor, S::msWarn, LongerThanEventMessage); break;
            default: editor->SetMsgState(S::msNormal); break;
            }
        }
    };
    show(SetupNotice(times), {SummaryTimes.setup, DetailTimes.setup});
    show(TearDownNotice(times), {SummaryTimes.tearDown, DetailTimes.tearDown});
}

// A guaranty above the guest total is marked on the guest total, not on the guaranty. With 100
// guests a guaranty of 120 gives an error and lowering it to 100 makes the state normal; with no
// guests and no guaranty it is a warning.
void OrderEditor::GuarantyChange()
{
    // Skips the state change when the total is already in error and the guaranty is still above
    // it.
    if (GuestTotal->MsgState() != S::msError || Guaranty->GetAsInteger() <= GuestTotal->GetAsInteger()) {
        if (Guaranty->GetAsInteger() > GuestTotal->GetAsInteger())
            GuestTotal->SetMsgState(S::msError);
        else if (GuestTotal->GetAsInteger() <= 0)
            GuestTotal->SetMsgState(S::msWarn);
        else
            GuestTotal->SetMsgState(S::msNormal);
    }
    // Done in every case, so the Details page shows the same guaranty and state even when the
    // guest total's mark did not change.
    DetailGuaranty->SetAsInteger(Guaranty->GetAsInteger());
    DetailGuaranty->SetMsgState(Guaranty->MsgState());
}

} // namespace vorders

/*
 * Gathers a room, a date range, weekdays, times and client details, and turns them into one
 * request for a run of bookings. The constructor sets up the tables, builds the editors and wires
 * the events; showing the form refreshes the tables and fills the room and group lists. Validation
 * puts message states on the editors, and the toolbar's error count together with the room choice
 * decides whether the place button is enabled. Choosing a client or group positions that table on
 * its row and copies fields from it into the editors.
 */
#include "rooms/windows/velBlockBookForm.h"

#include "components/data/mxTable.h"
#include "components/data/mxTypSupUser.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLabels.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/editors/mxTimeEdit.h"
#include "components/forms/mxTypSup.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "platform/base/RegionalSettings.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "rooms/windows/BlockFormParts.h"
#include "rooms/windows/RoomFormParts.h"
#include "rooms/windows/velAccountStatus.h"
#include "components/data/FieldNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;

using vfields::CustomerNumber;
using vfields::TransactionNumber;
constexpr char CreateOrdersCaption[] = "Create Orders (Contracts)";

QLabel* Caption(const QString& text, QWidget* buddy, QWidget* page, QRect bounds)
{
    auto* label = new QLabel(text, page);
    label->setBuddy(buddy);
    label->setGeometry(bounds);
    return label;
}

} // namespace

// The order of the steps matters: the tables exist before Build, which hands Clients to the
// lookup, and the handlers are attached after Build, because they use the editor pointers it fills
// in.
TBlockBookForm::TBlockBookForm(QWidget* parent) : vui::Form(parent)
{
    TMainDatabase& module = RequireMainDatabase();
    setWindowTitle(QStringLiteral("Block Book Space"));
    SetHelpContext(this, HelpContextNumber);
    SetEscapeCancels(true);

    const auto table = [&](moxTable& central, const char* name) {
        return vrooms::MonitoredTable(this, module.db(), central, name);
    };
    Rooms = table(module.Rooms, "Rooms");
    Rooms->SetIndexName(QStringLiteral("by Facility"));
    // Rooms without the flag are filtered out of this form's table, so the room list filled from
    // it does not offer them.
    Rooms->SetOnFilterRecord([](vdb::Table& room, bool& accept) {
        accept = room.FieldByName(QStringLiteral("Include In Room Book")).AsBoolean();
    });
    Rooms->SetFiltered(true);
    SeatCaps = table(module.SeatingCapacities, "SeatCaps");
    Clients = table(module.Clients, "Clients");
    Clients->SetIndexName(QStringLiteral("by Company Name"));
    Groups = table(module.Groups, "Groups");
    tBookings = table(module.Bookings, "tBookings");

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbClose, T::tbbStatus});

    auto* page = new QWidget(this);
    page->setMinimumSize(800, 560);
    Build(page);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(page, 1);
    resize(820, 610);

    // The button depends on two things, the error count and the room choice; this handler covers
    // the first and the room's index handler the second.
    ToolBar->OnErrorCountChange = [this](moxToolBar&) { UpdateDoWork(); };
    // Both date editors run the same check, because a change to either day can put the range in or
    // out of order.
    startDate->OnValidate = [this](QObject*) { ValidateDates(); };
    endDate->OnValidate = [this](QObject*) { ValidateDates(); };
    startTime->OnValidate = [this](QObject*) { vrooms::ValidateTimeEntry(*startTime, *sTimeLabel); };
    endTime->OnValidate = [this](QObject*) { vrooms::ValidateTimeEntry(*endTime, *eTimeLabel); };
    // A function name is required only while orders or quotes are to be created, and a name of
    // blanks counts as empty. ApplyCreateState runs this check again when the tick box changes.
    FName->OnValidate = [this](QObject*) {
        FName->SetMsgState(doCreate->Checked() && FName->text().trimmed().isEmpty() ? S::msError : S::msNormal);
    };
    // A capacity below 1 gives a warning and not an error. A room with no capacity record shows 0
    // and so ends up here.
    Capacity->OnValidate = [this](QObject*) {
        Capacity->SetMsgState(Capacity->GetAsInteger() < 1 ? S::msWarn : S::msNormal);
    };
    connect(Room, &QComboBox::currentIndexChanged, this, [this] {
        ShowCapacity();
        UpdateDoWork();
    });
    // Capacity belongs to the pair of room and seating style, so a change of either looks it up
    // again. The style has no part in enabling the button, which is why only the room's handler
    // updates it.
    connect(SeatingStyle, &QComboBox::currentIndexChanged, this, [this] { ShowCapacity(); });
    // Qt sends activated only for a choice made by the user, not for one set from code.
    // GroupChoiceChange therefore calls ClientClick itself after setting the key.
    connect(Client, &QComboBox::activated, this, [this] { ClientClick(); });
    Client->OnClear = [this](QObject*) { ClientClear(); };
    connect(GroupChoice, &QComboBox::activated, this, [this] { GroupChoiceChange(); });
    Confirmed->OnStateChange = [this](QObject*) { ConfirmedClick(); };
    doCreate->OnStateChange = [this](QObject*) { ApplyCreateState(); };
    connect(btnDoWork, &QPushButton::clicked, this, [this] { DoWork(); });
    OnShow = [this] { FormShow(); };

    ToolBar->Loaded();
    for (moxDataEditor* editor : std::initializer_list<moxDataEditor*>{
             startDate,  endDate,    startTime, endTime,     SeatingStyle, Capacity,       ClientNo,    Contact,
             Salutation, PONumber,   BillTo,    Salesperson, Reference,    Confirmed,      BookingType, doCreate,
             Guests,     Guaranteed, FName,     FNType,      FNCat,        DollarsPerGuest})
        editor->Loaded();
    Client->Loaded();
    OpenFormTables(*this);
}

TBlockBookForm::~TBlockBookForm() = default;

void TBlockBookForm::Build(QWidget* page)
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    // Rows are 46 pixels apart, starting at 22. Row 3 begins at 22 + 3 * 46 = 160, and the editors
    // placed with + 10 sit at 170.
    const auto row = [](int r) { return 22 + r * 46; };

    Room = vrooms::PlaceRoomChoice(page, QStringLiteral("&Room To Book"), {10, row(0), 400, 24});

    startDate = vrooms::PlaceEditor<moxDateEdit>(page, nullptr, "startDate", "&First Day", {10, row(1), 120, 22});
    startLabel = vrooms::PlaceWordsLabel(page, {140, row(1), 260, 22});
    endDate = vrooms::PlaceEditor<moxDateEdit>(page, nullptr, "endDate", "Last &Day", {410, row(1), 120, 22});
    endLabel = vrooms::PlaceWordsLabel(page, {540, row(1), 260, 22});
    startTime = vrooms::PlaceEditor<moxTimeEdit>(page, nullptr, "startTime", "Client &In At", {10, row(2), 90, 22});
    sTimeLabel = vrooms::PlaceWordsLabel(page, {110, row(2), 90, 22});
    endTime = vrooms::PlaceEditor<moxTimeEdit>(page, nullptr, "endTime", "Client &Out At", {210, row(2), 90, 22});
    eTimeLabel = vrooms::PlaceWordsLabel(page, {310, row(2), 90, 22});

    Weekdays =
        vrooms::PlaceWeekdayBoxes(page, QStringLiteral("Days Of The &Week To Book"), {410, row(2) - 18, 390, 64});

    SeatingStyle =
        vrooms::PlaceEditor<moxCTEdit>(page, nullptr, "SeatingStyle", "&Seating Style", {10, row(3) + 10, 170, 24});
    SeatingStyle->SetCodeList(&lists.clSeatingStyles);
    Capacity =
        vrooms::PlaceEditor<moxNumericEdit>(page, nullptr, "Capacity", "Room Capacity", {190, row(3) + 10, 100, 22});
    Capacity->SetNumericType(moxNumericTypes::ntInteger);
    // The value comes from ShowCapacity and is not for typing; refusing focus also keeps the field
    // out of the tab order.
    Capacity->setReadOnly(true);
    Capacity->setFocusPolicy(Qt::NoFocus);
    BookingType =
        vrooms::PlaceEditor<moxCTEdit>(page, nullptr, "BookingType", "Boo&king Type", {300, row(3) + 10, 170, 24});
    BookingType->SetCodeList(&lists.clBookingTypes);
    Confirmed = vrooms::PlaceEditor<moxCheckBox>(page, nullptr, "Confirmed", "", {480, row(3) + 10, 120, 20});
    Confirmed->SetEsLabelVisible(false);
    Confirmed->SetCaption(QStringLiteral("Confirmed"));

    Client = vrooms::PlaceLookUp(page, nullptr, "", Clients, "Customer Number",
                                 "Company Name;Primary Contact;Customer Number", "&Client", {10, row(4) + 10, 300, 24});
    Client->setObjectName(QStringLiteral("Client"));
    Client->SetDropDownWidth(450);
    ClientNo = vrooms::PlaceEditor<moxIntIdEdit>(page, nullptr, "ClientNo", "Client #", {320, row(4) + 10, 90, 22});
    // Filled by ClientClick and ClientClear only. Request takes the customer number from here, and
    // 0 means that no client is chosen.
    ClientNo->setReadOnly(true);
    ClientNo->setFocusPolicy(Qt::NoFocus);
    lAccountStatus = new moxLabel(page);
    lAccountStatus->setGeometry(420, row(4) - 10, 380, 46);
    // Stays hidden until a client is chosen, and is hidden again by ClientClear.
    lAccountStatus->setVisible(false);

    Contact = vrooms::PlaceEditor<moxEdit>(page, nullptr, "Contact", "Co&ntact", {10, row(5) + 10, 260, 22});
    Salutation =
        vrooms::PlaceEditor<moxEdit>(page, nullptr, "Salutation", "Contact Sal&utation", {280, row(5) + 10, 250, 22});
    PONumber =
        vrooms::PlaceEditor<moxEdit>(page, nullptr, "PONumber", "&Purchase Order Number", {540, row(5) + 10, 260, 22});
    BillTo = vrooms::PlaceEditor<moxEdit>(page, nullptr, "BillTo", "&Bill To Account", {10, row(6) + 10, 260, 22});
    Salesperson =
        vrooms::PlaceEditor<moxEdit>(page, nullptr, "Salesperson", "S&alesperson", {280, row(6) + 10, 250, 22});
    Reference = vrooms::PlaceEditor<moxEdit>(page, nullptr, "Reference", "R&eference", {540, row(6) + 10, 260, 22});

    Guests = vrooms::PlaceEditor<moxNumericEdit>(page, nullptr, "Guests", "&Guests", {10, row(7) + 10, 90, 22});
    Guaranteed =
        vrooms::PlaceEditor<moxNumericEdit>(page, nullptr, "Guaranteed", "Guaranteed", {110, row(7) + 10, 90, 22});
    for (moxNumericEdit* count : {Guests, Guaranteed}) {
        count->SetNumericType(moxNumericTypes::ntInteger);
        count->SetRangeLo(vbase::Currency());
    }
    DollarsPerGuest =
        vrooms::PlaceEditor<moxNumericEdit>(page, nullptr, "DollarsPerGuest", "$/Gues&t", {210, row(7) + 10, 130, 22});
    DollarsPerGuest->SetNumericType(moxNumericTypes::ntCurrency);
    // The lower limit is set as well as the upper one, so a negative amount per guest is within
    // range.
    DollarsPerGuest->SetRangeLo(vbase::Currency::Parse(QStringLiteral("-9999999999.9999")));
    DollarsPerGuest->SetRangeHi(vbase::Currency::Parse(QStringLiteral("9999999999.9999")));
    FNType = vrooms::PlaceEditor<moxCTEdit>(page, nullptr, "FNType", "Function T&ype", {350, row(7) + 10, 220, 24});
    FNType->SetCodeList(&lists.clFunctionType);
    FNCat = vrooms::PlaceEditor<moxCTEdit>(page, nullptr, "FNCat", "Function Category", {580, row(7) + 10, 220, 24});
    FNCat->SetCodeList(&lists.clFunctionCategories);

    doCreate = vrooms::PlaceEditor<moxCheckBox>(page, nullptr, "doCreate", "", {10, row(8) + 10, 260, 20});
    doCreate->SetEsLabelVisible(false);
    // The first caption matches a ticked Confirmed box, which is how the form starts;
    // ConfirmedClick changes it from then on.
    doCreate->SetCaption(QString::fromLatin1(CreateOrdersCaption));
    FName = vrooms::PlaceEditor<moxEdit>(page, nullptr, "FName", "Function Na&me", {280, row(8) + 10, 520, 22});

    GroupPanel = new QGroupBox(page);
    GroupPanel->setGeometry(10, row(9) + 4, 790, 50);
    GroupChoice = new QComboBox(GroupPanel);
    GroupChoice->setObjectName(QStringLiteral("GroupChoice"));
    GroupChoice->setGeometry(300, 14, 480, 24);
    Caption(QStringLiteral("Group To W&hich Booking Will Be Assigned"), GroupChoice, GroupPanel, {10, 18, 285, 16});

    btnDoWork = new QPushButton(QStringLiteral("P&lace Bookings"), page);
    btnDoWork->setObjectName(QStringLiteral("btnDoWork"));
    btnDoWork->setGeometry(650, row(10) + 10, 150, 28);
    // Starts disabled, and is enabled by UpdateDoWork once there are no errors and a room is
    // selected.
    btnDoWork->setEnabled(false);

    for (moxDataEditor* editor :
         std::initializer_list<moxDataEditor*>{startDate, endDate, startTime, endTime, FName, Capacity})
        editor->SetMsgTable(&lists.clErrorsAndWarnings);
    Client->SetMsgTable(&lists.clErrorsAndWarnings);
    Client->SetMsgError(RequiredMessage);
    startDate->SetMsgError(RequiredMessage);
    endDate->SetMsgError(DateOrderMessage);
    startTime->SetMsgError(RequiredMessage);
    endTime->SetMsgError(RequiredMessage);
    FName->SetMsgError(RequiredMessage);
    // Capacity gets a warning message where the others get an error message, because its handler
    // sets only the warning or the normal state.
    Capacity->SetMsgWarn(NoCapacityMessage);

    vrooms::BuddyCaptions(startDate, endDate, startTime, endTime, SeatingStyle, BookingType, Client, Contact,
                          Salutation, PONumber, BillTo, Salesperson, Reference, Guests, DollarsPerGuest, FNType, FName);
    // Tab order follows the rows.
    QWidget* previous = Room;
    // setTabOrder links just two widgets at a time, so the chain is built by passing each widget
    // on as the next one's predecessor. A new editor has to be added here at its place in the
    // rows. Capacity and ClientNo are absent because they take no focus.
    for (QWidget* next : std::initializer_list<QWidget*>{
             startDate,   endDate,     startTime,   endTime,     Weekdays[0], Weekdays[1],
             Weekdays[2], Weekdays[3], Weekdays[4], Weekdays[5], Weekdays[6], SeatingStyle,
             BookingType, Confirmed,   Client,      Contact,     Salutation,  PONumber,
             BillTo,      Salesperson, Reference,   Guests,      Guaranteed,  DollarsPerGuest,
             FNType,      FNCat,       doCreate,    FName,       GroupChoice, btnDoWork}) {
        setTabOrder(previous, next);
        previous = next;
    }
}

void TBlockBookForm::FormShow()
{
    // The tables are refreshed before the lists are filled from them, so rooms and groups added
    // since the last showing appear.
    RefreshFormTables(*this);
    // Defaults and position are set on the first showing only; showing the form again keeps what
    // the user has entered.
    if (!m_shown) {
        m_shown = true;
        CenterFormInWorkArea(this, ToolBar->ControlPanel());
        Salesperson->setText(CurrentUserFullName());
        for (moxCTEdit* codes : {BookingType, SeatingStyle, FNType, FNCat})
            codes->SelectDefault();
        Confirmed->SetChecked(true);
    }
    FillGroups();
    FillRooms();
    ValidateDates();
    vrooms::ValidateTimeEntry(*startTime, *sTimeLabel);
    vrooms::ValidateTimeEntry(*endTime, *eTimeLabel);
    // The lookup has no validation handler here, so its required state is set by hand. A number
    // above 0 means a client was picked during an earlier showing, and its state is then left
    // alone, including an error set for an account on hold.
    if (ClientNo->GetAsInteger() <= 0)
        Client->SetMsgState(S::msError);
    // Brings the function name's visibility and its error state into line with the tick box before
    // the user sees the form.
    ApplyCreateState();
    Room->setFocus();
}

void TBlockBookForm::FillRooms()
{
    vrooms::FillRoomChoice(*Room, *Rooms);
    // Called outright, so the capacity is looked up again even if refilling the list raises no
    // index change.
    ShowCapacity();
}

void TBlockBookForm::FillGroups()
{
    // The choice is remembered by its text, because clearing the list discards the items and their
    // indexes.
    const QString chosen = GroupChoice->currentText();
    GroupChoice->clear();
    // This entry is always at index 0, which is why the other methods read an index below 1 as no
    // group.
    GroupChoice->addItem(QStringLiteral("(none)"), 0);
    const auto day = [&](const char* field) {
        return vbase::FormatDateAs(Groups->FieldByName(QString::fromLatin1(field)).AsDateTime(),
                                   QStringLiteral("d-MMM-yyyy"));
    };
    for (Groups->First(); !Groups->Eof(); Groups->Next()) {
        // The text shows the group number, but the item's data holds the transaction number. The
        // two are different fields, and later lookups in Groups go by the transaction number.
        GroupChoice->addItem(
            QStringLiteral("#") + Groups->FieldByName(QStringLiteral("Group Number")).AsString() + QLatin1Char(' ') +
                Groups->FieldByName(QStringLiteral("Group Name")).AsString() + QStringLiteral(", ") +
                ReverseBackslashParts(Groups->FieldByName(QStringLiteral("Customer Company Name")).AsString()) +
                QStringLiteral(", ") + day("Start Date") + QStringLiteral(" - ") + day("End Date"),
            Groups->FieldByName(TransactionNumber).AsInteger());
    }
    // If the group is gone, or its name, company or dates have changed, the old text is not found;
    // findText gives -1 and the choice falls back to index 0.
    const int kept = GroupChoice->findText(chosen);
    GroupChoice->setCurrentIndex(kept >= 0 ? kept : 0);
    // A count of 1 means only "(none)" is in the list, so there is nothing to choose and the panel
    // is hidden.
    GroupPanel->setVisible(GroupChoice->count() > 1);
}

void TBlockBookForm::ValidateDates()
{
    vrooms::ValidateDateRange(*startDate, *endDate, *startLabel, *endLabel);
}

void TBlockBookForm::ShowCapacity()
{
    const QString room = Room->currentData().toString();
    SeatCaps->Refresh();
    // The two values must stand in the same order as the field names. An empty room code skips the
    // search and counts as not found.
    const bool found =
        !room.isEmpty() && SeatCaps->Locate(QStringLiteral("Room Short Name;Seating Style"),
                                            {room, SeatingStyle->GetSelectedCode()}, {.caseInsensitive = true});
    Capacity->SetAsInteger(found ? SeatCaps->FieldByName(QStringLiteral("Seating Capacity")).AsInteger() : 0);
    // The value was set from code, so the check is run explicitly to make the warning match it.
    // For instance, a missing record gives 0 and the warning, while a capacity of 40 clears it.
    Capacity->Validate();
}

void TBlockBookForm::ClientClick()
{
    // Locate does more than test the key: it puts Clients on the row that the reads below and the
    // account panel use. Empty text or an unknown key is treated as no client at all.
    if (Client->Text().isEmpty() || !Clients->Locate(CustomerNumber, Client->KeyValue())) {
        ClientClear();
        return;
    }
    const auto from = [&](const char* field) { return Clients->FieldByName(QString::fromLatin1(field)).AsString(); };
    Client->SetMsgState(S::msNormal);
    ClientNo->SetAsInteger(Clients->FieldByName(CustomerNumber).AsInteger());
    Contact->setText(from("Primary Contact"));
    Salutation->setText(from("Primary Contact Sal"));
    PONumber->setText(from("Default Purchase Order No"));
    BillTo->setText(from("Billing Account Number"));
    const QString salesperson = from("Salesperson");
    // A client without a salesperson of its own gets the current user's name, the same default as
    // on first showing.
    Salesperson->setText(salesperson.isEmpty() ? CurrentUserFullName() : salesperson);
    // This has to come after the normal state set above, because an account on hold turns the
    // lookup back to an error although the client was found.
    if (ShowAccountStatus(*lAccountStatus, *Clients, RequireMainDatabase().CodeLists()))
        Client->SetMsgState(S::msError);
}

void TBlockBookForm::ClientClear()
{
    // A client is required, so clearing it is an error state and not a neutral one.
    Client->SetMsgState(S::msError);
    ClientNo->SetAsInteger(0);
    // Only what ClientClick copies from the client row is emptied. Reference, guests, dates and
    // the function entries do not come from the client and stay as they are.
    for (moxEdit* cleared : {Contact, Salutation, PONumber, BillTo})
        cleared->setText(QString());
    Salesperson->setText(CurrentUserFullName());
    Confirmed->SetChecked(true);
    BookingType->SelectDefault();
    lAccountStatus->setVisible(false);
}

void TBlockBookForm::GroupChoiceChange()
{
    const int transaction = GroupChoice->currentData().toInt();
    // Going back to "(none)" changes nothing in the editors; values copied from an earlier group
    // stay until they are edited.
    if (GroupChoice->currentIndex() < 1 || !Groups->Locate(TransactionNumber, transaction))
        return;
    const auto from = [&](const char* field) -> const vdb::Field& {
        return Groups->FieldByName(QString::fromLatin1(field));
    };
    startDate->SetDate(from("Start Date").AsDateTime());
    endDate->SetDate(from("End Date").AsDateTime());
    // Run by hand once both dates are in, so the pair is checked as a whole and the day labels
    // follow.
    ValidateDates();
    const int customer = from("Customer Number").AsInteger();
    if (Clients->Locate(CustomerNumber, customer)) {
        // The client's own values go in first and the group's are laid over them below. In the
        // reverse order ClientClick would overwrite what the group supplies.
        Client->SetKeyValue(customer);
        ClientClick();
    }
    // An empty group field leaves the editor alone. If the group has no purchase order number, the
    // client's default number stays; if it has one, that replaces the default.
    const auto fill = [&](moxEdit* edit, const char* field) {
        const QString text = from(field).AsString();
        if (!text.isEmpty())
            edit->setText(text);
    };
    fill(Contact, "Customer Contact");
    fill(Salutation, "Customer Contact Sal");
    fill(Salesperson, "Salesperson");
    fill(PONumber, "Purchase Order Number");
    fill(BillTo, "Bill To Account");
    // Unlike the texts above, the guest count is copied even when it is 0.
    Guests->SetAsInteger(from("Total Expected Guests").AsInteger());
}

void TBlockBookForm::ConfirmedClick()
{
    // Only the wording changes here. What is to be created travels in the request as the two flags
    // confirmed and createHeaders.
    doCreate->SetCaption(Confirmed->Checked() ? QString::fromLatin1(CreateOrdersCaption)
                                              : QStringLiteral("Create Quotes"));
}

void TBlockBookForm::ApplyCreateState()
{
    FName->setVisible(doCreate->Checked());
    FName->EsLabel()->setVisible(doCreate->Checked());
    // Validating again clears the error when the box is unticked; otherwise an empty name would
    // stay in error in an editor the user can no longer see.
    FName->Validate();
}

void TBlockBookForm::UpdateDoWork()
{
    // An index of -1 means that no room is selected, which is the case when the room list is
    // empty.
    btnDoWork->setEnabled(ToolBar->ErrorCount() <= 0 && Room->currentIndex() >= 0);
}

vrooms::BlockBooking TBlockBookForm::Request() const
{
    vrooms::BlockBooking request;
    request.room = Room->currentData().toString();
    request.firstDay = startDate->Date();
    request.lastDay = endDate->Date();
    // Index 0 is Sunday, in the order of the boxes.
    for (int i = 0; i < 7; ++i)
        request.weekdays[i] = Weekdays[i]->isChecked();
    request.clientIn = startTime->GetAsTime();
    request.clientOut = endTime->GetAsTime();
    request.seatingStyle = SeatingStyle->GetSelectedCode();
    request.reference = Reference->text();
    request.contact = Contact->text();
    request.salutation = Salutation->text();
    request.purchaseOrder = PONumber->text();
    request.billTo = BillTo->text();
    request.salesperson = Salesperson->text();
    request.customerNumber = ClientNo->GetAsInteger();
    request.companyName = Client->Text();
    request.bookingType = BookingType->GetSelectedCode();
    request.confirmed = Confirmed->Checked();
    // The list item holds the transaction number while the request needs the group number, so the
    // row is looked up. Without a group, or if the row is gone, the field keeps the value it was
    // constructed with. The search moves the Groups cursor although this method is const.
    if (GroupChoice->currentIndex() >= 1 && Groups->Locate(TransactionNumber, GroupChoice->currentData().toInt()))
        request.groupNumber = Groups->FieldByName(QStringLiteral("Group Number")).AsInteger();
    request.guests = Guests->GetAsInteger();
    request.guaranteed = Guaranteed->GetAsInteger();
    request.revenuePerGuest = DollarsPerGuest->GetAsCurrency();
    request.functionType = FNType->GetSelectedCode();
    request.functionCategory = FNCat->GetSelectedCode();
    request.createHeaders = doCreate->Checked();
    request.functionName = FName->text();
    return request;
}

void TBlockBookForm::DoWork()
{
    // The user's right is tested here and not by the button, which looks only at errors and the
    // room.
    if (!UserHasRight(QStringLiteral("Room Book"), 2) || ToolBar->ErrorCount() > 0)
        return;
    if (!vui::Confirm(QStringLiteral("Proceed with block booking?"), vui::MessageButtons::YesNo))
        return;
    try {
        // The request is built inside the try block, so a failure while reading the entries is
        // shown in the same way as one while booking. The count is reported only if nothing was
        // thrown.
        const int count = vrooms::PlaceBlockBookings(Request(), *tBookings);
        vui::MessageDlg(vrooms::BookingsMadeText(count), vui::MessageIcon::Information, vui::MessageButtons::Ok);
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
}

#include "moc_velBlockBookForm.cpp"

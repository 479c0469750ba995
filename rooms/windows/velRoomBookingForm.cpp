/*
 * Edits one room booking, with its quotes and orders on a second page. The constructor sets up the
 * tables, builds the pages, binds them and opens the tables; the record itself is chosen at the
 * first show, when LoadLaunch reads the launch id. A positive id opens that booking, zero starts
 * an empty one, and a negative id starts one filled from the caller's record. Most editors are
 * bound to fields of the Booking table, which is the state the methods share. SetResult leaves the
 * outcome in the launch information for the form that opened this one.
 */
#include "rooms/windows/velRoomBookingForm.h"

#include "components/data/mxSeqNo.h"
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
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "rooms/engine/RoomBookEngine.h"
#include "rooms/windows/RoomFormParts.h"
#include "rooms/windows/RoomGridColumns.h"
#include "rooms/windows/velEventCalendar.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;

// Quotes and orders show the same columns apart from their number field, so one builder serves
// both. The grid belongs to the page, and its rows are limited later by RefreshAttached.
moxBaseGrid* AttachedGrid(QWidget* page, moxTable* table, const char* numberField)
{
    auto* grid = new moxBaseGrid(page);
    grid->SetLockedRowsCell(new moxColumnHeadings(grid));
    grid->SetColCount(6);
    grid->SetColWidth(0, 20); // the selector
    vrooms::AddColumn<moxNumericCell>(*grid, 1, 90, QString::fromLatin1(numberField), table)
        ->SetNumericType(moxNumericTypes::ntInteger);
    vrooms::AddColumn<moxEditCell>(*grid, 2, 220, QStringLiteral("Function Name"), table);
    vrooms::AddColumn<moxNumericCell>(*grid, 3, 120, QStringLiteral("Expected Guest Total"), table)
        ->SetNumericType(moxNumericTypes::ntInteger);
    vrooms::AddColumn<moxEditCell>(*grid, 4, 90, QStringLiteral("Client In At"), table);
    vrooms::AddColumn<moxEditCell>(*grid, 5, 90, QStringLiteral("Client Out At"), table);
    grid->SetAccess(vui::CellAccess::otxReadOnly);
    grid->SetDataTable(table);
    return grid;
}

} // namespace

namespace vrooms {

// Minutes of the day at which the room is taken. Setup before midnight wraps to the evening
// before: client in at 30 with 60 of setup gives -30, and so 1410, which is 23:30. One added day
// is enough because the Setup editor allows no more than a day. The result does not tell that the
// day changed.
int StartMinutes(int clientIn, int setup)
{
    const int minutes = clientIn - setup;
    return minutes < 0 ? minutes + MinutesPerDay : minutes;
}

// Minutes of the day at which the room is free again: 1400 plus 60 of tear down is 1460, and so
// 20, which is 00:20. Exactly midnight stays 1440 and does not become 0, so a booking that ends
// with the day does not seem to end at its start.
int EndMinutes(int clientOut, int tearDown)
{
    const int minutes = clientOut + tearDown;
    return minutes > MinutesPerDay ? minutes - MinutesPerDay : minutes;
}

} // namespace vrooms

TRoomBookingForm::TRoomBookingForm(QWidget* parent) : vui::Form(parent)
{
    TMainDatabase& module = RequireMainDatabase();
    setWindowTitle(QStringLiteral("Room Booking"));
    SetEscapeCancels(true);

    const auto table = [&](moxTable& central, const char* name) {
        return vrooms::MonitoredTable(this, module.db(), central, name);
    };
    Booking = table(module.Bookings, "Booking");
    Room = table(module.Rooms, "Room");
    Room->SetIndexName(QStringLiteral("by Name"));
    // Only rooms of the room book can be booked.
    Room->SetOnFilterRecord([](vdb::Table& room, bool& accept) {
        accept = room.FieldByName(QStringLiteral("Include In Room Book")).AsBoolean();
    });
    Room->SetFiltered(true);
    SeatCaps = table(module.SeatingCapacities, "SeatCaps");
    Client = table(module.Clients, "Client");
    Groups = table(module.Groups, "Groups");
    BookVector = table(module.BookVector, "BookVector");
    Orders = table(module.Orders, "Orders");
    // RefreshAttached sets its range on the booking number, so Orders and Quotes both need this
    // index.
    Orders->SetIndexName(QStringLiteral("by Booking Number"));
    Quotes = table(module.Quotes, "Quotes");
    Quotes->SetIndexName(QStringLiteral("by Booking Number"));

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbNote, T::tbbPrint, T::tbbZoomIn, T::tbbSpell, T::tbbSave, T::tbbCancel,
                              T::tbbInsert, T::tbbRefresh, T::tbbClose, T::tbbStatus});
    ToolBar->SetEnabledButtons(moxToolBarButtonSet::All() - T::tbbZoomIn - T::tbbInsert - T::tbbSpell);

    PageControl1 = new QTabWidget(this);
    auto* summary = new QWidget;
    auto* attached = new QWidget;
    PageControl1->addTab(summary, QStringLiteral("&Summary"));
    PageControl1->addTab(attached, QStringLiteral("Orders && &Quotes"));
    // The two build methods give the editor and grid pointers their values. Binding, Loaded and
    // every other use of them must stay below these calls.
    BuildSummary(summary);
    BuildAttached(attached);
    AuditPanel = new moxAuditPanel(this);
    AuditPanel->SetDataTable(Booking);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(ToolBar);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(AuditPanel);
    resize(780, 640);

    BindRules();
    BindLinks();
    ToolBar->Loaded();
    // The list is kept by hand: an editor added to BuildSummary has to be added here too, or its
    // Loaded is not called. Facility is left out because it is a plain QLineEdit.
    for (moxDataEditor* editor : std::initializer_list<moxDataEditor*>{
             BookingNumber,    fnDate,          CustomerNumber, Contact,     Salutation,   BillToAccount,
             PurchaseOrder,    ClientIn,        ClientOut,      Setup,       TearDown,     StartTime,
             EndTime,          BookingType,     SeatingStyle,   Capacity,    Confirmed,    ExpectedGuests,
             GuaranteedGuests, ExpectedRevenue, TotalRevenue,   Salesperson, FunctionType, FunctionCategory,
             Reference,        Comments})
        editor->Loaded();
    for (moxLookUpCombo* combo : {RoomShortName, CompanyName, GroupName})
        combo->Loaded();
    // Opened last, when indexes, the room filter and the editors are all in place.
    OpenFormTables(*this);
}

TRoomBookingForm::~TRoomBookingForm() = default;

void TRoomBookingForm::BuildSummary(QWidget* page)
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    // Each row takes 46 pixels: row 0 starts at 22, row 1 at 68, row 5 at 252. The space above an
    // editor holds its caption, as the Facility label 17 pixels higher shows.
    const auto row = [](int r) { return 22 + r * 46; };
    BookingNumber =
        vrooms::PlaceEditor<moxIntIdEdit>(page, Booking, "Booking Number", "Booking #", {10, row(0), 90, 22});
    BookingNumber->setReadOnly(true);
    fnDate = vrooms::PlaceEditor<moxDateEdit>(page, Booking, "Function Date", "Date", {110, row(0), 120, 22});
    RoomShortName = vrooms::PlaceLookUp(page, Booking, "Room Short Name", Room, "Room Short Name",
                                        "Name;Room Short Name", "Room Name", {240, row(0), 180, 24});
    // Tied to no field of the booking, and outside the tab order because nothing can be typed into
    // it.
    Facility = new QLineEdit(page);
    Facility->setReadOnly(true);
    Facility->setFocusPolicy(Qt::NoFocus);
    Facility->setGeometry(430, row(0), 160, 22);
    auto* facilityCaption = new QLabel(QStringLiteral("Facility"), page);
    facilityCaption->setGeometry(430, row(0) - 17, 160, 16);

    CompanyName =
        vrooms::PlaceLookUp(page, Booking, "Customer Number", Client, "Customer Number",
                            "Company Name;Primary Contact;Customer Number", "Company Name", {10, row(1), 300, 24});
    // Placed without a table. The company look-up is already bound to the booking's "Customer
    // Number", so this box only displays a number and has no field of its own.
    CustomerNumber =
        vrooms::PlaceEditor<moxIntIdEdit>(page, nullptr, "Customer Number", "Customer #", {320, row(1), 90, 22});
    CustomerNumber->setReadOnly(true);
    CustomerNumber->setFocusPolicy(Qt::NoFocus);
    Contact = vrooms::PlaceEditor<moxEdit>(page, Booking, "Contact", "Contact", {10, row(2), 200, 22});
    Salutation = vrooms::PlaceEditor<moxEdit>(page, Booking, "Salutation", "Salutation", {220, row(2), 190, 22});
    BillToAccount =
        vrooms::PlaceEditor<moxEdit>(page, Booking, "Bill To Account", "Client Billing Account", {10, row(3), 200, 22});
    PurchaseOrder = vrooms::PlaceEditor<moxEdit>(page, Booking, "Purchase Order Number", "Purchase Order Number",
                                                 {220, row(3), 190, 22});
    GroupName = vrooms::PlaceLookUp(page, Booking, "Group Number", Groups, "Group Number",
                                    "Group Name;Start Date;End Date;Group Number", "Group", {10, row(4), 400, 24});
    // Takes the free space right of the client's fields, and stays hidden until there is a status
    // to show.
    lAccountStatus = new moxLabel(page);
    lAccountStatus->setGeometry(430, row(1) - 17, 330, 4 * 17);
    lAccountStatus->setVisible(false);

    ClientIn = vrooms::PlaceEditor<moxTimeEdit>(page, Booking, "Time Client In", "Client In At", {10, row(5), 90, 22});
    Setup = vrooms::PlaceEditor<moxNumericEdit>(page, Booking, "Time Setup", "Setup", {110, row(5), 70, 22});
    StartTime = vrooms::PlaceEditor<moxTimeEdit>(page, Booking, "Time Start", "Start Time", {190, row(5), 90, 22});
    ClientOut =
        vrooms::PlaceEditor<moxTimeEdit>(page, Booking, "Time Client Out", "Client Out At", {10, row(6), 90, 22});
    TearDown = vrooms::PlaceEditor<moxNumericEdit>(page, Booking, "Time Tear Down", "Tear Down", {110, row(6), 70, 22});
    EndTime = vrooms::PlaceEditor<moxTimeEdit>(page, Booking, "Time End", "End Time", {190, row(6), 90, 22});
    for (moxNumericEdit* minutes : {Setup, TearDown}) {
        minutes->SetNumericType(moxNumericTypes::ntInteger);
        // The limits keep StartMinutes and EndMinutes correct, as each corrects by one day at
        // most: 0 minus 1440 plus 1440 is 0. A wider range would need a different wrap there.
        minutes->SetRangeLo(vbase::Currency::FromInt(0));
        minutes->SetRangeHi(vbase::Currency::FromInt(MinutesPerDay));
    }
    // Both times follow from the client's times, setup and tear down, so the user may neither type
    // in them nor tab to them.
    for (moxTimeEdit* computed : {StartTime, EndTime}) {
        computed->setReadOnly(true);
        computed->setFocusPolicy(Qt::NoFocus);
    }

    BookingType = vrooms::PlaceEditor<moxCTEdit>(page, Booking, "Booking Type", "Booking Type", {300, row(5), 150, 24});
    BookingType->SetCodeList(&lists.clBookingTypes);
    SeatingStyle =
        vrooms::PlaceEditor<moxCTEdit>(page, Booking, "Seating Style", "Seating Style", {300, row(6), 150, 24});
    SeatingStyle->SetCodeList(&lists.clSeatingStyles);
    // Like the customer number, this is display only and has no table behind it.
    Capacity = vrooms::PlaceEditor<moxNumericEdit>(page, nullptr, "Seating Capacity", "Seating Capacity",
                                                   {460, row(6), 120, 22});
    Capacity->SetNumericType(moxNumericTypes::ntInteger);
    Capacity->setReadOnly(true);
    Capacity->setFocusPolicy(Qt::NoFocus);
    Confirmed = vrooms::PlaceEditor<moxCheckBox>(page, Booking, "Confirmed", "", {460, row(5), 120, 20});
    // The check box carries its own caption, so the separate label would name it twice.
    Confirmed->SetEsLabelVisible(false);
    Confirmed->SetCaption(QStringLiteral("Confirmed"));

    ExpectedGuests = vrooms::PlaceEditor<moxNumericEdit>(page, Booking, "Expected Guests", "Expected Guest Count",
                                                         {10, row(7), 150, 22});
    GuaranteedGuests = vrooms::PlaceEditor<moxNumericEdit>(page, Booking, "Guaranteed Guests", "Guaranteed Guest Count",
                                                           {170, row(7), 160, 22});
    for (moxNumericEdit* guests : {ExpectedGuests, GuaranteedGuests}) {
        guests->SetNumericType(moxNumericTypes::ntInteger);
        guests->SetRangeLo(vbase::Currency::FromInt(0));
    }
    ExpectedRevenue = vrooms::PlaceEditor<moxNumericEdit>(page, Booking, "Exp Revenue Per Guest",
                                                          "Expected Revenue/Guest", {340, row(7), 160, 22});
    TotalRevenue = vrooms::PlaceEditor<moxNumericEdit>(page, Booking, "Exp Revenue Total", "Total Expected Revenue",
                                                       {510, row(7), 170, 22});
    for (moxNumericEdit* money : {ExpectedRevenue, TotalRevenue})
        money->SetNumericType(moxNumericTypes::ntCurrency);
    // The total is not for typing; the editable amount is the revenue per guest.
    TotalRevenue->setReadOnly(true);
    TotalRevenue->setFocusPolicy(Qt::NoFocus);

    Salesperson = vrooms::PlaceEditor<moxEdit>(page, Booking, "Salesperson", "Salesperson", {10, row(8), 200, 22});
    FunctionType =
        vrooms::PlaceEditor<moxCTEdit>(page, Booking, "Function Type", "Function Type", {220, row(8), 170, 24});
    FunctionType->SetCodeList(&lists.clFunctionType);
    FunctionCategory =
        vrooms::PlaceEditor<moxCTEdit>(page, Booking, "Function Category", "Function Category", {400, row(8), 170, 24});
    FunctionCategory->SetCodeList(&lists.clFunctionCategories);
    Reference = vrooms::PlaceEditor<moxEdit>(page, Booking, "Reference", "Reference", {580, row(8), 180, 22});
    Comments = vrooms::PlaceEditor<moxFormattedText>(page, Booking, "Comment", "Comments", {10, row(9), 750, 60});
    Comments->SetWantReturns(true);

    // Each editor given a message number below must also stand in this list, so that the number
    // has a table to be looked up in.
    for (moxDataEditor* editor : std::initializer_list<moxDataEditor*>{
             BookingNumber, fnDate, ClientIn, ClientOut, Capacity, ExpectedRevenue, Salesperson, ExpectedGuests})
        editor->SetMsgTable(&lists.clErrorsAndWarnings);
    for (moxLookUpCombo* combo : {RoomShortName, CompanyName}) {
        combo->SetMsgTable(&lists.clErrorsAndWarnings);
        combo->SetMsgError(RequiredMessage);
    }
    BookingNumber->SetMsgWarn(NoNumberMessage);
    BookingNumber->SetMsgError(SaveFailedMessage);
    fnDate->SetMsgError(RequiredMessage);
    fnDate->SetMsgWarn(PastDateMessage);
    for (moxTimeEdit* time : {ClientIn, ClientOut})
        time->SetMsgError(RequiredMessage);
    Capacity->SetMsgWarn(CapacityMessage);
    ExpectedRevenue->SetMsgWarn(ExpRevenueMessage);
    Salesperson->SetMsgWarn(EmptyWarning);
    ExpectedGuests->SetMsgError(BelowGuarantyMessage);
}

// Equal stretch factors share the page's height evenly between the two grids, while the captions
// keep their natural height.
void TRoomBookingForm::BuildAttached(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Quotes Attached To This Booking"), page));
    QuoteList = AttachedGrid(page, Quotes, "Quote Number");
    QuoteList->setObjectName(QStringLiteral("QuoteList"));
    layout->addWidget(QuoteList, 1);
    layout->addWidget(new QLabel(QStringLiteral("Orders Attached To This Booking"), page));
    OrderList = AttachedGrid(page, Orders, "Order Number");
    OrderList->setObjectName(QStringLiteral("OrderList"));
    layout->addWidget(OrderList, 1);
}

// The first show loads the booking, checks it and sets the focus. Later shows skip all that, so
// edits in progress are not read over; they only renew the caption and the client's details.
void TRoomBookingForm::FormShow()
{
    if (!m_loaded) {
        RefreshFormTables(*this);
        CenterFormInWorkArea(this, ToolBar->ControlPanel());
        // Set before LoadLaunch, which reads it to decide whether a new record may be started.
        m_readOnly = !UserHasRight(QStringLiteral("Room Book"), 2);
        const TFormLaunchInfo* info = FormLaunchInfo(*this);
        if (!LoadLaunch(info ? info->Id : 0)) {
            // The form is about to close itself. Marking it loaded keeps another show in the
            // meantime from trying the launch again.
            m_loaded = true;
            return;
        }
        ShowCapacity();
        ShowFacility();
        // Checked at once, so a stored booking shows its errors and warnings on opening and not
        // only after an edit. m_loaded is still false during these checks and turns true after
        // them.
        for (moxDataEditor* editor : std::initializer_list<moxDataEditor*>{BookingNumber, fnDate, ClientIn, ClientOut,
                                                                           ExpectedRevenue, Salesperson})
            editor->Validate();
        ValidateRoom();
        CheckCapacity();
        CheckGuaranteed();
        m_loaded = true;
        PageControl1->setCurrentIndex(0);
        fnDate->setFocus(Qt::OtherFocusReason);
        if (m_readOnly) {
            // Only the summary page is disabled; the attached quotes and orders can still be
            // looked through.
            PageControl1->widget(0)->setEnabled(false);
            ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbSave - T::tbbCancel - T::tbbInsert);
        }
    }
    UpdateCaption();
    m_shownCustomer = Booking->FieldByName(vrooms::CustomerNumber).AsInteger();
    CompanyNameClick();
}

// Returns false only when the requested booking is gone; FormShow then stops. True also covers a
// read-only user asking for a new booking, for whom no record is started.
bool TRoomBookingForm::LoadLaunch(int id)
{
    if (id >= 1) {
        Booking->SetIndexName(QStringLiteral("by Transaction Number"));
        if (!Booking->Locate(vrooms::TransactionNumber, id)) {
            // Standing on another booking instead would show it and save over it.
            vui::ShowMessage(QStringLiteral("The booking was not found; another user may have removed it."));
            // The callers' lists take a result below 1 as no booking, so they do not look for the
            // removed one.
            SetResult(-1);
            m_readOnly = true;
            // Queued, so the close runs from the event loop after FormShow has returned and not in
            // the middle of showing the window.
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
            return false;
        }
        // Reported from the start, so the caller can return to this row even if the user changes
        // nothing.
        SetResult(id);
        Booking->RefreshControls();
        RefreshAttached();
        return true;
    }
    SetResult(-1);
    // A new booking is not stored yet, so there is nothing to print.
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbPrint);
    if (m_readOnly)
        return true;
    m_inserting = true;
    const TFormLaunchInfo* info = FormLaunchInfo(*this);
    // The cast gives null for any other caller and for none at all, and these take the plain
    // Append. The monitor is set before Append, because the new record should already start under
    // the central table's rules.
    if (auto* calendar = qobject_cast<TEventCalendar*>(info ? info->Caller.data() : nullptr)) {
        // The calendar's own tables are not the booking list's: the central rules come from the
        // central table itself, and the new booking takes the day of the calendar's active cell.
        Booking->SetMonitor(&RequireMainDatabase().Bookings);
        Booking->Append();
        Booking->FieldByName(QStringLiteral("Function Date")).SetAsDateTime(calendar->ActiveCellDate());
    } else {
        Booking->Append();
    }
    // The sign marks the kind of launch: -57 means a new booking for the caller's record 57. This
    // comes after Append, since StartFromCaller writes into the new record, and before
    // RefreshControls, which shows what it wrote.
    if (id < 0)
        StartFromCaller(-id);
    Booking->RefreshControls();
    RefreshAttached();
    return true;
}

// A new booking for its caller: the client or group of their editors, else the room and day of a
// room book cell's vector.
void TRoomBookingForm::StartFromCaller(int owner)
{
    // The number is drawn before the first save, so RefreshAttached, called next by LoadLaunch,
    // already has one to search by.
    Booking->FieldByName(vrooms::BookingNumber)
        .SetAsInteger(NextSequenceValue(RequireMainDatabase().db(), QStringLiteral("Room Booking Number")));
    Booking->FieldByName(QStringLiteral("Booking Type")).SetAsInteger(1);
    // The caller is recognised by the text of its class name. Renaming TClientForm or
    // TGroupEditForm without changing the strings here still compiles, but sends the launch to the
    // book vector branch, as does a caller that no longer exists.
    const TFormLaunchInfo* info = FormLaunchInfo(*this);
    const QString caller =
        info && info->Caller ? QString::fromLatin1(info->Caller->metaObject()->className()) : QString();
    if (caller == QLatin1String("TClientForm")) {
        // The owner is a "Transaction Number", while the booking stores the "Customer Number", so
        // the client has to be looked up. If it is not found, the booking keeps just its number
        // and type.
        if (Client->Locate(vrooms::TransactionNumber, owner)) {
            Booking->FieldByName(vrooms::CustomerNumber)
                .SetAsInteger(Client->FieldByName(vrooms::CustomerNumber).AsInteger());
            Booking->FieldByName(QStringLiteral("Company Name"))
                .SetAsString(Client->FieldByName(QStringLiteral("Company Name")).AsString());
        }
    } else if (caller == QLatin1String("TGroupEditForm")) {
        // The group editor hands over its group's "Transaction Number", as the other callers theirs.
        if (Groups->Locate(vrooms::TransactionNumber, owner)) {
            Booking->FieldByName(QStringLiteral("Group Number"))
                .SetAsInteger(Groups->FieldByName(QStringLiteral("Group Number")).AsInteger());
            // Called after the group number is set, with Groups still standing on that group.
            ApplyGroupDefaults();
        }
    } else if (BookVector->Locate(vrooms::TransactionNumber, owner)) {
        Booking->FieldByName(vrooms::RoomShortName)
            .SetAsString(BookVector->FieldByName(vrooms::RoomShortName).AsString());
        Booking->FieldByName(QStringLiteral("Function Date"))
            .SetAsDateTime(BookVector->FieldByName(QStringLiteral("Date")).AsDateTime());
    }
}

void TRoomBookingForm::UpdateCaption()
{
    const QString caption = GetTransactionDescription(*Booking, QStringLiteral("New Booking"));
    setWindowTitle(caption);
    // A menu takes a single ampersand as a shortcut mark, so "Smith & Co" has to go in as "Smith
    // && Co"; the window title takes the text as it is. A form opened without a menu item gets
    // only the title.
    if (TFormLaunchInfo* info = FormLaunchInfo(*this); info && info->MenuItem)
        info->MenuItem->setText(DoubleAmpersands(caption));
}

// Does nothing when the form was opened without launch information, as then no caller waits for a
// result.
void TRoomBookingForm::SetResult(int result)
{
    if (TFormLaunchInfo* info = FormLaunchInfo(*this))
        info->Result = result;
}

// Limits both tables to this booking by using its number as both ends of the range: booking 412
// gives 412 to 412. It has to run again whenever Booking moves to another record or gets its
// number. The grids are resynchronised after both tables have been read.
void TRoomBookingForm::RefreshAttached()
{
    const vbase::Variant number(Booking->FieldByName(vrooms::BookingNumber).AsInteger());
    for (moxTable* headers : {Orders, Quotes}) {
        headers->SetRange({number}, {number});
        headers->Refresh();
    }
    for (moxBaseGrid* grid : {OrderList, QuoteList})
        grid->PostResync(0);
}

#include "moc_velRoomBookingForm.cpp"

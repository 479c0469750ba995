/*
 * Shows the bookings in a read-only grid and runs the toolbar's open, add, void, refresh and print
 * actions on them. Opening and adding share OpenEditor, whose callback returns through
 * BookingEditorClosed to refresh the table and choose the grid row. The table's current record and
 * the grid's active row are separate positions, so MoveToActiveRow aligns them before a booking is
 * read or voided. Focus changes of the grid, caught by the event filter, switch the buttons that
 * depend on it.
 */
#include "rooms/windows/velRoomBookListForm.h"

#include "components/data/mxTable.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxActiveRow.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxCheckBoxCell.h"
#include "components/grid/mxDateCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxIndexSelector.h"
#include "components/grid/mxTableSearcher.h"
#include "components/grid/mxNumericCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/ReportPrint.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velMainControlPanel.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PostedMessages.h"
#include "rooms/engine/RoomBookCommands.h"
#include "rooms/windows/RoomFormParts.h"
#include "rooms/windows/RoomGridColumns.h"
#include "rooms/engine/velRoomBookSupport.h"
#include "rooms/windows/velRoomBookingForm.h"
#include "components/data/FieldNames.h"

namespace {

using T = moxToolBarButtonTypes;

using vfields::TransactionNumber;
using vrooms::RoomBookArea;

} // namespace

// The reason provider is a plain pointer that the form does not delete; one passed to
// SetVoidReasons must stay alive as long as Void can run.
TRoomBookListForm::TRoomBookListForm(QWidget* parent) : vui::Form(parent), m_reasons(&vrooms::RunVoidReasons())
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setWindowTitle(QStringLiteral("Room Book List"));
    SetHelpContext(this, HelpContextNumber);

    Bookings = vrooms::MonitoredTable(this, module.db(), module.Bookings, "Bookings");
    Bookings->SetIndexName(QStringLiteral("by Descending Date & Time"));

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons(
        {T::tbbHelp, T::tbbPrint, T::tbbZoomIn, T::tbbInsert, T::tbbVoid, T::tbbRefresh, T::tbbClose, T::tbbStatus});
    // Opening and voiding need a row, so both start disabled until GridEnter finds one.
    ToolBar->SetEnabledButtons(moxToolBarButtonSet::All() - T::tbbZoomIn - T::tbbVoid);

    BookingList = new moxBaseGrid(this);
    BookingList->setObjectName(QStringLiteral("BookingList"));
    BookingList->SetLockedRowsCell(new moxColumnHeadings(BookingList));
    // Column 0 is the narrow selector; 1 to 11 hold the booking fields added below.
    BookingList->SetColCount(12);
    BookingList->SetColWidth(0, 20);
    vrooms::AddColumn<moxEditCell>(*BookingList, 1, 50, QStringLiteral("Booking Number"), Bookings);
    vrooms::AddColumn<moxDateCell>(*BookingList, 2, 66, QStringLiteral("Function Date"), Bookings);
    vrooms::AddColumn<moxTimeCell>(*BookingList, 3, 54, QStringLiteral("Time Client In"), Bookings);
    vrooms::AddColumn<moxTimeCell>(*BookingList, 4, 53, QStringLiteral("Time Client Out"), Bookings);
    vrooms::AddColumn<moxEditCell>(*BookingList, 5, 83, QStringLiteral("Room Short Name"), Bookings);
    auto* guests = vrooms::AddColumn<moxNumericCell>(*BookingList, 6, 61, QStringLiteral("Expected Guests"), Bookings);
    guests->SetNumericType(moxNumericTypes::ntInteger);
    guests->SetBlankIfZero(true);
    vrooms::AddColumn<moxEditCell>(*BookingList, 7, 234, QStringLiteral("Company Name"), Bookings);
    vrooms::AddColumn<moxCheckBoxCell>(*BookingList, 8, 51, QStringLiteral("Confirmed"), Bookings);
    vrooms::AddColumn<moxCTEditCell>(*BookingList, 9, 131, QStringLiteral("Facility"), Bookings)
        ->SetCodeList(&lists.clFacilities);
    vrooms::AddColumn<moxCTEditCell>(*BookingList, 10, 112, QStringLiteral("Booking Type"), Bookings)
        ->SetCodeList(&lists.clBookingTypes);
    vrooms::AddColumn<moxEditCell>(*BookingList, 11, 227, QStringLiteral("Reference"), Bookings);
    BookingList->SetAccess(vui::CellAccess::otxReadOnly);
    BookingList->SetDataTable(Bookings);
    // Feeds GridEnter and GridExit through eventFilter.
    BookingList->installEventFilter(this);

    Organizer = MakeListOrganizer(this, *Bookings, *BookingList);
    // Room for the longest index name, "by Descending Date & Time".
    Organizer.OrderList->setGeometry(8, 17, 240, 22);
    Organizer.SearchFor->move(260, 17);
    LayOutListWindow(*this, *ToolBar, *BookingList, Organizer);
    resize(1000, 460);

    ToolBar->OnZoomIn = [this](moxToolBar&) { ZoomIn(); };
    ToolBar->OnInsert = [this](moxToolBar&) { InsertNew(); };
    ToolBar->OnVoid = [this](moxToolBar&) { Void(); };
    ToolBar->OnRefresh = [this](moxToolBar&) {
        RefreshFormTables(*this);
        BookingList->PostResync(0);
    };
    ToolBar->OnPrint = [this](moxToolBar&) { vcore::PrintReportClass(*this, QStringLiteral("Room Book")); };
    OnShow = [this] { FormShow(); };

    // Loaded runs after the properties and callbacks are set, and the tables open last, with the
    // index already chosen.
    ToolBar->Loaded();
    BookingList->Loaded();
    Organizer.Loaded();
    OpenFormTables(*this);
}

// The grid is a child widget and is destroyed only after this destructor body. Taking the filter
// off first keeps its last events away from a form that is partly gone.
TRoomBookListForm::~TRoomBookListForm()
{
    BookingList->removeEventFilter(this);
}

void TRoomBookListForm::SetControlPanel(moxControlPanel* panel)
{
    ToolBar->SetControlPanel(panel);
}

int TRoomBookListForm::RowOf(int recNo) const
{
    return BookingList->RowOfRecNo(recNo);
}

// Runs at every show, so a window that was only hidden comes back with fresh rows. Sizing and the
// jump to today happen once; later shows leave the user's size alone.
void TRoomBookListForm::FormShow()
{
    RefreshFormTables(*this);
    if (!m_shown) {
        m_shown = true;
        FitFormToWorkArea(this, ToolBar->ControlPanel());
        if (Bookings->RecordCount() > 0) {
            // The search relies on the date-ordered index set in the constructor. An empty table
            // skips it, as there is no record to stand on.
            Bookings->FindNearest({vbase::Variant::FromDateTime(vbase::Clock::Today())});
            vui::SendMessage(BookingList, WM_GRIDRESYNC, RowOf(Bookings->RecNo()));
        }
    }
    BookingList->PostResync(0);
}

bool TRoomBookListForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == BookingList) {
        // The optional has three outcomes: no value for an event that is no focus change, true for
        // entering, false for leaving. The outer test asks only whether there is a value. The
        // event goes on to the base class in each case.
        if (const std::optional<bool> entered = vrooms::GridFocusChange(*BookingList, *event))
            *entered ? GridEnter() : GridExit();
    }
    return vui::Form::eventFilter(watched, event);
}

// Starts from the buttons enabled now, so those unrelated to rows keep their state. With an empty
// or closed table only Insert is added, since a new booking needs no row.
void TRoomBookListForm::GridEnter()
{
    const bool hasRows = Bookings->Active() && Bookings->RecordCount() > 0;
    moxToolBarButtonSet enabled = ToolBar->EnabledButtons() + T::tbbInsert - T::tbbZoomIn - T::tbbVoid;
    if (hasRows)
        enabled = enabled + T::tbbZoomIn + T::tbbVoid;
    ToolBar->SetEnabledButtons(enabled);
}

void TRoomBookListForm::GridExit()
{
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbZoomIn - T::tbbInsert - T::tbbVoid);
}

// Must succeed before any field of Bookings is read for the active row; false means the table is
// closed or empty and the action has to stop.
bool TRoomBookListForm::MoveToActiveRow()
{
    if (!Bookings->Active() || Bookings->RecordCount() == 0)
        return false;
    MoveTableToActiveRow(*BookingList, *Bookings);
    return true;
}

// An id of 1 or more is the "Transaction Number" to open, and 0 starts a new booking;
// TRoomBookingForm::LoadLaunch tells them apart. Without a control panel the editor gets no window
// menu.
void TRoomBookListForm::OpenEditor(int id, const QString& caption)
{
    TMainControlPanelForm* panel = MainControlPanel();
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = id;
    options.MonitorTable = Bookings;
    options.Callback = [this](vui::Form&, int result) { BookingEditorClosed(result); };
    options.WindowMenu = panel ? panel->Menu(TPanelMenu::RoomBook) : nullptr;
    options.Caption = caption;
    options.ImageIndex = BookingImage;
    ShowFormInWindowMenu(FormClassOf<TRoomBookingForm>(), options);
}

void TRoomBookListForm::ZoomIn()
{
    // The number is read only after the move; otherwise it could belong to another row than the
    // one highlighted.
    if (UserHasRight(RoomBookArea, 1) && MoveToActiveRow())
        OpenEditor(Bookings->FieldByName(TransactionNumber).AsInteger(), QStringLiteral("Room Booking"));
}

void TRoomBookListForm::InsertNew()
{
    if (UserHasRight(RoomBookArea, 2))
        OpenEditor(0, QStringLiteral("New Booking"));
}

// Results below 1 mean there is no booking to show, and the row stays 0. The editor reports the id
// of an opened booking even if nothing was changed, so closing it also refreshes the list.
void TRoomBookListForm::BookingEditorClosed(int result)
{
    int row = 0;
    if (result >= 1) {
        // A booking just added is found by Locate only once the table has been read again. If it
        // is not found, the row stays 0.
        Bookings->Refresh();
        if (Bookings->Locate(TransactionNumber, result))
            row = RowOf(Bookings->RecNo());
        // The first booking in an empty list makes opening and voiding possible, yet no focus
        // event comes to enable them.
        if (BookingList->hasFocus())
            GridEnter();
    }
    // Sent, not posted: the row is active when the editor's close returns.
    vui::SendMessage(BookingList, WM_GRIDRESYNC, row);
}

// The steps depend on their order: the right and the row first, then the question, which is built
// from the current record, then the voiding. Any answer but yes leaves the booking as it was.
void TRoomBookListForm::Void()
{
    if (!UserHasRight(RoomBookArea, 3) || !MoveToActiveRow())
        return;
    if (!vui::Confirm(vrooms::RemoveBookingQuestion(*Bookings), vui::MessageButtons::YesNoCancel))
        return;
    VoidRoomBooking(*Bookings, *m_reasons, vrooms::Allowed::Yes);
    Bookings->Refresh();
    BookingList->PostResync(0);
    // After the last booking is gone the grid may still have focus, so GridExit would not run to
    // disable these two. Insert stays as it is.
    if (Bookings->RecordCount() == 0)
        ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbZoomIn - T::tbbVoid);
}

#include "moc_velRoomBookListForm.cpp"

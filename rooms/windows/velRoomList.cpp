/*
 * Shows the rooms in a grid over a monitored table and keeps toolbar, grid and table in step. Grid
 * focus decides which of the zoom, insert and void buttons are enabled, and finished cell edits go
 * to the table row. Opening or adding a room hands over to an editor whose result comes back
 * through a callback. The grid's active row and the table's current record are separate positions,
 * so opening and removing first move the table to the active row. After an editor closes or a room
 * is removed, the table is refreshed before the grid is resynced.
 */
#include "rooms/windows/velRoomList.h"

#include "components/data/mxTable.h"
#include "components/grid/mxActiveRow.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxCheckBoxCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/ReportPrint.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velMainControlPanel.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "platform/base/Feedback.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PopupMenu.h"
#include "rooms/windows/RoomFormParts.h"
#include "rooms/windows/RoomGridColumns.h"
#include "rooms/engine/velRoomConfiguration.h"
#include "rooms/windows/velRoomForm.h"
#include "components/data/FieldNames.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;

using vfields::TransactionNumber;
constexpr int RoomImage = 45;

} // namespace

TRoomListForm::TRoomListForm(QWidget* parent) : vui::Form(parent)
{
    TMainDatabase& module = RequireMainDatabase();
    setWindowTitle(QStringLiteral("Room List"));

    Rooms = new moxTable(module.db(), module.Rooms.TableName(), this);
    Rooms->setObjectName(QStringLiteral("Rooms"));
    Rooms->SetMonitor(&module.Rooms);
    Rooms->SetIndexName(QStringLiteral("by Facility"));

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons(
        {T::tbbHelp, T::tbbPrint, T::tbbZoomIn, T::tbbInsert, T::tbbVoid, T::tbbClose, T::tbbStatus});
    // Zoom, insert and void start disabled because they belong to the focused grid: GridEnter
    // turns them on as rights and rows permit, and GridExit turns them off again.
    ToolBar->SetEnabledButtons(moxToolBarButtonSet::All() - T::tbbZoomIn - T::tbbInsert - T::tbbVoid);

    grdRooms = new moxBaseGrid(this);
    grdRooms->setObjectName(QStringLiteral("grdRooms"));
    grdRooms->SetLockedRowsCell(new moxColumnHeadings(grdRooms));
    grdRooms->SetColCount(7);
    grdRooms->SetColWidth(0, 20); // the selector
    vrooms::AddColumn<moxCTEditCell>(*grdRooms, 1, 140, QStringLiteral("Facility"), Rooms)
        ->SetCodeList(&module.CodeLists().clFacilities);
    vrooms::AddColumn<moxEditCell>(*grdRooms, 2, 110, QStringLiteral("Room Short Name"), Rooms);
    vrooms::AddColumn<moxEditCell>(*grdRooms, 3, 220, QStringLiteral("Name"), Rooms);
    vrooms::AddColumn<moxCheckBoxCell>(*grdRooms, 4, 130, QStringLiteral("Include In Room Book"), Rooms)
        ->SetAccess(vui::CellAccess::otxReadOnly);
    vrooms::AddColumn<moxNumericCell>(*grdRooms, 5, 100, QStringLiteral("Rental Price"), Rooms)
        ->SetNumericType(moxNumericTypes::ntCurrency);
    vrooms::AddColumn<moxNumericCell>(*grdRooms, 6, 70, QStringLiteral("Area"), Rooms)
        ->SetNumericType(moxNumericTypes::ntInteger);
    // The grid starts read-only; FormShow opens it for users with right 2.
    grdRooms->SetAccess(vui::CellAccess::otxReadOnly);
    grdRooms->SetDataTable(Rooms);
    grdRooms->installEventFilter(this);
    grdRooms->OnDoneEdit = [this](vui::TableGrid&, int, int col) { GridDoneEdit(col); };

    lWarning = new QLabel(QString::fromLatin1(AlsoBooksWarning), this);
    lWarning->setWordWrap(true);
    lWarning->setStyleSheet(QStringLiteral("color: white; background: red; padding: 4px;"));
    lWarning->setVisible(false);

    Organizer = MakeListOrganizer(this, *Rooms, *grdRooms);
    LayOutListWindow(*this, *ToolBar, *grdRooms, Organizer);
    // Index 1 makes the warning the second item of the layout. A hidden widget takes no room in a
    // Qt layout, so the grid has the space until ShowAlsoBooksWarning.
    if (auto* layout = qobject_cast<QVBoxLayout*>(this->layout()))
        layout->insertWidget(1, lWarning);
    resize(760, 460);

    ToolBar->OnZoomIn = [this](moxToolBar&) { ZoomIn(); };
    ToolBar->OnInsert = [this](moxToolBar&) { InsertNew(); };
    ToolBar->OnVoid = [this](moxToolBar&) { Void(); };
    ToolBar->OnPrint = [this](moxToolBar&) { vcore::PrintReportClass(*this, QStringLiteral("Rooms")); };
    OnShow = [this] { FormShow(); };

    // Comes after the columns, table links and handlers are set, so that the components finish
    // loading with their full setup and the tables open last.
    ToolBar->Loaded();
    grdRooms->Loaded();
    Organizer.Loaded();
    OpenFormTables(*this);
}

TRoomListForm::~TRoomListForm()
{
    // The grid is a child widget and is deleted only after this body has run. Taking the filter
    // off first keeps focus events of its teardown away from a form that is already partly
    // destroyed.
    grdRooms->removeEventFilter(this);
}

void TRoomListForm::SetControlPanel(moxControlPanel* panel)
{
    ToolBar->SetControlPanel(panel);
}

void TRoomListForm::FormShow()
{
    // Runs on every show, since a hidden window may come back after rooms or rights have changed.
    // Only the fitting to the work area is limited to the first show, so a later one keeps the
    // size and place the user gave the window.
    RefreshFormTables(*this);
    if (!m_shown) {
        m_shown = true;
        FitFormToWorkArea(this, ToolBar->ControlPanel());
    }
    grdRooms->SetAccess(UserHasRight(vrooms::RoomsArea, 2) ? vui::CellAccess::otxNormal : vui::CellAccess::otxReadOnly);
    ResyncTo(0);
}

// An empty short name or one another room has in any letter case is refused: the row keeps its
// stored name.
void TRoomListForm::GridDoneEdit(int col)
{
    // Without the right, an edit already open on the row is cancelled, so that it does not stay
    // pending in the table.
    if (!UserHasRight(vrooms::RoomsArea, 2)) {
        if (Rooms->Editing())
            Rooms->Cancel();
        return;
    }
    // The test reads the short name whichever column was edited, and a name of blanks only counts
    // as empty because of the trim.
    vrooms::WriteCellEdit(*grdRooms, *Rooms, col, [](const moxTable& room) {
        const QString name = room.FieldByName(QStringLiteral("Room Short Name")).AsString().trimmed();
        return !name.isEmpty() &&
               !RequireMainDatabase().IsValueUsedElsewhere(room, QStringLiteral("Room Short Name"), name);
    });
}

bool TRoomListForm::eventFilter(QObject* watched, QEvent* event)
{
    // GridFocusChange gives true for entering, false for leaving and no value for other events.
    // The event goes on to the base class in each case, so the grid still handles it.
    if (watched == grdRooms) {
        if (const std::optional<bool> entered = vrooms::GridFocusChange(*grdRooms, *event))
            *entered ? GridEnter() : GridExit();
    }
    return vui::Form::eventFilter(watched, event);
}

void TRoomListForm::GridEnter()
{
    const bool hasRows = Rooms->Active() && Rooms->RecordCount() > 0;
    // The three buttons are taken out first and added back singly, which leaves the other buttons
    // as they were. On an empty table a user with right 2 gets insert only; with rows, but without
    // right 3, zoom and insert.
    moxToolBarButtonSet enabled = ToolBar->EnabledButtons() - T::tbbZoomIn - T::tbbVoid - T::tbbInsert;
    if (hasRows)
        enabled = enabled + T::tbbZoomIn;
    if (hasRows && UserHasRight(vrooms::RoomsArea, 3))
        enabled = enabled + T::tbbVoid;
    if (UserHasRight(vrooms::RoomsArea, 2))
        enabled = enabled + T::tbbInsert;
    ToolBar->SetEnabledButtons(enabled);
}

void TRoomListForm::GridExit()
{
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbZoomIn - T::tbbInsert - T::tbbVoid);
}

// Lines the table up with the grid's active row so that fields can be read from it. False means a
// closed or empty table, and the caller must then not read a room.
bool TRoomListForm::MoveToActiveRoom()
{
    if (!Rooms->Active() || Rooms->RecordCount() == 0)
        return false;
    MoveTableToActiveRow(*grdRooms, *Rooms);
    return true;
}

void TRoomListForm::ResyncTo(int recNo)
{
    grdRooms->PostResyncToRecNo(recNo);
}

void TRoomListForm::OpenEditor(int id)
{
    TMainControlPanelForm* panel = MainControlPanel();
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = id;
    options.MonitorTable = Rooms;
    options.Callback = [this](vui::Form&, int result) { RoomFormClosed(result); };
    // Without the panel, or without the menu item, the editor is launched with a null window menu.
    QAction* submenu = panel ? TMainControlPanelForm::FindMenuItem(panel->Menu(TPanelMenu::Configuration),
                                                                   QStringLiteral("MenuItem97120"))
                             : nullptr;
    options.WindowMenu = submenu ? submenu->menu() : nullptr;
    options.Caption = QStringLiteral("New Room");
    options.ImageIndex = RoomImage;
    ShowFormInWindowMenu(FormClassOf<TRoomForm>(), options);
}

void TRoomListForm::ZoomIn()
{
    // The right is tested first, so a refused call does not move the table.
    if (UserHasRight(vrooms::RoomsArea, 1) && MoveToActiveRoom())
        OpenEditor(Rooms->FieldByName(TransactionNumber).AsInteger());
}

void TRoomListForm::InsertNew()
{
    if (UserHasRight(vrooms::RoomsArea, 2))
        OpenEditor(-1);
}

void TRoomListForm::RoomFormClosed(int result)
{
    // The refresh comes first so that Locate can find a room just added. A positive result is the
    // room's transaction number; zero, a negative number or a room no longer there falls through
    // to the plain resync.
    Rooms->Refresh();
    if (result > 0 && Rooms->Locate(TransactionNumber, result)) {
        ResyncTo(Rooms->RecNo());
        // The first room added to an empty list must enable zoom and void at once, as no new focus
        // event arrives while the grid keeps the focus.
        if (grdRooms->hasFocus())
            GridEnter();
        return;
    }
    ResyncTo(0);
}

void TRoomListForm::Void()
{
    if (!UserHasRight(vrooms::RoomsArea, 3) || !MoveToActiveRoom())
        return;
    vdb::Database& database = RequireMainDatabase().db();
    const QString room = Rooms->FieldByName(QStringLiteral("Room Short Name")).AsString();
    // Checked before the question, so the user is not asked to confirm a removal that would be
    // refused.
    if (vrooms::RoomInUse(database, room)) {
        vui::MessageDlg(QStringLiteral("Room booking(s), quote(s), or order(s) exist for room, cannot delete."),
                        vui::MessageIcon::Information, vui::MessageButtons::Ok);
        return;
    }
    if (!vui::Confirm(QStringLiteral("Remove room ") + room + QLatin1Char('?'), vui::MessageButtons::YesNo))
        return;
    // The busy scope lies inside the try block, so it has ended by the time the handler shows the
    // error.
    try {
        const vbase::BusyScope busy;
        vrooms::RemoveRoom(database, room);
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    // Refreshes after a failure too, so the grid shows what the database now holds. The buttons
    // are then worked out again, because removing the last room must turn off zoom and void.
    Rooms->Refresh();
    ResyncTo(0);
    if (grdRooms->hasFocus())
        GridEnter();
}

void TRoomListForm::ShowAlsoBooksWarning()
{
    lWarning->setVisible(true);
}

#include "moc_velRoomList.cpp"

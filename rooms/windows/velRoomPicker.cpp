/*
 * Offers the rooms marked for the room book as drag sources in a small window that stays on top. A
 * press on a grid row makes it active and starts a drag, and SelectedRoom moves the table to that
 * row so the room can be read from it. One shared instance is created on demand by RoomPicker,
 * looked up without creation by ExistingRoomPicker and deleted by FreeRoomPicker.
 */
#include "rooms/windows/velRoomPicker.h"

#include "components/data/mxTable.h"
#include "components/forms/mxFormSettings.h"
#include "components/grid/mxActiveRow.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxEditCell.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velFloatingPickers.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Field.h"
#include "platform/ui/DragStarter.h"
#include "rooms/windows/RoomFormParts.h"
#include "rooms/windows/RoomGridColumns.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

// A QPointer turns null when the window is deleted, whoever deletes it, so RoomPicker then makes a
// new one instead of returning a dangling reference.
QPointer<TRoomPicker> g_roomPicker;

} // namespace

TRoomPicker::TRoomPicker(QWidget* parent) : vui::Form(parent)
{
    MarkFloatingPicker(*this);
    TMainDatabase& module = RequireMainDatabase();
    setObjectName(QStringLiteral("RoomPicker"));
    setWindowTitle(QStringLiteral("Room Picker"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A press on it to start a drag keeps the editor it serves the active form.
    SetServesActiveForm(true);
    SetEscapeCancels(true);

    // The picker has a table object of its own, which carries its own index, filter and position.
    Rooms = new moxTable(module.db(), module.Rooms.TableName(), this);
    Rooms->setObjectName(QStringLiteral("Rooms"));
    Rooms->SetIndexName(QStringLiteral("by Facility"));
    Rooms->SetOnFilterRecord([](vdb::Table& room, bool& accept) {
        accept = room.FieldByName(QStringLiteral("Include In Room Book")).AsBoolean();
    });
    Rooms->SetFiltered(true);

    grdRooms = new moxBaseGrid(this);
    grdRooms->setObjectName(QStringLiteral("grdRooms"));
    grdRooms->SetLockedRowsCell(new moxColumnHeadings(grdRooms));
    grdRooms->SetColCount(4);
    grdRooms->SetColWidth(0, 20); // the selector
    vrooms::AddColumn<moxCTEditCell>(*grdRooms, 1, 110, QStringLiteral("Facility"), Rooms)
        ->SetCodeList(&module.CodeLists().clFacilities);
    vrooms::AddColumn<moxEditCell>(*grdRooms, 2, 90, QStringLiteral("Room Short Name"), Rooms);
    vrooms::AddColumn<moxEditCell>(*grdRooms, 3, 180, QStringLiteral("Name"), Rooms);
    grdRooms->SetAccess(vui::CellAccess::otxReadOnly);
    grdRooms->SetDataTable(Rooms);
    new vui::DragStarter(*grdRooms->viewport(), [this](const QPoint& press) { StartDrag(press); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grdRooms);
    resize(460, 260);

    auto* settings = new moxFormSettings(this);
    settings->SetSettings({QStringLiteral("grdRooms.ColumnFormatInfo")});
    settings->SetDataSet(&module.UserDisplaySettings);
    // Reads the rooms again on each show, because the picker may have been hidden while they
    // changed.
    OnShow = [this] {
        Rooms->Refresh();
        grdRooms->PostResync(0);
    };
    grdRooms->Loaded();
    OpenFormTables(*this);
}

TRoomPicker::~TRoomPicker() = default;

void TRoomPicker::ShowInactive()
{
    if (!isVisible())
        show();
}

moxTable* TRoomPicker::SelectedRoom()
{
    // Record numbers run from 1 to the record count: with 5 rooms, 1 to 5 pass, while 0 and 6 give
    // nullptr. The table returned stays the picker's own, and its position holds only until the
    // table is moved again.
    const int recNo = grdRooms->ActiveRecNo();
    if (!Rooms->Active() || recNo < 1 || recNo > Rooms->RecordCount())
        return nullptr;
    MoveTableToActiveRow(*grdRooms, *Rooms);
    return Rooms;
}

void TRoomPicker::StartDrag(const QPoint& press)
{
    // The headings are locked rows and never become active. The row is set before SelectedRoom is
    // called, since that reads the grid's active row.
    const int row = grdRooms->CellAtPoint(press).row;
    if (row >= grdRooms->LockedRows())
        grdRooms->SetActiveRow(row);
    if (SelectedRoom())
        vrooms::RunPickerDrag(*grdRooms, RoomPickerMimeType, RunDrag);
}

TRoomPicker& RoomPicker()
{
    if (!g_roomPicker)
        g_roomPicker = new TRoomPicker();
    return *g_roomPicker;
}

TRoomPicker* ExistingRoomPicker()
{
    return g_roomPicker.data();
}

void FreeRoomPicker()
{
    // Deleting a null pointer does nothing and the QPointer clears itself, so a second call is
    // harmless.
    delete g_roomPicker.data();
}

#include "moc_velRoomPicker.cpp"

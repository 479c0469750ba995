/*
 * Lists the tables with a free seat in a read-only grid and carries tables and guests by drag and
 * drop. The constructor opens the filtered table, and ShowList narrows it to one guest list and
 * reads it again. A drag out goes through StartDrag, which makes the pressed row active and sends
 * that row's table number. A drag in reaches the event filter on the grid's viewport, which hands
 * the guest's number to OnGuestDropped and then reads the rows again.
 */
#include "clients/windows/velTablePicker.h"

#include "components/data/mxTable.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxNumericCell.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velFloatingPickers.h"
#include "platform/db/Field.h"
#include "platform/ui/DragStarter.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Turns null by itself when the picker is deleted, so TablePicker then makes a new one and
// ExistingTablePicker returns null rather than a dangling pointer.
QPointer<TTablePicker> g_tablePicker;

} // namespace

TTablePicker::TTablePicker(QWidget* parent) : vui::Form(parent)
{
    MarkFloatingPicker(*this);
    setObjectName(QStringLiteral("TablePicker"));
    setWindowTitle(QStringLiteral("Tables"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    SetServesActiveForm(true);
    TMainDatabase& module = RequireMainDatabase();
    Tables = new moxTable(module.db(), module.Tables.TableName(), this);
    Tables->setObjectName(QStringLiteral("Tables"));
    Tables->SetMonitor(&module.Tables);
    // Only tables with a free seat: a full one comes back when a guest leaves it.
    Tables->SetFilter(QStringLiteral("[Total Seats] > [Assigned Seats]"));
    Tables->SetFiltered(true);
    grdTables = new moxBaseGrid(this);
    grdTables->setObjectName(QStringLiteral("grdTables"));
    grdTables->SetDataTable(Tables);
    grdTables->SetColCount(3);
    grdTables->SetLockedRowsCell(new moxColumnHeadings(grdTables));
    const char* const headings[] = {"Table", "Total Seats", "Used Seats"};
    int col = 0;
    for (const char* field : {"Table Number", "Total Seats", "Assigned Seats"}) {
        AddGridColumn<moxNumericCell>(*grdTables, col, 70, QString::fromLatin1(field), Tables)
            ->SetColumnHeading(QString::fromLatin1(headings[col]));
        ++col;
    }
    grdTables->SetAccess(vui::CellAccess::otxReadOnly);
    new vui::DragStarter(*grdTables->viewport(), [this](const QPoint& press) { StartDrag(press); });
    grdTables->viewport()->setAcceptDrops(true);
    grdTables->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grdTables);
    resize(240, 300);
    Tables->Open();
}

void TTablePicker::ShowList(int list)
{
    m_list = list;
    // The first key value is pinned to the list while the second spans 0 to 99999999, so only that
    // list's rows remain in range.
    Tables->SetRange({list, 0}, {list, 99999999});
    RefreshTables();
}

void TTablePicker::RefreshTables()
{
    Tables->Refresh();
    grdTables->SyncRowCount();
    grdTables->InvalidateTable();
}

void TTablePicker::ShowInactive()
{
    if (!isVisible())
        show();
}

int TTablePicker::SelectedTable() const
{
    if (Tables->IsEmpty() || grdTables->ActiveRow() < grdTables->LockedRows())
        return 0;
    // Moves the record position of Tables to the grid's active row before reading the field, so
    // this const method still changes where Tables stands.
    Tables->SetRecNo(grdTables->ActiveRecNo());
    return int(Tables->FieldByName(QStringLiteral("Table Number")).AsInteger());
}

bool TTablePicker::PickRowAt(const QPoint& point)
{
    const vui::TableGrid::CellPosition cell = grdTables->CellAtPoint(point);
    if (cell.row < grdTables->LockedRows() || Tables->IsEmpty())
        return false;
    grdTables->SetActiveRow(cell.row);
    return true;
}

void TTablePicker::StartDrag(const QPoint& press)
{
    // The pressed row has to become active first, since SelectedTable reads the active row and not
    // the point.
    if (!PickRowAt(press))
        return;
    const int table = SelectedTable();
    if (table <= 0)
        return;
    auto* drag = new QDrag(grdTables);
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(TableMimeType), QByteArray::number(table));
    drag->setMimeData(mime);
    if (RunDrag)
        RunDrag(*drag);
    else
        drag->exec(Qt::MoveAction, Qt::MoveAction);
}

bool TTablePicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != grdTables->viewport())
        return vui::Form::eventFilter(watched, event);
    // The callback admits a drag only while OnGuestDropped is set and the data has the guest
    // format, so a table dragged from this grid is not taken as a guest.
    if (m_drops.Follow(*event, [this](const QDropEvent& drag) {
            return OnGuestDropped && drag.mimeData()->hasFormat(QString::fromLatin1(GuestMimeType));
        }))
        return true;
    if (event->type() != QEvent::Drop)
        return vui::Form::eventFilter(watched, event);
    auto& drop = static_cast<QDropEvent&>(*event);
    bool isGuest = false;
    const int guest = drop.mimeData()->data(QString::fromLatin1(GuestMimeType)).toInt(&isGuest);
    // TakeDrop stands first so that it runs for every drop that gets here, even one whose number
    // fails to parse or is 0.
    if (m_drops.TakeDrop() && isGuest && guest > 0 && OnGuestDropped) {
        OnGuestDropped(guest);
        drop.acceptProposedAction();
    }
    RefreshTables();
    return true;
}

TTablePicker& TablePicker()
{
    if (!g_tablePicker)
        g_tablePicker = new TTablePicker;
    return *g_tablePicker;
}

TTablePicker* ExistingTablePicker()
{
    return g_tablePicker;
}

#include "moc_velTablePicker.cpp"

/*
 * Offers the clients in a floating list from which one can be dragged to another window. A press
 * that becomes a drag reaches DragClient, which stores the position, lets StartDrag make the row
 * under it active, has GetPickedClient move the table to that row, and sends the customer number
 * as text. ClientPicker and ExistingClientPicker share one guarded pointer to the picker in use.
 */
#include "clients/windows/velClientPicker.h"

#include "clients/windows/ClientNameCell.h"
#include "components/data/mxTable.h"
#include "components/editors/mxLabels.h"
#include "components/grid/mxActiveRow.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxListOrganizer.h"
#include "components/grid/mxNumericCell.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velFloatingPickers.h"
#include "platform/ui/DragStarter.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Turns null by itself when the window is destroyed, after which ClientPicker makes a new one. A
// picker constructed in another way is not recorded here.
QPointer<TCustomerPicker> g_clientPicker;

} // namespace

TCustomerPicker::TCustomerPicker(QWidget* parent) : vui::Form(parent)
{
    MarkFloatingPicker(*this);
    TMainDatabase& module = RequireMainDatabase();
    setWindowTitle(QStringLiteral("Customer Picker"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A press on it to start a drag keeps the editor it serves the active form.
    SetServesActiveForm(true);
    SetEscapeCancels(true);

    Clients = new moxTable(module.db(), module.Clients.TableName(), this);
    Clients->setObjectName(QStringLiteral("Clients"));
    Clients->SetIndexName(QStringLiteral("by Company Name"));
    Clients->SetMonitor(&module.Clients);

    grdClients = new moxBaseGrid(this);
    grdClients->setObjectName(QStringLiteral("grdClients"));
    Headings = new moxColumnHeadings(grdClients);
    grdClients->SetColCount(3);
    grdClients->SetLockedRowsCell(Headings);
    AddGridColumn<vclients::ClientNameCell>(*grdClients, 0, 180, QStringLiteral("Company Name"), Clients);
    AddGridColumn<moxEditCell>(*grdClients, 1, 140, QStringLiteral("Primary Contact"), Clients);
    AddGridColumn<moxNumericCell>(*grdClients, 2, 60, QStringLiteral("Customer Number"), Clients)
        ->SetColumnHeading(QStringLiteral("Cust. #"));
    grdClients->SetAccess(vui::CellAccess::otxReadOnly);
    grdClients->SetDataTable(Clients);
    grdClients->setMouseTracking(true);
    grdClients->installEventFilter(this);
    new vui::DragStarter(*grdClients->viewport(), [this](const QPoint& press) { DragClient(press); });

    Organizer = MakeListOrganizer(this, *Clients, *grdClients);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(grdClients, 1);
    layout->addWidget(Organizer.Panel);
    resize(420, 420);
    OnShow = [this] { FormShow(); };

    grdClients->Loaded();
    Organizer.Loaded();
    Clients->Open();
}

TCustomerPicker::~TCustomerPicker()
{
    // The grid is a child and is destroyed later, by the base class. Events it gets during that
    // time must no longer come to this object's filter.
    grdClients->removeEventFilter(this);
}

void TCustomerPicker::FormShow()
{
    // Painting is held back so that the refreshed records and the new row count appear together.
    grdClients->setUpdatesEnabled(false);
    Clients->Refresh();
    grdClients->SyncRowCount();
    grdClients->setUpdatesEnabled(true);
}

bool TCustomerPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdClients && event->type() == QEvent::MouseMove)
        m_lastMouse = static_cast<QMouseEvent*>(event)->position().toPoint();
    // The position is only noted; the event still goes its normal way to the grid.
    return vui::Form::eventFilter(watched, event);
}

void TCustomerPicker::StartDrag()
{
    const vui::TableGrid::CellPosition cell = grdClients->CellAtPoint(m_lastMouse);
    if (cell.row < grdClients->LockedRows())
        return;
    grdClients->setUpdatesEnabled(false);
    grdClients->SetActiveRow(cell.row);
    grdClients->setUpdatesEnabled(true);
}

void TCustomerPicker::ShowInactive()
{
    if (!isVisible())
        show();
}

void TCustomerPicker::DragClient(const QPoint& press)
{
    // Must come before StartDrag, which takes its row from the stored position.
    SetLastMousePosition(press);
    // Tested here as well as in StartDrag, which returns nothing. Without it a drag begun on the
    // heading would go on and carry the client of whichever row was active before.
    if (grdClients->CellAtPoint(press).row < grdClients->LockedRows())
        return;
    StartDrag();
    moxTable* client = GetPickedClient(*this);
    if (!client)
        return;
    // The grid is the parent of the drag object, and the drag object takes ownership of the data
    // once setMimeData is called.
    auto* drag = new QDrag(grdClients);
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(DragMimeType),
                  client->FieldByName(QStringLiteral("Customer Number")).AsString().toLatin1());
    drag->setMimeData(mime);
    if (RunDrag)
        RunDrag(*drag);
    else
        drag->exec(Qt::CopyAction, Qt::CopyAction);
}

moxTable* GetPickedClient(TCustomerPicker& picker)
{
    moxTable& clients = *picker.Clients;
    // A closed table gives nullptr as well as an empty one. Otherwise the result is the picker's
    // own table, so moving its record later changes what the caller reads.
    if (!clients.Active() || clients.IsEmpty())
        return nullptr;
    MoveTableToActiveRow(*picker.grdClients, clients);
    return &clients;
}

TCustomerPicker& ClientPicker()
{
    if (!g_clientPicker)
        g_clientPicker = new TCustomerPicker;
    return *g_clientPicker;
}

TCustomerPicker* ExistingClientPicker()
{
    return g_clientPicker;
}

#include "moc_velClientPicker.cpp"

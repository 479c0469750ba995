/*
 * Lists the seating styles of a code list in a small window that stays on top, from which they are
 * dragged. A press makes its row active, and the code is worked out from that row's position. The
 * functions at the end create, look up and delete the one shared instance, whose QPointer clears
 * itself on deletion.
 */
#include "rooms/windows/velSeatingStylePicker.h"

#include "components/grid/mxCodeListGrid.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velFloatingPickers.h"
#include "platform/ui/DragStarter.h"
#include "rooms/windows/RoomFormParts.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

QPointer<TssPicker> g_stylePicker;

} // namespace

TssPicker::TssPicker(QWidget* parent) : vui::Form(parent)
{
    MarkFloatingPicker(*this);
    setObjectName(QStringLiteral("SeatingStylePicker"));
    setWindowTitle(QStringLiteral("Seating Style Picker"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A press on it to start a drag keeps the editor it serves the active form.
    SetServesActiveForm(true);
    SetEscapeCancels(true);

    grdStyles = new moxCodeListGrid(this);
    grdStyles->setObjectName(QStringLiteral("grdStyles"));
    grdStyles->SetShowDefault(false);
    grdStyles->SetAccess(vui::CellAccess::otxReadOnly);
    grdStyles->SetCodeList(&RequireMainDatabase().CodeLists().clSeatingStyles);
    new vui::DragStarter(*grdStyles->viewport(), [this](const QPoint& press) { StartDrag(press); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grdStyles);
    resize(260, 300);
    // Rebuilds the rows on each show, so code list changes made while the picker was hidden
    // appear.
    OnShow = [this] { grdStyles->Rebuild(); };
    grdStyles->Loaded();
}

TssPicker::~TssPicker() = default;

void TssPicker::ShowInactive()
{
    if (!isVisible())
        show();
}

int TssPicker::SelectedSeatingStyle() const
{
    // Codes follow the order of the data rows, starting at 0. With one locked heading row, row 1
    // is code 0 and row 4 is code 3; an active row above the data gives -1.
    const int code = grdStyles->ActiveRow() - grdStyles->LockedRows();
    return code >= 0 ? code : -1;
}

void TssPicker::StartDrag(const QPoint& press)
{
    // A press above the first data row starts no drag. Otherwise the row becomes active first,
    // because SelectedSeatingStyle reads the active row.
    const int row = grdStyles->CellAtPoint(press).row;
    if (row < grdStyles->LockedRows())
        return;
    grdStyles->SetActiveRow(row);
    grdStyles->viewport()->update();
    vrooms::RunPickerDrag(*grdStyles, SeatingStylePickerMimeType, RunDrag);
}

TssPicker& SeatingStylePicker()
{
    if (!g_stylePicker)
        g_stylePicker = new TssPicker();
    return *g_stylePicker;
}

TssPicker* ExistingSeatingStylePicker()
{
    return g_stylePicker.data();
}

void FreeSeatingStylePicker()
{
    delete g_stylePicker.data();
}

#include "moc_velSeatingStylePicker.cpp"

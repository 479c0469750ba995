/*
 * Keeps one floating window with the mailing lists and starts drags that carry a list's code.
 * MailingListPicker creates the window on first use, and ExistingMailingListPicker returns it
 * without creating one. A press in the grid goes from the DragStarter to StartDrag, which first
 * makes the pressed row active through PickRowAt and then packs the code from SelectedListCode.
 */
#include "clients/windows/velMailListPicker.h"

#include "components/grid/mxCodeListGrid.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velFloatingPickers.h"
#include "platform/ui/DragStarter.h"

#include <QDrag>
#include <QMimeData>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// A QPointer becomes null when the window is deleted, so the next MailingListPicker call makes a
// new one instead of returning a dangling reference.
QPointer<TmListPicker> g_picker;

} // namespace

TmListPicker::TmListPicker(QWidget* parent) : vui::Form(parent)
{
    MarkFloatingPicker(*this);
    setObjectName(QStringLiteral("MailingListPicker"));
    setWindowTitle(QStringLiteral("Mailing List Picker"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Showing the picker must not activate it, or the editor the user is working in would lose the
    // focus.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A press on it to start a drag keeps the editor it serves the active form.
    SetServesActiveForm(true);
    MailingLists = new moxCodeListGrid(this);
    MailingLists->setObjectName(QStringLiteral("MailingLists"));
    MailingLists->SetCodeList(&RequireMainDatabase().CodeLists().clMailingLists);
    // A press on the current list drags it: the picker renames no list.
    MailingLists->SetAccess(vui::CellAccess::otxReadOnly);
    new vui::DragStarter(*MailingLists->viewport(), [this](const QPoint& press) { StartDrag(press); });
    MailingLists->viewport()->setMouseTracking(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MailingLists);
    resize(260, 320);
    OnShow = [this] { MailingLists->InvalidateTable(); };
    SetEscapeCancels(true);
}

// A list's code is its row's position below the heading rows: with one heading row, row 1 is code
// 0 and row 4 is code 3. A heading row or no row gives a negative number, returned as -1.
int TmListPicker::SelectedListCode() const
{
    const int code = MailingLists->ActiveRow() - MailingLists->LockedRows();
    return code >= 0 ? code : -1;
}

void TmListPicker::ShowInactive()
{
    if (!isVisible())
        show();
}

bool TmListPicker::PickRowAt(const QPoint& point)
{
    const vui::TableGrid::CellPosition cell = MailingLists->CellAtPoint(point);
    if (cell.row < MailingLists->LockedRows())
        return false;
    MailingLists->SetActiveRow(cell.row);
    return true;
}

void TmListPicker::StartDrag(const QPoint& press)
{
    // The pressed row becomes active first, because the code put into the drag is read from the
    // active row. A press on a heading starts no drag.
    if (!PickRowAt(press))
        return;
    auto* drag = new QDrag(MailingLists);
    auto* mime = new QMimeData;
    // The code travels as decimal text, so 12 is sent as the two characters "12"; a receiver has
    // to parse it back. The drag takes over the mime data.
    mime->setData(QString::fromLatin1(DragMimeType), QByteArray::number(SelectedListCode()));
    drag->setMimeData(mime);
    if (RunDrag)
        RunDrag(*drag);
    else
        drag->exec(Qt::CopyAction, Qt::CopyAction);
}

TmListPicker& MailingListPicker()
{
    if (!g_picker)
        g_picker = new TmListPicker;
    return *g_picker;
}

TmListPicker* ExistingMailingListPicker()
{
    return g_picker;
}

#include "moc_velMailListPicker.cpp"

/*
 * Keeps one floating window with the mailing lists, from which a row can be dragged out as a copy.
 * The form filters the events of its grid's viewport: a left press notes the point, a move beyond
 * the drag distance starts the drag, and the drag carries the list code worked out from the active
 * row.
 */
#include "clients/velMailListPicker.h"

#include "components/grid/mxCodeListGrid.h"
#include "core/velCodeLists.h"
#include "core/velMainDatabase.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Becomes null by itself when the window is deleted, so the accessors below never hand out a
// dangling pointer.
QPointer<TmListPicker> g_picker;

} // namespace

TmListPicker::TmListPicker(QWidget* parent) : vui::Form(parent)
{
    setObjectName(QStringLiteral("MailingListPicker"));
    setWindowTitle(QStringLiteral("Mailing List Picker"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    MailingLists = new moxCodeListGrid(this);
    MailingLists->setObjectName(QStringLiteral("MailingLists"));
    MailingLists->SetCodeList(&RequireMainDatabase().CodeLists().clMailingLists);
    MailingLists->viewport()->installEventFilter(this);
    MailingLists->viewport()->setMouseTracking(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MailingLists);
    resize(260, 320);
    OnShow = [this] { MailingLists->InvalidateTable(); };
    SetEscapeCancels(true);
}

TmListPicker::~TmListPicker()
{
    // The viewport is a child and outlives this destructor body, so the filter is taken off while
    // the form is still whole.
    MailingLists->viewport()->removeEventFilter(this);
}

int TmListPicker::SelectedListCode() const
{
    // Codes count from 0 at the first row below the headings: with one locked row, active row 3
    // gives code 2, and the heading row 0 gives -1, meaning none.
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
    // A press on the headings, or a negative row, selects nothing, and StartDrag then gives up.
    if (cell.row < MailingLists->LockedRows())
        return false;
    MailingLists->SetActiveRow(cell.row);
    return true;
}

bool TmListPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != MailingLists->viewport())
        return vui::Form::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        m_pressed = mouse->button() == Qt::LeftButton;
        m_pressPoint = mouse->position().toPoint();
        break;
    }
    case QEvent::MouseButtonRelease: m_pressed = false; break;
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        m_mousePoint = mouse->position().toPoint();
        if (m_pressed && (mouse->buttons() & Qt::LeftButton) &&
            (m_mousePoint - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
            // Cleared before the drag starts, so that further moves of the same press don't start
            // a second one.
            m_pressed = false;
            // The drag takes the row that was pressed, not the one the pointer has reached by the
            // time the distance is exceeded.
            m_mousePoint = m_pressPoint;
            StartDrag();
            return true;
        }
        break;
    }
    default: break;
    }
    return vui::Form::eventFilter(watched, event);
}

void TmListPicker::StartDrag()
{
    if (!PickRowAt(m_mousePoint))
        return;
    auto* drag = new QDrag(MailingLists);
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(DragMimeType), QByteArray::number(SelectedListCode()));
    drag->setMimeData(mime);
    // A set RunDrag takes the place of exec, which would otherwise hold this call until the drop.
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

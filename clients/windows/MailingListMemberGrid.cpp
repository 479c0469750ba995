/*
 * Drives the member grid through event filters: mouse moves over the grid bring up the client
 * picker, moves elsewhere or the hiding of the window put it away, and a drag from the picker ends
 * in Drop. The right to add, the current list and its name are asked through the Steps callbacks
 * at each use, so no copy of them is kept here. A change goes to the members table first, and the
 * grid is then told which record to stand on.
 */
#include "clients/windows/MailingListMemberGrid.h"

#include "clients/engine/MailingLists.h"
#include "clients/windows/velClientPicker.h"
#include "components/data/FieldNames.h"
#include "components/data/mxTable.h"
#include "components/data/mxTypSupValues.h"
#include "components/grid/mxActiveRow.h"
#include "components/grid/mxBaseGrid.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace vclients {

namespace {

QString CompanyOf(const vdb::Table& table)
{
    return ReverseBackslashParts(table.FieldByName(QStringLiteral("Company Name")).AsString());
}

} // namespace

QString RemoveMemberQuestion(const QString& companyName, const QString& listName)
{
    return QStringLiteral("Remove ") + companyName + QStringLiteral(" from ") + listName + QStringLiteral("?");
}

// The window becomes the Qt parent and so destroys this object, while the grid and the members
// table are held by reference and must stay valid as long as events arrive. The callbacks list,
// listName and mayAdd are called untested and must be set; mayShowPicker and added may be left
// empty.
MemberGrid::MemberGrid(QWidget& window, moxBaseGrid& grid, moxTable& members, Steps steps,
                       std::vector<QWidget*> elsewhere)
    : QObject(&window), m_window(window), m_grid(grid), m_members(members), m_steps(std::move(steps))
{
    m_grid.setAcceptDrops(true);
    m_grid.viewport()->setAcceptDrops(true);
    m_grid.viewport()->setMouseTracking(true);
    m_grid.viewport()->installEventFilter(this);
    m_window.installEventFilter(this);
    for (QWidget* widget : elsewhere) {
        widget->setMouseTracking(true);
        widget->installEventFilter(this);
        m_elsewhere.emplace_back(widget);
    }
}

MemberGrid::~MemberGrid() = default;

bool MemberGrid::Drop(const vdb::Table& client)
{
    const int list = m_steps.list();
    if (!m_steps.mayAdd() || list < 0)
        return false;
    const int customer = client.FieldByName(vfields::CustomerNumber).AsInteger();
    if (customer <= 0)
        return false;
    try {
        if (!AddToMailingList(m_members, client, list)) {
            vui::ShowMessage(CompanyOf(client) + QStringLiteral(" is on ") + m_steps.listName() +
                             QStringLiteral(" already."));
            return false;
        }
    } catch (const std::exception& error) {
        vui::ShowError(error, QStringLiteral("The client was not added: "));
        return false;
    }
    m_grid.PostResyncToRecNo(m_members.RecNo());
    if (m_steps.added)
        m_steps.added();
    return true;
}

bool MemberGrid::RemoveActiveMember()
{
    if (!m_members.Active() || m_members.IsEmpty())
        return false;
    // The table's record need not be the grid's active row. The question and the delete both work
    // on the table's record, so it has to be moved before either.
    MoveTableToActiveRow(m_grid, m_members);
    if (!vui::Confirm(RemoveMemberQuestion(CompanyOf(m_members), m_steps.listName()), vui::MessageButtons::YesNoCancel))
        return false;
    const int recNo = m_members.RecNo();
    try {
        m_members.Delete();
    } catch (const std::exception& error) {
        vui::ShowError(error, QStringLiteral("The member was not removed: "));
        return false;
    }
    // The number is taken before the delete and capped by the new count: removing record 5 of 5
    // gives min(5, 4) = 4, removing record 2 of 5 stays at 2, where the next member now stands.
    m_grid.PostResyncToRecNo(std::min(recNo, m_members.RecordCount()));
    return true;
}

void MemberGrid::ShowPicker()
{
    TCustomerPicker& picker = ClientPicker();
    if (picker.isVisible())
        return;
    picker.ShowInactive();
    // Beside the window's right edge where the screen has room, else over the grid's left edge.
    const QRect frame = m_window.frameGeometry();
    const QRect screen = m_window.screen() ? m_window.screen()->availableGeometry() : QRect();
    const int width = picker.frameGeometry().width();
    const QPoint grid = m_grid.mapToGlobal(QPoint(0, 0));
    // With the window's right edge at 1000, a picker 300 wide and a screen ending at 1919, 1300
    // fits and x becomes 1001. From a right edge of 1800 it does not fit, so the picker ends where
    // the grid begins, held back at the screen's left edge.
    const int x =
        frame.right() + width < screen.right() ? frame.right() + 1 : std::max(screen.left(), grid.x() - width);
    picker.move(x, grid.y());
}

void MemberGrid::HidePicker()
{
    if (TCustomerPicker* picker = ExistingClientPicker())
        picker->hide();
}

bool MemberGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid.viewport())
        return GridEvent(*event);
    if (watched == &m_window) {
        if (event->type() == QEvent::Hide || event->type() == QEvent::MouseMove)
            HidePicker();
        return false;
    }
    if (event->type() == QEvent::MouseMove)
        HidePicker();
    return false;
}

bool MemberGrid::GridEvent(QEvent& event)
{
    // Only the client picker's drags carry its type.
    if (m_drops.Follow(event, [this](const QDropEvent& drag) {
            return drag.mimeData()->hasFormat(QString::fromLatin1(TCustomerPicker::DragMimeType)) && m_steps.mayAdd() &&
                   m_steps.list() >= 0;
        }))
        return true;
    switch (event.type()) {
    case QEvent::MouseMove:
        if (!m_steps.mayShowPicker || m_steps.mayShowPicker())
            ShowPicker();
        return false;
    case QEvent::Drop: {
        auto& drop = static_cast<QDropEvent&>(event);
        // The gate decides whether this drop belongs to a drag it followed; the client itself is
        // read from the picker, not from the dragged data.
        if (m_drops.TakeDrop()) {
            if (TCustomerPicker* picker = ExistingClientPicker())
                if (const moxTable* client = GetPickedClient(*picker))
                    Drop(*client);
            drop.acceptProposedAction();
        }
        return true;
    }
    default: return false;
    }
}

} // namespace vclients

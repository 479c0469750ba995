#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "orders/windows/OrderEditor.h"
#include "platform/base/DateTime.h"
#include "platform/db/Field.h"
#include "rooms/windows/velRoomBookingPicker.h"

#include <QComboBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QMimeData>

namespace vorders {

namespace {

bool FromBookingPicker(const QMimeData* data)
{
    return data && data->hasFormat(QString::fromLatin1(BookingPickerMimeType));
}

} // namespace

// The Booking field shows the room booking picker while it has the focus and takes the bookings
// dragged from it.
void OrderEditor::WireBookingField()
{
    Booking->setAcceptDrops(true);
    Booking->installEventFilter(this);
}

bool OrderEditor::BookingFieldEvent(QEvent& event)
{
    switch (event.type()) {
    case QEvent::FocusIn: BookingEnter(); return false;
    case QEvent::FocusOut: {
        // The focus leaving with the window (a press on the picker to drag) is no exit.
        const Qt::FocusReason reason = static_cast<QFocusEvent&>(event).reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            if (TRoomBookingPicker* picker = ExistingRoomBookingPicker())
                picker->hide();
        return false;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto& drag = static_cast<QDragMoveEvent&>(event);
        const TRoomBookingPicker* picker = ExistingRoomBookingPicker();
        if (MayChange && FromBookingPicker(drag.mimeData()) && picker && picker->DraggedBookingNumber() > 0)
            drag.acceptProposedAction();
        else
            drag.ignore();
        return true;
    }
    case QEvent::Drop: {
        auto& drop = static_cast<QDropEvent&>(event);
        const TRoomBookingPicker* picker = ExistingRoomBookingPicker();
        if (FromBookingPicker(drop.mimeData()) && picker && picker->DraggedBookingNumber() > 0) {
            drop.acceptProposedAction();
            BookingDragDrop(picker->DraggedBookingNumber());
        }
        return true;
    }
    default: return false;
    }
}

void OrderEditor::BookingEnter()
{
    const bool wasShown = ExistingRoomBookingPicker() && ExistingRoomBookingPicker()->isVisible();
    // The quote editor sets the picker up only when it comes up; the order editor on every entry.
    if (wasShown && !m_kind.isOrder)
        return;
    TRoomBookingPicker& picker = RoomBookingPicker();
    if (!wasShown) {
        const QPoint corner = Booking->mapToGlobal(QPoint(0, 0));
        picker.move(corner.x(), corner.y() - picker.frameGeometry().height());
        picker.DaysToDisplay->setCurrentIndex(1);
        if (!m_kind.isOrder)
            picker.DaysToDisplayChange();
    }
    const vbase::TDateTime date = fnDate->Date();
    picker.ActiveDateSetDate(date != 0 ? date : vbase::Clock::Today());
    picker.SelectRoom(Header->FieldByName(QStringLiteral("Room Short Name")).AsString());
    ToolBar->SetIgnoreDeactivate(true);
    picker.ShowInactive();
    ToolBar->SetIgnoreDeactivate(false);
}

} // namespace vorders

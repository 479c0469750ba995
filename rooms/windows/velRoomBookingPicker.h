#pragma once

#include "platform/base/DateTime.h"
#include "platform/ui/Form.h"
#include "rooms/windows/RoomBookOrganizer.h"

#include <QPoint>

#include <functional>
#include <memory>

class QComboBox;
class QDrag;
class QLabel;
class moxDateEdit;
class moxTable;
class TRoomBookGrid;

namespace vrooms {
class RoomDayCache;
}

// What a drag from the booking picker carries; the booking is the picker's DraggedBookingNumber.
inline constexpr char BookingPickerMimeType[] = "application/x-velmora-booking-picker";

// "Room Booking Picker": a small floating room book from which an existing booking is dragged
// into the "Booking Number" field of a quote or contract. The editors set the day count and the
// active date, select their room and show it without activating it; a drop on their field takes
// DraggedBookingNumber. A single instance for the run.
class TRoomBookingPicker final : public vui::Form {
    Q_OBJECT
public:
    static constexpr int ReferenceColumn = 45;

    explicit TRoomBookingPicker(QWidget* parent = nullptr);
    ~TRoomBookingPicker() override;

    void ShowInactive();
    // Items "1" to "31" of "Display Days" lay the day columns out again; "Custom" changes nothing.
    void DaysToDisplayChange();
    // The active date goes to the reference column, which becomes the first column shown.
    void ActiveDateSetDate(vbase::TDateTime date);
    // The row of the room, when the room book lists it, becomes the active row.
    void SelectRoom(const QString& room);
    // The booking of the drag in progress; 0 when it carries none.
    int DraggedBookingNumber() const { return m_draggedBookingNumber; }
    // The booking under a point of the grid, beside a free minute as the room book finds it; 0 for none.
    int BookingAt(const QPoint& point);
    QString GridHint(int row, int col, int minute);

    moxTable* Rooms = nullptr;
    moxTable* Bookings = nullptr;
    TRoomBookGrid* RoomBook = nullptr;
    QComboBox* DaysToDisplay = nullptr;
    moxDateEdit* ActiveDate = nullptr;
    QLabel* lTime = nullptr;
    RoomBookOrganizer Organizer;
    // Runs a started drag in place of QDrag::exec (tests).
    std::function<void(QDrag& drag)> RunDrag;

private:
    void FormShow();
    void ReadRooms();
    void LayOutDays();
    void ActiveCellChanged();
    void ShowTimeUnderPointer(const QPoint& point);
    void StartDrag(const QPoint& press);

    std::unique_ptr<vrooms::RoomDayCache> m_cache;
    int m_draggedBookingNumber = 0;
    bool m_syncing = false;
};

// The picker of the run, made on first use.
TRoomBookingPicker& RoomBookingPicker();
// nullptr before the first use.
TRoomBookingPicker* ExistingRoomBookingPicker();
void FreeRoomBookingPicker();

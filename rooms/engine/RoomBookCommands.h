#pragma once

#include "platform/base/DateTime.h"
#include "rooms/engine/RoomBookDrag.h"
#include "rooms/engine/RoomBookEngine.h"
#include "rooms/engine/velRoomBookSupport.h"

#include <QString>
#include <QStringList>

#include <optional>

class moxTable;

namespace vdb {
class Table;
}

namespace vrooms {

class RoomDayCache;

// The rights areas of the room book and of the wait list.
inline const QString RoomBookArea = QStringLiteral("Room Book");
inline const QString WaitListArea = QStringLiteral("Wait List");

// No order and no quote of the booking is invoiced (register "State" 3).
bool IsBookingUninvoiced(int bookingNumber);
// Only bookings that are not of type 2 and not invoiced may change their room, day or time.
bool MayMoveBooking(const vdb::Table& booking);
// Asked before the booking is removed: its company and function date.
QString RemoveBookingQuestion(const vdb::Table& booking);

// A booking just placed gets its order (confirmed) or quote with the room's lines, when the site
// says so or the room has a rental price; a failure is shown and the booking stands.
void MakeOrderOrQuote(const vdb::Table& booking);

// A room-day of the room book under the pointer.
struct RoomDayCell {
    QString room;
    vbase::TDateTime day = 0;
    int minute = 0;
};

// A drag on the room book: a booking moved or copied to another time, day or room, a wait-list
// entry dropped on a day, a booking dropped on the wait list. The room-days and the booking are
// locked from the start to the end of a drag; every change goes through the engine, with the
// rights checked here.
class RoomBookDragDrop {
public:
    enum class Kind { None, Move, Copy, WaitListEntry };

    // The form's tables; the wait list is positioned on the entry a wait-list drag takes.
    RoomBookDragDrop(moxTable& bookings, moxTable& waitList, RoomDayCache& cache, VoidReasonProvider& reasons);
    ~RoomBookDragDrop();
    RoomBookDragDrop(const RoomBookDragDrop&) = delete;
    RoomBookDragDrop& operator=(const RoomBookDragDrop&) = delete;

    void SetVoidReasons(VoidReasonProvider& reasons) { m_reasons = &reasons; }
    Kind Dragging() const { return m_kind; }
    int BookingNumber() const { return m_bookingNumber; }
    // "Move #" or "Copy #" and the booking while a booking is dragged.
    QString MoveInfo() const;

    // False, with nothing held, when the start is refused.
    bool StartFromRoomBook(const RoomDayCell& cell, bool copyArmed);
    bool StartFromWaitList();
    // The drop test: the window the drop would give the booking is free.
    bool Accepts(const RoomDayCell& target);
    bool AcceptsOnWaitList() const;
    // False when nothing changed; message holds the engine's refusal when there was one.
    bool DropOnRoomBook(const RoomDayCell& target, QString& message);
    bool DropOnWaitList();
    // Releases the drag's locks and forgets it.
    void End();

private:
    // The times the drop on the target would store.
    std::optional<BookingClock> TargetClock(const RoomDayCell& target);
    bool LocateBooking();
    bool LocateEntry();
    bool RoomFacility(const QString& room, QString& canonical, int& facility);
    bool DropEntry(const RoomDayCell& target, const BookingClock& clock, QString& message);
    bool DropBooking(const RoomDayCell& target, const BookingClock& clock, QString& message);

    moxTable& m_bookings;
    moxTable& m_waitList;
    RoomDayCache& m_cache;
    VoidReasonProvider* m_reasons;
    Kind m_kind = Kind::None;
    int m_bookingNumber = 0;
    int m_entryNumber = 0;
    int m_grabMinute = 0;
    vbase::TDateTime m_grabDay = 0;
    QString m_grabRoom;
    BookingTimes m_times;
    QStringList m_locks;
};

} // namespace vrooms

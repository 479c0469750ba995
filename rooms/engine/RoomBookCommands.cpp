/*
 * Decides whether a booking may move, makes the order or quote for a new booking and carries out
 * drags in the room book and wait list. A Start method remembers the dragged row by its number,
 * since the form's cursors may move before the drop. TargetClock then works out the times a target
 * would give, for the drop test and the drop alike. A drop in the room book locks the target days,
 * fills a pending row and posts it only when the engine agrees. The drops leave the drag's own
 * locks in place until End, the next start or the destructor.
 */
#include "rooms/engine/RoomBookCommands.h"

#include "components/data/mxTable.h"
#include "core/engine/NamedLocks.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "platform/base/Feedback.h"
#include "platform/base/RegionalSettings.h"
#include "platform/base/ScopeGuard.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "rooms/engine/RoomBookEngine.h"
#include "rooms/engine/RoomDayVectors.h"

#include <functional>
#include <vector>

namespace vrooms {

namespace {

constexpr int InvoicedState = 3;
constexpr int NotMoveableType = 2;

bool HasInvoicedHeader(const QString& registerFile, int bookingNumber)
{
    // A table opened just for this lookup leaves the cursors of the shared tables where they are.
    vdb::Table registerTable(RequireMainDatabase().db(), registerFile);
    registerTable.Open();
    return registerTable.Locate(QStringLiteral("Booking Number;State"), {bookingNumber, InvoicedState});
}

// Each listed field must exist under the same name in both tables, and the target row must already
// be pending, as it is at both calls.
void Copy(const vdb::Table& from, vdb::Table& to, std::initializer_list<const char*> fields)
{
    for (const char* field : fields)
        to.FieldByName(QString::fromLatin1(field))
            .SetAsVariant(from.FieldByName(QString::fromLatin1(field)).AsVariant());
}

// Fills the pending booking and places it: posted when the engine agreed, cancelled when it
// refused or on an error, which passes on.
bool PostIfPlaced(moxTable& bookings, const std::function<bool()>& fillAndPlace)
{
    // Set up before the callback runs and still in force during Post, so an error there cancels
    // the row too. A plain refusal throws nothing and therefore needs its own Cancel below.
    const vbase::OnFailure cancel([&] { bookings.Cancel(); });
    if (!fillAndPlace()) {
        bookings.Cancel();
        return false;
    }
    bookings.Post();
    return true;
}

} // namespace

bool IsBookingUninvoiced(int bookingNumber)
{
    return !HasInvoicedHeader(QStringLiteral("OrderHeadersRegister.DB"), bookingNumber) &&
           !HasInvoicedHeader(QStringLiteral("QuoteHeadersRegister.DB"), bookingNumber);
}

bool MayMoveBooking(const vdb::Table& booking)
{
    // The type is tested first, so a booking of type 2 is turned down without opening a register.
    return booking.FieldByName(QStringLiteral("Booking Type")).AsInteger() != NotMoveableType &&
           IsBookingUninvoiced(booking.FieldByName(BookingNumber).AsInteger());
}

QString RemoveBookingQuestion(const vdb::Table& booking)
{
    return QStringLiteral("Remove booking for ") + booking.FieldByName(QStringLiteral("Company Name")).AsString() +
           QStringLiteral(" on ") +
           vbase::FormatDateAs(booking.FieldByName(QStringLiteral("Function Date")).AsDateTime(),
                               QStringLiteral("dddd, MMMM d, yyyy")) +
           QLatin1Char('?');
}

void MakeOrderOrQuote(const vdb::Table& booking)
{
    TRoomBookSupportTables& tables = RequireRoomBookSupportTables();
    // A room that is not on file counts as not rented: the && stops before a price is read from
    // whatever row the Rooms cursor stands on.
    const bool rented = LocateRoom(tables, booking.FieldByName(RoomShortName).AsString()) &&
                        tables.Rooms.FieldByName(QStringLiteral("Rental Price")).AsCurrency() != vbase::Currency();
    if (!VelmoraGlobals::Instance().RoomBookMakesQuotesOrders && !rented)
        return;
    // DropEntry calls this after the booking is posted, so an error from the engine is shown here
    // instead of making a finished drop look failed.
    try {
        if (booking.FieldByName(QStringLiteral("Confirmed")).AsBoolean())
            CreateOrderFromBooking(booking);
        else
            CreateQuoteFromBooking(booking);
    } catch (const std::exception& error) {
        // The booking stands; the user can make the order or quote from it later.
        vbase::ShowError(error);
    }
}

// ---- RoomBookDragDrop

RoomBookDragDrop::RoomBookDragDrop(moxTable& bookings, moxTable& waitList, RoomDayCache& cache,
                                   VoidReasonProvider& reasons)
    : m_bookings(bookings), m_waitList(waitList), m_cache(cache), m_reasons(&reasons)
{
}

// A drag still open when the object goes gives back its locks here. Errors are swallowed because
// an exception leaving a destructor would end the program.
RoomBookDragDrop::~RoomBookDragDrop()
{
    try {
        End();
    } catch (...) {
    }
}

// Empty for a wait-list drag, whose booking number is just the placeholder -1.
QString RoomBookDragDrop::MoveInfo() const
{
    if (m_kind != Kind::Move && m_kind != Kind::Copy)
        return {};
    return (m_kind == Kind::Copy ? QStringLiteral("Copy #") : QStringLiteral("Move #")) +
           QString::number(m_bookingNumber);
}

// May be called with no drag running, as the release is skipped when no keys are held. Both Start
// methods call it first, so a new drag does not begin with the state of the last one. m_times
// keeps its old values, which do no harm while the kind is None because the drop test and the drop
// both stop on that.
void RoomBookDragDrop::End()
{
    if (!m_locks.isEmpty())
        RequireMainDatabase().Locks().ReleaseSemaphores(m_locks);
    m_kind = Kind::None;
    m_bookingNumber = m_entryNumber = m_grabMinute = 0;
    m_grabDay = 0;
    m_grabRoom.clear();
}

// Refreshes before looking, so that the row is read as it now stands. The number test turns away 0
// (no drag) and -1 (a wait-list drag). On success the form's cursor stands on the dragged booking,
// which the callers rely on when they read its fields.
bool RoomBookDragDrop::LocateBooking()
{
    m_bookings.Refresh();
    return m_bookingNumber > 0 && m_bookings.Locate(vrooms::BookingNumber, m_bookingNumber);
}

bool RoomBookDragDrop::LocateEntry()
{
    m_waitList.Refresh();
    return m_entryNumber > 0 && m_waitList.Locate(TransactionNumber, m_entryNumber);
}

// Finds the booking under the pointer, settles between move and copy, takes the locks and sets
// m_kind last. Each refusal after the number is stored goes through End, so a failed start leaves
// the kind at None.
bool RoomBookDragDrop::StartFromRoomBook(const RoomDayCell& cell, bool copyArmed)
{
    End();
    if (!UserHasRight(RoomBookArea, 2) || cell.room.isEmpty() || cell.day == 0)
        return false;
    m_cache.Revalidate();
    // A free minute takes its neighbour: with booking 7 on minute 599 and minute 600 free, a grab
    // at 600 finds 7. A shadow's number is negative and fails the test below.
    const int number = BookingNumberNear(m_cache.Day(cell.room, cell.day).bookingNumbers, cell.minute);
    m_bookingNumber = number;
    if (number < 1 || !LocateBooking()) {
        End();
        return false;
    }
    const bool copy = copyArmed || !MayMoveBooking(m_bookings);
    if (copy && !copyArmed) { // a booking that may not move can only be copied
        End();
        return false;
    }
    // The booking's days, and for a move the booking with its orders and quotes, stay ours until
    // the drag ends.
    const bool locked = copy ? [&] {
        const BookingSpan span = BookingTimes::Of(m_bookings).Span();
        return LockRoomSpan(m_bookings.FieldByName(RoomShortName).AsString(), span.days, m_locks, span.firstDate);
    }()
                             : LockSpanAndBooking(m_bookings, m_locks);
    // Located again under the locks, because the booking may have changed or gone since the first
    // look, and m_times must hold the times that the locks now protect.
    if (!locked || !LocateBooking()) {
        // LockSpanAndBooking can fail on the booking after the room-days were locked; End gives
        // back the keys gathered so far.
        End();
        return false;
    }
    m_kind = copy ? Kind::Copy : Kind::Move;
    m_times = BookingTimes::Of(m_bookings);
    m_grabDay = vbase::DateOf(cell.day);
    m_grabRoom = cell.room;
    // A booking set up from 17:00 and grabbed at 0:30 on the following day starts at 1020 - 1440 =
    // -420 from that day's midnight, so the grab minute is 30 + 420 = 450.
    m_grabMinute = GrabMinute(m_times, m_grabDay, cell.minute);
    return true;
}

// Takes the entry the wait list stands on and keeps just its number. No lock is taken here, so
// TargetClock and DropEntry each locate the entry again and give up when it is gone.
bool RoomBookDragDrop::StartFromWaitList()
{
    End();
    if (!UserHasRight(WaitListArea, 2) || !m_waitList.Active() || m_waitList.RecNo() < 1 || m_waitList.Eof())
        return false;
    m_entryNumber = m_waitList.FieldByName(TransactionNumber).AsInteger();
    m_bookingNumber = -1;
    m_kind = Kind::WaitListEntry;
    return true;
}

// LocateRoom ignores case, so canonical receives the spelling on file for the booking to store.
// Both outputs stay untouched when the room is not found.
bool RoomBookDragDrop::RoomFacility(const QString& room, QString& canonical, int& facility)
{
    TRoomBookSupportTables& tables = RequireRoomBookSupportTables();
    if (!LocateRoom(tables, room))
        return false;
    canonical = tables.Rooms.FieldByName(RoomShortName).AsString();
    facility = tables.Rooms.FieldByName(QStringLiteral("Facility")).AsInteger();
    return true;
}

// An entry gets its client times plus the setup and tear-down for the target room and its seating
// style. A move inside the grabbed room and day shifts with the pointer; other drags change only
// the day. Nothing comes back when the entry has gone or the shifted window cannot be stored.
std::optional<BookingClock> RoomBookDragDrop::TargetClock(const RoomDayCell& target)
{
    const vbase::TDateTime day = vbase::DateOf(target.day);
    if (m_kind == Kind::WaitListEntry) {
        if (!LocateEntry())
            return std::nullopt;
        const double in = m_waitList.FieldByName(QStringLiteral("Time Client In")).AsFloat();
        const double out = m_waitList.FieldByName(QStringLiteral("Time Client Out")).AsFloat();
        const SetupAndTearDown times = ApplySetupAndTearDown(
            target.room, m_waitList.FieldByName(QStringLiteral("Seating Style")).AsInteger(), in, out);
        return BookingClock{day, times.timeStart, in, out, times.timeEnd};
    }
    // With a setup start at 17:00 (1020) and a grab minute of 60, a pointer at 18:30 (1110) shifts
    // the booking by 1110 - 60 - 1020 = 30 minutes, to 17:30. A copy does not take this branch,
    // even in its own room and day.
    if (m_kind == Kind::Move && day == m_grabDay && target.room.compare(m_grabRoom, Qt::CaseInsensitive) == 0)
        return ShiftedClock(m_times, m_grabDay, target.minute, m_grabMinute);
    // To another room or day the booking keeps its times.
    return BookingClock{day, m_times.timeStart, m_times.timeClientIn, m_times.timeClientOut, m_times.timeEnd};
}

bool RoomBookDragDrop::Accepts(const RoomDayCell& target)
{
    if (m_kind == Kind::None || target.room.isEmpty() || target.day == 0 || !UserHasRight(RoomBookArea, 2))
        return false;
    const std::optional<BookingClock> clock = TargetClock(target);
    // A move passes its own number so that its present minutes do not count against it; a copy or
    // an entry passes -1. The target days are not locked here, so the answer can be out of date by
    // the time of the drop, where the engine call decides.
    return clock && IsRoomAvailable(m_kind == Kind::Move ? m_bookingNumber : -1, target.room, clock->functionDate,
                                    clock->timeStart, clock->timeEnd, clock->timeClientIn, clock->timeClientOut);
}

bool RoomBookDragDrop::AcceptsOnWaitList() const
{
    // The booking and its orders and quotes are voided: a void right, and only a booking that may move.
    return m_kind == Kind::Move && UserHasRight(RoomBookArea, 3) && UserHasRight(WaitListArea, 2);
}

bool RoomBookDragDrop::DropOnRoomBook(const RoomDayCell& target, QString& message)
{
    // Cleared first, so that a failure over rights, locks or a vanished row does not show the text
    // of an earlier refusal.
    message.clear();
    if (m_kind == Kind::None || !UserHasRight(RoomBookArea, 2) ||
        (m_kind == Kind::WaitListEntry && !UserHasRight(WaitListArea, 2)))
        return false;
    const std::optional<BookingClock> clock = TargetClock(target);
    if (!clock)
        return false;
    // The drag's own locks cover the booking's old place, so the days of the new one are locked
    // separately. They are held until this method returns, which is after the row has been posted
    // or cancelled.
    TemporaryLocks span;
    const BookingSpan days = ComputeBookingSpan(clock->functionDate, clock->timeStart, clock->timeClientIn,
                                                clock->timeClientOut, clock->timeEnd);
    if (!LockRoomSpan(target.room, days.days, span.Keys(), days.firstDate))
        return false;
    return m_kind == Kind::WaitListEntry ? DropEntry(target, *clock, message) : DropBooking(target, *clock, message);
}

bool RoomBookDragDrop::DropEntry(const RoomDayCell& target, const BookingClock& clock, QString& message)
{
    QString room;
    int facility = 0;
    if (!LocateEntry() || !RoomFacility(target.room, room, facility))
        return false;
    // Measuring from the function date gets a setup across midnight right: a start at 23:00 and a
    // client arrival at 1:00 become -60 and 60, a setup of 120 minutes.
    const DragWindow window = DragWindow::Of(
        BookingTimes::Of(clock.functionDate, clock.timeStart, clock.timeClientIn, clock.timeClientOut, clock.timeEnd),
        clock.functionDate);
    m_bookings.Insert();
    const bool placed = PostIfPlaced(m_bookings, [&] {
        m_bookings.FieldByName(QStringLiteral("Function Date")).SetAsDateTime(clock.functionDate);
        m_bookings.FieldByName(RoomShortName).SetAsString(room);
        m_bookings.FieldByName(QStringLiteral("Facility")).SetAsInteger(facility);
        SetDateTime(m_bookings, "Time Start", clock.timeStart);
        SetDateTime(m_bookings, "Time End", clock.timeEnd);
        m_bookings.FieldByName(QStringLiteral("Time Setup")).SetAsInteger(window.SetupMinutes());
        m_bookings.FieldByName(QStringLiteral("Time Tear Down")).SetAsInteger(window.TearDownMinutes());
        Copy(m_waitList, m_bookings,
             {"Time Client In", "Time Client Out", "Customer Number", "Company Name", "Contact", "Booking Type",
              "Seating Style", "Expected Guests", "Exp Revenue Per Guest"});
        // Called last, once the row is filled in, because the engine is handed the pending row
        // itself.
        return AddRoomBooking(m_bookings, message);
    });
    if (!placed)
        return false;
    // The entry is removed only after its booking is posted, so a refused drop keeps it on the
    // list. It is located again so that Delete cannot hit another row.
    if (LocateEntry())
        m_waitList.Delete();
    MakeOrderOrQuote(m_bookings);
    return true;
}

bool RoomBookDragDrop::DropBooking(const RoomDayCell& target, const BookingClock& clock, QString& message)
{
    QString room;
    int facility = 0;
    if (!RoomFacility(target.room, room, facility) || !LocateBooking())
        return false;
    if (m_kind == Kind::Copy) {
        // The values are gathered in memory first because Insert takes the cursor off the source
        // row and onto a new one.
        std::vector<std::pair<QString, vbase::Variant>> values;
        for (int i = 0; i < m_bookings.FieldCount(); ++i) {
            const vdb::Field& field = m_bookings.Fields(i);
            // The copy must not take over the numbers that identify the source, nor its creation
            // marks.
            static const QStringList skipped{TransactionNumber, vrooms::BookingNumber, QStringLiteral("Created On"),
                                             QStringLiteral("Created By")};
            if (!skipped.contains(field.FieldName(), Qt::CaseInsensitive))
                values.emplace_back(field.FieldName(), field.AsVariant());
        }
        m_bookings.Insert();
        for (const auto& [name, value] : values)
            m_bookings.FieldByName(name).SetAsVariant(value);
    } else {
        // Asked again at the drop, since the answer depends on the registers as they are now and
        // not as they were when the drag began.
        if (!MayMoveBooking(m_bookings))
            return false;
        m_bookings.Edit();
        // Only a move writes its times here: TargetClock gives a copy the stored times, which
        // already came across with the other fields.
        SetDateTime(m_bookings, "Time Start", clock.timeStart);
        SetDateTime(m_bookings, "Time Client In", clock.timeClientIn);
        SetDateTime(m_bookings, "Time Client Out", clock.timeClientOut);
        SetDateTime(m_bookings, "Time End", clock.timeEnd);
    }
    const bool placed = PostIfPlaced(m_bookings, [&] {
        m_bookings.FieldByName(RoomShortName).SetAsString(room);
        m_bookings.FieldByName(QStringLiteral("Function Date")).SetAsDateTime(clock.functionDate);
        m_bookings.FieldByName(QStringLiteral("Facility")).SetAsInteger(facility);
        return m_kind == Kind::Copy ? AddRoomBooking(m_bookings, message)
                                    : ChangeRoomBooking(m_bookings, nullptr, message);
    });
    if (!placed)
        return false;
    // m_bookingNumber still names the source while m_bookings now stands on the posted copy, so
    // both ends of the duplication are known.
    if (m_kind == Kind::Copy)
        DuplicateBookingHeaders(m_bookingNumber, m_bookings);
    return true;
}

bool RoomBookDragDrop::DropOnWaitList()
{
    if (!AcceptsOnWaitList() || !LocateBooking() || !MayMoveBooking(m_bookings))
        return false;
    // The entry is filled before the void, while m_bookings still stands on the booking and its
    // fields can be read.
    m_waitList.Insert();
    const vbase::OnFailure cancel([&] { m_waitList.Cancel(); });
    // The date loses its time part, and both this field and the note have other names in the
    // booking, so Copy cannot take them.
    m_waitList.FieldByName(QStringLiteral("Date"))
        .SetAsDateTime(vbase::DateOf(m_bookings.FieldByName(QStringLiteral("Function Date")).AsDateTime()));
    m_waitList.FieldByName(QStringLiteral("Note"))
        .SetAsString(m_bookings.FieldByName(QStringLiteral("Comment")).AsString());
    Copy(m_bookings, m_waitList,
         {"Time Client In", "Time Client Out", "Company Name", "Customer Number", "Contact", "Booking Type",
          "Seating Style", "Facility", "Room Short Name", "Function Type", "Expected Guests", "Exp Revenue Per Guest"});
    // The entry is still pending here, so a refused void cancels it and the client does not end up
    // both booked and waiting.
    if (!VoidRoomBooking(m_bookings, *m_reasons, Allowed::Yes)) {
        m_waitList.Cancel();
        return false;
    }
    m_waitList.Post();
    return true;
}

} // namespace vrooms

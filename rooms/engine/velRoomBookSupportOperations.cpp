/*
 * Adds, changes, re-marks and removes bookings while keeping the minute marks, the booking record
 * and its attached headers in step. An operation takes its locks first, then does its writing in
 * one transaction, with the conflict check made under those locks. Adding and changing report
 * failure through a message and give the caller's record back as it was; re-marking gives up
 * silently, and removing throws. The lock lists are declared outside the transaction so that they
 * outlast it.
 */
#include "core/engine/NamedLocks.h"
#include "core/engine/RecordNumbers.h"
#include "core/engine/velMainDatabase.h"
#include "platform/base/ScopeGuard.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "rooms/engine/RoomBookEngine.h"
#include "rooms/engine/velRoomBookSupport.h"

#include <QLocale>
#include <functional>
#include <utility>
#include <vector>

using namespace vrooms;

namespace {

const QString DatabaseError = QStringLiteral("Database error");

// The booking record as the caller handed it over, put back when an operation fails: also when
// the booking was posted inside the operation's transaction and the transaction then failed, so
// that what the user typed is in edit again for another try.
class BookingRecordState final {
public:
    // Values are kept by field name, along with the table state, because the operation may post or
    // cancel the record before it fails.
    explicit BookingRecordState(vdb::Table& booking)
        : m_booking(booking), m_state(booking.State()), m_wasEditing(booking.Editing())
    {
        for (int i = 0; i < booking.FieldCount(); ++i)
            m_values.emplace_back(booking.Fields(i).FieldName(), booking.Fields(i).AsVariant());
    }

    void Restore()
    {
        // Errors are swallowed here because the operation has already failed, and its message and
        // false result must still reach the caller.
        try {
            // A record that was not in edit needs no values back; cancelling whatever edit the
            // operation opened is enough.
            if (!m_wasEditing) {
                if (m_booking.Editing())
                    m_booking.Cancel();
                return;
            }
            if (!m_booking.Editing()) {
                // A record that was being inserted gets a fresh insert, since the row posted in
                // the failed transaction is not there to edit.
                if (m_state == vdb::DataSetState::Insert)
                    m_booking.Insert();
                else
                    m_booking.Edit();
            }
            for (const auto& [name, value] : m_values) {
                vdb::Field& field = m_booking.FieldByName(name);
                if (!(field.AsVariant() == value))
                    field.SetAsVariant(value);
            }
        } catch (...) {
        }
    }

private:
    vdb::Table& m_booking;
    vdb::DataSetState m_state;
    bool m_wasEditing;
    std::vector<std::pair<QString, vbase::Variant>> m_values;
};

// The room as "RoomList.DB" spells it, so that no other spelling escapes the checks.
void TakeRoomSpelling(TRoomBookSupportTables& tables, vdb::Table& booking)
{
    const QString typed = booking.FieldByName(RoomShortName).AsString();
    const QString spelt = CanonicalRoom(tables, typed);
    if (spelt != typed) {
        // The record is put in edit only when the spelling differs, so a matching name leaves its
        // state alone.
        EnsureEdit(booking);
        booking.FieldByName(RoomShortName).SetAsString(spelt);
    }
}

QString BusyMessage(const vdb::Table& booking)
{
    // The date shown is the first day of the booking's span, for example "Oak/5-Mar-2024" within
    // the message.
    const BookingSpan span = BookingTimes::Of(booking).Span();
    return QStringLiteral("Room/Date busy (") + booking.FieldByName(RoomShortName).AsString() + QLatin1Char('/') +
           QLocale::c().toString(vbase::ToQDate(span.firstDate), QStringLiteral("d-MMM-yyyy")) +
           QStringLiteral("). Unable to gain exclusive access.");
}

// Runs an operation on the caller's booking record; when it fails the record is put back as it
// was, and an error on the way fails it with "Database error".
bool OperateOnRecord(vdb::Table& booking, QString& message, const std::function<bool()>& operation)
{
    message.clear();
    // A refused lock fails the operation with a message of its own.
    const vcore::StoppedWaitsToldByCaller told;
    BookingRecordState original(booking);
    try {
        // Success skips the restore and leaves the record as the operation left it. An exception
        // becomes the general message, even one thrown with a text of its own.
        if (operation())
            return true;
    } catch (...) {
        message = DatabaseError;
    }
    original.Restore();
    return false;
}

bool Differ(const vdb::Table& a, const vdb::Table& b, std::initializer_list<const char*> fields)
{
    for (const char* name : fields) {
        const QString field = QString::fromLatin1(name);
        if (!(a.FieldByName(field).AsVariant() == b.FieldByName(field).AsVariant()))
            return true;
    }
    return false;
}

// Tells whether a change touches what the marks depend on. Room names that differ only in case
// count as the same room here, while OthersChange compares them exactly.
bool VectorsChange(const vdb::Table& edited, const vdb::Table& stored)
{
    return edited.FieldByName(RoomShortName)
                   .AsString()
                   .compare(stored.FieldByName(RoomShortName).AsString(), Qt::CaseInsensitive) != 0 ||
           Differ(edited, stored,
                  {"Function Date", "Time Start", "Time Client In", "Time Client Out", "Time End", "Confirmed",
                   "Booking Type", "Time Setup", "Time Tear Down"});
}

// These are the same booking fields as in SharedMap, which UpdateBookingHeaders copies to the
// headers. A field added there must be added here too, or a change to it alone is posted without
// reaching the headers.
bool OthersChange(const vdb::Table& edited, const vdb::Table& stored)
{
    return Differ(edited, stored,
                  {"Room Short Name", "Function Date", "Customer Number", "Company Name", "Contact", "Facility",
                   "Group Number", "Purchase Order Number", "Salesperson", "Salutation", "Bill To Account"});
}

} // namespace

bool AddRoomBooking(vdb::Table& booking, QString& message)
{
    return OperateOnRecord(booking, message, [&] {
        TRoomBookSupportTables& tables = RequireRoomBookSupportTables();
        TemporaryLocks locks;
        // The spelling is settled before locking, because both the lock keys and the vector
        // lookups use the room name.
        TakeRoomSpelling(tables, booking);
        const BookingSpan span = BookingTimes::Of(booking).Span();
        if (!LockRoomSpan(booking.FieldByName(RoomShortName).AsString(), span.days, locks.Keys(), span.firstDate)) {
            message = QStringLiteral("Room/Date is busy, unable to gain exclusive access.");
            return false;
        }
        return InOneTransaction([&] {
            // The number is needed before the marks are written, as they name the booking. A
            // record that already has a positive number keeps it.
            if (booking.FieldByName(BookingNumber).AsInteger() <= 0) {
                EnsureEdit(booking);
                vcore::RecordNumbers::BookingsBeforePost(booking);
            }
            // The check is made after the locks are held, so another user who takes the same locks
            // cannot fill the room between check and marking.
            if (!CanPlaceBooking(booking)) {
                message = QStringLiteral("Booking conflict");
                return false;
            }
            MarkBooking(booking);
            // The marks and the booking they name are stored together: a program killed or cut
            // off before the booking was posted would leave minutes held by no booking.
            booking.Post();
            return true;
        });
    });
}

bool ChangeRoomBooking(vdb::Table& booking, vdb::Table* exceptHeader, QString& message)
{
    return OperateOnRecord(booking, message, [&] {
        TRoomBookSupportTables& tables = RequireRoomBookSupportTables();
        TemporaryLocks locks;
        tables.Bookings.Refresh();
        // The clone reads the booking as stored on a cursor of its own, while the caller's record
        // holds the edited values to compare it with.
        const std::unique_ptr<moxTable> stored = CloneTable(tables.Bookings);
        const int number = booking.FieldByName(BookingNumber).AsInteger();
        if (number <= 0 || !stored->Locate(BookingNumber, number))
            throw velmoraException(QStringLiteral("Unable to locate booking #") + QString::number(number));
        TakeRoomSpelling(tables, booking);
        // When neither comparison finds a change, for example when only the expected guests
        // differ, the record is posted without locks, new marks or header updates.
        if (!VectorsChange(booking, *stored) && !OthersChange(booking, *stored)) {
            booking.Post();
            return true;
        }
        // A change of client fields only re-marks too, so it takes the same locks as a move.
        if (!LockSpanAndBooking(booking, locks.Keys())) {
            message = BusyMessage(booking);
            return false;
        }
        // The old room and days are locked as well as the new ones, because their marks are about
        // to be taken away.
        const BookingSpan storedSpan = BookingTimes::Of(*stored).Span();
        if (!LockRoomSpan(stored->FieldByName(RoomShortName).AsString(), storedSpan.days, locks.Keys(),
                          storedSpan.firstDate)) {
            message = BusyMessage(*stored);
            return false;
        }
        return InOneTransaction([&] {
            // The old marks must go before the check. The strict scan of booked-out rooms does not
            // excuse the booking's own number: if booking 12 moves to a room that books out its
            // old one, a 12 left there would count as a conflict. A later false return relies on
            // the transaction to bring the marks back.
            UnmarkBooking(number);
            if (!CanPlaceBooking(booking)) {
                message = QStringLiteral("Booking conflict.");
                return false;
            }
            MarkBooking(booking);
            // The stored record goes along so that headers can be compared with the old values. A
            // failure here also gives up the new marks, as the booking must not move without its
            // headers.
            if (!UpdateBookingHeaders(booking, *stored, exceptHeader)) {
                message = QStringLiteral("Unable to update attached quotes/orders.");
                return false;
            }
            booking.Post();
            return true;
        });
    });
}

// Rewrites the marks from the record passed in, without a conflict check, a post or a header
// update. When a lock is refused or the booking is not on file it returns with the marks
// unchanged, and the caller is not told.
void RemarkBooking(const vdb::Table& booking)
{
    TRoomBookSupportTables& tables = RequireRoomBookSupportTables();
    TemporaryLocks locks;
    if (!LockSpanAndBooking(booking, locks.Keys()))
        return;
    tables.Bookings.Refresh();
    const std::unique_ptr<moxTable> stored = CloneTable(tables.Bookings);
    const int number = booking.FieldByName(BookingNumber).AsInteger();
    if (!stored->Locate(BookingNumber, number))
        return;
    // The stored span can differ from that of the record passed in, and its marks are removed too,
    // so it needs locks of its own.
    const BookingSpan storedSpan = BookingTimes::Of(*stored).Span();
    if (!LockRoomSpan(stored->FieldByName(RoomShortName).AsString(), storedSpan.days, locks.Keys(),
                      storedSpan.firstDate))
        return;
    InOneTransaction([&] {
        UnmarkBooking(number);
        MarkBooking(booking);
        return true;
    });
}

void RemoveRoomBooking(vdb::Table& booking, Allowed allowed)
{
    // The number is read while the row still exists; the error text and the unmarking both use it.
    const int number = booking.FieldByName(BookingNumber).AsInteger();
    TemporaryLocks locks;
    const vcore::StoppedWaitsToldByCaller told; // the refusal is raised below
    // A missing permission stops this before any lock is tried, and raises the same error as a
    // refused lock.
    if (allowed != Allowed::Yes || !LockSpanAndBooking(booking, locks.Keys()))
        throw velmoraException(QStringLiteral("Unable to remove booking #") + QString::number(number));
    // The caller's cursor still lists a row the roll-back kept.
    const vbase::OnFailure readAgain([&] {
        // An open edit is cancelled before the cursor is read again. The guard is set up after the
        // locks, so a refusal leaves the caller's cursor untouched.
        if (booking.Editing())
            booking.Cancel();
        booking.Refresh();
    });
    // Marks and record go together, so that no minutes stay held by a deleted booking.
    InOneTransaction([&] {
        UnmarkBooking(number);
        booking.Delete();
        return true;
    });
}

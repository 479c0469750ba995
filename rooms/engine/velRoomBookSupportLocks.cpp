/*
 * Takes the named semaphores that keep two users from working on the same room days, booking or
 * header. Keys are built from a date and room, or from a prefix and a number, and gathered in a
 * temporary list that is handed to the caller's list together with the outcome. A booking's lock
 * also covers the orders and quotes attached to it.
 */
#include "core/engine/NamedLocks.h"
#include "core/engine/velMainDatabase.h"
#include "platform/base/Feedback.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "rooms/engine/RoomBookEngine.h"
#include "rooms/engine/velRoomBookSupport.h"

#include <QLocale>

using namespace vrooms;

namespace {

// Every header of the table that carries the booking; its index and range are put back after.
bool LockBookingHeaders(moxTable& headers, int bookingNumber, QStringList& lockList)
{
    // This works on the shared table itself, so the index name is kept to be set again at the end.
    const QString index = headers.IndexName();
    headers.SetIndexName(QStringLiteral("by Booking Number"));
    headers.SetRange({bookingNumber}, {bookingNumber});
    bool all = true;
    for (headers.First(); all && !headers.Eof(); headers.Next())
        all = LockHeaderNumber(headers.FieldByName(TransactionNumber).AsInteger(), lockList);
    headers.CancelRange();
    headers.SetIndexName(index);
    return all;
}

} // namespace

// One key is taken per room and day: two days from 5 March 2024 for room Oak give 20240305Oak and
// 20240306Oak. A days value of 0 or less still locks the first day. On a refusal the keys already
// taken stay in lockList, which is why LockRoomSpan passes a temporary list.
bool LockRoomDays(const QString& room, int days, QStringList& lockList, vbase::TDateTime firstDate)
{
    TMainDatabase& module = RequireMainDatabase();
    const QLocale english = QLocale::c();
    for (int day = 0; day < std::max(days, 1); ++day) {
        const QDate date = vbase::ToQDate(firstDate + day);
        const QString key = date.toString(QStringLiteral("yyyyMMdd")) + room;
        const QString waitText = QStringLiteral("Attempting to secure exclusive access to room ") + room +
                                 QStringLiteral(" on ") + english.toString(date, QStringLiteral("d-MMM-yyyy"));
        if (!module.Locks().AcquireSemaphore(&lockList, key, waitText))
            return false;
    }
    return true;
}

bool LockRoomSpan(const QString& room, int days, QStringList& lockList, vbase::TDateTime firstDate)
{
    const vbase::BusyScope hourGlass;
    TRoomBookSupportTables& tables = RequireRoomBookSupportTables();
    // A room that is not on file cannot be locked and counts as a refusal.
    if (!LocateRoom(tables, room))
        return false;
    // The key contains the room name, so the spelling on file is used to make users meet on the
    // same key.
    const QString own = tables.Rooms.FieldByName(RoomShortName).AsString();
    TemporaryLocks taken;
    bool all = LockRoomDays(own, days, taken.Keys(), firstDate);
    for (const QString& other : BooksOutRooms(tables, own)) {
        if (!all)
            break;
        all = LockRoomDays(other, days, taken.Keys(), firstDate);
    }
    return taken.HandTo(lockList, all);
}

bool LockHeaderNumber(int transactionNumber, QStringList& lockList)
{
    const vbase::BusyScope hourGlass;
    TemporaryLocks taken;
    // Orders and quotes share the TNO prefix, so an order and a quote with equal numbers share one
    // key.
    const QString number = QString::number(transactionNumber);
    return taken.HandTo(lockList, RequireMainDatabase().Locks().AcquireSemaphore(
                                      &taken.Keys(), QStringLiteral("TNO") + number,
                                      QStringLiteral("Attempting to aquire exclusive access to object #") + number));
}

bool LockBooking(int bookingNumber, QStringList& lockList)
{
    const vbase::BusyScope hourGlass;
    TRoomBookSupportTables& tables = RequireRoomBookSupportTables();
    TemporaryLocks taken;
    const QString number = QString::number(bookingNumber);
    // Both files are read again first, so that headers attached by others are found and locked
    // too.
    tables.Orders.Refresh();
    tables.Quotes.Refresh();
    // The booking's own key comes first; a refusal at any step skips the steps after it.
    const bool all = RequireMainDatabase().Locks().AcquireSemaphore(
                         &taken.Keys(), QStringLiteral("BK") + number,
                         QStringLiteral("Attempting to aquire exclusive access to booking #") + number) &&
                     LockBookingHeaders(tables.Orders, bookingNumber, taken.Keys()) &&
                     LockBookingHeaders(tables.Quotes, bookingNumber, taken.Keys());
    return taken.HandTo(lockList, all);
}

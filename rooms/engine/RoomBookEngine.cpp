/*
 * Provides the helpers that room book changes are built from: booking times, room lookups, lock
 * keeping and transactions. Lock keys gather in a list owned by the caller, or in a TemporaryLocks
 * that releases them unless they are handed on. The room lookups move the cursor of the shared
 * Rooms table, and callers read the room's fields from there. InOneTransaction runs a piece of
 * work as a whole and brings the shared tables back in line when it is undone.
 */
#include "rooms/engine/RoomBookEngine.h"

#include "core/engine/NamedLocks.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"

namespace vrooms {

BookingTimes BookingTimes::Of(const vdb::Table& booking)
{
    const auto time = [&](const char* name) { return booking.FieldByName(QString::fromLatin1(name)).AsFloat(); };
    return Of(vbase::DateOf(booking.FieldByName(QStringLiteral("Function Date")).AsDateTime()), time("Time Start"),
              time("Time Client In"), time("Time Client Out"), time("Time End"));
}

// Keeps each time twice: the fraction of a day as stored, which Span uses, and the minute of the
// day, which the drag arithmetic uses.
BookingTimes BookingTimes::Of(vbase::TDateTime functionDate, double timeStart, double timeClientIn,
                              double timeClientOut, double timeEnd)
{
    BookingTimes t;
    t.functionDate = functionDate;
    t.timeStart = timeStart;
    t.timeClientIn = timeClientIn;
    t.timeClientOut = timeClientOut;
    t.timeEnd = timeEnd;
    t.start = MinuteOfDay(timeStart);
    t.clientIn = MinuteOfDay(timeClientIn);
    t.clientOut = MinuteOfDay(timeClientOut);
    t.end = MinuteOfDay(timeEnd);
    return t;
}

BookingSpan BookingTimes::Span() const
{
    return ComputeBookingSpan(functionDate, timeStart, timeClientIn, timeClientOut, timeEnd);
}

bool LocateRoom(TRoomBookSupportTables& tables, const QString& room)
{
    if (room.isEmpty())
        return false;
    tables.Rooms.Refresh();
    // Saves the search when the cursor already stands on the room; a record number below 1 means
    // there is no row to compare.
    if (tables.Rooms.RecNo() >= 1 &&
        tables.Rooms.FieldByName(RoomShortName).AsString().compare(room, Qt::CaseInsensitive) == 0)
        return true;
    return tables.Rooms.Locate(RoomShortName, room, {.caseInsensitive = true});
}

QString CanonicalRoom(TRoomBookSupportTables& tables, const QString& room)
{
    return LocateRoom(tables, room) ? tables.Rooms.FieldByName(RoomShortName).AsString() : room;
}

// An empty list means either that the room books out no other or that it is not on file.
QStringList BooksOutRooms(TRoomBookSupportTables& tables, const QString& room)
{
    QStringList rooms;
    if (!LocateRoom(tables, room))
        return rooms;
    // The owner's record number may be the one of the last link although the row is another.
    tables.AlsoBooks.Relink();
    tables.AlsoBooks.Refresh();
    for (tables.AlsoBooks.First(); !tables.AlsoBooks.Eof(); tables.AlsoBooks.Next())
        rooms << tables.AlsoBooks.FieldByName(QStringLiteral("Books Out Room")).AsString();
    return rooms;
}

TemporaryLocks::TemporaryLocks() = default;

TemporaryLocks::~TemporaryLocks()
{
    try {
        if (!m_keys.isEmpty())
            RequireMainDatabase().Locks().ReleaseSemaphores(m_keys);
    } catch (...) {
    }
}

// Once handed over, the keys belong to the caller's list, and clearing m_keys keeps the destructor
// from releasing them. When taken is false they stay here and are released with the object.
bool TemporaryLocks::HandTo(QStringList& lockList, bool taken)
{
    if (taken) {
        lockList += m_keys;
        m_keys.clear();
    }
    return taken;
}

// When the booking cannot be locked, the room-day keys already taken stay in lockList, and the
// caller has to release them.
bool LockSpanAndBooking(const vdb::Table& booking, QStringList& lockList)
{
    const BookingSpan span = BookingTimes::Of(booking).Span();
    return LockRoomSpan(booking.FieldByName(RoomShortName).AsString(), span.days, lockList, span.firstDate) &&
           LockBooking(booking.FieldByName(BookingNumber).AsInteger(), lockList);
}

// The clone has a cursor of its own, so moving it leaves the original in place; the original's
// position is not carried over.
std::unique_ptr<moxTable> CloneTable(const moxTable& table)
{
    auto clone = std::make_unique<moxTable>(*table.GetDatabase(), table.TableName());
    clone->SetMonitor(table.Monitor());
    clone->SetIndexName(table.IndexName());
    clone->Open();
    return clone;
}

void EnsureEdit(vdb::Table& table)
{
    // A row already in insert or edit keeps its pending values.
    if (!table.Editing())
        table.Edit();
}

void SetDateTime(vdb::Table& table, const char* field, double value)
{
    table.FieldByName(QString::fromLatin1(field)).SetAsDateTime(value);
}

namespace {

// A rolled-back write may still sit in a cursor's buffer or keyset.
void ReadAgain(TRoomBookSupportTables& tables)
{
    for (moxTable* table : tables.AllTables()) {
        // Each table has its own try, so one that fails neither stops the others from being read
        // again nor replaces the error the caller is about to pass on.
        try {
            if (table->Editing())
                table->Cancel();
            table->Refresh();
        } catch (...) {
        }
    }
}

} // namespace

bool InOneTransaction(const std::function<bool()>& work)
{
    TRoomBookSupportTables& tables = RequireRoomBookSupportTables();
    vdb::Transaction transaction(tables.Module().db());
    bool done = false;
    try {
        done = work();
    } catch (...) {
        // Rolled back before the tables are read again; otherwise they could pick up the very
        // writes being undone.
        transaction.Rollback();
        ReadAgain(tables);
        throw;
    }
    if (!done) {
        transaction.Rollback();
        ReadAgain(tables);
        return false;
    }
    try {
        transaction.Commit();
    } catch (...) {
        ReadAgain(tables);
        throw;
    }
    return true;
}

} // namespace vrooms

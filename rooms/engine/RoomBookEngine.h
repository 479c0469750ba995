#pragma once

#include "components/data/FieldNames.h"
#include "platform/base/DateTime.h"
#include "rooms/engine/velRoomBookSupport.h"
#include "rooms/engine/velRoomBookSupportTables.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// What the room-book routines share among their files.
namespace vrooms {

using vfields::BookingNumber;
using vfields::CustomerNumber;
using vfields::RoomShortName;
using vfields::TransactionNumber;

// The times of a booking row as minutes of their days.
struct BookingTimes {
    vbase::TDateTime functionDate = 0;
    double timeStart = 0, timeClientIn = 0, timeClientOut = 0, timeEnd = 0;
    int start = 0, clientIn = 0, clientOut = 0, end = 0;

    static BookingTimes Of(const vdb::Table& booking);
    static BookingTimes Of(vbase::TDateTime functionDate, double timeStart, double timeClientIn, double timeClientOut,
                           double timeEnd);
    BookingSpan Span() const;

    // The booking's window day by day: from its start on the first day to its end on the last,
    // whole days between.
    template <typename Visit>
    void ForEachDay(Visit visit) const
    {
        const BookingSpan span = Span();
        int from = start;
        for (int i = 1; i <= span.days; ++i) {
            if (!visit(span.firstDate + (i - 1), from, i < span.days ? MinutesPerDay : end - 1))
                return;
            from = 0;
        }
    }
};

// Positions "Rooms" on the room, letter case ignored, so that "AlsoBooks" follows it; false
// when the room is not on file.
bool LocateRoom(TRoomBookSupportTables& tables, const QString& room);
// The room's spelling in "RoomList.DB"; the name as given for a room not on file.
QString CanonicalRoom(TRoomBookSupportTables& tables, const QString& room);
// The rooms the room books out.
QStringList BooksOutRooms(TRoomBookSupportTables& tables, const QString& room);

// The record in edit state; one being edited or inserted already stays as it is.
void EnsureEdit(vdb::Table& table);
// The date-time field takes the value: a day, a time of day or both.
void SetDateTime(vdb::Table& table, const char* field, double value);

// Keys taken for one all-or-nothing step: handed to the caller's list when every one was had,
// released together otherwise, however the step ends.
class TemporaryLocks final {
public:
    TemporaryLocks();
    ~TemporaryLocks();
    TemporaryLocks(const TemporaryLocks&) = delete;
    TemporaryLocks& operator=(const TemporaryLocks&) = delete;

    QStringList& Keys() { return m_keys; }
    bool HandTo(QStringList& lockList, bool taken);

private:
    QStringList m_keys;
};

// The room-day locks of the booking's span and the booking's own lock with its headers'.
bool LockSpanAndBooking(const vdb::Table& booking, QStringList& lockList);

// A second cursor on the table's file, monitored as the support table is; open.
std::unique_ptr<moxTable> CloneTable(const moxTable& table);

// Runs work in one transaction of the engine's database: commits when it answers true, rolls
// every write back when it answers false or raises (the error passes on). After a roll-back the
// engine's cursors drop their pending edits and read again.
bool InOneTransaction(const std::function<bool()>& work);

} // namespace vrooms

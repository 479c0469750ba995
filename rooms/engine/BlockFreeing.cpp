/*
 * Voids a client's bookings in one room that fall inside a daily time window. The matching
 * transaction numbers are collected first, then each booking is locked, and only when the user
 * accepts the refusals are the locked ones voided. Numbers rather than row positions are carried
 * between the steps, so each step finds its row again and passes over one that is gone. The locks
 * are held in one list until the run returns.
 */
#include "rooms/engine/BlockFreeing.h"

#include "components/data/mxTable.h"
#include "components/data/mxTypSupStatus.h"
#include "core/engine/NamedLocks.h"
#include "core/engine/velMainDatabase.h"
#include "platform/base/Feedback.h"
#include "platform/base/RegionalSettings.h"
#include "platform/db/Field.h"
#include "rooms/engine/BlockRuns.h"
#include "rooms/engine/RoomBookEngine.h"

#include <algorithm>
#include <cmath>

using namespace vrooms;

namespace {

// Counts days, not bookings; the sixth different day ends the run.
constexpr int MostRefusedDays = 5;

// Date-times are fractions of a day and rarely hit a minute exactly, so they are rounded to whole
// minutes before comparing. Otherwise a booking ending right on the window's edge could fall
// outside it.
std::int64_t Minutes(vbase::TDateTime at)
{
    return std::llround(at * MinutesPerDay);
}

// The whole booking from room start to room end must fit; overlapping the window is not enough,
// but touching its edges is allowed. For a window from 18:00 to 02:00, from is 1080 and to becomes
// 120 + 1440 = 1560. A booking from 20:00 to 01:00 ends at minute 1500 and is inside; one ending
// at 02:30, minute 1590, is not.
bool InsideWindow(const vdb::Table& booking, const BlockFreeing& request)
{
    const vbase::TDateTime date = booking.FieldByName(QStringLiteral("Function Date")).AsDateTime();
    const BookingTimes t = BookingTimes::Of(booking);
    const BookingDateTimes at = ComputeBookingDateTimes(date, t.timeStart, t.timeClientIn, t.timeClientOut, t.timeEnd);
    const int from = MinuteOfDay(request.startTime);
    int to = MinuteOfDay(request.endTime);
    // Equal times also move the end to the next day, so 08:00 to 08:00 is a window of 24 hours.
    if (to <= from)
        to += MinutesPerDay;
    const std::int64_t day = Minutes(date);
    return Minutes(at.startAt) >= day + from && Minutes(at.endAt) <= day + to;
}

// Answers a fixed reason: the dialog of the run was answered before the run began.
class GivenReason final : public VoidReasonProvider {
public:
    explicit GivenReason(const VoidReason& reason) : m_reason(reason) {}
    std::optional<VoidReason> AskVoidReason() override { return m_reason; }

private:
    VoidReason m_reason;
};

} // namespace

namespace vrooms {

std::vector<int> BookingsToFree(const BlockFreeing& request)
{
    TRoomBookSupportTables& tables = RequireRoomBookSupportTables();
    const std::unique_ptr<moxTable> bookings = CloneTable(tables.Bookings);
    bookings->SetIndexName(QStringLiteral("by Customer Number"));
    // The range narrows the walk to the client and the dates, both ends included; room, weekday
    // and window are not part of it and are tested row by row below.
    bookings->SetRange({request.customerNumber, vbase::Variant::FromDateTime(request.firstDay)},
                       {request.customerNumber, vbase::Variant::FromDateTime(request.lastDay)});
    std::vector<int> found;
    for (bookings->First(); !bookings->Eof(); bookings->Next()) {
        const vbase::TDateTime date = bookings->FieldByName(QStringLiteral("Function Date")).AsDateTime();
        if (bookings->FieldByName(RoomShortName).AsString().compare(request.room, Qt::CaseInsensitive) != 0 ||
            !request.weekdays[WeekdayIndex(date)] || !InsideWindow(*bookings, request))
            continue;
        found.push_back(bookings->FieldByName(TransactionNumber).AsInteger());
    }
    return found;
}

FreeingResult FreeBlockBookings(const BlockFreeing& request, const VoidReason& reason)
{
    FreeingResult result;
    RunLocks locks;
    const vcore::StoppedWaitsToldByCaller told; // refused days are asked about or reported below
    TRoomBookSupportTables& tables = RequireRoomBookSupportTables();
    const std::unique_ptr<moxTable> bookings = CloneTable(tables.Bookings);

    ShowStatusMessage(QStringLiteral("Finding bookings to free . . ."));
    std::vector<int> collected;
    std::vector<vbase::TDateTime> refusedDays;
    for (int transaction : BookingsToFree(request)) {
        if (!bookings->Locate(TransactionNumber, transaction))
            continue;
        // The keys go into the run's list, so a booking locked here stays locked until it has been
        // voided and the function returns.
        if (LockSpanAndBooking(*bookings, locks.keys)) {
            collected.push_back(transaction);
            continue;
        }
        result.skipped.push_back(bookings->FieldByName(BookingNumber).AsInteger());
        const vbase::TDateTime day = bookings->FieldByName(QStringLiteral("Function Date")).AsDateTime();
        // Several refused bookings on one day count as one day towards the limit, though each is
        // listed in skipped.
        if (std::find(refusedDays.begin(), refusedDays.end(), day) == refusedDays.end())
            refusedDays.push_back(day);
        if (refusedDays.size() > MostRefusedDays)
            break;
    }
    ShowStatusMessage(QString());

    // Both ways out here leave freed empty, with skipped holding the bookings refused so far.
    if (refusedDays.size() > MostRefusedDays) {
        vbase::Ask(QStringLiteral("Unable to aquire exclusive lock on at least 5 days, cannot continue."),
                   vbase::NoticeKind::Information, vbase::Choices::Ok);
        result.stopped = true;
        return result;
    }
    if (!refusedDays.empty() &&
        !vbase::Confirm(QStringLiteral("Unable to aquire exclusive lock on ") + ShortDates(refusedDays) +
                            QStringLiteral(". Continue with freeing other bookings?"),
                        vbase::Choices::YesNo)) {
        result.stopped = true;
        return result;
    }

    // VoidRoomBooking asks a provider for its reason; this one repeats the same answer, so the
    // user is not asked again for each booking.
    GivenReason given(reason);
    for (int transaction : collected) {
        // The voiding before this one changed the stored rows, so the cursor is refreshed before
        // the next search.
        bookings->Refresh();
        if (!bookings->Locate(TransactionNumber, transaction))
            continue;
        const int number = bookings->FieldByName(BookingNumber).AsInteger();
        ShowStatusMessage(QStringLiteral("Removing booking #") + QString::number(number));
        // Only a booking whose voiding is confirmed by the answer is reported as freed.
        if (VoidRoomBooking(*bookings, given, Allowed::Yes))
            result.freed.push_back(number);
    }
    ShowStatusMessage(QString());
    return result;
}

} // namespace vrooms

/*
 * Books one room for one client on a series of days, as one run over the caller's bookings table.
 * The day list is passed through three times: to lock, to check availability and to write, with
 * refused days gathered in a set that the later passes consult. Room and seating facts are read
 * once between locking and checking, and serve both the check and the rows written. Declining a
 * question or meeting too many conflicts ends the run with 0 before a row is written, while a
 * failure during writing keeps the days already booked.
 */
#include "rooms/engine/BlockBookingPlan.h"

#include "components/data/mxTable.h"
#include "components/data/mxTypSupStatus.h"
#include "core/engine/NamedLocks.h"
#include "core/engine/velMainDatabase.h"
#include "platform/base/Feedback.h"
#include "platform/base/RegionalSettings.h"
#include "platform/db/Field.h"
#include "rooms/engine/BlockRuns.h"
#include "rooms/engine/RoomBookEngine.h"

#include <QSet>

using namespace vrooms;

namespace {

// The largest number of conflicting days the user is still asked about; the sixth ends the run.
constexpr int MostConflictDays = 5;

QString Day(vbase::TDateTime date)
{
    return vbase::FormatDateAs(date, QStringLiteral("d-MMM-yyyy"));
}

// What the room and seating style give every booking of the run.
struct RoomFacts {
    int facility = 0;
    int setup = 0, tearDown = 0;
    SetupAndTearDown times;
};

// Nothing here depends on the day, so one reading serves the whole run. A room that is not found
// leaves the facility at 0, and a seating style without a usable capacity row leaves setup and
// tear down at 0.
RoomFacts FactsOf(const BlockBooking& request)
{
    TRoomBookSupportTables& tables = RequireRoomBookSupportTables();
    RoomFacts facts;
    if (LocateRoom(tables, request.room))
        facts.facility = tables.Rooms.FieldByName(QStringLiteral("Facility")).AsInteger();
    moxTable& capacities = tables.SeatCaps;
    capacities.Refresh();
    // A row with a capacity below 1 is treated like a missing one, so its setup and tear down
    // times are not used.
    if (capacities.Locate(QStringLiteral("Room Short Name;Seating Style"), {request.room, request.seatingStyle},
                          {.caseInsensitive = true}) &&
        capacities.FieldByName(QStringLiteral("Seating Capacity")).AsInteger() >= 1) {
        facts.setup = capacities.FieldByName(QStringLiteral("Setup Time")).AsInteger();
        facts.tearDown = capacities.FieldByName(QStringLiteral("Tear Down Time")).AsInteger();
    }
    // These are the room's start and end around the client's in and out times; both the
    // availability check and the stored "Time Start" and "Time End" use them, so what is checked
    // is what is booked.
    facts.times = ApplySetupAndTearDown(request.room, request.seatingStyle, request.clientIn, request.clientOut);
    return facts;
}

// Expects the row to be in insert already and leaves posting to the caller, since AddRoomBooking
// still has to accept it.
void FillBooking(moxTable& booking, const BlockBooking& request, const RoomFacts& facts, vbase::TDateTime day)
{
    const auto text = [&](const char* field, const QString& value) {
        booking.FieldByName(QString::fromLatin1(field)).SetAsString(value);
    };
    const auto integer = [&](const char* field, int value) {
        booking.FieldByName(QString::fromLatin1(field)).SetAsInteger(value);
    };
    text("Room Short Name", request.room);
    integer("Facility", facts.facility);
    text("Reference", request.reference);
    text("Contact", request.contact);
    text("Salutation", request.salutation);
    text("Purchase Order Number", request.purchaseOrder);
    text("Bill To Account", request.billTo);
    text("Salesperson", request.salesperson);
    integer("Customer Number", request.customerNumber);
    text("Company Name", request.companyName);
    SetDateTime(booking, "Function Date", day);
    SetDateTime(booking, "Time Client In", request.clientIn);
    SetDateTime(booking, "Time Client Out", request.clientOut);
    SetDateTime(booking, "Time Start", facts.times.timeStart);
    SetDateTime(booking, "Time End", facts.times.timeEnd);
    integer("Time Setup", facts.setup);
    integer("Time Tear Down", facts.tearDown);
    integer("Seating Style", request.seatingStyle);
    // A request without a booking type, 0 or less, is stored as type 1.
    integer("Booking Type", request.bookingType > 0 ? request.bookingType : 1);
    booking.FieldByName(QStringLiteral("Confirmed")).SetAsBoolean(request.confirmed);
    // Without a group the field is not touched at all, rather than being set to 0.
    if (request.groupNumber > 0)
        integer("Group Number", request.groupNumber);
    integer("Expected Guests", request.guests);
    integer("Guaranteed Guests", request.guaranteed);
    booking.FieldByName(QStringLiteral("Exp Revenue Per Guest")).SetAsCurrency(request.revenuePerGuest);
    booking.FieldByName(QStringLiteral("Act Revenue Per Guest")).SetAsCurrency(vbase::Currency());
    text("Comment", QString());
    integer("Function Type", request.functionType);
    integer("Function Category", request.functionCategory);
}

// The header was created just before by another call, so the table is refreshed before the search.
// A header that is not found is left unnamed without an error.
void NameHeader(moxTable& headers, int transactionNumber, const QString& functionName)
{
    headers.Refresh();
    if (!headers.Locate(TransactionNumber, transactionNumber))
        return;
    headers.Edit();
    headers.FieldByName(QStringLiteral("Function Name")).SetAsString(functionName);
    headers.Post();
}

// The booking and its header are made together or not at all.
// why names the cause when the day could not be booked.
bool PlaceBlockBooking(const BlockBooking& request, const RoomFacts& facts, moxTable& bookings, vbase::TDateTime day,
                       QString& why)
{
    // Refusal and exception both end as false with the cause in why, so the caller has a single
    // failure path and no exception derived from std::exception leaves the function.
    try {
        return InOneTransaction([&] {
            bookings.Insert();
            FillBooking(bookings, request, facts, day);
            if (!AddRoomBooking(bookings, why)) {
                // A refused row must not stay in insert, or the next use of the caller's table
                // would find it still open.
                if (bookings.Editing())
                    bookings.Cancel();
                return false;
            }
            bookings.Post();
            if (request.createHeaders) {
                TRoomBookSupportTables& tables = RequireRoomBookSupportTables();
                // The header is made from the booking row after its post and inside the same
                // transaction, so a failure here takes the booking back with it.
                // CreateOrderFromBooking and CreateQuoteFromBooking answer the number by which
                // NameHeader finds the header.
                if (request.confirmed)
                    NameHeader(tables.Orders, CreateOrderFromBooking(bookings), request.functionName);
                else
                    NameHeader(tables.Quotes, CreateQuoteFromBooking(bookings), request.functionName);
            }
            return true;
        });
    } catch (const std::exception& error) {
        why = QString::fromUtf8(error.what());
        // The exception may have come before or after the post, so the row is cancelled only if it
        // is still being edited; the refresh then brings the table back in line with what is
        // stored.
        if (bookings.Editing())
            bookings.Cancel();
        bookings.Refresh();
        return false;
    }
}

} // namespace

namespace vrooms {

std::vector<vbase::TDateTime> BlockDays(const BlockBooking& request)
{
    std::vector<vbase::TDateTime> days;
    // Both ends are included, and a last day before the first gives an empty list. With only
    // Sunday and Wednesday ticked, a range from a Monday to the following Sunday gives the
    // Wednesday and then the Sunday.
    for (vbase::TDateTime day = request.firstDay; day <= request.lastDay; day += 1) {
        // Qt counts Monday 1 to Sunday 7; the boxes start on Sunday.
        if (request.weekdays[WeekdayIndex(day)])
            days.push_back(day);
    }
    return days;
}

int PlaceBlockBookings(const BlockBooking& request, moxTable& bookings)
{
    const std::vector<vbase::TDateTime> days = BlockDays(request);
    QSet<vbase::TDateTime> skipped;
    // Gathers the keys of all days and releases them when the function ends, including at each
    // early return below, so the locks last through the checks and the writing.
    RunLocks locks;
    const vcore::StoppedWaitsToldByCaller asked; // a busy day is asked about below

    for (vbase::TDateTime day : days) {
        const BookingSpan span =
            ComputeBookingSpan(day, request.clientIn, request.clientIn, request.clientOut, request.clientOut);
        if (LockRoomSpan(request.room, span.days, locks.keys, span.firstDate))
            continue;
        // The question comes for each busy day as it is met. A No abandons the whole run,
        // including the days already locked.
        if (!vbase::Confirm(request.room + QStringLiteral(" on ") + Day(day) +
                                QStringLiteral(" is busy, continue with other days?"),
                            vbase::Choices::YesNo))
            return 0;
        skipped.insert(day);
    }

    const RoomFacts facts = FactsOf(request);
    std::vector<vbase::TDateTime> conflicts;
    ShowStatusMessage(QStringLiteral("Check for room availability . . ."));
    for (vbase::TDateTime day : days) {
        if (skipped.contains(day))
            continue;
        // Checked only after all locks are taken, so the answer for a day is read while the run
        // holds that day's lock.
        if (!IsRoomAvailable(0, request.room, day, facts.times.timeStart, facts.times.timeEnd, request.clientIn,
                             request.clientOut))
            conflicts.push_back(day);
        // One conflict over the limit settles the outcome, so the remaining days are not checked:
        // of 20 conflicting days only the first 6 are looked at.
        if (conflicts.size() > MostConflictDays)
            break;
    }
    ShowStatusMessage(QString());
    if (conflicts.size() > MostConflictDays) {
        vbase::Ask(QStringLiteral("Booking conflicts on more than 5 days, cannot continue."),
                   vbase::NoticeKind::Information, vbase::Choices::Ok);
        return 0;
    }
    if (!conflicts.empty() && !vbase::Confirm(QStringLiteral("Booking conflicts found on ") + ShortDates(conflicts) +
                                                  QStringLiteral(", book all other days?"),
                                              vbase::Choices::YesNo))
        return 0;
    // From here on, days refused a lock and days in conflict are treated alike by the writing
    // pass.
    for (vbase::TDateTime day : conflicts)
        skipped.insert(day);

    int count = 0;
    for (vbase::TDateTime day : days) {
        if (skipped.contains(day))
            continue;
        ShowStatusMessage(QStringLiteral("Booking ") + Day(day));
        QString why;
        if (!PlaceBlockBooking(request, facts, bookings, day, why)) {
            // The run stops here; the user learns which day failed and why before the count.
            vbase::ShowMessage(QStringLiteral("Unable to book ") + request.room + QStringLiteral(" on ") + Day(day) +
                               (why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + why));
            // Each day has its own transaction, so the earlier days stay booked and counted: a
            // failure on the fourth day to be written gives a count of 3.
            break;
        }
        ++count;
    }
    ShowStatusMessage(QString());
    return count;
}

QString BookingsMadeText(int count)
{
    if (count == 0)
        return QStringLiteral("No bookings made.");
    if (count == 1)
        return QStringLiteral("Total of 1 booking made.");
    return QStringLiteral("Total of ") + QString::number(count) + QStringLiteral(" bookings made.");
}

} // namespace vrooms

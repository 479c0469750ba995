#pragma once

#include "platform/base/DateTime.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class moxOrderedTable;
class moxTable;

namespace vdb {
class Table;
}

// The room-book engine: minute vectors, availability, the room-day, header and booking locks,
// the booking operations and the bookings' orders and quotes. Every routine works through the
// cursors of TRoomBookSupportTables. Each operation takes its locks first and then makes all its
// writes in one transaction: it either succeeds as a whole or leaves the tables as they were.
namespace vrooms {

// The caller's decision, after its rights check, that a void or removal may go ahead.
enum class Allowed : bool { No, Yes };

struct VoidReason {
    int reason = 0; // a code of clVoidReasons
    QString notes;
};

// Asks the user for the reason of a void (the void-reason dialog); nothing when cancelled.
class VoidReasonProvider {
public:
    virtual ~VoidReasonProvider() = default;
    virtual std::optional<VoidReason> AskVoidReason() = 0;
};

// The run's void-reason dialog, which the start-up makes and installs; asking before that (or in a
// program without it) says "Not available yet" and gives nothing, so nothing is voided.
VoidReasonProvider& RunVoidReasons();
void InstallRunVoidReasons(VoidReasonProvider* dialog);

} // namespace vrooms

// Minute vectors.

constexpr int MinutesPerDay = 1440; // also the last minute of a vector's day, 24:00
using MinuteVector = std::vector<std::int32_t>;

// Minute 0..1440 of a time of day (a fraction of a day, 0 to 1): the nearest minute, a half
// minute going to the even one.
int MinuteOfDay(double time);

struct BookingDateTimes {
    vbase::TDateTime startAt = 0, clientInAt = 0, clientOutAt = 0, endAt = 0;
};
BookingDateTimes ComputeBookingDateTimes(vbase::TDateTime functionDate, double timeStart, double timeClientIn,
                                         double timeClientOut, double timeEnd);

// The first calendar day a booking touches and the number of days from there that it marks.
struct BookingSpan {
    vbase::TDateTime firstDate = 0;
    int days = 1;
};
BookingSpan ComputeBookingSpan(vbase::TDateTime functionDate, double timeStart, double timeClientIn,
                               double timeClientOut, double timeEnd);

// Start and end from the setup and tear-down minutes of the room's seating style. A setup that
// reaches back exactly to midnight starts at 0:00 of the day; a tear-down that reaches midnight
// ends at 24:00 (1.0) of its day.
struct SetupAndTearDown {
    double timeStart = 0, timeEnd = 0;
};
SetupAndTearDown ApplySetupAndTearDown(const QString& room, int seatingStyle, double timeClientIn,
                                       double timeClientOut);

// Positions the vector table on the record of (date, room), making it when missing; raises
// "Invalid parameters passed to Find Vector." for an empty room or a zero date.
void FindVector(vdb::Table& vectorTable, const QString& room, vbase::TDateTime date);
MinuteVector NewMinuteVector();
// A shorter or empty blob reads as free minutes.
void ReadMinuteVector(const vdb::Table& table, const QString& fieldName, MinuteVector& minutes);
void WriteMinuteVector(vdb::Table& table, const QString& fieldName, const MinuteVector& minutes);
// Minutes from..to (inclusive) of the current vector record, in one post; type 0 is a shadow.
void MarkVectorRange(vdb::Table& vectorTable, int type, int from, int to, int customer, int booking, bool confirmed);
// Clears the minutes from..to that hold the booking (own room), or one shadow from each (shadow).
void ClearVectorRange(vdb::Table& vectorTable, bool shadow, int from, int to, int booking);
// Marks the booking of the current record of any table with the booking fields; no conflict check.
void MarkBooking(const vdb::Table& booking);
// Removes the marks of the booking as stored in "RoomBook.DB", run before a change is posted.
void UnmarkBooking(int bookingNumber);

// Availability. The answers hold only while the caller has the room-day locks of the span.

// Normal mode: free, the own booking's minutes, nothing else. Strict mode (booked-out rooms): no
// booking at all, the own one included; shadows do not count.
bool IsVectorRangeFree(const vdb::Table& vectorTable, bool strict, int from, int to, int ownBooking);
bool IsRoomAvailable(int ownBooking, const QString& room, vbase::TDateTime functionDate, double timeStart,
                     double timeEnd, double timeClientIn, double timeClientOut);
bool CanPlaceBooking(const vdb::Table& booking);
// 0 when the window is free, the number of the one booking of the client that holds it from some
// minute to its end, else -1.
int FindClientBookingInWindow(const QString& room, int client, vbase::TDateTime functionDate, double timeStart,
                              double timeEnd, double timeClientIn, double timeClientOut);
int ScanClientWindow(int current, int client, int from, int to, const MinuteVector& bookingNumbers,
                     const MinuteVector& customerNumbers);

// Locks: each all or nothing; the keys go into lockList only when every one was had.

// The room on days consecutive days from firstDate (at least that one day). Stops at the first
// day refused; the keys taken stay in lockList for the caller to release.
bool LockRoomDays(const QString& room, int days, QStringList& lockList, vbase::TDateTime firstDate);
// The room and every room it books out; false at once for a room not on file.
bool LockRoomSpan(const QString& room, int days, QStringList& lockList, vbase::TDateTime firstDate);
bool LockHeaderNumber(int transactionNumber, QStringList& lockList);
// The booking ("BK") and every order and quote header that carries it.
bool LockBooking(int bookingNumber, QStringList& lockList);

// Booking operations. The booking is the current record of a table with the "RoomBook.DB"
// fields; the room takes its spelling from "RoomList.DB".

// Places a booking not yet in the room book: its marks and the booking row, with a drawn
// "Booking Number" when it had none, are posted in one transaction (a caller's Post afterwards
// does nothing). On failure the record is in edit as it was and message says why.
bool AddRoomBooking(vdb::Table& booking, QString& message);
// Applies an edited booking: its marks, the booking row and the headers that carry it are
// posted in one transaction; exceptHeader is the caller's own order or quote table, whose
// current header the caller updates itself.
bool ChangeRoomBooking(vdb::Table& booking, vdb::Table* exceptHeader, QString& message);
// The stored booking's marks again from the record, after client fields changed.
void RemarkBooking(const vdb::Table& booking);
// Unmarks and deletes; raises "Unable to remove booking #" + number when not allowed or locked.
void RemoveRoomBooking(vdb::Table& booking, vrooms::Allowed allowed);
// Voids the booking and every order and quote that carries it; false when not allowed, cancelled
// or failed.
bool VoidRoomBooking(vdb::Table& booking, vrooms::VoidReasonProvider& reasons, vrooms::Allowed allowed);
// The current header's register row gets "State" 1 (made first when missing), then the header goes.
void VoidOrderHeader(vdb::Table& header, const vrooms::VoidReason& reason);
void VoidQuoteHeader(vdb::Table& header, const vrooms::VoidReason& reason);
// The booking's register row (made from it when missing) marked voided with the reason.
void MarkBookingRegisterVoided(const vdb::Table& booking, const vrooms::VoidReason& reason);
void VoidOrdersOfBooking(int bookingNumber, const vrooms::VoidReason& reason);
void VoidQuotesOfBooking(int bookingNumber, const vrooms::VoidReason& reason);
// Removes a booking that no order and no quote carries any more and marks its register row voided
// with the reason given; raises the removal's error when its locks cannot be had.
void ReleaseUnusedBooking(int bookingNumber, const vrooms::VoidReason& reason, vrooms::Allowed allowed);
// Voids the order or quote and, when no other header carries its booking or the user agrees,
// the booking with all its headers; a booking no longer on file leaves only the header voided.
bool VoidHeaderWithBooking(vdb::Table& header, vrooms::VoidReasonProvider& reasons, vrooms::Allowed allowed);

// Bookings and their orders and quotes.

// Fills the header (put into edit, not posted) from the booking and its client; phones, when
// given, takes the client's phone rows.
void CopyBookingToHeader(const vdb::Table& booking, vdb::Table& header, vdb::Table* phones);
// The other way: the booking (in insert or edit) takes the header's facts, its number excepted.
void CopyHeaderToBooking(const vdb::Table& header, vdb::Table& booking);
void CopyTimesToHeader(const vdb::Table& booking, vdb::Table& header, bool post);
void CopySharedFieldsToHeader(const vdb::Table& booking, vdb::Table& header);
// Carries a booking change into its headers; false, with nothing written, when a header lock is
// refused.
bool UpdateBookingHeaders(const vdb::Table& newBooking, const vdb::Table& storedBooking, vdb::Table* exceptHeader);
// The seating style's template lines and the room rental ("~Room Rental" once, then its price
// updated; none at a rental price of 0) for a posted header and its ordered lines.
void AddBookingLines(const vdb::Table& booking, moxTable& header, moxOrderedTable& lines);
// A new posted order or quote with the seating style's template lines, the room rental and its
// stored totals; answers its "Transaction Number".
int CreateOrderFromBooking(const vdb::Table& booking);
int CreateQuoteFromBooking(const vdb::Table& booking);
// Every order and quote of the old booking again, with its lines and phone rows, on newBooking.
void DuplicateBookingHeaders(int oldBookingNumber, const vdb::Table& newBooking);

/*
 * Ties an order or quote header to a room booking. BookHeader runs the whole step: ChooseBooking
 * locks the room's days and decides between the header's present booking, another of the client's
 * in the same window, or a new one, and WriteChosenBooking then changes or adds it and puts its
 * number in the header. Several headers may carry one booking, so each decision depends on who
 * else carries it. Locks must be held before the booking is read, and the keys reach the caller's
 * list only after both parts succeed.
 */
#include "orders/engine/HeaderBooking.h"

#include "components/data/FieldNames.h"
#include "core/engine/velMainDatabase.h"
#include "orders/engine/FieldValues.h"
#include "platform/base/Feedback.h"
#include "platform/base/ScopeGuard.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "rooms/engine/BookingHolders.h"
#include "rooms/engine/RoomBookEngine.h"
#include "rooms/engine/velRoomBookSupport.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

namespace vorders {

namespace {

using vfields::BookingNumber;
using vfields::CustomerNumber;
using vfields::RoomShortName;
using vfields::TransactionNumber;
using FieldPairs = std::initializer_list<std::pair<const char*, const char*>>;

// Booking field <- header field.
constexpr FieldPairs BookingIdentity = {
    {"Function Date", "Function Date"}, {"Room Short Name", "Room Short Name"}, {"Customer Number", "Customer Number"}};
// These are kept apart from the other pairs because a shared booking takes them one by one, and
// only where this edit changed them.
constexpr FieldPairs BookingClientFacts = {{"Company Name", "Customer Company Name"},
                                           {"Contact", "Customer Contact"},
                                           {"Salutation", "Customer Contact Sal"},
                                           {"Purchase Order Number", "Purchase Order Number"},
                                           {"Bill To Account", "Bill To Account"},
                                           {"Group Number", "Group Number"},
                                           {"Salesperson", "Salesperson"}};
// Copied only for a booking that no other header carries, or for a new one. On a shared booking
// the times are merged instead, and the seating, guest counts and function type stay as they are.
constexpr FieldPairs BookingTimesAndGuests = {{"Time Start", "Start Time"},
                                              {"Time End", "End Time"},
                                              {"Time Client In", "Client In At"},
                                              {"Time Client Out", "Client Out At"},
                                              {"Time Setup", "Setup Minutes"},
                                              {"Time Tear Down", "Tear Down Minutes"},
                                              {"Seating Style", "Seating Style"},
                                              {"Expected Guests", "Expected Guest Total"},
                                              {"Guaranteed Guests", "Guaranteed Guest Count"},
                                              {"Function Type", "Function Type"},
                                              {"Function Category", "Function Category"}};

// Each pair names the destination first, so the order is turned round for CopyValue.
void CopyFromHeader(const vdb::Table& header, vdb::Table& booking, FieldPairs fields)
{
    for (const auto& [to, from] : fields)
        CopyValue(header, from, booking, to);
}

// A Time field holds 0 to 1: 1.0 is 24:00, an end at midnight, which must not read as 0:00.
double TimeOfDay(const vdb::Table& table, const char* field)
{
    const double value = table.FieldByName(QString::fromLatin1(field)).AsDateTime();
    // Values from 0 to 1 are kept, 1.0 included; others lose their day part, so 45000.75 becomes
    // 0.75, which is 18:00.
    return value >= 0 && value <= 1 ? value : value - std::floor(value);
}

vbase::TDateTime DayOf(const vdb::Table& table)
{
    // Dropping any time part lets two days be compared with ==.
    return std::floor(table.FieldByName(QStringLiteral("Function Date")).AsDateTime());
}

// The header as last posted; nothing for a header not yet on file.
std::unique_ptr<vdb::Table> StoredRow(const vdb::Table& header)
{
    // A second table on the same file is opened so that the posted values can be read while the
    // header itself is being edited.
    auto stored = std::make_unique<vdb::Table>(RequireMainDatabase().db(), header.TableName());
    stored->Open();
    if (!stored->Locate(TransactionNumber, header.FieldByName(TransactionNumber).AsInteger()))
        return nullptr;
    return stored;
}

// The booking's room, date and client are the window's.
bool SameRoomDateAndClient(const BookingWindow& window, const vdb::Table& booking)
{
    // Room names match without regard to case; date and client must be equal. Times are left out,
    // because a shared booking can be widened to fit them.
    return window.room.compare(booking.FieldByName(RoomShortName).AsString(), Qt::CaseInsensitive) == 0 &&
           window.date == DayOf(booking) && window.client == booking.FieldByName(CustomerNumber).AsInteger();
}

// Gives a list such as "Order #40, Quote #7" for the question put to the user.
QString CarriersText(const std::vector<BookingCarrier>& carriers)
{
    QStringList names;
    for (const BookingCarrier& carrier : carriers)
        names << (carrier.order ? QStringLiteral("Order #") : QStringLiteral("Quote #")) +
                     QString::number(carrier.number);
    return names.join(QStringLiteral(", "));
}

QString HeldText(int bookingNumber, const QString& room)
{
    const std::optional<vrooms::BookingHolder> holder = vrooms::BookingOnFile(bookingNumber);
    // When the booking cannot be read from file, its number alone still names it.
    return holder ? vrooms::HolderText(*holder, room) : QStringLiteral("Booking #") + QString::number(bookingNumber);
}

// A booking no other header carries follows the header. One that others carry keeps what they
// need: its times only widen, and of the client's facts it takes only those the header changed
// in this edit; a header joining it changes none of them.
void UpdateBookingFromHeader(const HeaderBookingStep& step, bool alone, const vdb::Table* stored)
{
    vdb::Table& header = step.header;
    vdb::Table& booking = step.bookings;
    // The cursor must already stand on the booking. It is left in edit state, and the caller posts
    // or cancels it.
    booking.Edit();
    // Only an empty reference is filled, so one already entered is not replaced by the function's
    // name.
    if (booking.FieldByName(QStringLiteral("Reference")).AsString().isEmpty())
        CopyValue(header, "Function Name", booking, "Reference");
    booking.FieldByName(QStringLiteral("Confirmed")).SetAsBoolean(true);
    if (alone) {
        CopyFromHeader(header, booking, BookingIdentity);
        CopyFromHeader(header, booking, BookingClientFacts);
        CopyFromHeader(header, booking, BookingTimesAndGuests);
        booking.FieldByName(QStringLiteral("Facility")).SetAsVariant(step.facility);
        // A booking type already chosen is kept; only 0 becomes 1.
        if (booking.FieldByName(QStringLiteral("Booking Type")).AsInteger() == 0)
            booking.FieldByName(QStringLiteral("Booking Type")).SetAsInteger(1);
        return;
    }
    // No stored row means the header is only now joining this booking, so the client's facts stay
    // those of the headers already on it.
    if (stored) {
        for (const auto& [to, from] : BookingClientFacts) {
            const QString field = QString::fromLatin1(from);
            // Compares the edit with the posted row, field by field. If only the contact changed,
            // only the contact is passed on, and a salesperson set through another header
            // survives.
            if (!(header.FieldByName(field).AsVariant() == stored->FieldByName(field).AsVariant()))
                CopyValue(header, from, booking, to);
        }
    }
    const auto moments = [](const vdb::Table& table, const char* start, const char* in, const char* out,
                            const char* end) {
        // The arguments go in the order start, client in, client out, end, although the window's
        // members list the end second.
        return ComputeBookingDateTimes(DayOf(table), TimeOfDay(table, start), TimeOfDay(table, in),
                                       TimeOfDay(table, out), TimeOfDay(table, end));
    };
    const BookingDateTimes mine = moments(header, "Start Time", "Client In At", "Client Out At", "End Time");
    const auto theirs = [&] {
        return moments(booking, "Time Start", "Time Client In", "Time Client Out", "Time End");
    };
    // Taken before anything is copied, so that each of the four tests below compares with the
    // booking's original times.
    const BookingDateTimes before = theirs();
    // The earlier start and the later end win: a booking from 10:00 to 14:00 joined by a header
    // from 09:00 to 13:00 becomes 09:00 to 14:00. The client's times follow the same rule.
    if (before.startAt > mine.startAt)
        CopyValue(header, "Start Time", booking, "Time Start");
    if (before.endAt < mine.endAt)
        CopyValue(header, "End Time", booking, "Time End");
    if (before.clientInAt > mine.clientInAt)
        CopyValue(header, "Client In At", booking, "Time Client In");
    if (before.clientOutAt < mine.clientOutAt)
        CopyValue(header, "Client Out At", booking, "Time Client Out");
    // Worked out again after the copies, since the setup and tear-down minutes must agree with the
    // widened times, not with either side's old minutes.
    const BookingDateTimes widened = theirs();
    booking.FieldByName(QStringLiteral("Time Setup"))
        .SetAsInteger(int((widened.clientInAt - widened.startAt) * 1440 + 1e-6));
    booking.FieldByName(QStringLiteral("Time Tear Down"))
        .SetAsInteger(int((widened.endAt - widened.clientOutAt) * 1440 + 1e-6));
}

// Expects the bookings table to be in insert state already. With no other carriers to respect, all
// three groups of fields are copied whole.
void FillNewBookingFromHeader(const HeaderBookingStep& step)
{
    CopyFromHeader(step.header, step.bookings, BookingIdentity);
    CopyFromHeader(step.header, step.bookings, BookingClientFacts);
    CopyFromHeader(step.header, step.bookings, BookingTimesAndGuests);
    CopyValue(step.header, "Function Name", step.bookings, "Reference");
    step.bookings.FieldByName(QStringLiteral("Facility")).SetAsVariant(step.facility);
    step.bookings.FieldByName(QStringLiteral("Confirmed")).SetAsBoolean(true);
    step.bookings.FieldByName(QStringLiteral("Booking Type")).SetAsInteger(1);
}

// Recognizes a conflict by how the message begins, so the booking routines' wording and this
// prefix must stay in step.
bool IsConflict(const QString& message)
{
    return message.startsWith(QLatin1String("Booking conflict"));
}

} // namespace

// Searches both the orders and the quotes, since either kind of header can carry a booking.
std::vector<BookingCarrier> OtherCarriers(int bookingNumber, const QString& headerFile, int transactionNumber)
{
    std::vector<BookingCarrier> carriers;
    // Number 0 means no booking; searching for it would match headers that have none and make them
    // look like partners.
    if (bookingNumber <= 0)
        return carriers;
    TMainDatabase& module = RequireMainDatabase();
    for (const auto& [file, order] : {std::pair{module.Orders.TableName(), true}, {module.Quotes.TableName(), false}}) {
        vdb::Table headers(module.db(), file);
        headers.Open();
        headers.SetIndexName(QStringLiteral("by Booking Number"));
        headers.SetRange({bookingNumber}, {bookingNumber});
        const bool headersFile = file.compare(headerFile, Qt::CaseInsensitive) == 0;
        for (headers.First(); !headers.Eof(); headers.Next()) {
            const int tno = headers.FieldByName(TransactionNumber).AsInteger();
            // The header is skipped only in its own file. A header with the same transaction
            // number in the other file is a different record and still counts.
            if (headersFile && tno == transactionNumber)
                continue;
            carriers.push_back(
                {order,
                 headers.FieldByName(order ? QStringLiteral("Order Number") : QStringLiteral("Quote Number"))
                     .AsInteger(),
                 tno});
        }
    }
    return carriers;
}

// Reads a header into the same shape OfBooking gives a booking, so the two can be compared
// although their field names differ.
BookingWindow BookingWindow::OfHeader(const vdb::Table& header)
{
    return {header.FieldByName(RoomShortName).AsString(),
            header.FieldByName(CustomerNumber).AsInteger(),
            DayOf(header),
            TimeOfDay(header, "Start Time"),
            TimeOfDay(header, "End Time"),
            TimeOfDay(header, "Client In At"),
            TimeOfDay(header, "Client Out At")};
}

BookingWindow BookingWindow::OfBooking(const vdb::Table& booking)
{
    return {booking.FieldByName(RoomShortName).AsString(),
            booking.FieldByName(CustomerNumber).AsInteger(),
            DayOf(booking),
            TimeOfDay(booking, "Time Start"),
            TimeOfDay(booking, "Time End"),
            TimeOfDay(booking, "Time Client In"),
            TimeOfDay(booking, "Time Client Out")};
}

// Adds a second line naming who holds the window, when a holder can be found; otherwise the
// conflict text stands alone. An ownBooking of 0 is passed when the header has no booking of its
// own.
QString BookingWindow::Refusal(const QString& conflict, int ownBooking) const
{
    const std::optional<vrooms::BookingHolder> holder =
        vrooms::FindWindowHolder(room, client, ownBooking, date, start, end, clientIn, clientOut);
    return holder ? conflict + QLatin1Char('\n') + vrooms::HolderText(*holder, room) + QLatin1Char('.') : conflict;
}

// Copies plain values out of the header, so the choice can be made without the table and does not
// alter it.
HeaderRequest HeaderRequest::Of(const vdb::Table& header, const QString& recordWord, const QString& conflictText)
{
    return {header.TableName(),
            header.FieldByName(TransactionNumber).AsInteger(),
            header.FieldByName(BookingNumber).AsInteger(),
            BookingWindow::OfHeader(header),
            recordWord,
            conflictText};
}

// Decides which booking to use without writing anything. On false, failure may be empty: that is
// the case when a lock was not obtained, as the locking calls are given no text to fill. Keys
// already taken stay in the list for the caller to deal with.
bool ChooseBooking(const HeaderRequest& request, QStringList& keys, ChosenBooking& chosen, QString& failure)
{
    chosen = {};
    failure.clear();
    const BookingWindow& window = request.window;
    const BookingSpan span = ComputeBookingSpan(window.date, window.start, window.clientIn, window.clientOut, window.end);
    // The room's days are locked before any booking is looked up, so the answer still holds when
    // it is acted on.
    if (!LockRoomSpan(window.room, span.days, keys, span.firstDate))
        return false;
    vdb::Table bookings(RequireMainDatabase().db(), RequireMainDatabase().Bookings.TableName());
    bookings.Open();

    // Locks the booking with its headers and stands the cursor on it; who else carries it.
    std::vector<BookingCarrier> others;
    // The lock comes before the read, so that the row and its list of carriers cannot go stale
    // between choosing and writing.
    const auto takeBooking = [&](int number) {
        if (!LockBooking(number, keys))
            return false;
        if (!bookings.Locate(BookingNumber, number)) {
            failure = QStringLiteral("Unable to locate booking #") + QString::number(number);
            return false;
        }
        others = OtherCarriers(number, request.headerFile, request.transactionNumber);
        return true;
    };
    // The days the booking holds now, so that writing it later needs no key of its own.
    const auto holdBookingDays = [&] { return vrooms::LockSpanAndBooking(bookings, keys); };

    int booking = request.bookingNumber;
    if (booking > 0) {
        if (!takeBooking(booking))
            return false;
        // A shared booking is left behind only when room, date or client differ. A mere change of
        // times stays with it and widens it later.
        if (!others.empty() && !SameRoomDateAndClient(window, bookings)) {
            booking = 0; // the others keep their booking; the header books its own window
            others.clear();
        } else if (!holdBookingDays()) {
            return false;
        }
    }
    // Reached both by a header without a booking and by one that has just left a shared booking.
    if (booking <= 0) {
        // Below 0 the window is taken, 0 means it is free and a new booking is needed, and above 0
        // is the number of a booking the client already has there.
        const int found = FindClientBookingInWindow(window.room, window.client, window.date, window.start, window.end,
                                                    window.clientIn, window.clientOut);
        if (found < 0) {
            failure = window.Refusal(request.conflictText, 0);
            return false;
        }
        if (found > 0) {
            if (!takeBooking(found) || !holdBookingDays())
                return false;
            const QString held = HeldText(found, window.room);
            // Joining asks first only when other headers carry the booking, for example "... for
            // Order #40, Quote #7. Add this quote to that booking?". A booking nobody carries is
            // taken without a question.
            if (!others.empty() &&
                !vbase::Confirm(held + QStringLiteral(" for ") + CarriersText(others) + QStringLiteral(". Add this ") +
                                    request.recordWord.toLower() + QStringLiteral(" to that booking?"),
                                vbase::Choices::YesNo)) {
                failure = request.conflictText + QLatin1Char('\n') + held + QLatin1Char('.');
                return false;
            }
        }
        booking = found;
    }
    // Number 0 tells WriteChosenBooking to insert a new booking; the flag tells it to merge rather
    // than overwrite.
    chosen = {booking, !others.empty()};
    return true;
}

// Relies on the locks ChooseBooking took. It posts the booking but not the header, which the
// caller must still post for the link to be on file.
bool WriteChosenBooking(const HeaderBookingStep& step, const ChosenBooking& chosen, QString& failure)
{
    failure.clear();
    vdb::Table& header = step.header;
    vdb::Table& bookings = step.bookings;
    // Drops a half-made edit or insert, so the bookings table is not left in edit state after a
    // refusal.
    const auto refuse = [&] {
        if (bookings.Editing())
            bookings.Cancel();
        return false;
    };
    header.FieldByName(BookingNumber).SetAsInteger(chosen.number);
    if (chosen.number > 0) {
        // Reads the table afresh, as rows may have changed on file since it was opened, before the
        // booking is looked up.
        bookings.Refresh();
        if (!bookings.Locate(BookingNumber, chosen.number)) {
            failure = QStringLiteral("Unable to locate booking #") + QString::number(chosen.number);
            return refuse();
        }
        const std::unique_ptr<vdb::Table> stored = StoredRow(header);
        // True only if the posted header already had this booking. A header stored with booking 0
        // that now takes 12 is joining, so no stored row is passed and the client's facts are left
        // alone.
        const bool carried = stored && stored->FieldByName(BookingNumber).AsInteger() == chosen.number;
        UpdateBookingFromHeader(step, !chosen.shared, carried ? stored.get() : nullptr);
        // Taken after the update, so a refusal describes the window that was asked for, including
        // any widening, rather than the booking's former one.
        const BookingWindow edited = BookingWindow::OfBooking(bookings);
        if (!ChangeRoomBooking(bookings, &header, failure)) {
            if (IsConflict(failure))
                failure = edited.Refusal(failure, chosen.number);
            return refuse();
        }
    } else {
        bookings.Insert();
        FillNewBookingFromHeader(step);
        // Runs after the header's values are in and before the booking is added, so the caller can
        // complete or replace them.
        if (step.completeNewBooking)
            step.completeNewBooking(bookings);
        if (!AddRoomBooking(bookings, failure)) {
            if (IsConflict(failure))
                failure = BookingWindow::OfHeader(header).Refusal(failure, 0);
            return refuse();
        }
    }
    bookings.Post();
    // For a new booking the header held 0 until now; its number is read back from the posted row.
    header.FieldByName(BookingNumber).SetAsInteger(bookings.FieldByName(BookingNumber).AsInteger());
    return true;
}

// Runs the choice and the writing as one step. The header must accept changes, as its booking
// number is set here; on false, failure holds the reason if there is one to show.
bool BookHeader(const HeaderBookingStep& step, QStringList& lockList, QString& failure)
{
    vdb::Field& bookingField = step.header.FieldByName(BookingNumber);
    const vbase::Variant numberBefore = bookingField.AsVariant();
    // A refused step leaves the header's number as it was, so that the next try starts afresh.
    const auto restore = [&] {
        if (step.bookings.Editing())
            step.bookings.Cancel();
        // Written only when it differs, so an untouched header field is not set needlessly.
        if (!(bookingField.AsVariant() == numberBefore))
            bookingField.SetAsVariant(numberBefore);
    };
    // Covers an exception on the way; an ordinary refusal returns false and calls restore itself
    // below.
    const vbase::OnFailure undo(restore);
    const vbase::BusyScope hourGlass;
    failure.clear();
    // Keys are gathered here first, so a refused step adds none to the caller's list.
    vrooms::TemporaryLocks locks;
    ChosenBooking chosen;
    if (!ChooseBooking(HeaderRequest::Of(step.header, step.recordWord, step.conflictText), locks.Keys(), chosen,
                       failure) ||
        !WriteChosenBooking(step, chosen, failure)) {
        restore();
        return false;
    }
    // The locks pass to the caller only now, with the booking written, because the header still
    // has to be saved under them.
    return locks.HandTo(lockList, true);
}

} // namespace vorders

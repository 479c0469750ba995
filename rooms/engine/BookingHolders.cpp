/*
 * Finds out which booking stands in the way of a wanted time in a room and words it for the user.
 * The search walks the minute vectors of the room day by day, then those of the rooms it books
 * out, and remembers a booking number with its room and day. That number is looked up in the
 * bookings table for the details, and a number without a row still yields a holder with room and
 * day. The vectors are reached through the shared BookVector table, so each read depends on the
 * FindVector call just before it.
 */
#include "rooms/engine/BookingHolders.h"

#include "components/data/mxTimeEditText.h"
#include "core/engine/velMainDatabase.h"
#include "platform/base/RegionalSettings.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "rooms/engine/RoomBookEngine.h"

#include <QLocale>

namespace vrooms {

namespace {

// A minute of a room held by a booking other than the own one, found while walking the window.
struct HeldMinute {
    // 0 means nothing was found; -1 marks a held minute whose booking could not be traced.
    int booking = 0;
    QString room;
    vbase::TDateTime day = 0;
};

// The rooms whose bookings book the room out.
QStringList RoomsBookingOut(TRoomBookSupportTables& tables, const QString& room)
{
    // A table object of its own keeps the walk from moving the shared AlsoBooks cursor.
    vdb::Table links(tables.Module().db(), tables.AlsoBooks.TableName());
    links.Open();
    QStringList owners;
    for (links.First(); !links.Eof(); links.Next()) {
        if (links.FieldByName(QStringLiteral("Books Out Room")).AsString().compare(room, Qt::CaseInsensitive) == 0)
            owners << links.FieldByName(QStringLiteral("Owner Room Short Name")).AsString();
    }
    return owners;
}

// The booking of one of the rooms that hold the minute of the day; 0 when none does.
HeldMinute BookingOutAt(TRoomBookSupportTables& tables, const QStringList& owners, vbase::TDateTime day, int minute)
{
    MinuteVector numbers;
    for (const QString& owner : owners) {
        FindVector(tables.BookVector, owner, day);
        ReadMinuteVector(tables.BookVector, QStringLiteral("Booking Numbers"), numbers);
        // Only positive numbers are bookings of that room itself; a negative one says that the
        // owner is booked out in turn, so it does not name the holder.
        if (numbers[minute] > 0)
            return {numbers[minute], owner, day};
    }
    return {};
}

// As the time editors show it: an end at midnight (1.0) is 24:00, or 12:00 AM on a 12-hour clock.
QString HolderTimeText(double time)
{
    // Exactly 1.0 must not go through TimeOf, which would turn the end of the day into 0:00.
    // Values beyond a day do: 1.25 becomes 0.25 and shows as 6 o'clock.
    return FormatShortTime(time >= 0 && time <= 1 ? time : vbase::TimeOf(time), vbase::Regional().dates);
}

} // namespace

std::optional<BookingHolder> BookingOnFile(int bookingNumber)
{
    vdb::Table bookings(RequireRoomBookSupportTables().Module().db(),
                        RequireRoomBookSupportTables().Bookings.TableName());
    bookings.Open();
    // Also answers nullopt for 0 and for the -1 of an untraced holder, without searching.
    if (bookingNumber <= 0 || !bookings.Locate(BookingNumber, bookingNumber))
        return std::nullopt;
    BookingHolder holder;
    holder.bookingNumber = bookingNumber;
    holder.room = bookings.FieldByName(RoomShortName).AsString();
    holder.client = bookings.FieldByName(QStringLiteral("Company Name")).AsString();
    if (holder.client.isEmpty())
        holder.client = QStringLiteral("client #") + QString::number(bookings.FieldByName(CustomerNumber).AsInteger());
    holder.functionDate = vbase::DateOf(bookings.FieldByName(QStringLiteral("Function Date")).AsDateTime());
    holder.timeStart = bookings.FieldByName(QStringLiteral("Time Start")).AsFloat();
    holder.timeEnd = bookings.FieldByName(QStringLiteral("Time End")).AsFloat();
    return holder;
}

// A booking of another client, or in a linked room, takes precedence over the client's own other
// bookings, whatever the order in time. If booking 40 of the same client holds 9:00 and booking 52
// of another client holds 10:00, the answer is 52. The client's own is given only when nothing
// else is found in the window.
std::optional<BookingHolder> FindWindowHolder(const QString& room, int client, int ownBooking,
                                              vbase::TDateTime functionDate, double timeStart, double timeEnd,
                                              double timeClientIn, double timeClientOut)
{
    TRoomBookSupportTables& tables = RequireRoomBookSupportTables();
    const QString own = CanonicalRoom(tables, room);
    const QStringList bookedOut = BooksOutRooms(tables, own);
    const QStringList owners = RoomsBookingOut(tables, own);
    HeldMinute others;  // the first of another client's bookings or of another room's
    HeldMinute clients; // the first of the client's own other bookings
    MinuteVector numbers;
    MinuteVector customers;
    BookingTimes::Of(functionDate, timeStart, timeClientIn, timeClientOut, timeEnd)
        .ForEachDay([&](vbase::TDateTime day, int from, int to) {
            FindVector(tables.BookVector, own, day);
            ReadMinuteVector(tables.BookVector, QStringLiteral("Booking Numbers"), numbers);
            ReadMinuteVector(tables.BookVector, QStringLiteral("Customer Numbers"), customers);
            // The end minute is included, and both limits keep the index between 0 and
            // MinutesPerDay. Finding one of the client's own bookings does not end the loop, since
            // a booking with precedence may follow.
            for (int m = std::max(from, 0); others.booking == 0 && m <= to && m <= MinutesPerDay; ++m) {
                const int held = numbers[m];
                // A free minute, or one held by the booking being edited, is no obstacle.
                if (held == 0 || held == ownBooking)
                    continue;
                // A negative number means the room is booked out through another room, so the real
                // booking is looked for among the rooms that book this one out.
                if (held < 0) {
                    others = BookingOutAt(tables, owners, day, m);
                    if (others.booking == 0)
                        others = {-1, own, day}; // booked out by a booking no longer on file
                } else if (client <= 0 || customers[m] != client) {
                    // Without a known client, 0 or less, each other booking counts as somebody
                    // else's.
                    others = {held, own, day};
                } else if (clients.booking == 0) {
                    clients = {held, own, day};
                }
            }
            // The room would book these out as well, so their bookings stand in the way too. The
            // client is not compared here: even the client's own booking in such a room takes
            // precedence.
            for (const QString& other : bookedOut) {
                if (others.booking != 0)
                    break;
                FindVector(tables.BookVector, other, day);
                ReadMinuteVector(tables.BookVector, QStringLiteral("Booking Numbers"), numbers);
                for (int m = std::max(from, 0); others.booking == 0 && m <= to && m <= MinutesPerDay; ++m) {
                    if (numbers[m] > 0 && numbers[m] != ownBooking)
                        others = {numbers[m], other, day};
                }
            }
            // True as long as no booking with precedence is found, so that the later days are
            // still looked at.
            return others.booking == 0;
        });
    const HeldMinute& found = others.booking != 0 ? others : clients;
    if (found.booking == 0)
        return std::nullopt;
    if (std::optional<BookingHolder> holder = BookingOnFile(found.booking))
        return holder;
    // Only room and day are known, and the booking number is left unset; HolderText words a number
    // of 0 or less as a booking no longer on file.
    BookingHolder unknown;
    unknown.room = found.room;
    unknown.functionDate = found.day;
    return unknown;
}

QString HolderText(const BookingHolder& holder, const QString& room)
{
    // The C locale keeps the month name in English whatever the regional settings, while the times
    // below follow those settings.
    const QString date = QLocale::c().toString(vbase::ToQDate(holder.functionDate), QStringLiteral("d-MMM-yyyy"));
    if (holder.bookingNumber <= 0)
        return QStringLiteral("A booking no longer on file holds ") + holder.room + QStringLiteral(" on ") + date;
    QString text = QStringLiteral("Booking #") + QString::number(holder.bookingNumber) + QStringLiteral(" of ") +
                   holder.client;
    // The holder's room is named only if it differs from the one asked about, as in "Booking #52
    // of client #7 in Hall holds Annex on ...".
    if (holder.room.compare(room, Qt::CaseInsensitive) != 0)
        text += QStringLiteral(" in ") + holder.room;
    return text + QStringLiteral(" holds ") + room + QStringLiteral(" on ") + date + QStringLiteral(" from ") +
           HolderTimeText(holder.timeStart) + QStringLiteral(" to ") + HolderTimeText(holder.timeEnd);
}

} // namespace vrooms

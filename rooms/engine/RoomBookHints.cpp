/*
 * Builds the hint texts for a room or a booking, and turns a minute of the day into a time.
 * RoomHint and BookingHint first move the caller's table to the wanted row, then append labelled
 * parts from its fields, with code descriptions taken from the main database's lists; a row that
 * is not found gives an empty text.
 */
#include "rooms/engine/RoomBookHints.h"

#include "components/data/mxTable.h"
#include "components/data/mxTypSupUser.h"
#include "components/data/mxTypSupValues.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "platform/base/RegionalSettings.h"
#include "platform/db/Field.h"
#include "rooms/engine/RoomBookEngine.h"

#include <functional>

namespace vrooms {

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Drops the day part, so a date-time field prints as its time alone, 18:30 as "6:30 pm".
QString AmPm(double time)
{
    return vbase::ToQTime(vbase::TimeOf(time)).toString(QStringLiteral("h:mm ap"));
}

// Uses Currency's formatter with 0 decimals, so areas and guest counts come out as whole numbers.
QString Thousands(int value)
{
    return vbase::Currency::FromInt(value).ToString(0, true);
}

} // namespace

QString RoomHint(moxTable& rooms, const QString& room)
{
    // A match leaves the table on the room, and the reads below depend on that position.
    if (!rooms.Locate(RoomShortName, room, {.caseInsensitive = true}))
        return {};
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    QString hint = QStringLiteral("ROOM: ") + rooms.FieldByName(QStringLiteral("Name")).AsString() +
                   QStringLiteral(" (") +
                   lists.clFacilities.GetDescription(rooms.FieldByName(QStringLiteral("Facility")).AsInteger()) +
                   QStringLiteral(": ") + rooms.FieldByName(RoomShortName).AsString() + QLatin1Char(')') + CrLf;
    // A zero price or area counts as not filled in and gets no line.
    if (const vbase::Currency price = rooms.FieldByName(QStringLiteral("Rental Price")).AsCurrency();
        price != vbase::Currency())
        hint += QStringLiteral("RENTAL: $") + price.ToString(2) + CrLf;
    if (const int area = rooms.FieldByName(QStringLiteral("Area")).AsInteger(); area != 0)
        hint += QStringLiteral("AREA: ") + Thousands(area) + CrLf;
    // Features come last and end without a line break.
    if (const QString features = rooms.FieldByName(QStringLiteral("Features")).AsString(); !features.isEmpty())
        hint += QStringLiteral("FEATURES: ") + features;
    return hint;
}

// Built section by section; a section that cannot be read is left out.
QString BookingHint(moxTable& bookings, int bookingNumber, bool withType)
{
    if (!bookings.Locate(QStringLiteral("Booking Number"), bookingNumber))
        return {};
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    const auto text = [&bookings](const char* field) {
        return bookings.FieldByName(QString::fromLatin1(field)).AsString();
    };
    const auto integer = [&bookings](const char* field) {
        return bookings.FieldByName(QString::fromLatin1(field)).AsInteger();
    };
    QString hint;
    // The heading is all or nothing: a field that raises here empties the whole hint, unlike the
    // sections further down.
    try {
        if (withType)
            hint = lists.clBookingTypes.GetDescription(integer("Booking Type")) + QStringLiteral(" Booking") + CrLf;
        hint += QStringLiteral("BOOKING #") + QString::number(bookingNumber) + QStringLiteral(" on ") +
                vbase::FormatDateAs(bookings.FieldByName(QStringLiteral("Function Date")).AsDateTime(),
                                    vbase::Regional().dates.longDateFormat);
        if (bookings.FieldByName(QStringLiteral("Confirmed")).AsBoolean())
            hint += QStringLiteral(" *CONFIRMED* ");
        // Type 2 adds this mark even when withType is false and the type's name is not printed.
        if (integer("Booking Type") == 2)
            hint += QStringLiteral(" NOT MOVEABLE");
        hint += CrLf;
    } catch (const std::exception&) {
        return {};
    }
    const std::function<QString()> sections[] = {
        [&] {
            return QStringLiteral("CLIENT IN ") +
                   AmPm(bookings.FieldByName(QStringLiteral("Time Client In")).AsDateTime()) + QStringLiteral(" - ") +
                   AmPm(bookings.FieldByName(QStringLiteral("Time Client Out")).AsDateTime()) + CrLf;
        },
        [&] {
            // The text grows in a local string, so an error at the contact drops the customer
            // number with it.
            QString client = QStringLiteral("CLIENT #") + QString::number(integer("Customer Number"));
            if (!text("Company Name").isEmpty())
                client += QLatin1Char(' ') + ReverseBackslashParts(text("Company Name"));
            client += CrLf;
            if (!text("Contact").isEmpty())
                client += QStringLiteral("CONTACT: ") + ReverseBackslashParts(text("Contact")) + CrLf;
            return client;
        },
        [&] {
            const int guests = integer("Expected Guests");
            return guests > 0 ? QStringLiteral("EXPECTED GUESTS: ") + Thousands(guests) + CrLf : QString();
        },
        [&] {
            return text("Salesperson").isEmpty()
                       ? QString()
                       : QStringLiteral("SALESPERSON: ") + ReverseBackslashParts(text("Salesperson")) + CrLf;
        },
        [&] { return text("Comment").isEmpty() ? QString() : QStringLiteral("COMMENT: ") + text("Comment"); },
    };
    for (const auto& section : sections) {
        try {
            // Nothing is appended until the section has returned, so one that raises leaves no
            // half line and the loop goes on.
            hint += section();
        } catch (const std::exception&) {
        }
    }
    return hint;
}

// Minute 605 splits into 10 hours and 5 minutes; a negative minute is turned away before the
// division.
QString MinuteText(int minute)
{
    return minute < 0 ? QString()
                      : vbase::ToQTime(vbase::EncodeTime(minute / 60, minute % 60))
                            .toString(vbase::Regional().dates.shortTimeFormat);
}

} // namespace vrooms

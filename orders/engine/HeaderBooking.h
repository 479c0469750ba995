#pragma once

#include "platform/base/DateTime.h"
#include "platform/base/Variant.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vdb {
class Table;
}

// The booking step of an order or quote header being saved or copied: its room booking kept in
// step with the room book. A booking may be carried by several headers; what one header may do to
// it depends on the others.
namespace vorders {

// An order or quote on file that carries a booking.
struct BookingCarrier {
    bool order = true;
    int number = 0; // its "Order Number" or "Quote Number"
    int transactionNumber = 0;
};

// The orders and quotes on file that carry the booking, the header of that file and "Transaction
// Number" left out (0: none is).
std::vector<BookingCarrier> OtherCarriers(int bookingNumber, const QString& headerFile, int transactionNumber);

// The minutes a header or a booking asks of a room on its function date.
struct BookingWindow {
    QString room;
    int client = 0;
    vbase::TDateTime date = 0;
    double start = 0, end = 0, clientIn = 0, clientOut = 0; // times of day; an end of 1.0 is 24:00

    static BookingWindow OfHeader(const vdb::Table& header);
    static BookingWindow OfBooking(const vdb::Table& booking);

    // The refusal with the booking that holds a minute of the window named (BookingHolders);
    // the conflict alone when none is found.
    QString Refusal(const QString& conflict, int ownBooking) const;
};

// A header about to be booked, known before it is written: a copy knows it from its source and
// the user's choice before its header exists.
struct HeaderRequest {
    QString headerFile;        // "OrderHeaders.DB" or "QuoteHeaders.DB"
    int transactionNumber = 0; // 0 for a header not yet made
    int bookingNumber = 0;     // the "Booking Number" it has now
    BookingWindow window;
    QString recordWord;   // "Order" or "Quote"
    QString conflictText; // the refusal of a window held by others

    static HeaderRequest Of(const vdb::Table& header, const QString& recordWord, const QString& conflictText);
};

// The booking a header keeps or joins, or a new one.
struct ChosenBooking {
    int number = 0;      // 0: a new booking
    bool shared = false; // other orders or quotes carry it: it only widens
};

// Takes the keys of the window's room-days and, for a booking kept or joined, of the booking with
// its headers and its own room-days (added to keys), and chooses the booking: the one the header
// has, unless others carry it and the header's room, date or client differ; else the client's
// booking that holds the window, joined only when the user agrees where others carry it; else a
// new one. Nothing is written. False refuses; failure says why (empty when a lock wait has told the
// user).
bool ChooseBooking(const HeaderRequest& request, QStringList& keys, ChosenBooking& chosen, QString& failure);

struct HeaderBookingStep {
    vdb::Table& header;      // in edit or insert, its room in the room book
    vdb::Table& bookings;    // a cursor on "RoomBook.DB" for the step's edits
    vbase::Variant facility; // the room's "Facility"
    QString recordWord;      // "Order" or "Quote"
    QString conflictText;    // the editor's refusal of a window held by others
    // What the caller's own new booking takes besides the header's (a copy to a quote books
    // unconfirmed); nothing for the editors.
    std::function<void(vdb::Table& booking)> completeNewBooking = {};
};

// Writes the chosen booking from the header, under the keys ChooseBooking took, and sets the
// header's "Booking Number"; asks nothing, so that it may run inside the caller's transaction. A
// booking others carry keeps what they need: its times only widen. False refuses with failure
// saying why; the booking cursor's edit is then dropped.
bool WriteChosenBooking(const HeaderBookingStep& step, const ChosenBooking& chosen, QString& failure);

// The editors' step: ChooseBooking and WriteChosenBooking; true when the header may be posted,
// with its "Booking Number" set and the keys added to lockList until the caller's post. False
// refuses the save: the room book, the other headers and the header's "Booking Number" are as they
// were, no key is kept and failure says why (empty when a lock wait has told the user).
bool BookHeader(const HeaderBookingStep& step, QStringList& lockList, QString& failure);

} // namespace vorders

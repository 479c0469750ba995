#pragma once

#include "platform/base/Variant.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace vdb {
class Table;
}

// The booking step of an order or quote header being saved: its room booking kept in step with
// the room book. A booking may be carried by several headers; what one header's save may do to it
// depends on the others.
namespace vorders {

// An order or quote on file that carries a booking.
struct BookingCarrier {
    bool order = true;
    int number = 0; // its "Order Number" or "Quote Number"
    int transactionNumber = 0;
};

// The orders and quotes on file that carry the booking, the header in hand (by its file and
// "Transaction Number") left out.
std::vector<BookingCarrier> OtherCarriers(int bookingNumber, const vdb::Table& header);

struct HeaderBookingStep {
    vdb::Table& header;      // in edit or insert, its room in the room book
    vdb::Table& bookings;    // a cursor on "RoomBook.DB" for the step's edits
    vbase::Variant facility; // the room's "Facility"
    QString recordWord;      // "Order" or "Quote"
    QString conflictText;    // the editor's refusal of a window held by others
};

// Places or updates the header's booking under the locks of its room-days and of the booking with
// its headers; true when the header may be posted, with its "Booking Number" set and the keys
// added to lockList until the caller's post. A booking that other headers carry is joined only
// when the user agrees, only widens, and keeps its room, date and client: a header that differs in
// one of them leaves it. False refuses the save: the room book, the other headers and the header's
// "Booking Number" are as they were, no key is kept and failure says why (empty when a lock wait
// has told the user).
bool BookHeader(const HeaderBookingStep& step, QStringList& lockList, QString& failure);

} // namespace vorders

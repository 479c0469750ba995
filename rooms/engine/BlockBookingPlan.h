#pragma once

#include "platform/base/Currency.h"
#include "platform/base/DateTime.h"

#include <QString>
#include <array>
#include <vector>

class moxTable;

// Block booking: one room for one client on every ticked weekday of a date range. A run locks
// every day first, then checks them all, then places the bookings, so nothing is written before
// the user has seen what cannot be booked; days refused on the way are skipped in the later passes.
namespace vrooms {

struct BlockBooking {
    QString room; // "Room Short Name"
    vbase::TDateTime firstDay = 0, lastDay = 0;
    std::array<bool, 7> weekdays{true, true, true, true, true, true, true}; // Sunday first
    double clientIn = 0, clientOut = 0;
    int seatingStyle = 0;

    QString reference, contact, salutation, purchaseOrder, billTo, salesperson;
    int customerNumber = 0;
    QString companyName;
    int bookingType = 0;
    bool confirmed = true;
    int groupNumber = 0; // 0: the bookings join no group
    int guests = 0, guaranteed = 0;
    vbase::Currency revenuePerGuest;
    int functionType = 0, functionCategory = 0;

    // An order for each confirmed booking, a quote for each other one, named functionName.
    bool createHeaders = false;
    QString functionName;
};

// The days of the range whose weekday is ticked, in order.
std::vector<vbase::TDateTime> BlockDays(const BlockBooking& request);

// Runs the passes on the caller's bookings table (a cursor on "RoomBook.DB"), asking the user
// through vbase::Confirm; every lock taken is released at the end. Answers the number of bookings
// made.
int PlaceBlockBookings(const BlockBooking& request, moxTable& bookings);

// "No bookings made.", "Total of 1 booking made.", "Total of n bookings made.".
QString BookingsMadeText(int count);

} // namespace vrooms

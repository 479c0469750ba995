#pragma once

#include "platform/base/DateTime.h"
#include "rooms/engine/velRoomBookSupport.h"

#include <QString>
#include <array>
#include <vector>

// Block freeing: voids every booking of one client in one room over a date range, on the ticked
// weekdays, whose whole span lies inside a time window, with their orders and quotes. Each booking
// is locked with its own span, its "BK" key and its headers' keys before anything is freed; one
// that cannot be locked is left alone and named to the user.
namespace vrooms {

struct BlockFreeing {
    QString room;
    vbase::TDateTime firstDay = 0, lastDay = 0;
    double startTime = 0, endTime = 0; // the window on each day; an end not after the start is on the next day
    std::array<bool, 7> weekdays{true, true, true, true, true, true, true}; // Sunday first
    int customerNumber = 0;
};

struct FreeingResult {
    std::vector<int> freed;   // booking numbers
    std::vector<int> skipped; // booking numbers left because their locks were refused
    bool stopped = false;     // the user or the refusals ended the run before anything was freed
};

// The "Transaction Number"s of the bookings the request covers, in date order.
std::vector<int> BookingsToFree(const BlockFreeing& request);

// Collects, locks, asks the user about refusals (vbase::Confirm), frees and releases every lock.
FreeingResult FreeBlockBookings(const BlockFreeing& request, const VoidReason& reason);

} // namespace vrooms

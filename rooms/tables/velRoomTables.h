#pragma once

#include "platform/db/Schema.h"

#include <vector>

// Tables of the rooms and calendar subsystem: rooms, seating capacities, also-books pairs, bookings
// with their register and minute vectors, the wait list, day names and special events.
const std::vector<vdb::TableDef>& RoomTables();

#pragma once

#include "platform/db/Schema.h"

#include <vector>

// Tables of the clients and guests subsystem: clients with their phones and contacts, mailing lists,
// groups with their register, history and guest-room needs, and guest lists.
const std::vector<vdb::TableDef>& ClientTables();

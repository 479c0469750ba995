#pragma once

#include "platform/db/Schema.h"

#include <vector>

// Tables of the application core: users, named locks and per-user display settings.
const std::vector<vdb::TableDef>& CoreTables();

#pragma once

#include "platform/db/Schema.h"

#include <vector>

// Tables of the orders subsystem: order and quote headers, detail lines, their registers, the order
// history and the package price allocation formulas.
const std::vector<vdb::TableDef>& OrderTables();

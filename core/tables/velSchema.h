#pragma once

#include "platform/db/Schema.h"

#include <vector>

// Every table of the system, the catalogues of all subsystems in subsystem order.
const std::vector<vdb::TableDef>& VelmoraTables();

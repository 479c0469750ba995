#pragma once

#include "platform/db/Schema.h"

#include <vector>

// Tables of the component library: the counters of NextSequenceValue and the stick-on notes.
const std::vector<vdb::TableDef>& ComponentTables();

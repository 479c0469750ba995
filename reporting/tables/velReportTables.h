#pragma once

#include "platform/db/Schema.h"

#include <vector>

// Tables of the reporting subsystem: layouts, data views, each user's report defaults, the coded and
// percent field lists of the selection limits, and the e-mail log.
const std::vector<vdb::TableDef>& ReportTables();

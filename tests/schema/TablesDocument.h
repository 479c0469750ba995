#pragma once

#include "platform/db/Schema.h"

#include <QString>
#include <vector>

// docs/tables.md: one line per table, generated from the catalogue so that it cannot drift.
QString TablesDocument(const std::vector<vdb::TableDef>& tables);

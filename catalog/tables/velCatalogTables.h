#pragma once

#include "platform/db/Schema.h"

#include <vector>

// Tables of the catalog and production subsystem: catalog items, templates, price lists, taxes,
// units, ingredients, recipes, suppliers, event bars and the work tables of the production reports.
const std::vector<vdb::TableDef>& CatalogTables();

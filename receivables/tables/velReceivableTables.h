#pragma once

#include "platform/db/Schema.h"

#include <vector>

// Tables of the receivables and invoicing subsystem: the A/R batch and ledger with their
// applications, deposits, the export log, invoices, sales credits, sales history, year-to-date sales
// and the work tables of the A/R reports.
const std::vector<vdb::TableDef>& ReceivableTables();

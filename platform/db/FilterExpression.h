#pragma once

#include "platform/db/Backend.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlFragment.h"

#include <QString>

namespace vdb {

// Reads a filter text into a WHERE condition with bound values. The text is comparisons joined by
// and, or, not and parentheses: operands are fields ([Name], a bare name, or a quoted name on the
// left of a comparison that names a field), quoted texts, numbers, true, false and null; operators
// are = <> != < > <= >= and "is [not] null". Blank (null) is the smallest value, so "'State' = 1"
// never passes a blank State and "'State' <> 1" does. Text equality is exact. Only the table's own
// field names, fixed operators and placeholders reach the SQL; raises FilterError otherwise, and for
// parentheses and "not" nested more than 32 deep or more than 1000 comparisons. A chain of "or" or
// "and" gives flat SQL, so any chain within the limits is evaluated.
SqlFragment ParseFilter(const QString& text, const TableDef& table, const Backend& backend);

} // namespace vdb

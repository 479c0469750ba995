#pragma once

#include "platform/base/Currency.h"

namespace vdb {
class Field;
class Table;
} // namespace vdb

// Reads and copies of fields named by Latin-1 literals, as the order files make them.
namespace vorders {

// The flag's state; false when it is empty.
bool IsSet(const vdb::Table& table, const char* field);
// The field's amount; 0 when it is empty.
vbase::Currency CurrencyOrZero(const vdb::Table& table, const char* field);

// The source's field `from` copied as it is into the destination's field `to`.
void CopyValue(const vdb::Table& source, const char* from, vdb::Table& destination, const char* to);
void CopyValue(const vdb::Table& source, vdb::Table& destination, const char* name);

// Null or empty; a text of blanks is a value.
bool IsBlank(const vdb::Field& field);

} // namespace vorders

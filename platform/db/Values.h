#pragma once

#include "platform/base/Variant.h"
#include "platform/db/Backend.h"
#include "platform/db/Schema.h"

namespace vdb {

// A field's value in a record buffer has the kind of its type: text (String, Memo), integer
// (SmallInt, Integer, Word, AutoInc), float, currency (Currency, BCD), date-time (Date, Time,
// DateTime), Boolean, bytes (the blobs and Bytes); or null.

// Converts any value to the kind of the field, as the data-access classes did; an empty text is
// null. Raises DatabaseError when the value does not fit.
vbase::Variant Coerce(const FieldDef& field, const vbase::Variant& value);

// Buffer value <-> storage. Currency is stored as integer ten-thousandths, dates as real day
// numbers, Boolean as 0/1.
StoredValue ToStored(FieldType type, const vbase::Variant& value);
vbase::Variant FromStored(FieldType type, const StoredValue& value);

bool IsTextType(FieldType type); // compared through the text collations

} // namespace vdb

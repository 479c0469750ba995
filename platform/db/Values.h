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

// The database server's text ends at a NUL character, where the local database keeps the rest: a
// text holding one is refused there, naming its table and field, rather than stored cut. Raises
// DatabaseError.
void CheckServerText(const QString& table, const QString& field, const StoredValue& value);

// A Time field holds a time of day from 0 to 1: 1 is 24:00, the midnight that ends a day (an end
// time reaching midnight), written "24:00:00"; 0 is the midnight that starts it.
constexpr vbase::TDateTime EndOfDay = 1.0;
QString EndOfDayText();
bool IsEndOfDayText(const QString& text); // "24:00", "24:00:00" or "24:00:00.000"

} // namespace vdb

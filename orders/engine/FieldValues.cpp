/*
 * Short helpers that read and copy table fields by Latin-1 name, with null handled in one place so
 * that callers need no test of their own.
 */
#include "orders/engine/FieldValues.h"

#include "platform/db/Field.h"
#include "platform/db/Table.h"

namespace vorders {

bool IsSet(const vdb::Table& table, const char* field)
{
    const vdb::Field& value = table.FieldByName(QString::fromLatin1(field));
    // Null is tested before the value is read.
    return !value.IsNull() && value.AsBoolean();
}

vbase::Currency CurrencyOrZero(const vdb::Table& table, const char* field)
{
    const vdb::Field& value = table.FieldByName(QString::fromLatin1(field));
    return value.IsNull() ? vbase::Currency() : value.AsCurrency();
}

void CopyValue(const vdb::Table& source, const char* from, vdb::Table& destination, const char* to)
{
    // Copying as a variant keeps a null a null, where a typed read would need a substitute.
    destination.FieldByName(QString::fromLatin1(to))
        .SetAsVariant(source.FieldByName(QString::fromLatin1(from)).AsVariant());
}

void CopyValue(const vdb::Table& source, vdb::Table& destination, const char* name)
{
    CopyValue(source, name, destination, name);
}

bool IsBlank(const vdb::Field& field)
{
    return field.IsNull() || field.AsString().isEmpty();
}

} // namespace vorders

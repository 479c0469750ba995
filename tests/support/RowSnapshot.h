#pragma once

#include "platform/db/Field.h"
#include "platform/db/Table.h"

#include <QString>

namespace vtest {

// The current row of the table as one line for a before-and-after comparison: the file's name,
// then every field, blobs as hex.
inline QString RowSnapshot(const vdb::Table& table, const QString& fileName)
{
    QString row = fileName;
    for (int i = 0; i < table.FieldCount(); ++i) {
        const vdb::Field& field = table.Fields(i);
        row += QLatin1Char('|') + (field.IsBlob() ? QString::fromLatin1(field.AsBytes().toHex()) : field.AsString());
    }
    return row;
}

} // namespace vtest

#pragma once

#include "platform/db/Schema.h"

#include <QByteArray>

namespace vdb {

// The stored form of a table definition, kept in the database file beside the tables.
QByteArray ToJson(const TableDef& table);
TableDef TableDefFromJson(const QByteArray& json); // raises DatabaseError on a damaged text

QString FieldTypeName(FieldType type);

} // namespace vdb

#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vdb {

enum class FieldType {
    String, // size = maximum characters
    SmallInt,
    Integer,
    Word, // unsigned 16-bit
    Float,
    Currency, // int64 in ten-thousandths
    BCD,      // stored as currency (int64 in ten-thousandths)
    Date,
    Time,
    DateTime, // days since 30 Dec 1899 with the fraction of the day
    Boolean,
    AutoInc,
    Memo,
    FormattedMemo,
    Graphic,
    Blob,
    Bytes // size = fixed number of bytes
};

bool IsBlobType(FieldType type);

struct FieldDef {
    QString name; // the database's own name, spaces included
    FieldType type = FieldType::String;
    int size = 0; // String: characters; Bytes: bytes; otherwise 0
    bool required = false;

    bool operator==(const FieldDef&) const = default;
};

struct IndexField {
    QString name;
    bool descending = false;
};

struct IndexDef {
    QString name; // "by Owner"; the primary index has an empty name
    QStringList fields;
    bool descending = false;
    bool caseInsensitive = false;
    bool unique = false;

    bool operator==(const IndexDef&) const = default;
};

struct TableDef {
    QString fileName;  // "OrderHeaders.DB": addressed without regard to letter case
    QString subsystem; // owning folder: "core", "orders", ...
    QString purpose;   // one line for docs/tables.md
    std::vector<FieldDef> fields;
    QStringList primaryKey; // empty: rows are kept in insertion order
    std::vector<IndexDef> indexes;

    const FieldDef* Field(const QString& name) const; // letter case ignored
    const IndexDef* Index(const QString& name) const; // letter case ignored

    bool operator==(const TableDef&) const = default;
};

// "OrderHeaders.DB" -> "OrderHeaders"; the name a table has inside the database file.
QString TableStem(const QString& fileName);

} // namespace vdb

#pragma once

#include "platform/base/Currency.h"
#include "platform/base/DateTime.h"
#include "platform/base/Variant.h"
#include "platform/db/Schema.h"

#include <QByteArray>
#include <QString>

namespace vdb {

class Table;

// One field of a table's current record (or of its key buffer while the table is in key-entry
// state). Owned by its table; valid while the table object lives.
class Field final {
public:
    const QString& FieldName() const { return m_def.name; }
    FieldType DataType() const { return m_def.type; }
    int Size() const { return m_def.size; } // String: characters; Bytes: bytes; else 0
    int DataSize() const;                   // bytes in a record buffer (String: size + 1)
    bool IsBlob() const { return IsBlobType(m_def.type); }
    bool IsCalculated() const { return m_calculated; }
    bool ReadOnly() const; // auto-increment and calculated fields
    bool Required() const { return m_def.required; }
    int Index() const { return m_index; } // position in the table's field list
    const FieldDef& Definition() const { return m_def; }
    Table& DataSet() const { return m_table; }

    bool IsNull() const;
    void Clear(); // sets the field to null

    // Conversions as the data-access classes made them: null reads as 0, "", False; an empty text
    // assigned to any field clears it; a value that does not fit raises DatabaseError.
    QString AsString() const;
    int AsInteger() const;
    double AsFloat() const;
    vbase::Currency AsCurrency() const;
    vbase::TDateTime AsDateTime() const;
    bool AsBoolean() const;
    vbase::Variant AsVariant() const;
    QByteArray AsBytes() const; // blobs, memos (UTF-8) and byte fields

    void SetAsString(const QString& value);
    void SetAsInteger(int value);
    void SetAsFloat(double value);
    void SetAsCurrency(vbase::Currency value);
    void SetAsDateTime(vbase::TDateTime value);
    void SetAsBoolean(bool value);
    void SetAsVariant(const vbase::Variant& value);
    void SetAsBytes(const QByteArray& value); // replaces the whole content

    // Blobs.
    int BlobSize() const;
    // Copies at most size bytes into buffer and zeroes the rest of it; returns the bytes copied.
    int ReadBlob(char* buffer, int size) const;
    // Raw copy of another field's content (of any table), byte for byte.
    void CopyBlobFrom(const Field& source);

    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    // Made by its table alone, in one block with the table's other fields.
    class Made {
        friend class Table;
        Made() = default;
    };
    Field(Made, Table& table, int index, FieldDef def, bool calculated);

private:
    friend class Table;
    void Assign(vbase::Variant value);

    Table& m_table;
    int m_index;
    FieldDef m_def;
    bool m_calculated;
};

} // namespace vdb

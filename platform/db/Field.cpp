/*
 * Gives typed access to one column of a table's record without holding the value itself. Getters
 * fetch the value from m_table by m_index, so they follow whatever record the table currently
 * serves, and the converting ones run it through Read, which turns a failure into a DatabaseError
 * naming the field. Setters wrap their argument in a Variant and end in Assign, the one path here
 * that writes to the table. The blob methods build on AsBytes and Assign.
 */
#include "platform/db/Field.h"
#include "platform/db/Errors.h"
#include "platform/db/Table.h"
#include "platform/db/Values.h"

#include <cstring>
#include <stdexcept>

namespace vdb {

using vbase::Variant;

Field::Field(Made, Table& table, int index, FieldDef def, bool calculated)
    : m_table(table), m_index(index), m_def(std::move(def)), m_calculated(calculated)
{
}

int Field::DataSize() const
{
    switch (m_def.type) {
    case FieldType::String: return m_def.size + 1;
    case FieldType::SmallInt:
    case FieldType::Word:
    case FieldType::Boolean: return 2;
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Date:
    case FieldType::Time: return 4;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
    case FieldType::DateTime: return 8;
    case FieldType::Bytes: return m_def.size;
    default: return 0; // blobs live outside the record
    }
}

bool Field::ReadOnly() const
{
    return m_calculated || m_def.type == FieldType::AutoInc;
}

bool Field::IsNull() const
{
    return m_table.ReadValue(m_index).IsNullOrEmpty();
}

void Field::Clear()
{
    Assign(Variant());
}

namespace {

// Reads a value through a conversion, turning a failed conversion into the field's error.
template <typename Convert>
auto Read(const FieldDef& def, const Variant& value, Convert convert)
{
    try {
        return convert(value);
    } catch (const std::exception&) {
        // Building the message can fail as well; text then stays empty, so the caller still gets
        // the error with the field's name.
        QString text;
        try {
            text = value.AsString();
        } catch (...) {
        }
        throw DatabaseError(QStringLiteral("'%1' is not a valid value for field '%2'.").arg(text, def.name));
    }
}

} // namespace

QString Field::AsString() const
{
    const Variant& value = m_table.ReadValue(m_index);
    // Bytes are decoded as UTF-8, the reverse of what AsBytes does with a string.
    if (value.kind() == Variant::Kind::Bytes)
        return QString::fromUtf8(value.AsBytes());
    // Only a Time field gets the special text; a DateTime field with the same value takes the
    // general conversion.
    if (m_def.type == FieldType::Time && value.kind() == Variant::Kind::DateTime && value.AsDateTime() == EndOfDay)
        return EndOfDayText();
    return Read(m_def, value, [](const Variant& v) { return v.AsString(); });
}

int Field::AsInteger() const
{
    return Read(m_def, m_table.ReadValue(m_index), [](const Variant& v) {
        const qint64 value = v.AsInteger();
        // The range check comes before the narrowing cast: 3000000000 fits qint64 but not a 32-bit
        // int, so it throws here and Read reports it as the field's error instead of returning a
        // wrapped number.
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            throw std::overflow_error("integer out of range");
        return int(value);
    });
}

double Field::AsFloat() const
{
    return Read(m_def, m_table.ReadValue(m_index), [](const Variant& v) { return v.AsFloat(); });
}

vbase::Currency Field::AsCurrency() const
{
    return Read(m_def, m_table.ReadValue(m_index), [](const Variant& v) { return v.AsCurrency(); });
}

vbase::TDateTime Field::AsDateTime() const
{
    return Read(m_def, m_table.ReadValue(m_index), [](const Variant& v) { return v.AsDateTime(); });
}

bool Field::AsBoolean() const
{
    return Read(m_def, m_table.ReadValue(m_index), [](const Variant& v) { return v.AsBoolean(); });
}

Variant Field::AsVariant() const
{
    return m_table.ReadValue(m_index);
}

QByteArray Field::AsBytes() const
{
    const Variant& value = m_table.ReadValue(m_index);
    if (value.IsNullOrEmpty())
        return QByteArray();
    if (value.kind() == Variant::Kind::String)
        return value.AsString().toUtf8();
    return Read(m_def, value, [](const Variant& v) { return v.AsBytes(); });
}

void Field::SetAsString(const QString& value)
{
    Assign(Variant(value));
}
void Field::SetAsInteger(int value)
{
    Assign(Variant(value));
}
void Field::SetAsFloat(double value)
{
    Assign(Variant(value));
}
void Field::SetAsCurrency(vbase::Currency value)
{
    Assign(Variant(value));
}
void Field::SetAsDateTime(vbase::TDateTime value)
{
    Assign(Variant::FromDateTime(value));
}
void Field::SetAsBoolean(bool value)
{
    Assign(Variant(value));
}
void Field::SetAsVariant(const Variant& value)
{
    Assign(value);
}
void Field::SetAsBytes(const QByteArray& value)
{
    Assign(Variant(value));
}

int Field::BlobSize() const
{
    // Fetches the whole content to measure it; for text this counts UTF-8 bytes, so "é" gives 2.
    return int(AsBytes().size());
}

int Field::ReadBlob(char* buffer, int size) const
{
    // A negative size would turn into a huge std::size_t below, so the buffer is left untouched.
    if (size <= 0)
        return 0;
    const QByteArray bytes = AsBytes();
    // With size 8 and 5 bytes of content, 5 are copied, 3 are zeroed and 5 is returned; copied
    // never exceeds size, so the memset length cannot go negative.
    const int copied = std::min(size, int(bytes.size()));
    std::memcpy(buffer, bytes.constData(), std::size_t(copied));
    std::memset(buffer + copied, 0, std::size_t(size - copied));
    return copied;
}

void Field::CopyBlobFrom(const Field& source)
{
    // AsBytes returns its own array before Assign starts, so source may be this very field.
    Assign(Variant(source.AsBytes()));
}

void Field::Assign(Variant value)
{
    // Coerce runs before WriteValue is entered, so a value it rejects never reaches the table.
    m_table.WriteValue(m_index, Coerce(m_def, value));
}

} // namespace vdb

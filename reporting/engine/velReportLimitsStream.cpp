/*
 * Converts the limits of a report selection to bytes and back. Each record holds a zero-padded
 * field name of fixed length, a kind byte, a field type byte and the From and Thru values. A value
 * is a 16-byte block that starts with its type code; texts and Boolean arrays add their length and
 * content after it. Writer and reader must keep the same order, as nothing marks where a record
 * begins. The reader gives no result at all if any record is cut short or holds an unknown kind or
 * value type.
 */
#include "reporting/engine/velReportLimitsStream.h"

#include "platform/base/Cp1252.h"

#include <QtEndian>

#include <cstring>

namespace vsel {

namespace {

// Type codes of the OLE Automation value blocks.
constexpr quint16 VtNull = 1;
constexpr quint16 VtInteger = 3;
constexpr quint16 VtCurrency = 6;
constexpr quint16 VtDate = 7;
constexpr quint16 VtBoolean = 11;
constexpr quint16 VtString = 256;
constexpr quint16 VtArray = 8192;
// Strips the array flag and leaves the element type: a Boolean array is 8192 + 11 = 8203, and 8203
// & 0x0fff gives 11.
constexpr quint16 VtElementMask = 0x0fff;
// The type takes the first two bytes and the value starts at byte 8; bytes not used stay zero.
constexpr int BlockBytes = 16;

// Writes as many bytes as T has, so callers cast sizes to quint32 to get the four bytes the reader
// expects.
template <class T>
void Append(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

QByteArray Block(quint16 type)
{
    QByteArray block(BlockBytes, '\0');
    qToLittleEndian(type, block.data());
    return block;
}

void WriteValue(QByteArray& out, const LimitValue& value)
{
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                out += Block(VtNull);
            } else if constexpr (std::is_same_v<T, qint32>) {
                QByteArray block = Block(VtInteger);
                qToLittleEndian(v, block.data() + 8);
                out += block;
            } else if constexpr (std::is_same_v<T, vbase::Currency>) {
                QByteArray block = Block(VtCurrency);
                qToLittleEndian(qint64(v.Raw()), block.data() + 8);
                out += block;
            } else if constexpr (std::is_same_v<T, LimitDate>) {
                QByteArray block = Block(VtDate);
                quint64 bits = 0;
                // Moves the bits of the day count into an integer unchanged, so that its byte
                // order can be fixed.
                std::memcpy(&bits, &v.days, sizeof bits);
                qToLittleEndian(bits, block.data() + 8);
                out += block;
            } else if constexpr (std::is_same_v<T, bool>) {
                QByteArray block = Block(VtBoolean);
                qToLittleEndian(quint16(v ? 0xffff : 0), block.data() + 8);
                out += block;
            } else if constexpr (std::is_same_v<T, QString>) {
                const QByteArray text = vbase::ToCp1252(v);
                out += Block(VtString);
                // Counts the converted bytes, not the characters of the QString, since the reader
                // takes exactly this many.
                Append(out, quint32(text.size()));
                out += text;
            } else {
                // Block, dimension count, element count, then a byte for each element: three
                // elements take 16 + 4 + 4 + 3 = 27 bytes.
                out += Block(VtArray | VtBoolean);
                Append(out, quint32(1));
                Append(out, quint32(v.size()));
                for (const bool element : v)
                    out.append(element ? '\1' : '\0');
            }
        },
        value);
}

// Reads forward through the stream; every read checks what is left first.
class Reader final {
public:
    // Keeps a pointer and copies nothing, so the byte array must outlive the reader.
    explicit Reader(const QByteArray& bytes) : m_data(bytes.constData()), m_left(bytes.size()) {}

    bool AtEnd() const { return m_left == 0; }
    bool Has(qint64 count) const { return count >= 0 && count <= m_left; }
    // Moves on without a check of its own; callers must ask Has first.
    const char* Take(qint64 count)
    {
        const char* at = m_data;
        m_data += count;
        m_left -= count;
        return at;
    }
    template <class T>
    std::optional<T> Read()
    {
        if (!Has(sizeof(T)))
            return std::nullopt;
        return qFromLittleEndian<T>(Take(sizeof(T)));
    }

private:
    const char* m_data;
    qint64 m_left;
};

// An empty optional means unreadable input, whereas a stored null is a valid result, a default
// LimitValue.
std::optional<LimitValue> ReadValue(Reader& in)
{
    if (!in.Has(BlockBytes))
        return std::nullopt;
    const char* block = in.Take(BlockBytes);
    const quint16 type = qFromLittleEndian<quint16>(block);
    const char* value = block + 8;
    switch (type) {
    case VtNull: return LimitValue{};
    case VtInteger: return LimitValue{qFromLittleEndian<qint32>(value)};
    case VtCurrency: return LimitValue{vbase::Currency::FromRaw(qFromLittleEndian<qint64>(value))};
    case VtDate: {
        const quint64 bits = qFromLittleEndian<quint64>(value);
        LimitDate date;
        std::memcpy(&date.days, &bits, sizeof bits);
        return LimitValue{date};
    }
    case VtBoolean: return LimitValue{qFromLittleEndian<quint16>(value) != 0};
    case VtString: {
        const std::optional<quint32> length = in.Read<quint32>();
        if (!length || !in.Has(*length))
            return std::nullopt;
        return LimitValue{vbase::FromCp1252(QByteArray(in.Take(*length), qsizetype(*length)))};
    }
    // Other codes go on to the array test below. One that fails it has no known length, so nothing
    // after it could be located.
    default: break;
    }
    // Only one-dimensional Boolean arrays have a length the format gives.
    if ((type & VtArray) == 0 || (type & VtElementMask) != VtBoolean)
        return std::nullopt;
    const std::optional<quint32> dimensions = in.Read<quint32>();
    if (!dimensions || *dimensions != 1)
        return std::nullopt;
    const std::optional<quint32> count = in.Read<quint32>();
    if (!count || !in.Has(*count))
        return std::nullopt;
    const char* elements = in.Take(*count);
    std::vector<bool> codes(*count);
    for (quint32 i = 0; i < *count; ++i)
        codes[i] = elements[i] != 0;
    return LimitValue{std::move(codes)};
}

} // namespace

// The numbers are spelled out so they do not depend on the enum's own values; a type not listed
// gives 0.
quint8 FieldTypeCode(vdb::FieldType type)
{
    using enum vdb::FieldType;
    switch (type) {
    case String: return 1;
    case SmallInt: return 2;
    case Integer: return 3;
    case Word: return 4;
    case Boolean: return 5;
    case Float: return 6;
    case Currency: return 7;
    case BCD: return 8;
    case Date: return 9;
    case Time: return 10;
    case DateTime: return 11;
    case AutoInc: return 14;
    default: return 0;
    }
}

QByteArray WriteLimitsStream(const std::vector<LimitRecord>& records)
{
    QByteArray out;
    for (const LimitRecord& record : records) {
        // Cut to one byte less than the field, so at least one zero ends the name.
        QByteArray name = vbase::ToCp1252(record.fieldName).left(LimitFieldNameBytes - 1);
        name.append(QByteArray(LimitFieldNameBytes - name.size(), '\0'));
        out += name;
        out.append(char(record.kind));
        out.append(char(record.fieldType));
        WriteValue(out, record.from);
        WriteValue(out, record.thru);
    }
    return out;
}

std::optional<std::vector<LimitRecord>> ReadLimitsStream(const QByteArray& bytes)
{
    std::vector<LimitRecord> records;
    Reader in(bytes);
    while (!in.AtEnd()) {
        // Covers the name and the two single bytes, so one check serves the three Take calls
        // below.
        if (!in.Has(LimitFieldNameBytes + 2))
            return std::nullopt;
        LimitRecord record;
        record.fieldName = vbase::FromCp1252(in.Take(LimitFieldNameBytes), LimitFieldNameBytes);
        record.kind = quint8(*in.Take(1));
        record.fieldType = quint8(*in.Take(1));
        if (record.kind > LastRangeKind)
            return std::nullopt;
        std::optional<LimitValue> from = ReadValue(in);
        if (!from)
            return std::nullopt;
        std::optional<LimitValue> thru = ReadValue(in);
        if (!thru)
            return std::nullopt;
        record.from = std::move(*from);
        record.thru = std::move(*thru);
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace vsel

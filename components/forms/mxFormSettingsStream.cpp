/*
 * Turns one form's settings into a little-endian byte stream and back. The writer emits a header,
 * the placement text and a counted list of names with tagged values; the reader takes the same
 * fields in the same order and gives up at the first that is short, unknown or out of range. Both
 * sides share the constants and tag numbers below, so a change to a field's order or width has to
 * be made in both and needs a new layout version. Content beyond the limits throws on writing and
 * yields nothing on reading.
 */
#include "components/forms/mxFormSettingsStream.h"

#include <QtEndian>

#include <bit>
#include <stdexcept>

namespace {

constexpr char Magic[] = "PS10";
// Leaves out the array's terminating zero, which is not part of the stream.
constexpr qint32 MagicLength = 4;
constexpr quint16 LayoutVersion = 1;

// The numbers go into the stream: Bool is 0, Integer 1, Float 2, Text 3. New kinds belong at the
// end, or stored values would be read as another kind.
enum class ValueKind : quint8 { Bool, Integer, Float, Text };

class StreamWriter {
public:
    // The width written is that of the argument's type, so callers cast to exactly the type the
    // reader asks for.
    template <typename T>
    void Put(T value)
    {
        const T little = qToLittleEndian(value);
        m_bytes.append(reinterpret_cast<const char*>(&little), sizeof little);
    }
    void PutText(const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        // The length counts UTF-8 bytes, not characters: "é" is written as 2 and two bytes.
        Put(static_cast<quint32>(utf8.size()));
        m_bytes.append(utf8);
    }
    void PutBytes(QByteArrayView bytes) { m_bytes.append(bytes); }
    QByteArray Take() { return std::move(m_bytes); }

private:
    QByteArray m_bytes;
};

// Borrows the bytes, which must outlive the reader and the views GetBytes hands out. The position
// moves only past bytes that are there, so Left() never becomes negative.
class StreamReader {
public:
    explicit StreamReader(QByteArrayView bytes) : m_bytes(bytes) {}

    qsizetype Left() const { return m_bytes.size() - m_position; }

    template <typename T>
    bool Get(T& value)
    {
        if (Left() < qsizetype(sizeof(T)))
            return false;
        value = qFromLittleEndian<T>(m_bytes.data() + m_position);
        m_position += sizeof(T);
        return true;
    }
    bool GetText(QString& text)
    {
        quint32 length = 0;
        // Compared as unsigned 64-bit numbers, so a length of 0xFFFFFFFF is refused here and never
        // reaches sliced(), which requires a range inside the view.
        if (!Get(length) || length > quint64(Left()))
            return false;
        text = QString::fromUtf8(m_bytes.sliced(m_position, length));
        m_position += length;
        return true;
    }
    bool GetBytes(qsizetype count, QByteArrayView& bytes)
    {
        if (Left() < count)
            return false;
        bytes = m_bytes.sliced(m_position, count);
        m_position += count;
        return true;
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_position = 0;
};

void PutValue(StreamWriter& out, const moxFormSettingValue& value)
{
    if (const bool* flag = std::get_if<bool>(&value)) {
        out.Put(static_cast<quint8>(ValueKind::Bool));
        out.Put(static_cast<quint8>(*flag ? 1 : 0));
    } else if (const qint64* number = std::get_if<qint64>(&value)) {
        out.Put(static_cast<quint8>(ValueKind::Integer));
        out.Put(*number);
    } else if (const double* real = std::get_if<double>(&value)) {
        out.Put(static_cast<quint8>(ValueKind::Float));
        // The bit pattern travels as an integer, so the number comes back exactly, without
        // rounding.
        out.Put(std::bit_cast<quint64>(*real));
    } else {
        out.Put(static_cast<quint8>(ValueKind::Text));
        out.PutText(std::get<QString>(value));
    }
}

std::optional<moxFormSettingValue> GetValue(StreamReader& in)
{
    quint8 kind = 0;
    if (!in.Get(kind))
        return std::nullopt;
    // A byte such as 7 matches no case and ends at the final return as an unknown kind.
    switch (static_cast<ValueKind>(kind)) {
    case ValueKind::Bool: {
        quint8 flag = 0;
        if (!in.Get(flag) || flag > 1)
            return std::nullopt;
        return moxFormSettingValue(flag == 1);
    }
    case ValueKind::Integer: {
        qint64 number = 0;
        if (!in.Get(number))
            return std::nullopt;
        return moxFormSettingValue(number);
    }
    case ValueKind::Float: {
        quint64 bits = 0;
        if (!in.Get(bits))
            return std::nullopt;
        return moxFormSettingValue(std::bit_cast<double>(bits));
    }
    case ValueKind::Text: {
        QString text;
        if (!in.GetText(text))
            return std::nullopt;
        return moxFormSettingValue(std::move(text));
    }
    }
    return std::nullopt;
}

} // namespace

QByteArray WriteFormSettingsStream(const moxFormSettingsContent& content)
{
    // Checked before the count is narrowed to 32 bits below.
    if (content.entries.size() > moxFormSettingsMaxEntries)
        throw std::length_error("Too many form settings");
    StreamWriter out;
    out.Put(MagicLength);
    out.PutBytes(QByteArrayView(Magic, MagicLength));
    out.Put(LayoutVersion);
    out.Put(static_cast<quint8>(content.windowOptions.toInt()));
    out.PutText(content.placement);
    out.Put(static_cast<quint32>(content.entries.size()));
    for (const moxFormSettingEntry& entry : content.entries) {
        out.PutText(entry.name);
        PutValue(out, entry.value);
    }
    QByteArray stream = out.Take();
    // The size is known only once the texts are encoded; exactly 1048576 bytes still pass.
    if (stream.size() > moxFormSettingsMaxBytes)
        throw std::length_error("Form settings too large");
    return stream;
}

std::optional<moxFormSettingsContent> ReadFormSettingsStream(QByteArrayView stream)
{
    if (stream.size() > moxFormSettingsMaxBytes)
        return std::nullopt;
    StreamReader in(stream);
    qint32 magicLength = 0;
    QByteArrayView magic;
    quint16 version = 0;
    quint8 options = 0;
    // Each read moves the position, so the order of these tests is the layout itself. The known
    // option bits add up to 0x1F; an option byte of 0x20 is therefore refused.
    if (!in.Get(magicLength) || magicLength != MagicLength || !in.GetBytes(MagicLength, magic) ||
        magic != QByteArrayView(Magic, MagicLength) || !in.Get(version) || version != LayoutVersion ||
        !in.Get(options) || (options & ~moxAllFormSaveOpts.toInt()) != 0)
        return std::nullopt;

    moxFormSettingsContent content;
    content.windowOptions = moxFormSaveOpts::fromInt(options);
    quint32 count = 0;
    if (!in.GetText(content.placement) || !in.Get(count) || count > moxFormSettingsMaxEntries)
        return std::nullopt;
    // The count is at most 1024 here, so a damaged one cannot ask for a huge allocation.
    content.entries.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        moxFormSettingEntry entry;
        if (!in.GetText(entry.name))
            return std::nullopt;
        std::optional<moxFormSettingValue> value = GetValue(in);
        if (!value)
            return std::nullopt;
        entry.value = std::move(*value);
        content.entries.push_back(std::move(entry));
    }
    if (in.Left() != 0)
        return std::nullopt;
    return content;
}

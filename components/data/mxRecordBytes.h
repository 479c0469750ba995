#pragma once

#include "platform/base/Cp1252.h"
#include "platform/base/Currency.h"
#include "platform/base/DateTime.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

// Little-endian fields of the fixed-layout records kept in blobs and code-list files. Callers pass
// pointers into a buffer already sized to the whole record, so no read or write leaves it.
namespace mxRecordBytes {

// The record's bytes at full size: a shorter source keeps the underlay's bytes beyond its end,
// a longer one is cut.
inline QByteArray Overlay(const QByteArray& source, QByteArray underlay)
{
    std::memcpy(underlay.data(), source.constData(),
                static_cast<std::size_t>(std::min(source.size(), underlay.size())));
    return underlay;
}

inline std::int32_t ReadInt32(const char* at)
{
    return qFromLittleEndian<qint32>(at);
}
inline void WriteInt32(char* at, std::int32_t value)
{
    qToLittleEndian<qint32>(value, at);
}

inline vbase::Currency ReadCurrency(const char* at)
{
    return vbase::Currency::FromRaw(qFromLittleEndian<qint64>(at));
}
inline void WriteCurrency(char* at, vbase::Currency value)
{
    qToLittleEndian<qint64>(value.Raw(), at);
}

inline vbase::TDateTime ReadDateTime(const char* at)
{
    return std::bit_cast<double>(qFromLittleEndian<quint64>(at));
}
inline void WriteDateTime(char* at, vbase::TDateTime value)
{
    qToLittleEndian<quint64>(std::bit_cast<quint64>(value), at);
}

// Text up to its zero byte, never more than maxBytes even when the zero is missing.
inline QString ReadText(const char* at, int maxBytes)
{
    return vbase::FromCp1252(at, maxBytes);
}

// Windows-1252 bytes, cut to maxChars, then zero up to the end of the slot (slotBytes > maxChars).
inline void WriteText(char* at, const QString& text, int maxChars, int slotBytes)
{
    const QByteArray bytes = vbase::ToCp1252(text).left(maxChars);
    std::memset(at, 0, static_cast<std::size_t>(slotBytes));
    std::memcpy(at, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace mxRecordBytes

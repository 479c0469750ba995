/*
 * Reads and writes fixed-width values as little-endian bytes at a given offset of a QByteArray.
 * GetLE and PutLE do the byte work by shifting, so the host's byte order plays no part; the typed
 * functions only fix the width at 4 or 8 and convert sign or bit pattern around them.
 */
#pragma once

#include <QByteArray>
#include <bit>
#include <cstdint>

// Byte-level reading and writing for layout tests, written out by hand so a fault in the codec's
// own helpers cannot hide in both sides of a check.
namespace testbytes {

inline std::uint64_t GetLE(const QByteArray& bytes, int offset, int width)
{
    // Begins with the last, highest byte, so each shift makes room for the next lower one: bytes
    // 34 12 give 0x12, then 0x1234.
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(offset + i));
    return value;
}

inline void PutLE(QByteArray& bytes, int offset, int width, std::uint64_t value)
{
    for (int i = 0; i < width; ++i, value >>= 8)
        bytes[offset + i] = static_cast<char>(value & 0xFF);
}

inline std::int32_t GetInt32(const QByteArray& bytes, int offset)
{
    // The cast restores the sign: four FF bytes read as 0xFFFFFFFF and become -1.
    return static_cast<std::int32_t>(GetLE(bytes, offset, 4));
}
inline std::int64_t GetInt64(const QByteArray& bytes, int offset)
{
    return static_cast<std::int64_t>(GetLE(bytes, offset, 8));
}
inline double GetDouble(const QByteArray& bytes, int offset)
{
    return std::bit_cast<double>(GetLE(bytes, offset, 8));
}

inline void PutInt32(QByteArray& bytes, int offset, std::int32_t value)
{
    PutLE(bytes, offset, 4, static_cast<std::uint32_t>(value));
}
inline void PutInt64(QByteArray& bytes, int offset, std::int64_t value)
{
    PutLE(bytes, offset, 8, static_cast<std::uint64_t>(value));
}
inline void PutDouble(QByteArray& bytes, int offset, double value)
{
    PutLE(bytes, offset, 8, std::bit_cast<std::uint64_t>(value));
}

inline bool AllZero(const QByteArray& bytes, int offset, int count)
{
    // A count of zero checks nothing and gives true.
    for (int i = offset; i < offset + count; ++i) {
        if (bytes.at(i) != 0)
            return false;
    }
    return true;
}

} // namespace testbytes

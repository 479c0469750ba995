/*
 * Converts between QString and Windows-1252 bytes. Both directions share the HighControls table:
 * decoding indexes it by byte, encoding searches it for the character, and the rest of the byte
 * range maps one to one.
 */
#include "platform/base/Cp1252.h"

#include <QList>
#include <QStringView>
#include <array>

namespace vbase {
namespace {

// Also the Unicode replacement character, so it doubles as the table's gap marker and the decoded
// result.
constexpr char16_t Unassigned = 0xFFFD;

// Bytes 0x80..0x9F; every other byte is its own Latin-1 code point.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, Unassigned, 0x201A,     0x0192, 0x201E,     0x2026,     0x2020, 0x2021,     0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152,     Unassigned, 0x017D, Unassigned, Unassigned, 0x2018, 0x2019,     0x201C, 0x201D, 0x2022,
    0x2013, 0x2014,     0x02DC,     0x2122, 0x0161,     0x203A,     0x0153, Unassigned, 0x017E, 0x0178,
};

// 0x80 reads entry 0 and gives U+20AC, while 0xE9 lies outside the table and stays U+00E9.
char16_t Decode(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0x9F ? HighControls[byte - 0x80] : char16_t(byte);
}

char Encode(char32_t codePoint)
{
    // U+0080..U+009F are left out on purpose: those bytes mean other characters here, so such a
    // control ends as "?".
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<char>(codePoint);
    // U+0178 is found at index 31 and becomes 0x9F. Gaps are skipped, or U+FFFD in the text would
    // be written as byte 0x81.
    for (std::size_t i = 0; i < HighControls.size(); ++i)
        if (HighControls[i] != Unassigned && HighControls[i] == codePoint)
            return static_cast<char>(0x80 + i);
    return '?';
}

QString Decode(const char* data, qsizetype size)
{
    QString text(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        text[i] = QChar(Decode(static_cast<unsigned char>(data[i])));
    return text;
}

} // namespace

QByteArray ToCp1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // By code point, so a character outside the basic plane becomes one "?", not two.
    for (const char32_t codePoint : QStringView(text).toUcs4())
        bytes.append(Encode(codePoint));
    return bytes;
}

QString FromCp1252(const QByteArray& bytes)
{
    return Decode(bytes.constData(), bytes.size());
}

QString FromCp1252(const char* data, int maxBytes)
{
    if (data == nullptr || maxBytes <= 0)
        return {};
    qsizetype size = 0;
    // The limit is tested before the byte is read, so an unterminated field of maxBytes is not
    // overrun.
    while (size < maxBytes && data[size] != '\0')
        ++size;
    return Decode(data, size);
}

} // namespace vbase

/*
 * Packs a text format into its 68-byte record and unpacks it again, both through the offsets
 * below. Encoding starts from zeroed bytes, so the gaps between fields stay zero. Decoding refuses
 * a short record as a whole, but bends a bad name length or alignment code to a usable value.
 */
#include "components/data/mxFormattedTextFormat.h"

#include "components/data/mxRecordBytes.h"

#include <algorithm>

namespace {

constexpr int TextLengthAt = 0;
constexpr int FontNameAt = 4;
constexpr int FontSizeAt = 48;
constexpr int FontStyleAt = 52;
constexpr int FontColorAt = 56;
constexpr int AlignmentAt = 60;
constexpr int BackColorAt = 64;

} // namespace

QByteArray EncodeTextFormat(const TextFormatRecord& format)
{
    QByteArray bytes(TextFormatRecordSize, '\0');
    char* const at = bytes.data();
    mxRecordBytes::WriteInt32(at + TextLengthAt, format.TextLength);
    // The length byte counts encoded bytes after the cut to 40, so the name is converted here just
    // to measure it.
    const QByteArray name = vbase::ToCp1252(format.FontName).left(TextFormatFontNameLength);
    at[FontNameAt] = static_cast<char>(name.size());
    mxRecordBytes::WriteText(at + FontNameAt + 1, format.FontName, TextFormatFontNameLength, TextFormatFontNameLength);
    mxRecordBytes::WriteInt32(at + FontSizeAt, format.FontSize);
    at[FontStyleAt] = static_cast<char>(format.FontStyle);
    mxRecordBytes::WriteInt32(at + FontColorAt, format.FontColor);
    at[AlignmentAt] = static_cast<char>(format.Alignment);
    mxRecordBytes::WriteInt32(at + BackColorAt, format.BackColor);
    return bytes;
}

std::optional<TextFormatRecord> DecodeTextFormat(const QByteArray& bytes)
{
    if (bytes.size() < TextFormatRecordSize)
        return std::nullopt;
    const char* const at = bytes.constData();
    TextFormatRecord format;
    format.TextLength = mxRecordBytes::ReadInt32(at + TextLengthAt);
    // Without the unsigned cast a length byte of 200 could read as -56 and slip under the limit;
    // with it, 200 is cut to 40.
    const int nameLength = std::min<int>(static_cast<unsigned char>(at[FontNameAt]), TextFormatFontNameLength);
    format.FontName = mxRecordBytes::ReadText(at + FontNameAt + 1, nameLength);
    format.FontSize = mxRecordBytes::ReadInt32(at + FontSizeAt);
    format.FontStyle = static_cast<std::uint8_t>(at[FontStyleAt]);
    format.FontColor = mxRecordBytes::ReadInt32(at + FontColorAt);
    const auto alignment = static_cast<std::uint8_t>(at[AlignmentAt]);
    format.Alignment = alignment <= static_cast<std::uint8_t>(moxTextAlignment::Center)
                           ? static_cast<moxTextAlignment>(alignment)
                           : moxTextAlignment::Left;
    format.BackColor = mxRecordBytes::ReadInt32(at + BackColorAt);
    return format;
}

std::int32_t TextFormatLength(const QString& text)
{
    QString normalised = text;
    // Folding CR LF into LF first keeps a break from counting three: "a\r\nb" becomes 3 characters
    // plus 1 break, 4 in all, the same as "a\nb".
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return static_cast<std::int32_t>(normalised.size() + normalised.count(u'\n'));
}

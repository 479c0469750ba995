#pragma once

#include "components/data/mxColorComboBoxColors.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// Style bits of a text format.
namespace moxFontStyles {
inline constexpr std::uint8_t Bold = 1;
inline constexpr std::uint8_t Italic = 2;
inline constexpr std::uint8_t Underline = 4;
inline constexpr std::uint8_t StrikeOut = 8;
} // namespace moxFontStyles

// The stored alignment codes.
enum class moxTextAlignment : std::uint8_t { Left = 0, Right = 1, Center = 2 };

inline constexpr int TextFormatRecordSize = 68;
// Font names are cut to this many characters.
inline constexpr int TextFormatFontNameLength = 40;

// The format of a formatted text, the whole content of the companion blob field named after the text
// field with "Fmt" appended. The reports read the same bytes: 68, little-endian, no header.
//   0 TextLength (int32)   4 FontName (length byte 0..40, then 40 Windows-1252 bytes)
//  48 FontSize (int32)    52 FontStyle (bits)   56 FontColor   60 Alignment   64 BackColor
// Bytes 45-47, 53-55 and 61-63 are zero.
struct TextFormatRecord {
    std::int32_t TextLength = 0; // characters of the text when written, a line break counting two
    QString FontName;
    std::int32_t FontSize = 0;  // points
    std::uint8_t FontStyle = 0; // moxFontStyles bits
    moxColor FontColor = moxColors::Black;
    moxTextAlignment Alignment = moxTextAlignment::Left;
    moxColor BackColor = moxColors::White;

    bool operator==(const TextFormatRecord&) const = default;
};

QByteArray EncodeTextFormat(const TextFormatRecord& format);
// None for fewer than 68 bytes (the default format); bytes beyond 68 are ignored. A font name is read
// within its slot even when its length byte claims more; an unknown alignment code reads as left.
std::optional<TextFormatRecord> DecodeTextFormat(const QByteArray& bytes);

// The text's length as the record keeps it: each line break counts as two characters.
std::int32_t TextFormatLength(const QString& text);

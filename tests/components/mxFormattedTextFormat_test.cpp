/*
 * Pins the 68-byte binary form in which a text's format is stored, in both directions. A record
 * laid out byte by byte, without the encoder, serves as the reference: the tests decode it, encode
 * a format of their own and check the offsets, then give the decoder damaged or odd variants. The
 * last test covers how line breaks count towards the stored text length.
 */
#include "components/data/mxFormattedTextFormat.h"

#include "RecordBytes.h"

#include <gtest/gtest.h>

namespace {

using testbytes::AllZero;
using testbytes::GetInt32;
using testbytes::PutInt32;

// A record laid out by hand: "Arial" in 14 points, bold and underlined, red on the window colour,
// centred, written for a 12-character text.
QByteArray HandMadeRecord()
{
    // Starting from 68 zero bytes leaves the gaps at 45-47, 53-55 and 61-63 zero, which the
    // byte-for-byte round trip in the write test relies on.
    QByteArray bytes(68, '\0');
    PutInt32(bytes, 0, 12);
    bytes[4] = 5;
    bytes.replace(5, 5, "Arial");
    PutInt32(bytes, 48, 14);
    bytes[52] = 1 | 4;
    PutInt32(bytes, 56, 0x0000FF);
    bytes[60] = 2;
    PutInt32(bytes, 64, static_cast<std::int32_t>(0x80000005u));
    return bytes;
}

TEST(TextFormatRecordTest, ReadsEachFieldAtItsOffset)
{
    const std::optional<TextFormatRecord> format = DecodeTextFormat(HandMadeRecord());
    ASSERT_TRUE(format);
    EXPECT_EQ(format->TextLength, 12);
    EXPECT_EQ(format->FontName, QStringLiteral("Arial"));
    EXPECT_EQ(format->FontSize, 14);
    EXPECT_EQ(format->FontStyle, moxFontStyles::Bold | moxFontStyles::Underline);
    EXPECT_EQ(format->FontColor, 0x0000FF);
    EXPECT_EQ(format->Alignment, moxTextAlignment::Center);
    EXPECT_EQ(format->BackColor, moxColors::Window);
}

TEST(TextFormatRecordTest, WritesEachFieldAtItsOffsetWithZeroReservedBytes)
{
    TextFormatRecord format;
    format.TextLength = 7;
    format.FontName = QStringLiteral("Caf\u00e9 Sans");
    format.FontSize = 22;
    format.FontStyle = moxFontStyles::Italic | moxFontStyles::StrikeOut;
    format.FontColor = moxColors::WindowText;
    format.Alignment = moxTextAlignment::Right;
    format.BackColor = 0x00FFFF;
    const QByteArray bytes = EncodeTextFormat(format);

    ASSERT_EQ(bytes.size(), 68);
    EXPECT_EQ(GetInt32(bytes, 0), 7);
    // The accented letter takes a single byte in this code page, so nine characters give a length
    // byte of 9; UTF-8 would need ten.
    EXPECT_EQ(bytes.at(4), 9);
    EXPECT_EQ(bytes.mid(5, 9), QByteArray("Caf\xe9 Sans")); // Windows-1252
    EXPECT_TRUE(AllZero(bytes, 14, 34));                    // rest of the name slot, reserved 45-47
    EXPECT_EQ(GetInt32(bytes, 48), 22);
    EXPECT_EQ(bytes.at(52), 2 | 8);
    EXPECT_TRUE(AllZero(bytes, 53, 3));
    EXPECT_EQ(static_cast<std::uint32_t>(GetInt32(bytes, 56)), 0x80000008u);
    EXPECT_EQ(bytes.at(60), 1);
    EXPECT_TRUE(AllZero(bytes, 61, 3));
    EXPECT_EQ(GetInt32(bytes, 64), 0x00FFFF);

    EXPECT_EQ(DecodeTextFormat(bytes), format);
    // Encoding the decoded reference must reproduce every byte, so neither direction may drop or
    // move a field.
    EXPECT_EQ(EncodeTextFormat(*DecodeTextFormat(HandMadeRecord())), HandMadeRecord());
}

TEST(TextFormatRecordTest, FontNamesStayInsideTheirSlot)
{
    // 40 letters with no terminator, followed by non-zero bytes where the reserved bytes are.
    QByteArray full = HandMadeRecord();
    full[4] = 40;
    full.replace(5, 40, QByteArray(40, 'N'));
    full[45] = 'X';
    full[46] = 'Y';
    EXPECT_EQ(DecodeTextFormat(full)->FontName, QString(40, u'N'));

    // A length byte claiming more than the slot holds.
    full[4] = static_cast<char>(200);
    // Where char is signed, 200 is held as a negative value, so the decoder has to read the byte
    // as unsigned before it caps the length at 40.
    EXPECT_EQ(DecodeTextFormat(full)->FontName, QString(40, u'N'));

    // The length byte bounds the name; a zero byte inside it ends it.
    QByteArray shortName = HandMadeRecord();
    shortName[4] = 3;
    EXPECT_EQ(DecodeTextFormat(shortName)->FontName, QStringLiteral("Ari"));
    shortName[4] = 5;
    // Offset 7 is the third letter of the name, which starts at 5, so only "Ar" stands before the
    // zero.
    shortName[7] = '\0';
    EXPECT_EQ(DecodeTextFormat(shortName)->FontName, QStringLiteral("Ar"));

    // A longer name is stored cut to 40.
    TextFormatRecord format;
    format.FontName = QString(45, u'W');
    const QByteArray bytes = EncodeTextFormat(format);
    EXPECT_EQ(bytes.at(4), 40);
    EXPECT_EQ(bytes.mid(5, 40), QByteArray(40, 'W'));
    EXPECT_EQ(DecodeTextFormat(bytes)->FontName, QString(40, u'W'));
}

TEST(TextFormatRecordTest, ShortValuesAreTheDefaultFormatAndExtraBytesAreIgnored)
{
    EXPECT_FALSE(DecodeTextFormat(QByteArray()));
    // 67 bytes are one short of a record: such a value decodes to nothing rather than to a partly
    // filled format.
    EXPECT_FALSE(DecodeTextFormat(HandMadeRecord().left(67)));
    EXPECT_EQ(DecodeTextFormat(HandMadeRecord() + QByteArray("tail")), DecodeTextFormat(HandMadeRecord()));

    QByteArray oddAlignment = HandMadeRecord();
    oddAlignment[60] = 7;
    EXPECT_EQ(DecodeTextFormat(oddAlignment)->Alignment, moxTextAlignment::Left);
}

TEST(TextFormatRecordTest, LineBreaksCountTwice)
{
    EXPECT_EQ(TextFormatLength(QString()), 0);
    EXPECT_EQ(TextFormatLength(QStringLiteral("Buffet")), 6);
    // Seven letters and a break counted as two give 9; "\r\n" is two characters already and must
    // not be counted up again.
    EXPECT_EQ(TextFormatLength(QStringLiteral("Hot\nCold")), 9);
    EXPECT_EQ(TextFormatLength(QStringLiteral("Hot\r\nCold")), 9);
}

} // namespace

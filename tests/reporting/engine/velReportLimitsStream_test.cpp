/*
 * Pins the binary form of limit records by comparing the writer's output with bytes put together
 * by hand and by reading those bytes back. A record is a 50-byte name, a kind byte and one more
 * byte, then two 16-byte value blocks; a text or an array of codes puts its data right after its
 * block. The first block therefore starts at offset 52, and the tests for unused bytes and damage
 * patch copies of the stream at offsets counted from there.
 */
#include "reporting/engine/velReportLimitsStream.h"

#include <gtest/gtest.h>

namespace {

using vsel::LimitDate;
using vsel::LimitRecord;
using vsel::LimitValue;

// Pads with NULs to 50 bytes, so the text must be at most 49 long to keep its end mark.
QByteArray Name(const char* name)
{
    QByteArray bytes(name);
    bytes.append(QByteArray(50 - bytes.size(), '\0'));
    return bytes;
}

// A 16-byte value block: the type, six unused bytes, then the value bytes given.
QByteArray Block(quint16 type, const QByteArray& value = {})
{
    QByteArray block(16, '\0');
    // The type is stored low byte first: 8203 is 0x200B and becomes 0B 20. The value starts at
    // byte 8 and may take up to eight bytes.
    block[0] = char(type & 0xff);
    block[1] = char(type >> 8);
    block.replace(8, value.size(), value);
    return block;
}

// Written by hand from the format: a string limit, a coded limit, an id, a currency, a date and a
// Boolean limit.
QByteArray HandMadeStream()
{
    QByteArray bytes;
    bytes += Name("Company Name") + char(0) + char(1);
    // The text follows its block as a 4-byte length, here 3, and the characters. A block of type 1
    // is a limit without a value.
    bytes += Block(256) + QByteArray::fromHex("03000000") + "Abc";
    bytes += Block(1);
    bytes += Name("Category") + char(5) + char(3);
    // After the block come the number of dimensions (1), the number of elements (3) and a byte for
    // each code: 01 00 01 is true, false, true.
    bytes +=
        Block(8203) + QByteArray::fromHex("01000000") + QByteArray::fromHex("03000000") + QByteArray::fromHex("010001");
    bytes += Block(1);
    bytes += Name("Order Number") + char(7) + char(3);
    bytes += Block(3, QByteArray::fromHex("e8030000"));
    bytes += Block(3, QByteArray::fromHex("d0070000"));
    bytes += Name("Total") + char(9) + char(7);
    // Currency is an integer in ten-thousandths: 0x0186A0 is 100000, which is 10.
    bytes += Block(6, QByteArray::fromHex("a086010000000000")); // 10.0000
    bytes += Block(1);
    bytes += Name("Event Date") + char(2) + char(9);
    bytes += Block(7, QByteArray::fromHex("0000000020e2e640")); // 46865 days
    bytes += Block(1);
    bytes += Name("Taxable") + char(6) + char(5);
    bytes += Block(11, QByteArray::fromHex("ffff"));
    bytes += Block(1);
    return bytes;
}

// The same six limits in the same order as HandMadeStream; a change to one needs the same change
// to the other.
std::vector<LimitRecord> HandMadeRecords()
{
    return {{"Company Name", rkString, 1, QStringLiteral("Abc"), {}},
            {"Category", rkCoded, 3, std::vector<bool>{true, false, true}, {}},
            {"Order Number", rkId, 3, qint32(1000), qint32(2000)},
            {"Total", rkCurrency, 7, vbase::Currency::FromInt(10), {}},
            {"Event Date", rkDate, 9, LimitDate{46865}, {}},
            {"Taxable", rkBoolean, 5, true, {}}};
}

TEST(LimitsStreamTest, WritesTheHandMadeStreamByteForByteAndReadsItBack)
{
    EXPECT_EQ(vsel::WriteLimitsStream(HandMadeRecords()).toHex(), HandMadeStream().toHex());
    const auto read = vsel::ReadLimitsStream(HandMadeStream());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, HandMadeRecords());
    // No records make an empty stream, and an empty stream reads as an empty list, not as a
    // failure.
    EXPECT_EQ(vsel::WriteLimitsStream({}), QByteArray());
    EXPECT_EQ(vsel::ReadLimitsStream({}), std::vector<LimitRecord>{});
}

TEST(LimitsStreamTest, IgnoresWhatTheFormatLeavesUnusedWhenReading)
{
    QByteArray bytes = HandMadeStream();
    bytes[13] = 'x';            // after the name's NUL
    bytes[52 + 3] = char(0x7f); // an unused byte of the first block
    const auto read = vsel::ReadLimitsStream(bytes);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, HandMadeRecords());
}

TEST(LimitsStreamTest, RefusesADamagedStream)
{
    const QByteArray good = HandMadeStream();
    QByteArray longText = good;
    // Offset 68 holds the first text's length. 0x7FFFFFFF is far beyond the bytes that are left,
    // so the length has to be checked before it is used.
    longText.replace(52 + 16, 4, QByteArray::fromHex("ffffff7f"));
    QByteArray twoDimensions = good;
    const qsizetype array = good.indexOf(Block(8203));
    twoDimensions.replace(array + 16, 4, QByteArray::fromHex("02000000"));
    QByteArray otherArray = good;
    otherArray.replace(array, 2, QByteArray::fromHex("0320")); // an array of integers
    QByteArray badKind = good;
    badKind[50] = char(10);
    QByteArray unknownType = good;
    unknownType.replace(52, 2, QByteArray::fromHex("0800"));
    // The cuts fall inside the first name, inside its first block (52 to 67), after one of three
    // characters and after one of three code bytes.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"cut in a name", good.left(20)},
        {"cut in a block", good.left(60)},
        {"cut in a text", good.left(52 + 16 + 4 + 1)},
        {"cut in the codes", good.left(array + 16 + 8 + 1)},
        {"a text longer than the stream", longText},
        {"two dimensions", twoDimensions},
        {"an array of integers", otherArray},
        {"a kind out of range", badKind},
        {"a value type of no known length", unknownType},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(vsel::ReadLimitsStream(c.bytes).has_value()) << c.what;
}

TEST(LimitsStreamTest, CutsALongFieldNameSoItsEndMarkFits)
{
    const QString longName(60, QLatin1Char('N'));
    const QByteArray bytes = vsel::WriteLimitsStream({{longName, rkString, 1, {}, {}}});
    // Header of 52 bytes and two empty blocks; the 60-letter name keeps 49 letters and a NUL.
    EXPECT_EQ(bytes.size(), 50 + 2 + 32);
    EXPECT_EQ(bytes[49], '\0');
    EXPECT_EQ(vsel::ReadLimitsStream(bytes)->front().fieldName, QString(49, QLatin1Char('N')));
}

} // namespace

/*
 * Pins the byte layout of the discount blob and the rules for reading it back. Sets are turned
 * into bytes with ToBytes and checked at fixed offsets, and blobs built by hand go the other way
 * through FromBytes, including short, overlong and unterminated ones. The defaults matter to both
 * directions, since FromBytes lays a short blob over them. The last test covers the accessors,
 * which adjust some stored values as they are read.
 */
#include "components/data/mxDiscountSet.h"

#include "RecordBytes.h"

#include <gtest/gtest.h>

using namespace testbytes;
using vbase::Currency;

namespace {

// The texts follow the 256 entries and the flat discount's 16 bytes. Each slot is 61 bytes, 60
// characters and a zero, so text n starts at 4112 + 61 * n. The fifth ends at 4417, and three
// padding bytes bring the size to 4420.
constexpr int TextOffsets[5] = {4112, 4173, 4234, 4295, 4356};

TDiscountSet SampleSet()
{
    TDiscountSet set;
    DefaultDiscountSet(set, 3);
    set.entries[5] = {Currency::FromRaw(125000), 7, 3};
    // Negative values show that the per cent and the target category keep their sign.
    set.entries[255] = {Currency::FromRaw(-1), -4, 5};
    set.flatAmount = Currency::FromRaw(250000);
    set.flatCategory = 12;
    set.flatTextLine = 4;
    set.texts = {QStringLiteral("Early booking"), QStringLiteral("Café €"), QString(), QStringLiteral("x"),
                 QStringLiteral("Loyalty")};
    return set;
}

} // namespace

TEST(TDiscountSetTest, FieldsSitAtTheirOffsets)
{
    const QByteArray bytes = SampleSet().ToBytes();
    ASSERT_EQ(bytes.size(), 4420);

    // Entry 5 starts at 16 * 5 = 80: eight bytes of per cent, four of target category at 88, one
    // of text line at 92, then three padding bytes that must be zero.
    EXPECT_EQ(GetInt64(bytes, 80), 125000);
    EXPECT_EQ(GetInt32(bytes, 88), 7);
    EXPECT_EQ(bytes.at(92), 3);
    EXPECT_TRUE(AllZero(bytes, 93, 3));
    EXPECT_EQ(GetInt64(bytes, 16 * 255), -1);
    EXPECT_EQ(GetInt32(bytes, 16 * 255 + 8), -4);
    EXPECT_EQ(GetInt64(bytes, 4096), 250000);
    EXPECT_EQ(GetInt32(bytes, 4104), 12);
    EXPECT_EQ(GetInt32(bytes, 4108), 4);

    EXPECT_EQ(bytes.mid(TextOffsets[0], 14), QByteArray("Early booking\0", 14));
    // The texts are stored one byte to a character in Windows-1252, where é is E9 and the euro
    // sign 80. UTF-8 would need more bytes and break the slot's length.
    EXPECT_EQ(bytes.mid(TextOffsets[1], 7), QByteArray("Caf\xE9 \x80\0", 7));
    EXPECT_TRUE(AllZero(bytes, TextOffsets[2], 61));
    EXPECT_EQ(bytes.mid(TextOffsets[4], 7), QByteArray("Loyalty"));
    for (const int offset : TextOffsets)
        EXPECT_EQ(bytes.at(offset + 60), 0) << offset;
    EXPECT_TRUE(AllZero(bytes, 4417, 3));
}

TEST(TDiscountSetTest, RoundTripsThroughItsBytes)
{
    const TDiscountSet set = SampleSet();
    EXPECT_EQ(TDiscountSet::FromBytes(set.ToBytes()), set);
}

TEST(TDiscountSetTest, TextsAreCutToSixtyCharactersAndTheirZero)
{
    TDiscountSet set;
    set.texts[0] = QString(60, QLatin1Char('a'));
    // Fifteen characters too long: without the cut they would run past the slot and the end of the
    // blob.
    set.texts[4] = QString(75, QLatin1Char('e'));
    const QByteArray bytes = set.ToBytes();
    EXPECT_EQ(bytes.mid(TextOffsets[0], 60), QByteArray(60, 'a'));
    EXPECT_EQ(bytes.at(TextOffsets[0] + 60), 0);
    EXPECT_EQ(bytes.mid(TextOffsets[4], 60), QByteArray(60, 'e'));
    // Four zeros: the last slot's terminator at 4416 and the three padding bytes after it.
    EXPECT_TRUE(AllZero(bytes, TextOffsets[4] + 60, 4));

    const TDiscountSet read = TDiscountSet::FromBytes(bytes);
    EXPECT_EQ(read.texts[0], QString(60, QLatin1Char('a')));
    EXPECT_EQ(read.texts[4], QString(60, QLatin1Char('e')));
}

TEST(TDiscountSetTest, UnterminatedTextSlotsStopAtTheirOwnEnd)
{
    QByteArray bytes(4420, '\0');
    // Fills all 61 bytes and leaves no zero. The reader must stop at the slot's end, or "Bee" from
    // the next slot would be joined on.
    bytes.replace(TextOffsets[0], 61, QByteArray(61, 'A'));
    bytes.replace(TextOffsets[1], 3, QByteArray("Bee"));
    bytes.replace(TextOffsets[4], 61, QByteArray(61, 'E'));
    // These bytes directly follow the full last slot, so reading on to the next zero would add
    // them to texts[4].
    bytes.replace(4417, 3, QByteArray("XYZ")); // damaged padding

    const TDiscountSet set = TDiscountSet::FromBytes(bytes);
    EXPECT_EQ(set.texts[0], QString(61, QLatin1Char('A')));
    EXPECT_EQ(set.texts[1], QStringLiteral("Bee"));
    EXPECT_EQ(set.texts[4], QString(61, QLatin1Char('E')));
}

TEST(TDiscountSetTest, ReadsAHandMadeBlob)
{
    QByteArray bytes(4420, '\0');
    // Entry 40 starts at 640, and 150000 raw is 15 per cent.
    PutInt64(bytes, 16 * 40, 150000);
    PutInt32(bytes, 16 * 40 + 8, 41);
    bytes[16 * 40 + 12] = 2;
    PutInt64(bytes, 4096, -10000);
    PutInt32(bytes, 4104, 9);
    PutInt32(bytes, 4108, 5);
    // Byte B4 is the acute accent U+00B4 in Windows-1252, not an ASCII apostrophe.
    bytes.replace(TextOffsets[2], 9, QByteArray("Member\xB4s\0", 9));

    const TDiscountSet set = TDiscountSet::FromBytes(bytes);
    EXPECT_EQ(set.entries[40].percent, Currency::FromInt(15));
    EXPECT_EQ(set.entries[40].targetCategory, 41);
    EXPECT_EQ(set.entries[40].textLine, 2);
    EXPECT_EQ(set.flatAmount, Currency::FromInt(-1));
    EXPECT_EQ(set.flatCategory, 9);
    EXPECT_EQ(set.flatTextLine, 5);
    EXPECT_EQ(set.texts[2], QString::fromUtf8("Member\u00B4s"));
}

TEST(TDiscountSetTest, ShortBlobOverlaysOnlyItsOwnBytes)
{
    TDiscountSet defaults;
    DefaultDiscountSet(defaults, 3);
    QByteArray blob(20, '\0');
    PutInt64(blob, 0, 50000);
    PutInt32(blob, 8, 9);
    blob[12] = 2;
    // The numbers are little-endian, so these four bytes with a zero high half from the defaults
    // make 30000 raw, or 3 per cent. The target category lies beyond byte 20 and keeps its default
    // of 1.
    PutInt32(blob, 16, 30000); // the low half of entry 1's per cent

    const TDiscountSet set = TDiscountSet::FromBytes(blob, defaults);
    EXPECT_EQ(set.entries[0], (DiscountCategoryEntry{Currency::FromInt(5), 9, 2}));
    EXPECT_EQ(set.entries[1].percent, Currency::FromInt(3));
    EXPECT_EQ(set.entries[1].targetCategory, 1);
    EXPECT_EQ(set.entries[2], defaults.entries[2]);
    EXPECT_EQ(set.flatCategory, 3);
    EXPECT_EQ(set.texts[4], QStringLiteral("Less Discount"));

    EXPECT_EQ(TDiscountSet::FromBytes(QByteArray(), defaults), defaults);
    // Without defaults the overlay goes onto a freshly constructed set: eight bytes reach no
    // further than entry 0's per cent, so entry 1 stays as constructed.
    EXPECT_EQ(TDiscountSet::FromBytes(QByteArray(8, '\x01')).entries[1], DiscountCategoryEntry{});
    // Bytes beyond the 4420 are ignored.
    EXPECT_EQ(TDiscountSet::FromBytes(SampleSet().ToBytes() + "trailing"), SampleSet());
}

TEST(DefaultDiscountSetTest, EveryCategoryIntoItselfOnLineOneAndTheFlatIntoTheSiteCategory)
{
    // Starts from a filled set, so a member that DefaultDiscountSet failed to reset would keep its
    // sample value and show up.
    TDiscountSet set = SampleSet();
    DefaultDiscountSet(set, 6);
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(set.entries[c], (DiscountCategoryEntry{Currency{}, c, 1})) << c;
    EXPECT_EQ(set.flatAmount, Currency{});
    EXPECT_EQ(set.flatCategory, 6);
    EXPECT_EQ(set.flatTextLine, 1);
    for (const QString& text : set.texts)
        EXPECT_EQ(text, QStringLiteral("Less Discount"));
    const QByteArray bytes = set.ToBytes();
    EXPECT_EQ(bytes.mid(4112, 14), QByteArray("Less Discount\0", 14));
    EXPECT_TRUE(AllZero(bytes, 4417, 3));
}

TEST(TDiscountSetTest, AccessorsOfTheTotalsEngine)
{
    TDiscountSet set = SampleSet();
    set.entries[8] = {Currency::FromInt(20), 0, 0};

    struct Case {
        int category;
        Currency percent;
        std::int32_t target;
        std::int32_t line;
    };
    const Case cases[] = {
        {5, Currency::FromRaw(125000), 7, 3},
        {8, Currency::FromInt(20), 1, 1}, // stored 0s read as 1
        {0, Currency{}, 1, 1},            // booked into itself, and 0 reads as 1
        {255, Currency::FromRaw(-1), -4, 5},
        {TDiscountSet::FlatDiscount, Currency::FromInt(25), 12, 4},
        {256, Currency{}, 1, 1},
        {-2, Currency{}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        EXPECT_EQ(set.GetPercent(c.category), c.percent);
        EXPECT_EQ(set.GetTargetCategory(c.category), c.target);
        EXPECT_EQ(set.GetTextLine(c.category), c.line);
    }
}

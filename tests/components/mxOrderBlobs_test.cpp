/*
 * Pins the byte layout of the blobs kept for price lists, sales category amounts, discount lines
 * and discount sets. Values are written with ToBytes() and inspected at fixed offsets, or
 * hand-made bytes are read with FromBytes(). Short blobs read as if filled up with zeros, and in
 * the price list extra bytes are ignored. Amounts are stored as 64-bit counts of ten-thousandths,
 * so a changed offset or size would misread existing data.
 */
#include "components/data/mxOrderBlobs.h"

#include "RecordBytes.h"

#include <gtest/gtest.h>

using namespace testbytes;
using vbase::Currency;

namespace {

// Gives each n its own values, so that swapped entries show up. Odd n are overridden, costs are
// negative to test the sign, and the added 0.5 puts the time at noon.
PriceListEntry SampleEntry(int n)
{
    PriceListEntry entry;
    entry.price = Currency::FromRaw(123456 + n);
    entry.overridden = n % 2 == 1;
    entry.dateSet = vbase::EncodeDate(2024, 3, 15) + 0.5 + n;
    entry.costWhenSet = Currency::FromRaw(-75000 - n);
    return entry;
}

} // namespace

// Price takes bytes 0 to 7, the flag byte 8, padding 9 to 11, the date 12 to 19 and the cost 20 to
// 27, which makes 28.
TEST(PriceListEntryTest, FieldsSitAtTheirOffsetsWithZeroPadding)
{
    const QByteArray bytes = SampleEntry(1).ToBytes();
    ASSERT_EQ(bytes.size(), 28);
    EXPECT_EQ(GetInt64(bytes, 0), 123457);
    EXPECT_EQ(bytes.at(8), 1);
    EXPECT_TRUE(AllZero(bytes, 9, 3));
    EXPECT_EQ(GetDouble(bytes, 12), vbase::EncodeDate(2024, 3, 15) + 1.5);
    EXPECT_EQ(GetInt64(bytes, 20), -75001);
}

TEST(PriceListEntryTest, ReadsAHandMadeRecordAndWritesItsPaddingAsZero)
{
    QByteArray bytes(28, '\0');
    PutInt64(bytes, 0, 99990000);
    bytes[8] = static_cast<char>(0x7F); // any non-zero byte means fixed by hand
    // A stray byte inside the padding. It must not affect reading, and writing the entry again
    // turns it into zero, just as the flag 0x7F becomes 1.
    bytes[10] = 'x';
    PutDouble(bytes, 12, 45000.25);
    PutInt64(bytes, 20, 12345);

    const PriceListEntry entry = PriceListEntry::FromBytes(bytes);
    EXPECT_EQ(entry.price, Currency::FromInt(9999));
    EXPECT_TRUE(entry.overridden);
    EXPECT_EQ(entry.dateSet, 45000.25);
    EXPECT_EQ(entry.costWhenSet, Currency::FromRaw(12345));

    const QByteArray written = entry.ToBytes();
    EXPECT_EQ(written.at(8), 1);
    EXPECT_TRUE(AllZero(written, 9, 3));
}

TEST(PriceListArrayTest, TwentyEntriesInPriceListOrder)
{
    PriceListArray prices;
    for (int n = 0; n < PriceListArray::Count; ++n)
        prices.entries[n] = SampleEntry(n);
    const QByteArray bytes = prices.ToBytes();
    // Twenty entries of 28 bytes follow each other without gaps, so entry n starts at 28 * n.
    ASSERT_EQ(bytes.size(), 560);
    for (int n = 0; n < PriceListArray::Count; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(GetInt64(bytes, 28 * n), 123456 + n);
        EXPECT_EQ(bytes.at(28 * n + 8), n % 2);
        EXPECT_EQ(GetInt64(bytes, 28 * n + 20), -75000 - n);
    }
    EXPECT_EQ(PriceListArray::FromBytes(bytes), prices);
}

TEST(PriceListArrayTest, ShortBlobReadsAsZeroFilledAndLongBlobIsCut)
{
    PriceListArray prices;
    prices.entries[0] = SampleEntry(0);
    prices.entries[1] = SampleEntry(1);
    const QByteArray full = prices.ToBytes();

    // Entry 1 is cut inside its price: only its low two bytes survive.
    const PriceListArray cut = PriceListArray::FromBytes(full.left(30));
    EXPECT_EQ(cut.entries[0], prices.entries[0]);
    // 30 bytes hold entry 0 and two bytes of entry 1. 123457 is 0x1E241, of which 0xE241 = 57921
    // remains; the missing higher bytes count as zero.
    EXPECT_EQ(cut.entries[1].price, Currency::FromRaw((123457) & 0xFFFF));
    EXPECT_FALSE(cut.entries[1].overridden);
    EXPECT_EQ(cut.entries[1].dateSet, 0.0);

    EXPECT_EQ(PriceListArray::FromBytes(QByteArray()), PriceListArray{});
    EXPECT_EQ(PriceListArray::FromBytes(full + QByteArray(40, 'z')), prices);
}

TEST(SalesCategoryAmountsTest, ValueOfCodeIAtEightTimesI)
{
    SalesCategoryAmounts amounts;
    // Even codes get positive amounts and odd ones negative, so code 254 holds 2540254 and code
    // 255 holds -255. The 256 values of 8 bytes make 2048.
    for (int i = 0; i < SalesCategoryAmounts::Count; ++i)
        amounts.values[i] = Currency::FromRaw(i % 2 == 0 ? i * 10001 : -i);
    const QByteArray bytes = amounts.ToBytes();
    ASSERT_EQ(bytes.size(), 2048);
    EXPECT_EQ(GetInt64(bytes, 0), 0);
    EXPECT_EQ(GetInt64(bytes, 8), -1);
    EXPECT_EQ(GetInt64(bytes, 8 * 254), 254 * 10001);
    EXPECT_EQ(GetInt64(bytes, 8 * 255), -255);
    EXPECT_EQ(SalesCategoryAmounts::FromBytes(bytes), amounts);
}

TEST(SalesCategoryAmountsTest, ShortBlobLeavesTheRestZero)
{
    // 24 bytes cover just the first three codes: 150000 is 15.0000 and -20000 is -2.0000.
    QByteArray bytes(24, '\0');
    PutInt64(bytes, 0, 150000);
    PutInt64(bytes, 8, -20000);
    PutInt64(bytes, 16, 1);
    const SalesCategoryAmounts amounts = SalesCategoryAmounts::FromBytes(bytes);
    EXPECT_EQ(amounts.values[SalesCategoryAmounts::Tax1Category], Currency::FromInt(15));
    EXPECT_EQ(amounts.values[SalesCategoryAmounts::GratuityCategory], Currency::FromInt(-2));
    EXPECT_EQ(amounts.values[SalesCategoryAmounts::Tax2Category], Currency::FromRaw(1));
    for (int i = SalesCategoryAmounts::FirstSiteCategory; i < SalesCategoryAmounts::Count; ++i)
        EXPECT_TRUE(amounts.values[i].IsZero()) << i;
}

TEST(SalesCategoryAmountsTest, ClearCategoryAmountsZeroesABlockAndIgnoresNull)
{
    SalesCategoryAmounts amounts;
    amounts.values.fill(Currency::FromInt(7));
    ClearCategoryAmounts(&amounts);
    EXPECT_EQ(amounts.ToBytes(), QByteArray(2048, '\0'));
    EXPECT_NO_THROW(ClearCategoryAmounts(nullptr));
}

TEST(DiscountLineAmountsTest, LineKAtEightTimesKMinusOne)
{
    DiscountLineAmounts lines;
    for (int k = 1; k <= 5; ++k)
        lines.values[k - 1] = Currency::FromRaw(k * 100);
    const QByteArray bytes = lines.ToBytes();
    ASSERT_EQ(bytes.size(), 40);
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(GetInt64(bytes, 8 * (k - 1)), k * 100) << k;
    EXPECT_EQ(DiscountLineAmounts::FromBytes(bytes), lines);
    EXPECT_EQ(DiscountLineAmounts::FromBytes(bytes.left(8)).values[1], Currency{});
}

// The 256 category records of 16 bytes end at 4096. The flat amount follows there, its category at
// 4104, and five texts of 61 bytes run from 4112 to 4417; three padding bytes bring the size to
// 4420.
TEST(InitDiscountSetTest, BytesOfANewHeadersSet)
{
    TDiscountSet set;
    set.flatAmount = Currency::FromInt(5); // left over from an earlier use
    InitDiscountSet(set, 3);
    const QByteArray bytes = set.ToBytes();
    ASSERT_EQ(bytes.size(), 4420);

    // In a new set each category points to itself, so the record of category 37 holds 37 at byte
    // 600.
    EXPECT_EQ(GetInt32(bytes, 16 * 37 + 8), 37);
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(GetInt64(bytes, 16 * c), 0);
        EXPECT_EQ(GetInt32(bytes, 16 * c + 8), c);
        EXPECT_EQ(bytes.at(16 * c + 12), 0);
        EXPECT_TRUE(AllZero(bytes, 16 * c + 13, 3));
    }
    // The 5 left in the set must be gone, which shows that InitDiscountSet() resets a used set and
    // does not just fill in defaults.
    EXPECT_EQ(GetInt64(bytes, 4096), 0);
    EXPECT_EQ(GetInt32(bytes, 4108), 0);
    // "Discount" takes 8 of the 61 bytes and the other 53 must be zero, so no remains of older
    // text reach the blob.
    for (const int offset : {4112, 4173, 4234, 4295, 4356}) {
        EXPECT_EQ(bytes.mid(offset, 8), QByteArray("Discount"));
        EXPECT_TRUE(AllZero(bytes, offset + 8, 53));
    }
    EXPECT_EQ(bytes.at(4120), 0);
    EXPECT_TRUE(AllZero(bytes, 4417, 3));
}

TEST(InitDiscountSetTest, FlatDiscountIsBookedIntoTheSiteDiscountCategory)
{
    // A stored flat category 0 would read as 1, the service charge: sub total overstated and
    // gratuity understated by the flat amount.
    TDiscountSet set;
    InitDiscountSet(set, 3);
    // The second argument of InitDiscountSet() lands at byte 4104 and comes back as the flat
    // discount's target, while category 7 keeps pointing to itself.
    EXPECT_EQ(GetInt32(set.ToBytes(), 4104), 3);
    EXPECT_EQ(set.GetTargetCategory(TDiscountSet::FlatDiscount), 3);
    EXPECT_EQ(set.GetTextLine(TDiscountSet::FlatDiscount), 1);
    EXPECT_EQ(set.GetTargetCategory(7), 7);
    EXPECT_EQ(set.GetTextLine(7), 1);
}

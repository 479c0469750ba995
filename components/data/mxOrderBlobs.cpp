/*
 * Reads and writes the fixed-layout price and amount blobs, and prepares fresh discount sets and
 * cleared amounts. Each reader first lays the blob over a zeroed buffer of the full record size,
 * so the helpers can read at fixed offsets without checking lengths. Each writer fills a zeroed
 * buffer, which keeps the padding zero.
 */
#include "components/data/mxOrderBlobs.h"

#include "components/data/mxRecordBytes.h"

using namespace mxRecordBytes;

namespace {

// The caller must supply 28 readable bytes. Bytes 9 to 11 are padding after the one-byte flag; any
// nonzero flag counts as set and is written back as 1.
PriceListEntry ReadPriceListEntry(const char* data)
{
    PriceListEntry entry;
    entry.price = ReadCurrency(data);
    entry.overridden = data[8] != 0;
    entry.dateSet = ReadDateTime(data + 12);
    entry.costWhenSet = ReadCurrency(data + 20);
    return entry;
}

void WritePriceListEntry(char* data, const PriceListEntry& entry)
{
    WriteCurrency(data, entry.price);
    data[8] = entry.overridden ? 1 : 0;
    WriteDateTime(data + 12, entry.dateSet);
    WriteCurrency(data + 20, entry.costWhenSet);
}

template <std::size_t N>
std::array<vbase::Currency, N> ReadAmounts(const QByteArray& bytes)
{
    // Amount i lies at byte 8 * i, so category 3 is at 24. A 12-byte blob gives amount 0 whole and
    // amount 1 from its low four bytes, the rest being zero.
    const QByteArray full = Overlay(bytes, QByteArray(8 * N, '\0'));
    std::array<vbase::Currency, N> values{};
    for (std::size_t i = 0; i < N; ++i)
        values[i] = ReadCurrency(full.constData() + 8 * i);
    return values;
}

template <std::size_t N>
QByteArray WriteAmounts(const std::array<vbase::Currency, N>& values)
{
    QByteArray bytes(8 * N, '\0');
    for (std::size_t i = 0; i < N; ++i)
        WriteCurrency(bytes.data() + 8 * i, values[i]);
    return bytes;
}

} // namespace

PriceListEntry PriceListEntry::FromBytes(const QByteArray& bytes)
{
    // The completed buffer lasts until the end of this statement, long enough because the entry is
    // returned by value.
    return ReadPriceListEntry(Overlay(bytes, QByteArray(Size, '\0')).constData());
}

QByteArray PriceListEntry::ToBytes() const
{
    QByteArray bytes(Size, '\0');
    WritePriceListEntry(bytes.data(), *this);
    return bytes;
}

PriceListArray PriceListArray::FromBytes(const QByteArray& bytes)
{
    const QByteArray full = Overlay(bytes, QByteArray(Size, '\0'));
    PriceListArray prices;
    // Entries follow each other without gaps: price list 3 starts at byte 84, and all 20 take 560.
    for (int n = 0; n < Count; ++n)
        prices.entries[n] = ReadPriceListEntry(full.constData() + PriceListEntry::Size * n);
    return prices;
}

QByteArray PriceListArray::ToBytes() const
{
    QByteArray bytes(Size, '\0');
    for (int n = 0; n < Count; ++n)
        WritePriceListEntry(bytes.data() + PriceListEntry::Size * n, entries[n]);
    return bytes;
}

SalesCategoryAmounts SalesCategoryAmounts::FromBytes(const QByteArray& bytes)
{
    return {ReadAmounts<Count>(bytes)};
}

QByteArray SalesCategoryAmounts::ToBytes() const
{
    return WriteAmounts(values);
}

DiscountLineAmounts DiscountLineAmounts::FromBytes(const QByteArray& bytes)
{
    return {ReadAmounts<Count>(bytes)};
}

QByteArray DiscountLineAmounts::ToBytes() const
{
    return WriteAmounts(values);
}

void InitDiscountSet(TDiscountSet& set, std::int32_t discountCategory)
{
    FillDiscountSet(set, discountCategory, 0, QStringLiteral("Discount"));
}

void ClearCategoryAmounts(SalesCategoryAmounts* block)
{
    if (block != nullptr)
        block->values.fill(vbase::Currency{});
}

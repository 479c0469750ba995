/*
 * Converts a discount set to and from its fixed byte record and answers lookups by category.
 * Reading first completes the blob to full length, so the decoding loops need no length checks;
 * writing fills a zeroed buffer at the same offsets. The lookups treat the flat discount as
 * category -1 and take it from its own three fields. Fresh sets come from one fill function that
 * the defaults build on.
 */
#include "components/data/mxDiscountSet.h"

#include "components/data/mxRecordBytes.h"

using namespace mxRecordBytes;

namespace {

constexpr int EntrySize = 16;
// The 256 entries of 16 bytes end at 4096, where the flat discount starts. Five text slots of 61
// bytes from 4112 end at 4417, leaving three zero bytes up to 4420.
constexpr int FlatAmountOffset = 4096;
constexpr int FlatCategoryOffset = 4104;
constexpr int FlatTextLineOffset = 4108;
constexpr int TextsOffset = 4112;
constexpr int TextSlot = 61;

bool InRange(int category)
{
    return category >= TDiscountSet::FlatDiscount && category < TDiscountSet::CategoryCount;
}

std::int32_t ZeroReadsAsOne(std::int32_t stored)
{
    return stored == 0 ? 1 : stored;
}

} // namespace

TDiscountSet TDiscountSet::FromBytes(const QByteArray& bytes)
{
    return FromBytes(bytes, TDiscountSet{});
}

TDiscountSet TDiscountSet::FromBytes(const QByteArray& bytes, const TDiscountSet& beyondEnd)
{
    // The completion is by bytes, not by fields: a 20-byte blob supplies entry 0 and the first
    // four bytes of entry 1's per cent, and the rest comes from beyondEnd.
    const QByteArray full = Overlay(bytes, beyondEnd.ToBytes());
    const char* data = full.constData();
    TDiscountSet set;
    for (int c = 0; c < CategoryCount; ++c) {
        const char* entry = data + EntrySize * c;
        set.entries[c].percent = ReadCurrency(entry);
        set.entries[c].targetCategory = ReadInt32(entry + 8);
        set.entries[c].textLine = static_cast<std::uint8_t>(entry[12]);
    }
    set.flatAmount = ReadCurrency(data + FlatAmountOffset);
    set.flatCategory = ReadInt32(data + FlatCategoryOffset);
    set.flatTextLine = ReadInt32(data + FlatTextLineOffset);
    for (int k = 0; k < TextCount; ++k)
        set.texts[k] = ReadText(data + TextsOffset + TextSlot * k, TextSlot);
    return set;
}

QByteArray TDiscountSet::ToBytes() const
{
    QByteArray bytes(Size, '\0');
    char* data = bytes.data();
    for (int c = 0; c < CategoryCount; ++c) {
        char* entry = data + EntrySize * c;
        WriteCurrency(entry, entries[c].percent);
        WriteInt32(entry + 8, entries[c].targetCategory);
        entry[12] = static_cast<char>(entries[c].textLine);
    }
    WriteCurrency(data + FlatAmountOffset, flatAmount);
    WriteInt32(data + FlatCategoryOffset, flatCategory);
    WriteInt32(data + FlatTextLineOffset, flatTextLine);
    for (int k = 0; k < TextCount; ++k)
        WriteText(data + TextsOffset + TextSlot * k, texts[k], MaxTextLength, TextSlot);
    return bytes;
}

vbase::Currency TDiscountSet::GetPercent(int category) const
{
    // This check must come before the array access; -1 passes it and is then answered from the
    // flat fields, never used as an index.
    if (!InRange(category))
        return {};
    return category == FlatDiscount ? flatAmount : entries[category].percent;
}

std::int32_t TDiscountSet::GetTargetCategory(int category) const
{
    if (!InRange(category))
        return 1;
    return ZeroReadsAsOne(category == FlatDiscount ? flatCategory : entries[category].targetCategory);
}

std::int32_t TDiscountSet::GetTextLine(int category) const
{
    if (!InRange(category))
        return 1;
    return ZeroReadsAsOne(category == FlatDiscount ? flatTextLine : entries[category].textLine);
}

void FillDiscountSet(TDiscountSet& set, std::int32_t flatCategory, std::uint8_t textLine, const QString& text)
{
    // The set is cleared before text is read, so text must not refer to one of the set's own
    // texts.
    set = TDiscountSet{};
    for (int c = 0; c < TDiscountSet::CategoryCount; ++c) {
        // Entry 0 stores 0 here, which GetTargetCategory answers as 1.
        set.entries[c].targetCategory = c;
        set.entries[c].textLine = textLine;
    }
    set.flatCategory = flatCategory;
    set.flatTextLine = textLine;
    set.texts.fill(text);
}

void DefaultDiscountSet(TDiscountSet& set, std::int32_t discountCategory)
{
    FillDiscountSet(set, discountCategory, 1, QStringLiteral("Less Discount"));
}

#pragma once

#include "platform/base/Currency.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

// One of the 256 per-category entries of a discount set.
struct DiscountCategoryEntry {
    vbase::Currency percent;         // 10.0000 = 10 %
    std::int32_t targetCategory = 0; // the category whose amount the discount reduces
    std::uint8_t textLine = 0;       // discount text line 1..5 it is reported on

    bool operator==(const DiscountCategoryEntry&) const = default;
};

// The 4420-byte discount record of clients, orders, quotes, groups and bar postings.
struct TDiscountSet {
    static constexpr int Size = 4420;
    static constexpr int CategoryCount = 256;
    static constexpr int TextCount = 5;
    static constexpr int MaxTextLength = 60;
    static constexpr int FlatDiscount = -1; // the category argument that asks for the flat discount

    std::array<DiscountCategoryEntry, CategoryCount> entries{};
    vbase::Currency flatAmount;
    std::int32_t flatCategory = 0;
    std::int32_t flatTextLine = 0;
    std::array<QString, TextCount> texts; // text k at index k - 1, at most 60 characters stored

    // A blob shorter than the record keeps the bytes of beyondEnd past its end (zero without one);
    // bytes past the record are ignored.
    static TDiscountSet FromBytes(const QByteArray& bytes);
    static TDiscountSet FromBytes(const QByteArray& bytes, const TDiscountSet& beyondEnd);
    QByteArray ToBytes() const;

    // What the totals engine asks for a category 0..255, or FlatDiscount: the per cent (the flat
    // amount for FlatDiscount), the category booked against and the text line. Outside -1..255 the
    // per cent is 0 and category and text line are 1; a stored 0 of either reads as 1. Other stored
    // values come back as they are: the engine raises the range error for one it cannot use.
    vbase::Currency GetPercent(int category) const;
    std::int32_t GetTargetCategory(int category) const;
    std::int32_t GetTextLine(int category) const;

    bool operator==(const TDiscountSet&) const = default;
};

// The shape every fresh set has: all zero, each category booked into itself, the flat discount
// booked into flatCategory, every text line textLine and every text text.
void FillDiscountSet(TDiscountSet& set, std::int32_t flatCategory, std::uint8_t textLine, const QString& text);

// The set of a record whose blob is empty or unreadable; discountCategory is the site's
// [Site Defaults] "Discount Category".
void DefaultDiscountSet(TDiscountSet& set, std::int32_t discountCategory);

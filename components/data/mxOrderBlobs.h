#pragma once

#include "components/data/mxDiscountSet.h"
#include "platform/base/Currency.h"
#include "platform/base/DateTime.h"

#include <QByteArray>
#include <array>
#include <cstdint>

// Fixed-layout records stored in blob fields and shared by every subsystem. Their bytes are a file
// format: little-endian, offsets and zero padding fixed. Each FromBytes reads a shorter blob as if
// zero-filled to the record's size and ignores bytes past it; ToBytes always gives the full record.

// One price list's price of a catalog item or template line.
struct PriceListEntry {
    static constexpr int Size = 28;

    vbase::Currency price;
    bool overridden = false;      // fixed by hand, never calculated
    vbase::TDateTime dateSet = 0; // when the price was last set
    vbase::Currency costWhenSet;  // the unit cost at that time

    static PriceListEntry FromBytes(const QByteArray& bytes);
    QByteArray ToBytes() const;

    bool operator==(const PriceListEntry&) const = default;
};

// The "Prices" and "Package Prices" blob: entry n for price list n.
struct PriceListArray {
    static constexpr int Count = 20;
    static constexpr int Size = PriceListEntry::Size * Count;

    std::array<PriceListEntry, Count> entries{};

    static PriceListArray FromBytes(const QByteArray& bytes);
    QByteArray ToBytes() const;

    bool operator==(const PriceListArray&) const = default;
};

// The "Sales" and "Costs" blobs: one amount per sales-category code.
struct SalesCategoryAmounts {
    static constexpr int Count = 256;
    static constexpr int Size = 8 * Count;
    static constexpr int Tax1Category = 0;
    static constexpr int GratuityCategory = 1;
    static constexpr int Tax2Category = 2;
    static constexpr int FirstSiteCategory = 3;

    std::array<vbase::Currency, Count> values{};

    static SalesCategoryAmounts FromBytes(const QByteArray& bytes);
    QByteArray ToBytes() const;

    bool operator==(const SalesCategoryAmounts&) const = default;
};

// The "DiscountAmounts" blob: the amount reported under discount text line k at index k - 1.
struct DiscountLineAmounts {
    static constexpr int Count = 5;
    static constexpr int Size = 8 * Count;

    std::array<vbase::Currency, Count> values{};

    static DiscountLineAmounts FromBytes(const QByteArray& bytes);
    QByteArray ToBytes() const;

    bool operator==(const DiscountLineAmounts&) const = default;
};

// The discount set of a new client, order or quote: each category booked into itself, all texts
// "Discount", and the flat discount booked into discountCategory (the site's [Site Defaults]
// "Discount Category"), so that it never lands on the service charge.
void InitDiscountSet(TDiscountSet& set, std::int32_t discountCategory);

// Zeroes every amount; a null block is left alone.
void ClearCategoryAmounts(SalesCategoryAmounts* block);

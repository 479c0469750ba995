#pragma once

#include <QString>
#include <memory>

class moxOrderedTable;
class moxTable;
class moxTaxCalculator;

namespace vdb {
class Table;
}

namespace vrooms {

// Placeholder seam for the orders engine, which lands separately and is wired in here with
// SetRoomBookOrderSide: what the room book needs of it to make an order or quote from a booking
// (line filling from catalog items and templates, the client's phone rows, the header's totals).
// Until then PlaceholderOrderSide stands in.
class OrderSide {
public:
    virtual ~OrderSide() = default;

    // Every line of the template, priced for the price list and the guests, after the last line.
    virtual void InsertTemplate(const vdb::Table& templateHeader, moxOrderedTable& lines, const QString& alias,
                                int guests, int priceList) = 0;
    // The current line (inserted, not posted) from the catalog item.
    virtual void FillDetailFromCatalog(const vdb::Table& catalogItem, moxOrderedTable& lines, int priceList,
                                       const QString& alias, int guests) = 0;
    // The header's phone rows become copies of the client's.
    virtual void CopyPhoneNumbers(const vdb::Table& header, const vdb::Table& client, moxTable& phones) = 0;
    // The header's values that choose the tax definition and the service charge, before the lines.
    virtual void FeedHeader(moxTaxCalculator& calculator, const vdb::Table& header) = 0;
    // The header is in edit; the caller posts.
    virtual void StoreHeaderTotals(moxTaxCalculator& calculator, vdb::Table& header) = 0;
};

// A placeholder for the orders engine until it lands: lines take the same-named fields of the
// template line or catalog item without price-list pricing or merge-field rewriting, the totals
// engine gets only the function date. The phone copy and the stored totals are complete.
class PlaceholderOrderSide final : public OrderSide {
public:
    void InsertTemplate(const vdb::Table& templateHeader, moxOrderedTable& lines, const QString& alias, int guests,
                        int priceList) override;
    void FillDetailFromCatalog(const vdb::Table& catalogItem, moxOrderedTable& lines, int priceList,
                               const QString& alias, int guests) override;
    void CopyPhoneNumbers(const vdb::Table& header, const vdb::Table& client, moxTable& phones) override;
    void FeedHeader(moxTaxCalculator& calculator, const vdb::Table& header) override;
    void StoreHeaderTotals(moxTaxCalculator& calculator, vdb::Table& header) override;
};

// The orders engine as the room book reaches it; PlaceholderOrderSide until one is set.
OrderSide& RoomBookOrderSide();
void SetRoomBookOrderSide(std::unique_ptr<OrderSide> side);

} // namespace vrooms

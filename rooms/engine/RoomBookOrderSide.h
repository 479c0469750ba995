#pragma once

#include <QString>
#include <memory>

class moxOrderedTable;
class moxSubTable;
class moxTable;
class moxTaxCalculator;

namespace vdb {
class Table;
}

namespace vrooms {

// What the room book needs of the orders engine to make an order or quote from a booking: line
// filling from catalog items and templates, the client's phone rows, the header's totals. The
// orders subsystem sets it at start-up, since it builds on the room book and not the other way.
class OrderSide {
public:
    virtual ~OrderSide() = default;

    // Every line of the template, priced for the price list and the guests, after the last line.
    virtual void InsertTemplate(moxTable& templateHeader, moxOrderedTable& lines, const QString& alias, int guests,
                                int priceList) = 0;
    // The current line (inserted, not posted) from the catalog item.
    virtual void FillDetailFromCatalog(const vdb::Table& catalogItem, moxOrderedTable& lines, int priceList,
                                       const QString& alias, int guests) = 0;
    // The header's phone rows become copies of the client's.
    virtual void CopyPhoneNumbers(const vdb::Table& header, const vdb::Table& client, moxSubTable& phones) = 0;
    // The header's values that choose the tax definition and the service charge, before the lines.
    virtual void FeedHeader(moxTaxCalculator& calculator, const vdb::Table& header) = 0;
    // The header is in edit; the caller posts.
    virtual void StoreHeaderTotals(moxTaxCalculator& calculator, vdb::Table& header) = 0;
};

// The side set at start-up; raises std::logic_error when none is, which is a program error.
OrderSide& RoomBookOrderSide();
void SetRoomBookOrderSide(std::unique_ptr<OrderSide> side);

} // namespace vrooms

/*
 * Connects the room book to the orders engine: an adapter implements the room book's interface by
 * passing its calls to the engine's free functions, and is installed by one call.
 */
#include "orders/engine/OrdersHooks.h"

#include "components/data/mxOrderedTable.h"
#include "components/data/mxSubTable.h"
#include "orders/engine/velHeaderDetailSupport.h"
#include "orders/engine/velHeaderTotals.h"
#include "orders/engine/velPriceListSupport.h"
#include "rooms/engine/RoomBookOrderSide.h"

#include <memory>

namespace {

// The leading :: in the calls is needed, because inside the class the method of the same name
// hides the free function.
class EngineOrderSide final : public vrooms::OrderSide {
public:
    void InsertTemplate(moxTable& templateHeader, moxOrderedTable& lines, const QString& alias, int guests,
                        int priceList) override
    {
        // Goes to the last line first. The call below takes priceList before guests, the reverse
        // of this method; both are int, so a mix-up would compile.
        lines.Last();
        ::InsertTemplate(templateHeader, lines, false, priceList, guests, alias);
    }
    void FillDetailFromCatalog(const vdb::Table& catalogItem, moxOrderedTable& lines, int priceList,
                               const QString& alias, int guests) override
    {
        ::FillDetailFromCatalog(catalogItem, lines, priceList, guests, alias);
    }
    void CopyPhoneNumbers(const vdb::Table& header, const vdb::Table& client, moxSubTable& phones) override
    {
        ::CopyPhoneNumbers(header, client, &phones);
    }
    void FeedHeader(moxTaxCalculator& calculator, const vdb::Table& header) override
    {
        ::FeedHeader(calculator, header);
    }
    void StoreHeaderTotals(moxTaxCalculator& calculator, vdb::Table& header) override
    {
        ::StoreHeaderTotals(calculator, header);
    }
};

} // namespace

void InstallOrdersHooks()
{
    vrooms::SetRoomBookOrderSide(std::make_unique<EngineOrderSide>());
}

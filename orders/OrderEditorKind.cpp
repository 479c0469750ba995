/*
 * Holds the two fixed descriptions that let one editor serve both contracts and quotes: names,
 * captions, rights area, help context, layout and behaviour flags. Each is built on the first call
 * and the same constant object is returned from then on, so callers may keep the reference. The
 * isOrder flag also selects the main module's table.
 */
#include "orders/OrderEditorKind.h"

#include "core/velMainDatabase.h"

namespace vorders {

// Returns the module's own table by reference, not a copy, so cursor moves and edits made through
// it are seen by its other users.
moxTable& OrderEditorKind::Monitor(TMainDatabase& module) const
{
    return isOrder ? module.Orders : module.Quotes;
}

const OrderEditorKind& ContractKind()
{
    // The members are named in their declaration order, which designated initializers require; a
    // new member must be placed to match. The totals message works out at 1024 + 103 = 1127.
    static const OrderEditorKind kind{.isOrder = true,
                                      .className = "TContractForm",
                                      .headerFile = "OrderHeaders.DB",
                                      .numberField = "Order Number",
                                      .newCaption = "New Contract",
                                      .rightsArea = "Contracts",
                                      .lineAlias = "Orders",
                                      .helpContext = 110020,
                                      .detailHeadingHeight = 45,
                                      .groupTotalsMessage = 0x400 + 103,
                                      .hasDeposits = true,
                                      .nullGroupContactClears = true,
                                      .showsClientDefaultErrors = true,
                                      .pickerStaysOnTop = true,
                                      .printOnOrdersHeading = "Print On Orders",
                                      .guestExitKeepsChange = true};
    return kind;
}

const OrderEditorKind& QuoteKind()
{
    // The quote side sets every behaviour flag to false, and its totals message is 1024 + 1000 =
    // 2024, distinct from the contracts' 1127.
    static const OrderEditorKind kind{.isOrder = false,
                                      .className = "TQuoteForm",
                                      .headerFile = "QuoteHeaders.DB",
                                      .numberField = "Quote Number",
                                      .newCaption = "New Quote",
                                      .rightsArea = "Quotes",
                                      .lineAlias = "Quotes",
                                      .helpContext = 100020,
                                      .detailHeadingHeight = 52,
                                      .groupTotalsMessage = 0x400 + 1000,
                                      .hasDeposits = false,
                                      .nullGroupContactClears = false,
                                      .showsClientDefaultErrors = false,
                                      .pickerStaysOnTop = false,
                                      .printOnOrdersHeading = "Print On Quotes",
                                      .guestExitKeepsChange = false};
    return kind;
}

} // namespace vorders

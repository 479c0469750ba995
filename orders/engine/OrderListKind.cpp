/*
 * Describes the quote list and the order list as two constant records of texts, flags and table
 * accessors, so that one list implementation can serve both. Each record is built on the first
 * call of its function and shared by reference afterwards. The accessors are function pointers
 * that take the main database, and the two records hold the same pair crosswise: one list's own
 * table is the other's otherTable.
 */
#include "orders/engine/OrderListKind.h"

#include "core/engine/velMainDatabase.h"

namespace vorders {

namespace {

// A plain function, so that a kind can hold its address: the table is picked when the pointer is
// called with a module, and building the kind needs no database.
moxTable& QuotesOf(TMainDatabase& module)
{
    return module.Quotes;
}
moxTable& OrdersOf(TMainDatabase& module)
{
    return module.Orders;
}

} // namespace

const OrderListKind& QuoteListKind()
{
    // In both kinds, index 0 of copyEntries and copyQuestionTails is the copy into an order and
    // index 1 the copy into a quote. They do not swap with ownTable and otherTable.
    static const OrderListKind kind{.className = "TQuoteListForm",
                                    .caption = "Quote List",
                                    .tableName = "Quotes",
                                    .gridName = "QuoteList",
                                    .numberField = "Quote Number",
                                    .sourceKind = "Quote",
                                    .copyQuestion = "Copy quote #",
                                    .rightArea = "Quotes",
                                    .editorClass = "TQuoteForm",
                                    .windowMenu = TPanelMenu::Quotes,
                                    .imageIndex = 21,
                                    .newCaption = "New Quote",
                                    .toolsCaption = "Tools",
                                    .printInterface = "velRSIOQuotes",
                                    .withDeposits = false,
                                    .converts = true,
                                    .copyEntries = {"Copy As New Order", "Copy As New Quote"},
                                    .copyQuestionTails = {" as new pending order?", " as new quote?"},
                                    .ownTable = &QuotesOf,
                                    .otherTable = &OrdersOf};
    return kind;
}

const OrderListKind& ContractListKind()
{
    // The tails start with a space because the number goes directly before them: "Copy order #",
    // 57 and " as new quote?" give "Copy order #57 as new quote?".
    static const OrderListKind kind{.className = "TContractListForm",
                                    .caption = "Current Order (Contract) List",
                                    .tableName = "Contracts",
                                    .gridName = "ContractList",
                                    .numberField = "Order Number",
                                    .sourceKind = "Order",
                                    .copyQuestion = "Copy order #",
                                    .rightArea = "Contracts",
                                    .editorClass = "TContractForm",
                                    .windowMenu = TPanelMenu::Contracts,
                                    .imageIndex = 20,
                                    .newCaption = "New Contract",
                                    .toolsCaption = "Desktop",
                                    .printInterface = "velRSIOOrders",
                                    .withDeposits = true,
                                    .converts = false,
                                    .copyEntries = {"Copy As New Order", "Copy As New Quote"},
                                    .copyQuestionTails = {" as new order?", " as new quote?"},
                                    .ownTable = &OrdersOf,
                                    .otherTable = &QuotesOf};
    return kind;
}

} // namespace vorders

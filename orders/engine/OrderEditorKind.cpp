/*
 * Builds two constant descriptions, one for the order editor and one for the quote editor, which
 * shared editor code can read instead of testing which document it has open. Each is made once, on
 * the first call of its function, and handed out by reference, so a caller may keep that reference
 * while the program runs. Monitor is the step from a description to a live table.
 */
#include "orders/engine/OrderEditorKind.h"

#include "core/engine/velMainDatabase.h"

namespace vorders {

moxTable& OrderEditorKind::Monitor(TMainDatabase& module) const
{
    // The table belongs to the module passed in, so the reference is good only as long as that
    // module. isOrder alone decides; headerFile is not looked at, so the two must be kept in step
    // by hand.
    return isOrder ? module.Orders : module.Quotes;
}

const OrderEditorKind& ContractKind()
{
    // The initialisers must follow the order of the struct's fields, and a text left out becomes a
    // null pointer. In copies the own kind comes first, and toOrders has to match destinationFile:
    // true with OrderHeaders.DB, false with QuoteHeaders.DB.
    static const OrderEditorKind kind{.isOrder = true,
                                      .className = "TContractForm",
                                      .headerFile = "OrderHeaders.DB",
                                      .numberField = "Order Number",
                                      .newCaption = "New Contract",
                                      .rightsArea = "Contracts",
                                      .lineAlias = "Orders",
                                      .helpContext = 110020,
                                      .detailHeadingHeight = 45,
                                      .titleMaxFontSize = 8,
                                      .groupTotalsMessage = 0x400 + 103,
                                      .hasDeposits = true,
                                      .nullGroupContactClears = true,
                                      .showsClientDefaultErrors = true,
                                      .pickerStaysOnTop = true,
                                      .printOnOrdersHeading = "Print On Orders",
                                      .guestExitKeepsChange = true,
                                      .recordWord = "Order",
                                      .bookingConflictText = "Booking conflict.",
                                      .bookingDropSetsResult = false,
                                      .reportInterface = "velRSIOOrders",
                                      .printPrefix = "Contract ",
                                      .printPostsPendingLine = false,
                                      .copies = {{"Copy As New Contract", "Copy order #", " as new order?",
                                                  "OrderHeaders.DB", "Contract", "New Order", true},
                                                 {"Copy As New Quote", "Copy order #", " as new quote?",
                                                  "QuoteHeaders.DB", "Order", "New Quote", false}}};
    return kind;
}

const OrderEditorKind& QuoteKind()
{
    // The struct's flag defaults are the order's values, so a flag left out here would quietly
    // behave as for an order: hasDeposits, for one, would turn true. The group message ids differ
    // too, 0x400 + 103 = 1127 for orders and 0x400 + 1000 = 2024 here, so a sender must take the
    // id from the kind it addresses.
    static const OrderEditorKind kind{.isOrder = false,
                                      .className = "TQuoteForm",
                                      .headerFile = "QuoteHeaders.DB",
                                      .numberField = "Quote Number",
                                      .newCaption = "New Quote",
                                      .rightsArea = "Quotes",
                                      .lineAlias = "Quotes",
                                      .helpContext = 100020,
                                      .detailHeadingHeight = 52,
                                      .titleMaxFontSize = 0,
                                      .groupTotalsMessage = 0x400 + 1000,
                                      .hasDeposits = false,
                                      .nullGroupContactClears = false,
                                      .showsClientDefaultErrors = false,
                                      .pickerStaysOnTop = false,
                                      .printOnOrdersHeading = "Print On Quotes",
                                      .guestExitKeepsChange = false,
                                      .recordWord = "Quote",
                                      .bookingConflictText = "Booking conflict",
                                      .bookingDropSetsResult = true,
                                      .reportInterface = "velRSIOQuotes",
                                      .printPrefix = "Quote ",
                                      .printPostsPendingLine = true,
                                      .copies = {{"Copy To New Quote", "Copy quote #", " as new quote?",
                                                  "QuoteHeaders.DB", "Quote", "New Quote", false},
                                                 {"Copy To New Order", "Copy quote #", " as new pending order?",
                                                  "OrderHeaders.DB", "Quote", "New Order", true}}};
    return kind;
}

} // namespace vorders

/*
 * Builds, once each, the constant descriptions by which the register and history screens differ:
 * table, captions, access area, columns, copy wording and the entry view behind a row. A list kind
 * starts from a shared order or quote base; its builder then overwrites what differs and fills in
 * the columns. The entry kinds are written out in full. Callers get references to function-local
 * statics, so an address can be kept after the call. Nothing here opens a table: a kind only holds
 * a function that picks one from the module it is given.
 */
#include "orders/engine/RegisterListKind.h"

#include "core/engine/velMainDatabase.h"

namespace vorders {

namespace {

using C = RegisterCell;

// A kind keeps the address of one of these three functions instead of a table, so it can be built
// before there is a module and works with whichever module the caller passes. The reference
// returned is to the module's own member and lasts no longer than the module.
moxTable& HistoryOf(TMainDatabase& module)
{
    return module.OrderHistory;
}
moxTable& OrderRegisterOf(TMainDatabase& module)
{
    return module.OrderRegister;
}
moxTable& QuoteRegisterOf(TMainDatabase& module)
{
    return module.QuoteRegister;
}

// Columns shared between lists are defined once and copied into each list that names them, so a
// change here reaches all of those lists. They are made of literals and enumerators alone, which
// the language sets before any start-up code runs; a list asked for that early still finds them
// filled.
const RegisterColumn AddNumber{"Add Customer Number", "Additional Client, Client #", C::Integer};
const RegisterColumn AddName{"Add Company Name", "Additional Client, Company Name", C::Name};
const RegisterColumn AddContact{"Add Company Contact", "Additional Client, Contact", C::Text};
const RegisterColumn FunctionDateColumn{"Function Date", nullptr, C::Date};
const RegisterColumn ClientIn{"Client In At", nullptr, C::Time};
const RegisterColumn Room{"Room Short Name", nullptr, C::Text};
const RegisterColumn Guests{"Expected Guest Total", nullptr, C::Integer};
const RegisterColumn Company{"Customer Company Name", nullptr, C::Name};
const RegisterColumn FunctionName{"Function Name", nullptr, C::Text};
const RegisterColumn Salesperson{"Salesperson", nullptr, C::Text};
const RegisterColumn Deposits{"Amount Deposit Total", "Deposit Total", C::Integer};
const RegisterColumn Guaranteed{"Guaranteed Guest Count", nullptr, C::Integer};
const RegisterColumn Contact{"Customer Contact", nullptr, C::Text};
const RegisterColumn State{"State", nullptr, C::State};
const RegisterColumn VoidReason{"Void Reason", nullptr, C::VoidReason};
const RegisterColumn OrderNumberColumn{"Order Number", nullptr, C::Integer};
const RegisterColumn QuoteNumberColumn{"Quote Number", nullptr, C::Integer};

// Base for the three lists of orders; as it stands it describes the unfiltered order register.
// What a list does not overwrite comes from here, so a changed value also reaches the historical
// and voided lists unless they set their own. The columns start empty and must be filled by the
// caller.
RegisterListKind OrderKind(const char* className, const char* caption)
{
    // The names must stand in the order in which the struct declares them. A member left out would
    // become null, false or zero without an error, so a new member needs a value here and in
    // QuoteKind.
    return {.className = className,
            .caption = caption,
            .table = &OrderRegisterOf,
            .monitored = true,
            .voidedOnly = false,
            .numberField = "Order Number",
            .rightArea = "Contracts",
            .entryClass = "TContractRegisterEntryForm",
            .entryCaption = "Contract",
            .entryImage = 20,
            .entryMenu = TPanelMenu::Contracts,
            .printInterface = "velRSIOOrderRegister",
            .printThroughPanel = false,
            .copyEntries = {"Copy To New Order", "Copy To New Quote"},
            .copyQuestion = "Copy historical order #",
            .sourceDetailTable = "DetailLinesRegister.DB",
            .sourceKind = "Historical Order",
            .columns = {}};
}

// Base for the two lists of quotes, used like OrderKind. Apart from names, table and pictures it
// differs in printThroughPanel, which is true here and false for the lists of orders.
RegisterListKind QuoteKind(const char* className, const char* caption)
{
    return {.className = className,
            .caption = caption,
            .table = &QuoteRegisterOf,
            .monitored = true,
            .voidedOnly = false,
            .numberField = "Quote Number",
            .rightArea = "Quotes",
            .entryClass = "TQuoteRegisterEntryForm",
            .entryCaption = "Quote",
            .entryImage = 21,
            .entryMenu = TPanelMenu::Quotes,
            .printInterface = "velRSIOQuoteRegister",
            .printThroughPanel = true,
            .copyEntries = {"Copy As New Order", "Copy As New Quote"},
            .copyQuestion = "Copy quote #",
            .sourceDetailTable = "DetailLinesRegister.DB",
            .sourceKind = "Quote",
            .columns = {}};
}

} // namespace

const RegisterListKind& HistoricalOrderListKind()
{
    // The lambda runs on the first call only, and a second thread arriving meanwhile waits for it.
    // Later calls return the same object. The other list functions work the same way.
    static const RegisterListKind kind = [] {
        RegisterListKind k = OrderKind("THistoricalOrderList", "Historical (Invoiced) Order List");
        // The rows come from another table, which has no central rules to follow, so monitored has
        // to change together with it. Entry class, menu, access area and number field stay those
        // of the base, hence a history row is still identified by its "Order Number".
        k.table = &HistoryOf;
        k.monitored = false;
        k.entryCaption = "Historical Order";
        k.entryImage = 21;
        k.printInterface = "velRSIOInvoicedOrders";
        // The history keeps no register lines: the copy takes the live ones.
        k.sourceDetailTable = "";
        // The columns written in place occur in no other list. A second text replaces the field's
        // name as the heading: "Amount Total" is shown as "Total".
        k.columns = {{"Invoice Number", nullptr, C::Integer},
                     {"Invoice Date", nullptr, C::Date},
                     OrderNumberColumn,
                     FunctionDateColumn,
                     ClientIn,
                     Room,
                     Guests,
                     Company,
                     FunctionName,
                     Deposits,
                     Guaranteed,
                     Contact,
                     AddNumber,
                     AddName,
                     AddContact,
                     {"Amount Total", "Total", C::Currency},
                     {"Amount Balance", "Balance", C::Currency}};
        return k;
    }();
    return kind;
}

const RegisterListKind& VoidedOrderListKind()
{
    static const RegisterListKind kind = [] {
        RegisterListKind k = OrderKind("TVoidedOrderList", "Voided Orders (Contracts)");
        // The table is still the order register; this flag alone narrows it to the voided rows,
        // and the monitoring of the base stays on.
        k.voidedOnly = true;
        k.printInterface = "velRSIOVoidedOrders";
        // An array member cannot be assigned a braced list, so the texts are replaced one by one.
        // Slot 0 must remain the order and slot 1 the quote.
        k.copyEntries[0] = "Copy As New Order";
        k.copyEntries[1] = "Copy As New Quote";
        k.sourceDetailTable = "";
        k.sourceKind = "Voided Order";
        // State is left out because it is the same for each row here; the reason for voiding is
        // shown instead.
        k.columns = {OrderNumberColumn, FunctionDateColumn, ClientIn,    Room,     Guests,     Company,
                     VoidReason,        FunctionName,       Salesperson, Deposits, Guaranteed, Contact};
        return k;
    }();
    return kind;
}

const RegisterListKind& OrderRegisterListKind()
{
    static const RegisterListKind kind = [] {
        RegisterListKind k = OrderKind("TOrderRegisterList", "Order/Contract Register");
        // Voided rows are not filtered out of this list, so the State column is needed to tell
        // them apart.
        k.columns = {State,      OrderNumberColumn, FunctionDateColumn, ClientIn,    Room,
                     Guests,     Company,           FunctionName,       Salesperson, Deposits,
                     Guaranteed, Contact,           AddNumber,          AddName,     AddContact};
        return k;
    }();
    return kind;
}

const RegisterListKind& QuoteRegisterListKind()
{
    static const RegisterListKind kind = [] {
        RegisterListKind k = QuoteKind("TQuoteRegisterList", "Quote Register");
        // Laid out like the order register, but without salesperson and deposits.
        k.columns = {State,     QuoteNumberColumn, FunctionDateColumn, ClientIn,   Room,
                     Guests,    Company,           FunctionName,       Guaranteed, Contact,
                     AddNumber, AddName,           AddContact};
        return k;
    }();
    return kind;
}

const RegisterListKind& VoidedQuotesListKind()
{
    static const RegisterListKind kind = [] {
        RegisterListKind k = QuoteKind("TVoidedQuotesList", "Voided Quotes");
        k.voidedOnly = true;
        k.printInterface = "velRSIOVoidedQuotes";
        k.columns = {QuoteNumberColumn, FunctionDateColumn, ClientIn,   Room,   Guests, VoidReason,
                     Company,           FunctionName,       Guaranteed, Contact};
        return k;
    }();
    return kind;
}

const RegisterEntryKind& OrderEntryKind()
{
    // The className repeats the entryClass of OrderKind. The two texts have to stay equal, or Zoom
    // In would ask for a view that this kind does not describe.
    static const RegisterEntryKind kind{.className = "TContractRegisterEntryForm",
                                        .captionPrefix = "Order #",
                                        .numberField = "Order Number",
                                        .rightArea = "Contracts",
                                        .table = &OrderRegisterOf,
                                        .isOrder = true,
                                        .copyEntries = {"Copy As New Order", "Copy As New Quote"},
                                        .copyQuestion = "Copy historical order #",
                                        .sourceKind = "Historical Order"};
    return kind;
}

const RegisterEntryKind& QuoteEntryKind()
{
    // Pairs with the entryClass of QuoteKind in the same way. With isOrder false the view goes
    // without the parts meant for orders, such as deposits and the invoice panel.
    static const RegisterEntryKind kind{.className = "TQuoteRegisterEntryForm",
                                        .captionPrefix = "Quote #",
                                        .numberField = "Quote Number",
                                        .rightArea = "Quotes",
                                        .table = &QuoteRegisterOf,
                                        .isOrder = false,
                                        .copyEntries = {"Copy To New Order", "Copy To New Quote"},
                                        .copyQuestion = "Copy quote #",
                                        .sourceKind = "Quote"};
    return kind;
}

std::span<const RegisterListKind* const> RegisterListKinds()
{
    // Filling the array calls the five functions, so kinds not yet built are built here. It must
    // be static: the span only points to it, and a local array would be gone on return.
    static const RegisterListKind* const kinds[] = {&HistoricalOrderListKind(), &VoidedOrderListKind(),
                                                    &OrderRegisterListKind(), &QuoteRegisterListKind(),
                                                    &VoidedQuotesListKind()};
    return kinds;
}

} // namespace vorders

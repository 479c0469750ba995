/*
 * Builds the table definitions of the orders subsystem once and hands them out as one shared list.
 * Small functions return groups of fields and single indexes; a function per table combines them
 * into a table definition. Live headers, their registers and the order history all take their
 * common fields from the same header function, and live lines and their register share one line
 * layout, so a field added to a shared group reaches every table built on it. Indexes and keys
 * refer to fields by name, so a renamed field has to be renamed in them too.
 */
#include "orders/tables/velOrderTables.h"

#include "components/tables/velFieldGroups.h"

using namespace velFields;
using enum vdb::FieldType;

namespace {

// Chooses between the two header layouts. They differ in two places: the name of the number field,
// and the balance amount that only an order has.
enum class Header { Order, Quote };

// Returns the stored totals of a header, all of them Currency. An order gets 34 fields: the
// deposit total, the balance, 10 main amounts, 10 tax rate amounts and 12 "Ex" and "PP" amounts. A
// quote gets 33, without the balance.
std::vector<vdb::FieldDef> AmountFields(Header kind)
{
    std::vector<vdb::FieldDef> amounts{{"Amount Deposit Total", Currency}};
    // The balance goes in second place, so each amount after it stands one position later in an
    // order than in a quote. Code that serves both kinds has to find amounts by name, not by
    // position.
    if (kind == Header::Order)
        amounts.push_back({"Amount Balance", Currency});
    for (const char* name :
         {"Amount Sub Total", "Amount Total Cost", "Amount % Discounts", "Amount Total Gratuity", "Amount Tax 1",
          "Amount Tax 2", "Amount Flat Discount", "Amount Total", "Amount Calculated PPP", "Amount Calculated CPP"})
        amounts.push_back({name, Currency});
    // Two taxes with five rates each give ten names, from "Amount Tax 1 Rate 0" to "Amount Tax 2
    // Rate 4". The first arg fills %1 with the tax and the second fills %2 with the rate.
    for (int tax = 1; tax <= 2; ++tax)
        for (int rate = 0; rate <= 4; ++rate)
            amounts.push_back({QString("Amount Tax %1 Rate %2").arg(tax).arg(rate), Currency});
    // Older tables spell the first of these "Amoutn Ex Net"; a new database has the right name.
    for (const char* name : {"Amount Ex Net", "Amount Ex Gratuity", "Amount Ex Tax 1", "Amount Ex Tax 2",
                             "Amount Ex Total", "Amount PP Net", "Amount PP Gratuity", "Amount PP Tax 1",
                             "Amount PP Tax 2", "Amount PP Total", "Amount PP Net Each", "Amount PP Total Each"})
        amounts.push_back({name, Currency});
    // The order in which the names were added is the order of the fields in the list.
    return amounts;
}

// Returns the full field list of a header: identity, customer, function, guests, times and texts,
// then the amounts for the kind, the three blobs and the audit fields. Registers and history put
// their own fields after these.
std::vector<vdb::FieldDef> HeaderFields(Header kind)
{
    // The kind gives the number field its name, and the primary keys further down name the same
    // field as "Order Number" or "Quote Number". The two have to agree for each table.
    return Join({{{"Transaction Number", Integer},
                  {kind == Header::Order ? "Order Number" : "Quote Number", Integer},
                  {"Booking Number", Integer},
                  {"Function Name", String, NameWidth},
                  {"Function Date", Date},
                  {"Start Time", Time},
                  {"End Time", Time},
                  {"Client In At", Time},
                  {"Client Out At", Time},
                  {"Setup Minutes", Integer},
                  {"Tear Down Minutes", Integer},
                  {"Customer Number", Integer},
                  {"Customer Company Name", String, NameWidth},
                  {"Customer Contact", String, NameWidth},
                  {"Customer Contact Sal", String, NameWidth},
                  {"Add Customer Number", Integer},
                  {"Add Company Name", String, NameWidth},
                  {"Add Company Contact", String, NameWidth},
                  {"Purchase Order Number", String, ReferenceWidth},
                  {"Bill To Account", String, ReferenceWidth},
                  {"Tax 1 Exemption", String, ReferenceWidth},
                  {"Tax 2 Exemption", String, ReferenceWidth},
                  {"Price List", SmallInt},
                  {"Discounts", Blob},
                  {"Override Service Charge", Boolean},
                  {"Service Charge", Currency},
                  {"Package Pricing", Integer},
                  {"Package Formula", Blob},
                  {"Package Formula PPP", Currency},
                  {"Tax Transaction Number", Integer},
                  {"Expected Guest Total", Integer},
                  {"Expected Guest HeadTbl", Integer},
                  {"Expected Guest Children", Integer},
                  {"Expected Guest Other", Integer},
                  {"Guaranteed Guest Count", Integer},
                  {"Room Short Name", String, ShortNameWidth},
                  {"Room Facility", Integer},
                  {"Seating Style", SmallInt},
                  {"Function Type", SmallInt},
                  {"Function Category", SmallInt},
                  {"Status", SmallInt},
                  {"Bar", SmallInt},
                  {"Bar Service Time", Time},
                  {"Meal Service Time", Time},
                  {"Appetizer Service Time", Time},
                  {"Speeches Service Time", Time},
                  {"Salesperson", String, NameWidth},
                  {"Group Number", Integer}},
                 FormattedText("Fixed Comments"),
                 FormattedText("Delivery Instructions"),
                 FormattedText("Non Printing Comments"),
                 AmountFields(kind),
                 {{"Sales", Blob}, {"Costs", Blob}, {"DiscountAmounts", Blob}},
                 AuditFields()});
}

// The fields both registers add to the live header layout. The history table does not use this
// group: it declares "State" by itself and has no void fields.
std::vector<vdb::FieldDef> RegisterStateFields()
{
    return Join({{{"State", Integer}, {"Void Reason", SmallInt}}, FormattedText("Void Notes")});
}

// Shared by the order register and the order history. The quote register goes without them.
std::vector<vdb::FieldDef> InvoiceFields()
{
    return {{"Invoice Number", Integer}, {"Invoice Date", Date}};
}

vdb::IndexDef ByTransactionNumber()
{
    // Callers select an index by this exact name; the order editor opens its header table with "by
    // Transaction Number". Renaming an index here means changing those strings as well.
    return {.name = "by Transaction Number", .fields = {"Transaction Number"}};
}
// Used by the live headers, both registers and the order history, so a group's headers can be
// looked up in each of them by the same index name.
vdb::IndexDef ByGroup()
{
    return {.name = "by Group", .fields = {"Group Number"}};
}
vdb::IndexDef ByBookingNumber()
{
    return {.name = "by Booking Number", .fields = {"Booking Number"}};
}
vdb::IndexDef ByRoomShortName()
{
    return {.name = "by Room Short Name", .fields = {"Room Short Name"}};
}
// The customer comes first in the key, so one customer's functions lie together, in date order
// among themselves.
vdb::IndexDef ByCustomerAndDate()
{
    return {.name = "by Customer and Date", .fields = {"Customer Number", "Function Date"}};
}
// The date leads and the start time orders the functions within one day.
vdb::IndexDef ByDateAndTime()
{
    return {.name = "by Date & Time", .fields = {"Function Date", "Start Time"}};
}

// The eight indexes both live header tables have. Six of them are also those of the registers; the
// two descending ones are extra and repeat the fields of an ascending index, so the latest
// functions can be read first without sorting.
std::vector<vdb::IndexDef> LiveHeaderIndexes()
{
    return {ByTransactionNumber(),
            ByGroup(),
            ByBookingNumber(),
            ByCustomerAndDate(),
            // Read within one client's range, so the client order may run backwards with the date.
            {.name = "by Descending Cust Date", .fields = {"Customer Number", "Function Date"}, .descending = true},
            {.name = "by Descending Date", .fields = {"Function Date", "Start Time"}, .descending = true},
            ByRoomShortName(),
            ByDateAndTime()};
}

// The six indexes of the registers: the live set without its descending pair.
std::vector<vdb::IndexDef> RegisterIndexes()
{
    return {ByDateAndTime(),   ByCustomerAndDate(), ByTransactionNumber(),
            ByRoomShortName(), ByGroup(),           ByBookingNumber()};
}

// Defines the live orders. The key starts with the order number for look-ups by it; the
// transaction number behind it keeps two headers apart that carry the same order number.
vdb::TableDef OrderHeaders()
{
    // This is a copy of the shared set, so the index added next belongs to live orders only and
    // quotes do not get it.
    auto indexes = LiveHeaderIndexes();
    indexes.push_back({.name = "by Date & Company Name", .fields = {"Function Date", "Customer Company Name"}});
    return {.fileName = "OrderHeaders.DB",
            .subsystem = "orders",
            .purpose = "live orders (contracts) with their stored totals",
            .fields = HeaderFields(Header::Order),
            .primaryKey = {"Order Number", "Transaction Number"},
            .indexes = indexes};
}

// Defines the live quotes: the same layout as live orders with its own number field, no balance
// and no index by date and company name.
vdb::TableDef QuoteHeaders()
{
    return {.fileName = "QuoteHeaders.DB",
            .subsystem = "orders",
            .purpose = "live quotes with their stored totals",
            .fields = HeaderFields(Header::Quote),
            .primaryKey = {"Quote Number", "Transaction Number"},
            .indexes = LiveHeaderIndexes()};
}

// The layout of a line, shared by the live lines and their register. "Owner Transaction Number"
// holds the transaction number of the header the line belongs to, while "Transaction Number" is
// the line's own.
std::vector<vdb::FieldDef> DetailLineFields()
{
    // Quantity and guest multiplier are Currency like the prices, so they can hold fractions: 2.5
    // is a possible quantity.
    return Join({{{"Transaction Number", Integer},
                  {"Owner Transaction Number", Integer},
                  {"Sequence Number", Integer},
                  {"Catalog Short Name", String, ShortNameWidth},
                  {"Template Transaction No", Integer}},
                 FormattedText("Title"),
                 FormattedText("Description"),
                 {{"Work Order Note", Memo},
                  {"Item Type", SmallInt},
                  {"Contract Category", SmallInt},
                  {"Work Order Category", SmallInt},
                  {"Sales Category", SmallInt},
                  {"Tax 1 Category", SmallInt},
                  {"Tax 2 Category", SmallInt},
                  {"Calculate Service Charge", Boolean},
                  {"Guest Multiplier", Currency},
                  {"Guest Multiplier Rounding", SmallInt},
                  {"Quantity", Currency},
                  {"Unit Price", Currency},
                  {"Extended Price", Currency},
                  {"Unit Cost", Currency},
                  {"Extended Cost", Currency},
                  {"Add To Price Per Person", Boolean},
                  {"Suppress Price/Quantity", Boolean},
                  {"Use Formula", Boolean},
                  {"Synchronize", Boolean}},
                 PrintOnFlags(),
                 {{"Must Be Returned", Boolean},
                  {"Return By", Date},
                  {"When Returned", Date},
                  {"Usage Start Time", Time},
                  {"Usage End Time", Time},
                  {"Sales Distribution", Memo},
                  {"Costs Distribution", Memo},
                  {"Maintenance Stamp", Integer},
                  {"Integrity Check Flag", Boolean}},
                 AuditFields()});
}

// Finds the lines of one catalog entry across all owners, in the live table and in the register.
vdb::IndexDef ByCatalogShortName()
{
    return {.name = "by Catalog Short Name", .fields = {"Catalog Short Name"}};
}

vdb::TableDef DetailLines()
{
    return {.fileName = "DetailLines.DB",
            .subsystem = "orders",
            .purpose = "ordered lines of orders, quotes and open sales credits",
            .fields = DetailLineFields(),
            .primaryKey = {"Owner Transaction Number", "Sequence Number"},
            .indexes = {ByCatalogShortName(),
                        {.name = "by Owner & Catalog Short Name",
                         .fields = {"Owner Transaction Number", "Catalog Short Name"}}}};
}

// Has the whole live header layout first, then the state and void fields, then the invoice fields.
// A field added to the live header appears here too, ahead of the register's own.
vdb::TableDef OrderHeadersRegister()
{
    return {.fileName = "OrderHeadersRegister.DB",
            .subsystem = "orders",
            .purpose = "mirror of every order ever saved, with its state, void and invoice",
            .fields = Join({HeaderFields(Header::Order), RegisterStateFields(), InvoiceFields()}),
            .primaryKey = {"Order Number", "Transaction Number"},
            .indexes = RegisterIndexes()};
}

// Built like the order register, but without invoice fields.
vdb::TableDef QuoteHeadersRegister()
{
    return {.fileName = "QuoteHeadersRegister.DB",
            .subsystem = "orders",
            .purpose = "mirror of every quote ever saved, with its state and void",
            .fields = Join({HeaderFields(Header::Quote), RegisterStateFields()}),
            .primaryKey = {"Quote Number", "Transaction Number"},
            .indexes = RegisterIndexes()};
}

vdb::TableDef DetailLinesRegister()
{
    // The transaction number ends the key: a mirror write must never collide while live lines are
    // being renumbered.
    return {.fileName = "DetailLinesRegister.DB",
            .subsystem = "orders",
            .purpose = "mirror of every detail line ever saved",
            .fields = DetailLineFields(),
            .primaryKey = {"Owner Transaction Number", "Sequence Number", "Transaction Number"},
            .indexes = {ByTransactionNumber(), ByCatalogShortName()}};
}

// The transaction number alone is the key here, so no separate index on it is needed. The invoice
// fields come before "State", the other way round from the register, so the two tables cannot be
// copied into each other by position.
vdb::TableDef OrderHeadersHistory()
{
    return {.fileName = "OrderHeadersHistory.DB",
            .subsystem = "orders",
            .purpose = "invoiced orders, kept under their own transaction number",
            .fields = Join({HeaderFields(Header::Order), InvoiceFields(), {{"State", Integer}}}),
            .primaryKey = {"Transaction Number"},
            .indexes = {ByGroup(),
                        ByCustomerAndDate(),
                        {.name = "by Invoice Number", .fields = {"Invoice Number"}},
                        ByRoomShortName()}};
}

// Keyed by the transaction number, with no other index, so a search by name has no index to help
// it.
vdb::TableDef PackagePriceAllocationFormulas()
{
    return {.fileName = "PackagePriceAllocationFormulas.db",
            .subsystem = "orders",
            .purpose = "package price allocation formula workbooks, chosen by a header's package pricing",
            .fields = Join({{{"Transaction Number", Integer}, {"Name", String, NameWidth}, {"Package Formula", Blob}},
                            AuditFields()}),
            .primaryKey = {"Transaction Number"},
            .indexes = {}};
}

} // namespace

// Returns the list by reference; it stays valid until the program ends, so callers need no copy.
const std::vector<vdb::TableDef>& OrderTables()
{
    // Built on the first call and only once, even if several threads ask at the same time. A table
    // definition reaches callers only through this list, so a new table function has to be added
    // here.
    static const std::vector<vdb::TableDef> tables{
        OrderHeaders(),         QuoteHeaders(),        DetailLines(),         OrderHeadersRegister(),
        QuoteHeadersRegister(), DetailLinesRegister(), OrderHeadersHistory(), PackagePriceAllocationFormulas()};
    return tables;
}

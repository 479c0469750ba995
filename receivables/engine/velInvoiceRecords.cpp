/*
 * Fills the rows that stay behind when an order, a group or a sales credit is settled, copying
 * fields by name from open source rows into target rows. A caller first resolves the payer with
 * FindBillTo and passes the result on, so the invoice register and the sales history name the same
 * client. Source rows must be recalculated beforehand, because their amounts are taken as they
 * stand. No function here starts a transaction: the ones that post rely on the caller's, and
 * FillOrderInvoiceRow leaves both the insert and the post to its caller.
 */
#include "receivables/engine/velInvoiceRecords.h"

#include "components/data/mxTable.h"
#include "core/engine/velMainDatabase.h"
#include "orders/engine/velHeaderDetailSupport.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "receivables/engine/velARRecords.h"

#include <set>

namespace {

using vbase::Currency;

const QString CustomerNumber = QStringLiteral("Customer Number");
const QString HistoryTno = QStringLiteral("Transaction Number");
const QString ExNet = QStringLiteral("Amount Ex Net");

QString Name(const char* name)
{
    return QString::fromLatin1(name);
}

const vdb::Field& From(const vdb::Table& row, const char* name)
{
    return row.FieldByName(Name(name));
}

void Set(vdb::Table& row, const char* name, const vbase::Variant& value)
{
    row.FieldByName(Name(name)).SetAsVariant(value);
}

// Each field of the source into the field of the row named beside it.
struct FieldPair {
    // The target comes first, so {"Guest Count", "Expected Guest Total"} writes "Guest Count".
    const char* to;
    const char* from;
};

void CopyPairs(const vdb::Table& source, vdb::Table& row, std::initializer_list<FieldPair> pairs)
{
    for (const FieldPair& pair : pairs)
        Set(row, pair.to, From(source, pair.from).AsVariant());
}

void CopySameNamed(const vdb::Table& source, vdb::Table& row, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        Set(row, name, From(source, name).AsVariant());
}

// These names serve for both sides of a copy, so a name added here must be a field of the orders,
// the credits, the invoice register and the sales history alike.
constexpr const char* TaxClassAmounts[] = {
    "Amount Tax 1 Rate 0", "Amount Tax 1 Rate 1", "Amount Tax 1 Rate 2", "Amount Tax 1 Rate 3", "Amount Tax 1 Rate 4",
    "Amount Tax 2 Rate 0", "Amount Tax 2 Rate 1", "Amount Tax 2 Rate 2", "Amount Tax 2 Rate 3", "Amount Tax 2 Rate 4"};
// The excluded and package amounts after "Amount Ex Net", which has its older spelling.
constexpr const char* ExcludedAndPackage[] = {"Amount Ex Gratuity", "Amount Ex Tax 1",     "Amount Ex Tax 2",
                                              "Amount Ex Total",    "Amount PP Net",       "Amount PP Gratuity",
                                              "Amount PP Tax 1",    "Amount PP Tax 2",     "Amount PP Total",
                                              "Amount PP Net Each", "Amount PP Total Each"};

// Shared by the invoice register row and the sales history row, so both carry the same tax class,
// excluded and package amounts. "Amount Ex Net" goes through ExNetOf because the order may spell
// it differently, while the target has the one spelling.
void CopyAmounts(const vdb::Table& order, vdb::Table& row)
{
    for (const char* name : TaxClassAmounts)
        Set(row, name, From(order, name).AsVariant());
    row.FieldByName(ExNet).SetAsCurrency(ExNetOf(order));
    for (const char* name : ExcludedAndPackage)
        Set(row, name, From(order, name).AsVariant());
}

} // namespace

TBillTo FindBillTo(vdb::Database& database, int customerNumber, const vdb::Table& header)
{
    moxTable clients(database, QStringLiteral("ClientList.DB"));
    clients.Open();
    // Starts from the names on the header. When the client is not on file this is returned as it
    // is, with ownClient still true and no external id, so the invoice keeps the contact of the
    // order.
    TBillTo billTo{.customerNumber = customerNumber,
                   .companyName = From(header, "Customer Company Name").AsString(),
                   .primaryContact = From(header, "Customer Contact").AsString()};
    if (!clients.Locate(CustomerNumber, customerNumber))
        return billTo;
    // A second cursor on the same table, so the climb to the paying client can stand on one row
    // while the first cursor stands on another. It starts on the client itself, which is then the
    // payer when there is no parent to bill.
    moxTable billing(database, QStringLiteral("ClientList.DB"));
    billing.Open();
    billing.Locate(CustomerNumber, customerNumber);
    FindBillingCustomer(clients, billing);
    billTo.customerNumber = billing.FieldByName(CustomerNumber).AsInteger();
    // Compares the payer reached with the client asked for; FillOrderInvoiceRow and the group
    // invoice choose the contact name by it.
    billTo.ownClient = billTo.customerNumber == customerNumber;
    billTo.companyName = From(billing, "Company Name").AsString();
    billTo.primaryContact = From(billing, "Primary Contact").AsString();
    billTo.externalId = From(billing, "External Customer Id").AsString();
    return billTo;
}

Currency ExNetOf(const vdb::Table& order)
{
    // The spelling is picked by the fields the table really has, so order tables of both kinds can
    // be read.
    return MoneyOf(order.FieldByName(HasField(order, ExNet) ? ExNet : QStringLiteral("Amoutn Ex Net")));
}

// With a sub total of 1000.00, percentage discounts of 100.00 and a flat discount of 50.00 the
// result is 850.00. Gratuity and taxes stay out. It works on order rows and on invoice rows, since
// both have these three fields.
Currency NetSalesOf(const vdb::Table& row)
{
    return MoneyOf(From(row, "Amount Sub Total")) - MoneyOf(From(row, "Amount % Discounts")) -
           MoneyOf(From(row, "Amount Flat Discount"));
}

void FillOrderInvoiceRow(vdb::Table& invoice, const vdb::Table& order, const TBillTo& billTo, int invoiceNumber,
                         vbase::TDateTime invoiceDate)
{
    Set(invoice, "Invoice Number", invoiceNumber);
    invoice.FieldByName(QStringLiteral("Invoice Date")).SetAsDateTime(invoiceDate);
    Set(invoice, "Invoice Customer Number", billTo.customerNumber);
    Set(invoice, "Invoice Company Name", billTo.companyName);
    // The client who pays its own invoice is written to as the order names the contact.
    Set(invoice, "Invoice Contact Name",
        billTo.ownClient ? From(order, "Customer Contact").AsVariant() : vbase::Variant(billTo.primaryContact));
    // The function fields keep the client who ordered, even when a parent is billed in the invoice
    // fields above.
    CopyPairs(order, invoice,
              {{"Function Customer Number", "Customer Number"},
               {"Function Company Name", "Customer Company Name"},
               {"Function Contact Name", "Customer Contact"},
               {"Guest Count", "Expected Guest Total"}});
    CopySameNamed(order, invoice, {"Order Number",
                                   "Function Date",
                                   "Tax 1 Exemption",
                                   "Tax 2 Exemption",
                                   "Purchase Order Number",
                                   "Bill To Account",
                                   "Room Facility",
                                   "Room Short Name",
                                   "Salesperson",
                                   "Group Number",
                                   "Amount Sub Total",
                                   "Amount % Discounts",
                                   "Amount Total Gratuity",
                                   "Amount Tax 1",
                                   "Amount Tax 2",
                                   "Amount Flat Discount",
                                   "Amount Total",
                                   "Amount Deposit Total",
                                   "Sales",
                                   "Costs"});
    CopyAmounts(order, invoice);
    const vdb::Field& total = From(order, "Amount Total");
    const vdb::Field& deposits = From(order, "Amount Deposit Total");
    // The balance is worked out here and not copied: a total of 500.00 with deposits of 200.00
    // leaves 300.00. The subtraction needs both fields filled; when either is null the balance is
    // the total alone.
    invoice.FieldByName(QStringLiteral("Amount Balance"))
        .SetAsCurrency(!total.IsNull() && !deposits.IsNull() ? total.AsCurrency() - deposits.AsCurrency()
                                                             : MoneyOf(total));
}

void WriteOrderHistory(vdb::Table& history, const vdb::Table& order, int invoiceNumber, vbase::TDateTime invoiceDate,
                       int taxTransactionNumber)
{
    // Refreshed first so that the search sees the rows as they are now. An existing row with the
    // order's transaction number is rewritten, which keeps a repeated write from adding a second
    // one.
    history.Refresh();
    if (history.Locate(HistoryTno, order.FieldByName(HistoryTno).AsInteger()))
        history.Edit();
    else
        history.Insert();
    TMainDatabase::CopyRecordFields(order, history);
    // The stamps follow the copy so that no value copied from the order can replace them. State 3
    // is the value that the invoicing run also sets on register rows and takes there to mean
    // invoiced.
    Set(history, "Invoice Number", invoiceNumber);
    history.FieldByName(QStringLiteral("Invoice Date")).SetAsDateTime(invoiceDate);
    Set(history, "State", 3);
    Set(history, "Tax Transaction Number", taxTransactionNumber);
    history.Post();
}

void WriteSalesHistory(vdb::Table& salesHistory, vdb::Database& database, const vdb::Table& order,
                       const TBillTo& billTo, int invoiceNumber, vbase::TDateTime invoiceDate, Currency serviceCharge,
                       bool withPackagePricing)
{
    // The row stays in insert state through all the lookups below and is posted once at the end.
    // The order must still be in its table at this point, because its fields are read throughout.
    salesHistory.Insert();
    CopySameNamed(order, salesHistory,
                  {"Amount % Discounts",
                   "Amount Balance",
                   "Amount Calculated PPP",
                   "Amount Calculated CPP",
                   "Amount Deposit Total",
                   "Amount Flat Discount",
                   "Amount Sub Total",
                   "Amount Tax 1",
                   "Amount Tax 2",
                   "Amount Total",
                   "Amount Total Cost",
                   "Amount Total Gratuity",
                   "Client In At",
                   "Client Out At",
                   "Costs",
                   "Sales",
                   "Function Category",
                   "Function Date",
                   "Function Type",
                   "Group Number",
                   "Order Number",
                   "Price List",
                   "Purchase Order Number",
                   "Room Facility",
                   "Room Short Name",
                   "Salesperson",
                   "Seating Style",
                   "Tax 1 Exemption",
                   "Tax 2 Exemption"});
    CopyAmounts(order, salesHistory);
    // These fields have other names in the sales history than in the order. "Order Company Name"
    // and "Order Contact Name" come from the header, so they hold what the order said and not what
    // the client list says now.
    CopyPairs(order, salesHistory,
              {{"Bar Type", "Bar"},
               {"Billing Account Number", "Bill To Account"},
               {"Count Children", "Expected Guest Children"},
               {"Count Guaranty", "Guaranteed Guest Count"},
               {"Count Head Table", "Expected Guest HeadTbl"},
               {"Count Other", "Expected Guest Other"},
               {"Count Total", "Expected Guest Total"},
               {"Reference", "Function Name"},
               {"Order Company Name", "Customer Company Name"},
               {"Order Contact Name", "Customer Contact"},
               {"Order Created By", "Created By"},
               {"Order Created On", "Created On"}});
    if (withPackagePricing)
        CopySameNamed(order, salesHistory, {"Package Pricing"});
    Set(salesHistory, "Gratuity Rate", vbase::Variant(serviceCharge));
    // An entry type of 0 with credit number 0 marks an invoiced order; WriteCreditSalesHistory
    // writes type 1 and the credit's number.
    Set(salesHistory, "Sales Credit Number", 0);
    Set(salesHistory, "Entry Type", 0);
    Set(salesHistory, "Invoice Number", invoiceNumber);
    salesHistory.FieldByName(QStringLiteral("Invoice Date")).SetAsDateTime(invoiceDate);
    // The sales history always names the bill-to client's own contact.
    Set(salesHistory, "Invoice Company Name", billTo.companyName);
    Set(salesHistory, "Invoice Contact Name", billTo.primaryContact);
    Set(salesHistory, "Invoice Customer Number", billTo.customerNumber);
    Set(salesHistory, "Invoice External Id", billTo.externalId);

    const int booking = From(order, "Booking Number").AsInteger();
    // The booking number is kept even if its row cannot be found. Confirmed and type get their
    // defaults first, so an order without a booking, or with one no longer on file, ends with
    // false and 0.
    Set(salesHistory, "Booking Number", booking);
    Set(salesHistory, "Booking Confirmed", false);
    Set(salesHistory, "Booking Type", 0);
    if (booking != 0) {
        vdb::Table bookings(database, QStringLiteral("RoomBook.DB"));
        bookings.Open();
        if (bookings.Locate(QStringLiteral("Booking Number"), booking)) {
            Set(salesHistory, "Booking Confirmed", From(bookings, "Confirmed").AsBoolean());
            Set(salesHistory, "Booking Type", From(bookings, "Booking Type").AsInteger());
        }
    }
    // Type 0 stands for an order outside a group and for a group not on file; the group name is
    // written only when the group is found.
    Set(salesHistory, "Group Type", 0);
    if (const int group = From(order, "Group Number").AsInteger(); group > 0) {
        vdb::Table groups(database, QStringLiteral("GroupHeaders.DB"));
        groups.Open();
        if (groups.Locate(QStringLiteral("Group Number"), group))
            CopySameNamed(groups, salesHistory, {"Group Type", "Group Name"});
    }
    vdb::Table clients(database, QStringLiteral("ClientList.DB"));
    clients.Open();
    // The client number comes from the order itself, so it is recorded even for a client not on
    // file. The categories and user fields below need the client's row and are left unset without
    // it.
    Set(salesHistory, "Order Customer Number", From(order, "Customer Number").AsVariant());
    if (clients.Locate(CustomerNumber, From(order, "Customer Number").AsInteger()))
        CopyPairs(clients, salesHistory,
                  {{"Order Customer Category", "Customer Category"},
                   {"Order Customer Language", "Language Preference"},
                   {"Order Customer Source", "Customer Source"},
                   {"Order Customer Type", "Customer Type"},
                   {"Order External Id", "External Customer Id"},
                   {"Order User Category", "User Category"},
                   {"Order User Date", "User Date"},
                   {"Order User Key", "User Key"}});
    salesHistory.Post();
}

void UpdateClientYTDSales(vdb::Database& database, int customerNumber, int year, Currency amount)
{
    vdb::Table clients(database, QStringLiteral("ClientList.DB"));
    clients.Open();
    vdb::Table sales(database, QStringLiteral("ClientYTDSales.DB"));
    sales.Open();
    // Only the first client of the climb has sold something itself. With client 12 under parent 5
    // and an amount of 850.00, client 12 gains it in "Own Sales" and client 5 in "Child Sales",
    // and both gain it in "Total Sales".
    const char* raised = "Own Sales";
    std::set<int> met;
    // The insert into the set fails for a client met before, which ends the loop before that
    // client's row is raised a second time.
    for (int client = customerNumber; met.insert(client).second;) {
        if (sales.FindKey({client, year})) {
            sales.Edit();
        } else {
            sales.Insert();
            Set(sales, "Customer Number", client);
            Set(sales, "Year", year);
            // A new row starts with three zero amounts, so the addition below works the same for
            // new and existing rows.
            for (const char* name : {"Own Sales", "Child Sales", "Total Sales"})
                Set(sales, name, vbase::Variant(Currency{}));
        }
        for (const char* name : {raised, "Total Sales"})
            sales.FieldByName(Name(name)).SetAsCurrency(MoneyOf(From(sales, name)) + amount);
        sales.Post();
        // From here on the climb is among ancestors, to whom the amount is a child's.
        raised = "Child Sales";
        // Tested after the post, so a client not on file still gets its own year row, but the
        // climb ends there.
        if (!clients.Locate(CustomerNumber, client))
            return;
        const int parent = From(clients, "Parent Customer").AsInteger();
        // The parent is looked up before the climb moves to it, so no year row is made for a
        // parent that is not on file.
        if (parent <= 0 || !clients.Locate(CustomerNumber, parent))
            return;
        client = parent;
    }
}

void WriteCreditSalesHistory(vdb::Table& salesHistory, vdb::Database& database, const vdb::Table& credit,
                             const vdb::Table* invoice, vbase::TDateTime issueDate, Currency serviceCharge)
{
    // Unlike WriteSalesHistory, this copies no deposit, balance or package fields from the source;
    // they are set one by one below.
    salesHistory.Insert();
    CopySameNamed(credit, salesHistory,
                  {"Amount % Discounts", "Amount Flat Discount", "Amount Sub Total", "Amount Tax 1", "Amount Tax 2",
                   "Amount Total", "Amount Total Cost", "Amount Total Gratuity", "Purchase Order Number",
                   "Tax 1 Exemption", "Tax 2 Exemption", "Price List", "Room Facility", "Room Short Name",
                   "Salesperson", "Group Number", "Costs", "Sales"});
    for (const char* name : TaxClassAmounts)
        Set(salesHistory, name, From(credit, name).AsVariant());
    // A credit has no deposits, so its balance is its whole total, and the deposit, excluded and
    // package amounts are written as zero and not left null.
    Set(salesHistory, "Amount Balance", vbase::Variant(MoneyOf(From(credit, "Amount Total"))));
    salesHistory.FieldByName(ExNet).SetAsCurrency({});
    for (const char* name : ExcludedAndPackage)
        Set(salesHistory, name, vbase::Variant(Currency{}));
    Set(salesHistory, "Amount Deposit Total", vbase::Variant(Currency{}));
    Set(salesHistory, "Package Pricing", 0);
    Set(salesHistory, "Billing Account Number", From(credit, "Bill To Account").AsString());
    CopyPairs(credit, salesHistory, {{"Order Created By", "Created By"}, {"Order Created On", "Created On"}});
    Set(salesHistory, "Gratuity Rate", vbase::Variant(serviceCharge));
    Set(salesHistory, "Sales Credit Number", From(credit, "Credit Number").AsInteger());
    // Order number 0 keeps the credit from being read as another invoice of the order; the
    // reference names the credit, for example "Sales Credit #42".
    Set(salesHistory, "Order Number", 0);
    Set(salesHistory, "Entry Type", 1);
    Set(salesHistory, "Reference", QStringLiteral("Sales Credit #%1").arg(From(credit, "Credit Number").AsInteger()));
    salesHistory.FieldByName(QStringLiteral("Invoice Date")).SetAsDateTime(issueDate);
    Set(salesHistory, "Invoice Number", From(credit, "Invoice Number").AsVariant());

    // What the order of the invoice credited says of the function.
    for (const char* name :
         {"Function Category", "Function Type", "Seating Style", "Booking Number", "Booking Type", "Group Type"})
        Set(salesHistory, name, 0);
    if (invoice) {
        CopySameNamed(*invoice, salesHistory, {"Function Date"});
        const int orderNumber = From(*invoice, "Order Number").AsInteger();
        // Read from the register and not the live orders, because invoicing deletes the live order
        // row.
        vdb::Table orders(database, QStringLiteral("OrderHeadersRegister.DB"));
        orders.Open();
        // A group invoice carries order number 0, so a credit against one takes the function date
        // from the invoice but no function details from an order.
        if (orderNumber > 0 && orders.Locate(QStringLiteral("Order Number"), orderNumber)) {
            for (const char* name :
                 {"Function Type", "Function Category", "Client In At", "Client Out At", "Seating Style"})
                if (!From(orders, name).IsNull())
                    Set(salesHistory, name, From(orders, name).AsVariant());
            const int booking = From(orders, "Booking Number").AsInteger();
            vdb::Table bookings(database, QStringLiteral("RoomBook.DB"));
            bookings.Open();
            // Number and type are written together: if the booking is gone both stay 0, where
            // WriteSalesHistory would keep the number.
            if (booking > 0 && bookings.Locate(QStringLiteral("Booking Number"), booking)) {
                Set(salesHistory, "Booking Number", booking);
                Set(salesHistory, "Booking Type", From(bookings, "Booking Type").AsInteger());
            }
        }
    }
    if (const int group = From(credit, "Group Number").AsInteger(); group > 0) {
        vdb::Table groups(database, QStringLiteral("GroupHeaders.DB"));
        groups.Open();
        if (groups.Locate(QStringLiteral("Group Number"), group))
            CopySameNamed(groups, salesHistory, {"Group Type", "Group Name"});
    }
    vdb::Table clients(database, QStringLiteral("ClientList.DB"));
    clients.Open();
    // The one client cursor is used twice. This first search fills the invoice side from the
    // credit's client.
    if (clients.Locate(CustomerNumber, From(credit, "Customer Number").AsInteger()))
        CopyPairs(clients, salesHistory,
                  {{"Invoice Company Name", "Company Name"},
                   {"Invoice Contact Name", "Primary Contact"},
                   {"Invoice Customer Number", "Customer Number"},
                   {"Invoice External Id", "External Customer Id"}});
    // The invoice's function client can differ from the credit's client, as when a parent was
    // billed, so the order side needs its own search. "Order Customer Number" is among the pairs
    // and is therefore written only when that client is found.
    const int functionClient =
        invoice ? From(*invoice, "Function Customer Number").AsInteger() : From(credit, "Customer Number").AsInteger();
    if (clients.Locate(CustomerNumber, functionClient))
        CopyPairs(clients, salesHistory,
                  {{"Order Company Name", "Company Name"},
                   {"Order Contact Name", "Primary Contact"},
                   {"Order Customer Category", "Customer Category"},
                   {"Order Customer Language", "Language Preference"},
                   {"Order Customer Number", "Customer Number"},
                   {"Order Customer Source", "Customer Source"},
                   {"Order Customer Type", "Customer Type"},
                   {"Order External Id", "External Customer Id"},
                   {"Order User Category", "User Category"},
                   {"Order User Date", "User Date"},
                   {"Order User Key", "User Key"}});
    salesHistory.Post();
}

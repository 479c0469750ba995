/*
 * Turns live orders or groups into invoices, one database transaction per document. Begin checks
 * the right and may start an export run shared by the whole batch; Invoice locks the headers, lets
 * a Document do the work and commits; End finishes the export. Within a Document the totals are
 * recalculated first, then the sales history, invoice, register, history and batch rows are
 * written from them, and the live row is deleted once its data has been copied. An exception on
 * the way abandons the document and is shown to the user, and the run can go on with the next
 * number.
 */
#include "receivables/engine/velInvoicing.h"

#include "components/data/mxOrderBlobs.h"
#include "components/data/mxOrderedTable.h"
#include "components/data/mxSeqNo.h"
#include "components/data/mxTable.h"
#include "components/data/mxTaxCalculator.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "orders/engine/velHeaderTotals.h"
#include "platform/base/DateTime.h"
#include "platform/base/Feedback.h"
#include "platform/base/RegionalSettings.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "receivables/engine/ARRows.h"
#include "receivables/engine/velARApplications.h"
#include "receivables/engine/velARExportRun.h"
#include "receivables/engine/velARRecords.h"
#include "receivables/engine/velInvoiceRecords.h"
#include "rooms/engine/RoomBookEngine.h"
#include "rooms/engine/velRoomBookSupport.h"

namespace {

using vbase::Currency;

using arrows::Number;

const QString DocumentTno = QStringLiteral("Transaction Number");
const QString OrderNumber = QStringLiteral("Order Number");
const QString GroupNumber = QStringLiteral("Group Number");

QString Latin(const char* name)
{
    return QString::fromLatin1(name);
}

Currency MoneyField(const vdb::Table& row, const char* name)
{
    return MoneyOf(row.FieldByName(Latin(name)));
}

// What differs between the two kinds of document.
struct KindTraits {
    // Opens the error message shown when a document fails, as in "Order 88. Error doing invoice.".
    const char* messagePrefix;
    // The table Invoice looks the number up in before it takes locks.
    const char* liveTable;
    const char* referencePiece; // ", Order #" or ", Group #"
    const char* referenceDate;  // before the function date
};

const KindTraits& Traits(TInvoiceKind kind)
{
    // Static, so the references handed out stay valid for the life of the program.
    static const KindTraits order{"Order ", "OrderHeaders.DB", ", Order #", ", On "};
    static const KindTraits group{"Group ", "GroupHeaders.DB", ", Group #", ", In On "};
    return kind == TInvoiceKind::Order ? order : group;
}

// The amounts a group invoice adds up over its orders, in the order the row is filled.
constexpr const char* SummedAmounts[] = {
    "Amount Sub Total",    "Amount % Discounts",  "Amount Total Gratuity", "Amount Tax 1",
    "Amount Tax 2",        "Amount Tax 1 Rate 0", "Amount Tax 1 Rate 1",   "Amount Tax 1 Rate 2",
    "Amount Tax 1 Rate 3", "Amount Tax 1 Rate 4", "Amount Tax 2 Rate 0",   "Amount Tax 2 Rate 1",
    "Amount Tax 2 Rate 2", "Amount Tax 2 Rate 3", "Amount Tax 2 Rate 4",   "Amount Flat Discount",
    "Amount Total",        "Amount Ex Gratuity",  "Amount Ex Tax 1",       "Amount Ex Tax 2",
    "Amount Ex Total",     "Amount PP Net",       "Amount PP Gratuity",    "Amount PP Tax 1",
    "Amount PP Tax 2",     "Amount PP Total",     "Amount PP Net Each",    "Amount PP Total Each"};

// The group totals the history and register rows keep of their history orders.
constexpr const char* GroupTotals[] = {
    "Amount Sub Total",      "Amount % Discounts",    "Amount Total Gratuity", "Amount Tax 1",
    "Amount Tax 2",          "Amount Flat Discount",  "Amount Total",          "Amount Total Cost",
    "Amount Calculated PPP", "Amount Calculated CPP", "Amount Tax 1 Rate 0",   "Amount Tax 1 Rate 1",
    "Amount Tax 1 Rate 2",   "Amount Tax 1 Rate 3",   "Amount Tax 1 Rate 4",   "Amount Tax 2 Rate 0",
    "Amount Tax 2 Rate 1",   "Amount Tax 2 Rate 2",   "Amount Tax 2 Rate 3",   "Amount Tax 2 Rate 4"};

// Adds category by category, position for position, so a group's sales and costs stay split in the
// same way as those of its orders.
void AddBlob(SalesCategoryAmounts& sum, const vdb::Field& blob)
{
    const SalesCategoryAmounts amounts = SalesCategoryAmounts::FromBytes(blob.AsBytes());
    for (std::size_t k = 0; k < sum.values.size(); ++k)
        sum.values[k] += amounts.values[k];
}

// Opens a separate cursor on the table behind a central one. The document can then search, set
// ranges and edit without moving the shared cursor; the monitor keeps the two tied together.
std::unique_ptr<moxTable> Cursor(TMainDatabase& module, moxTable& central)
{
    auto table = std::make_unique<moxTable>(module.db(), central.TableName());
    table->SetMonitor(&central);
    table->Open();
    return table;
}

} // namespace

// The cursors and the work of one document, inside its transaction.
class InvoicingRun::Document final {
public:
    Document(InvoicingRun& run)
        : m_run(run),
          m_module(run.m_module),
          m_db(run.m_module.db()),
          m_orders(Cursor(m_module, m_module.Orders)),
          m_orderRegister(Cursor(m_module, m_module.OrderRegister)),
          m_orderHistory(Cursor(m_module, m_module.OrderHistory)),
          m_invoices(Cursor(m_module, m_module.InvoiceRegister)),
          m_salesHistory(Cursor(m_module, m_module.SalesHistory)),
          m_bookings(Cursor(m_module, m_module.Bookings)),
          m_taxDefs(Cursor(m_module, m_module.TaxDefs))
    {
        // SelectTaxDefinition depends on this order, which puts the newest definition first. The
        // calculator is given the same cursor and does not own it.
        m_taxDefs->SetIndexName(QStringLiteral("by Reverse Effective Date"));
        m_calculator.SetTaxTable(m_taxDefs.get());
    }
    ~Document()
    {
        // The calculator lets go of the tax cursor before the cursors are dealt with. Cancelling
        // then drops an insert or edit that an exception left open.
        m_calculator.SetTaxTable(nullptr);
        arrows::CancelQuietly({m_orders.get(), m_orderRegister.get(), m_orderHistory.get(), m_invoices.get(),
                               m_salesHistory.get(), m_bookings.get(), m_taxDefs.get()});
    }
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // The invoice number drawn; 0 when the order has left its live table.
    int InvoiceOrder(int orderNumber)
    {
        moxTable& order = *m_orders;
        if (!order.Locate(OrderNumber, orderNumber))
            return 0;
        // Read now because the order's register row is still to be found by it, both here and in
        // MarkOrderInvoiced.
        const int tno = Number(order, DocumentTno);
        RequireLiveRegisterRow(order, *m_orderRegister, tno);
        SelectTaxDefinition();
        const TBillTo billTo = FindBillTo(m_db, Number(order, QStringLiteral("Customer Number")), order);
        // Comes before the rows are written: the booking actuals, the sales history and the
        // invoice all take their amounts from the recalculated order, and m_serviceCharge is set
        // here too.
        Recalculate(order);
        AddBookingActuals(order);
        const int invoiceNumber = DrawInvoiceNumber();
        WriteSalesHistory(*m_salesHistory, m_db, order, billTo, invoiceNumber, m_run.m_invoiceDate, m_serviceCharge,
                          false);
        m_run.Step(TInvoiceStep::SalesHistory);

        moxTable& invoice = *m_invoices;
        invoice.Insert();
        FillOrderInvoiceRow(invoice, order, billTo, invoiceNumber, m_run.m_invoiceDate);
        // Posted before the batch entry and the export, which both work from the stored invoice
        // row; AddBatchEntry takes its transaction number.
        invoice.Post();
        m_run.Step(TInvoiceStep::InvoiceRegister);
        MarkOrderInvoiced(tno, invoiceNumber);
        const int entry = AddBatchEntry(invoice, TInvoiceKind::Order);
        ApplyOpenCredits(entry, OrderNumber, orderNumber);
        m_run.Step(TInvoiceStep::BatchEntry);
        Export(invoice);
        // The history row is a copy of the live order, so it has to be written before the delete
        // below.
        WriteOrderHistory(*m_orderHistory, order, invoiceNumber, m_run.m_invoiceDate, m_taxTransaction);
        m_run.Step(TInvoiceStep::OrderHistory);
        // Kept aside because after the delete the cursor no longer stands on this order.
        const int client = Number(order, QStringLiteral("Customer Number"));
        order.Delete();
        m_run.Step(TInvoiceStep::OrderRemoved);
        // Net sales are taken from the invoice row, which holds the same three amounts as the
        // order just deleted.
        UpdateClientYTDSales(m_db, client, YearOfInvoice(), NetSalesOf(invoice));
        m_run.Step(TInvoiceStep::YearToDate);
        return invoiceNumber;
    }

    // Puts all live orders of the group on one invoice with a single number. The invoice row stays
    // in insert state while the orders are added and removed, and is posted after the last; then
    // the group itself moves to its history. Returns 0 when the group has left its live table.
    int InvoiceGroup(int groupNumber)
    {
        const std::unique_ptr<moxTable> groups = Cursor(m_module, m_module.Groups);
        moxTable& group = *groups;
        if (!group.Locate(GroupNumber, groupNumber))
            return 0;
        const int tno = Number(group, DocumentTno);
        const std::unique_ptr<moxTable> groupRegister = Cursor(m_module, m_module.GroupRegister);
        RequireLiveRegisterRow(group, *groupRegister, tno);
        SelectTaxDefinition();
        const int invoiceNumber = DrawInvoiceNumber();
        const TBillTo billTo = FindBillTo(m_db, Number(group, QStringLiteral("Customer Number")), group);

        moxTable& invoice = *m_invoices;
        // Opened before the loop and filled with zeros, because AddOrderToGroupInvoice reads its
        // running sums back from this pending row.
        invoice.Insert();
        StartGroupInvoiceRow(invoice, group, billTo, invoiceNumber);
        SalesCategoryAmounts sales;
        SalesCategoryAmounts costs;
        std::vector<int> orderNumbers;
        moxTable& order = *m_orders;
        order.SetIndexName(QStringLiteral("by Group"));
        order.SetRange({groupNumber}, {groupNumber});
        // First is called again in place of Next, because the pass deletes the order it worked on.
        // With orders 7, 8 and 9, deleting 7 makes 8 the first of the range. The delete is
        // therefore also what ends the loop.
        for (order.First(); !order.Eof(); order.First()) {
            // Remembered because the orders are gone by the time their credits are looked for.
            orderNumbers.push_back(Number(order, OrderNumber));
            Recalculate(order);
            AddBookingActuals(order);
            // Orders of a group share the group's payer and invoice number, and each gets its own
            // sales history row, here with its package pricing.
            WriteSalesHistory(*m_salesHistory, m_db, order, billTo, invoiceNumber, m_run.m_invoiceDate, m_serviceCharge,
                              true);
            m_run.Step(TInvoiceStep::SalesHistory);
            AddOrderToGroupInvoice(invoice, order);
            // The category amounts are blobs and cannot go through the currency sums, so they are
            // added up here and stored after the loop.
            AddBlob(sales, order.FieldByName(QStringLiteral("Sales")));
            AddBlob(costs, order.FieldByName(QStringLiteral("Costs")));
            const int orderTno = Number(order, DocumentTno);
            MarkOrderInvoiced(orderTno, invoiceNumber);
            WriteOrderHistory(*m_orderHistory, order, invoiceNumber, m_run.m_invoiceDate, m_taxTransaction);
            m_run.Step(TInvoiceStep::OrderHistory);
            order.Delete();
            m_run.Step(TInvoiceStep::OrderRemoved);
        }
        // The invoice sells what is on it; the group's rows below keep every history order.
        invoice.FieldByName(QStringLiteral("Sales")).SetAsBytes(sales.ToBytes());
        invoice.FieldByName(QStringLiteral("Costs")).SetAsBytes(costs.ToBytes());
        invoice.Post();
        m_run.Step(TInvoiceStep::InvoiceRegister);
        // The whole invoice is counted once, for the group's client, while the group row can still
        // be read.
        UpdateClientYTDSales(m_db, Number(group, QStringLiteral("Customer Number")), YearOfInvoice(),
                             NetSalesOf(invoice));
        m_run.Step(TInvoiceStep::YearToDate);

        const std::unique_ptr<moxTable> groupHistory = Cursor(m_module, m_module.GroupsHistory);
        groupHistory->Insert();
        TMainDatabase::CopyRecordFields(group, *groupHistory);
        // Relies on the register cursor still standing on the row that RequireLiveRegisterRow
        // found.
        groupRegister->Edit();
        // Must follow the loop, since it reads the order history rows written there, and the field
        // copy, whose totals it replaces.
        RecomputeGroupTotals(groupNumber, *groupHistory, *groupRegister);
        // Both rows get the same stamps after the totals; state 3 makes RequireLiveRegisterRow
        // refuse the group from now on.
        for (moxTable* row : {groupHistory.get(), groupRegister.get()}) {
            row->FieldByName(QStringLiteral("Invoice Date")).SetAsDateTime(m_run.m_invoiceDate);
            row->FieldByName(QStringLiteral("Invoice Number")).SetAsInteger(invoiceNumber);
            row->FieldByName(QStringLiteral("State")).SetAsInteger(3);
        }
        groupHistory->Post();
        m_run.Step(TInvoiceStep::GroupHistory);
        groupRegister->Post();
        m_run.Step(TInvoiceStep::GroupRegister);
        // Deleted only after its fields went to the history and its client number was used.
        group.Delete();
        m_run.Step(TInvoiceStep::GroupRemoved);

        // Credits recorded on the group are used up first, then those on its orders in the order
        // they were invoiced, until nothing of the entry is open.
        const int entry = AddBatchEntry(invoice, TInvoiceKind::Group);
        ApplyOpenCredits(entry, GroupNumber, groupNumber);
        for (const int number : orderNumbers)
            ApplyOpenCredits(entry, OrderNumber, number);
        m_run.Step(TInvoiceStep::BatchEntry);
        Export(invoice);
        return invoiceNumber;
    }

private:
    // Sales count in the year of the invoice date, which need not be the current year.
    int YearOfInvoice() const { return vbase::ToQDate(m_run.m_invoiceDate).year(); }

    // The live row's register row must be there (the central rules make it when the row is
    // posted) and not invoiced already.
    static void RequireLiveRegisterRow(moxTable& live, moxTable& registerTable, int tno)
    {
        registerTable.Refresh();
        if (!registerTable.Locate(DocumentTno, tno)) {
            // An edit posted without changes is enough to make the central rules write the missing
            // register row. If it is still not there after the refresh, the document fails before
            // anything is numbered.
            live.Edit();
            live.Post();
            registerTable.Refresh();
            if (!registerTable.Locate(DocumentTno, tno))
                throw velmoraException(QStringLiteral("Its register row could not be made."));
        }
        // Guards against invoicing a document twice: a live row whose register row has state 3
        // stops here with the earlier invoice number in the message.
        if (Number(registerTable, QStringLiteral("State")) == 3)
            throw velmoraException(QStringLiteral("Its register row says it is invoiced already (invoice #%1).")
                                       .arg(Number(registerTable, QStringLiteral("Invoice Number"))));
    }

    // The newest definition in effect on the invoice date, locked by its first invoice.
    void SelectTaxDefinition()
    {
        moxTable& defs = *m_taxDefs;
        defs.Refresh();
        for (defs.First(); !defs.Eof(); defs.Next()) {
            // Definitions that start after the invoice date are passed over. If one starts in
            // January and one in July, an invoice of March skips the July one and takes January's.
            // Without a match the tax transaction number stays 0.
            if (defs.FieldByName(QStringLiteral("Effective Date")).AsDateTime() > m_run.m_invoiceDate)
                continue;
            // Written only for the first invoice that uses the definition; later ones find it
            // locked and leave the row alone.
            if (!defs.FieldByName(QStringLiteral("Locked")).AsBoolean()) {
                defs.Edit();
                defs.FieldByName(QStringLiteral("Locked")).SetAsBoolean(true);
                defs.Post();
            }
            m_taxTransaction = Number(defs, DocumentTno);
            break;
        }
        m_run.Step(TInvoiceStep::TaxDefinition);
    }

    void Recalculate(moxTable& order)
    {
        // Opens the detail lines of this one order, linked by its transaction number. Relink
        // follows Open so that the lines belong to the row the cursor stands on now, which matters
        // in the group loop.
        moxOrderedTable lines(m_db, m_module.DetailLines.TableName());
        lines.SetMonitor(&m_module.DetailLines);
        lines.SetLinkOwner(&order);
        lines.SetLinkOwnerFields(DocumentTno);
        lines.Open();
        lines.Relink();
        // Calculates as of the invoice date and not today, so the rates match the definition
        // picked by SelectTaxDefinition.
        RecalculateHeaderTotalsAsOf(order, lines, m_calculator, m_run.m_invoiceDate);
        // Read after the calculation and kept for the sales history row, which stores it as
        // "Gratuity Rate".
        m_serviceCharge = m_calculator.ServiceChargeRate();
        m_run.Step(TInvoiceStep::Recalculated);
    }

    void AddBookingActuals(const vdb::Table& order)
    {
        const int booking = order.FieldByName(QStringLiteral("Booking Number")).AsInteger();
        // An order without a booking or with a zero total leaves the bookings alone; the step is
        // still reported.
        if (booking != 0 && !MoneyField(order, "Amount Total").IsZero()) {
            moxTable& bookings = *m_bookings;
            bookings.Refresh();
            if (bookings.Locate(QStringLiteral("Booking Number"), booking)) {
                bookings.Edit();
                // Added to what is there, so several orders of one booking build up its revenue.
                // With 150.00 recorded and net sales of 850.00 the total is 1000.00, and for 40
                // expected guests that makes 25.00 per guest.
                const Currency total = MoneyField(bookings, "Act Revenue Total") + NetSalesOf(order);
                bookings.FieldByName(QStringLiteral("Act Revenue Total")).SetAsCurrency(total);
                const int guests = bookings.FieldByName(QStringLiteral("Expected Guests")).AsInteger();
                bookings.FieldByName(QStringLiteral("Act Revenue Per Guest"))
                    .SetAsCurrency(guests > 0 ? vbase::RoundToCents(total / std::int64_t{guests}) : Currency{});
                bookings.Post();
            }
        }
        m_run.Step(TInvoiceStep::BookingActuals);
    }

    int DrawInvoiceNumber()
    {
        // Called once per document, so the orders of a group share the number.
        const int number = NextSequenceValue(m_db, QStringLiteral("Invoice Number"));
        m_run.Step(TInvoiceStep::InvoiceNumber);
        return number;
    }

    void MarkOrderInvoiced(int orderTno, int invoiceNumber)
    {
        moxTable& registerRow = *m_orderRegister;
        registerRow.Refresh();
        // A register row that cannot be found is passed over without an error and without
        // reporting the step. A single order had its row checked beforehand, so this concerns the
        // orders of a group.
        if (!registerRow.Locate(DocumentTno, orderTno))
            return;
        registerRow.Edit();
        registerRow.FieldByName(QStringLiteral("Invoice Number")).SetAsInteger(invoiceNumber);
        // Ties the order to the tax definition that was in effect, so it can be told later which
        // rates applied.
        registerRow.FieldByName(QStringLiteral("Tax Transaction Number")).SetAsInteger(m_taxTransaction);
        registerRow.FieldByName(QStringLiteral("Invoice Date")).SetAsDateTime(m_run.m_invoiceDate);
        registerRow.FieldByName(QStringLiteral("State")).SetAsInteger(3);
        registerRow.Post();
        m_run.Step(TInvoiceStep::OrderRegister);
    }

    void StartGroupInvoiceRow(vdb::Table& invoice, const vdb::Table& group, const TBillTo& billTo, int invoiceNumber)
    {
        const auto copy = [&](const char* to, const char* from) {
            invoice.FieldByName(Latin(to)).SetAsVariant(group.FieldByName(Latin(from)).AsVariant());
        };
        invoice.FieldByName(QStringLiteral("Invoice Number")).SetAsInteger(invoiceNumber);
        invoice.FieldByName(QStringLiteral("Invoice Date")).SetAsDateTime(m_run.m_invoiceDate);
        invoice.FieldByName(QStringLiteral("Group Invoice")).SetAsBoolean(true);
        // Order number 0 tells a group invoice from an order's: AddBatchEntry passes it on, and a
        // sales credit against the invoice then looks for no order.
        invoice.FieldByName(OrderNumber).SetAsInteger(0);
        copy("Group Number", "Group Number");
        copy("Function Date", "Start Date");
        invoice.FieldByName(QStringLiteral("Invoice Customer Number")).SetAsInteger(billTo.customerNumber);
        invoice.FieldByName(QStringLiteral("Invoice Company Name")).SetAsString(billTo.companyName);
        if (billTo.ownClient)
            copy("Invoice Contact Name", "Customer Contact");
        else
            invoice.FieldByName(QStringLiteral("Invoice Contact Name")).SetAsString(billTo.primaryContact);
        copy("Function Customer Number", "Customer Number");
        copy("Function Company Name", "Customer Company Name");
        copy("Function Contact Name", "Customer Contact");
        for (const char* name :
             {"Tax 1 Exemption", "Tax 2 Exemption", "Purchase Order Number", "Bill To Account", "Salesperson"})
            copy(name, name);
        // The orders of a group may use different rooms and package pricing, so the invoice row
        // names none.
        invoice.FieldByName(QStringLiteral("Room Facility")).SetAsInteger(0);
        invoice.FieldByName(QStringLiteral("Room Short Name")).SetAsString(QString());
        copy("Guest Count", "Total Expected Guests");
        invoice.FieldByName(QStringLiteral("Package Pricing")).SetAsInteger(0);
        // The sums must start as zero, since each order is added to the value already in the
        // field.
        for (const char* name : SummedAmounts)
            invoice.FieldByName(Latin(name)).SetAsCurrency({});
        invoice.FieldByName(QStringLiteral("Amount Ex Net")).SetAsCurrency({});
        // Starts from the deposits taken on the group itself; AddOrderToGroupInvoice adds those
        // taken on its orders.
        invoice.FieldByName(QStringLiteral("Amount Deposit Total"))
            .SetAsCurrency(MoneyField(group, "Amount Deposit Total"));
        invoice.FieldByName(QStringLiteral("Amount Balance")).SetAsCurrency({});
    }

    // Adds one recalculated order to the pending invoice row, then works the balance out again
    // from the two running sums. With 100.00 deposited on the group and an order of 900.00 that
    // has its own deposit of 200.00, the deposits come to 300.00 and the balance to 600.00.
    static void AddOrderToGroupInvoice(vdb::Table& invoice, const vdb::Table& order)
    {
        const auto add = [&](const char* name, Currency amount) {
            invoice.FieldByName(Latin(name)).SetAsCurrency(MoneyField(invoice, name) + amount);
        };
        for (const char* name : SummedAmounts)
            add(name, MoneyField(order, name));
        add("Amount Ex Net", ExNetOf(order));
        add("Amount Deposit Total", MoneyField(order, "Amount Deposit Total"));
        invoice.FieldByName(QStringLiteral("Amount Balance"))
            .SetAsCurrency(MoneyField(invoice, "Amount Total") - MoneyField(invoice, "Amount Deposit Total"));
    }

    // The group's history and register rows total every order of the group in the order history,
    // those invoiced on their own before included; without any they keep the group's totals.
    void RecomputeGroupTotals(int groupNumber, vdb::Table& history, vdb::Table& registerRow)
    {
        vdb::Table orders(m_db, QStringLiteral("OrderHeadersHistory.DB"));
        orders.SetIndexName(QStringLiteral("by Group"));
        orders.Open();
        orders.SetRange({groupNumber}, {groupNumber});
        orders.First();
        // Leaves both rows untouched, so the history keeps the totals copied from the group and
        // the register the ones it had.
        if (orders.Eof())
            return;
        // One sum for each name in GroupTotals, matched by position, so a name added there is
        // totalled without further change.
        std::vector<Currency> sums(std::size(GroupTotals));
        SalesCategoryAmounts sales;
        SalesCategoryAmounts costs;
        for (; !orders.Eof(); orders.Next()) {
            for (std::size_t k = 0; k < sums.size(); ++k)
                sums[k] += MoneyField(orders, GroupTotals[k]);
            AddBlob(sales, orders.FieldByName(QStringLiteral("Sales")));
            AddBlob(costs, orders.FieldByName(QStringLiteral("Costs")));
        }
        // Both rows must be in insert or edit state already; the caller posts them after adding
        // its stamps.
        for (vdb::Table* row : {&history, &registerRow}) {
            for (std::size_t k = 0; k < sums.size(); ++k)
                row->FieldByName(Latin(GroupTotals[k])).SetAsCurrency(sums[k]);
            row->FieldByName(QStringLiteral("Sales")).SetAsBytes(sales.ToBytes());
            row->FieldByName(QStringLiteral("Costs")).SetAsBytes(costs.ToBytes());
        }
    }

    int AddBatchEntry(const vdb::Table& invoice, TInvoiceKind kind)
    {
        const KindTraits& traits = Traits(kind);
        const int invoiceNumber = Number(invoice, QStringLiteral("Invoice Number"));
        // The entry is named after the order or the group, whichever the invoice was made from.
        const int documentNumber = Number(invoice, kind == TInvoiceKind::Order ? OrderNumber : GroupNumber);
        const vbase::TDateTime functionDate = invoice.FieldByName(QStringLiteral("Function Date")).AsDateTime();
        QString reference = QStringLiteral("Invoice");
        // Order 88 on invoice 1205 gives "Invoice #1205, Order #88, On " followed by the function
        // date; a group gives ", Group #" and ", In On " in those places. Without a function date
        // or document number it stays "Invoice".
        if (functionDate > 0 && documentNumber > 0)
            reference =
                QStringLiteral("Invoice #%1%2%3%4%5")
                    .arg(invoiceNumber)
                    .arg(Latin(traits.referencePiece))
                    .arg(documentNumber)
                    .arg(Latin(traits.referenceDate), vbase::FormatDateAs(functionDate, QStringLiteral("d-MMM-yyyy")));
        QString company = invoice.FieldByName(QStringLiteral("Invoice Company Name")).AsString();
        if (company.isEmpty() && kind == TInvoiceKind::Order)
            company = QStringLiteral("*missing*");
        ARApplications applications(m_db);
        // Dated today and not on the invoice date. The amount is the full total and not the
        // balance, because open credits are applied against the entry afterwards. The invoice's
        // transaction number links the entry back to its register row.
        return applications.AddEntry({.creator = TARCreator::Invoice,
                                      .customerNumber = Number(invoice, QStringLiteral("Invoice Customer Number")),
                                      .companyName = company,
                                      .transactionDate = vbase::Clock::Today(),
                                      .amount = MoneyField(invoice, "Amount Total"),
                                      .invoiceNumber = invoiceNumber,
                                      .orderNumber = Number(invoice, OrderNumber),
                                      .groupNumber = Number(invoice, GroupNumber),
                                      .reference = reference,
                                      .sourceTransactionNumber = Number(invoice, DocumentTno)});
    }

    // The bill-to client's credits recorded against the order or group, the ledger's first (each
    // netted by what the batch already applies of it), then those waiting in the batch.
    void ApplyOpenCredits(int entry, const QString& keyField, int key)
    {
        ARApplications applications(m_db);
        arrows::Cursor invoiceEntry(m_db, arrows::Batch);
        // Finds the entry again on each call, because every credit applied changes what is left of
        // it.
        const auto open = [&] {
            return arrows::Find(invoiceEntry, entry) && !MoneyField(invoiceEntry, "Amount UnApplied").IsZero();
        };
        if (!open())
            return;
        // The client is the one billed, so credits of the ordering client are not used when a
        // parent pays.
        const int client = Number(invoiceEntry, QStringLiteral("Customer Number"));
        const QString index =
            keyField == OrderNumber ? QStringLiteral("by Order Number") : QStringLiteral("by Group Number");
        for (const QString& fileName : {arrows::Journal, arrows::Batch}) {
            // The credits are collected first and applied after the cursor is closed, so that
            // applying them cannot disturb the range being walked.
            std::vector<int> credits;
            {
                vdb::Table rows(m_db, fileName);
                rows.SetIndexName(index);
                rows.Open();
                rows.SetRange({key}, {key});
                for (rows.First(); !rows.Eof(); rows.Next())
                    if (Number(rows, DocumentTno) != entry &&
                        Number(rows, QStringLiteral("Customer Number")) == client &&
                        !rows.FieldByName(QStringLiteral("Is Debit")).AsBoolean() &&
                        !MoneyField(rows, "Amount UnApplied").IsZero())
                        credits.push_back(Number(rows, DocumentTno));
            }
            for (const int credit : credits) {
                // Stops as soon as the invoice is fully applied and leaves the remaining credits
                // open for later.
                if (!open())
                    return;
                if (fileName == arrows::Journal)
                    applications.ApplyToLedgerEntry(entry, credit);
                else
                    applications.ApplyToBatchEntry(entry, credit);
            }
        }
    }

    void Export(const vdb::Table& invoice)
    {
        // The run has an export only when automatic export was on at Begin. It is called inside
        // the transaction, so an export that raises an error takes the invoice back with it.
        if (m_run.m_export) {
            m_run.m_export->ExportInvoice(invoice);
            m_run.Step(TInvoiceStep::Exported);
        }
    }

    // The references come before the cursors because members are built in this order and the
    // cursors are opened through m_module.
    InvoicingRun& m_run;
    TMainDatabase& m_module;
    vdb::Database& m_db;
    std::unique_ptr<moxTable> m_orders;
    std::unique_ptr<moxTable> m_orderRegister;
    std::unique_ptr<moxTable> m_orderHistory;
    std::unique_ptr<moxTable> m_invoices;
    std::unique_ptr<moxTable> m_salesHistory;
    std::unique_ptr<moxTable> m_bookings;
    std::unique_ptr<moxTable> m_taxDefs;
    // Declared after the tax cursor it points to, so it is destroyed first.
    moxTaxCalculator m_calculator;
    int m_taxTransaction = 0;
    Currency m_serviceCharge;
};

InvoicingRun::InvoicingRun(TMainDatabase& module, TInvoiceKind kind, vbase::TDateTime invoiceDate)
    : m_module(module), m_kind(kind), m_invoiceDate(invoiceDate)
{
}

InvoicingRun::~InvoicingRun()
{
    // Finishes a run the caller did not end. No exception may leave a destructor, so whatever
    // still escapes End is dropped.
    try {
        End();
    } catch (...) {
    }
}

// False means the user lacks invoicing at level 2, and nothing has been changed. Otherwise the
// results of an earlier run are cleared and, where the site exports automatically, one export run
// is started for the documents to come.
bool InvoicingRun::Begin()
{
    if (!UserHasRight(QStringLiteral("Invoicing"), 2))
        return false;
    m_first = m_last = 0;
    m_issued.clear();
    if (VelmoraGlobals::Instance().ExportARAutoRun) {
        auto run = std::make_unique<ARExportRun>(m_module);
        try {
            // The run is handed to m_export only after it started, so a failed start leaves no
            // half-made export behind for End.
            run->Start();
        } catch (const std::exception&) {
            throw velmoraException(QStringLiteral("Problems setting up for A/R export"));
        }
        m_export = std::move(run);
    }
    return true;
}

bool InvoicingRun::Invoice(int number)
{
    const KindTraits& traits = Traits(m_kind);
    int invoiceNumber = 0;
    try {
        // Released only after the commit, so a second workstation reads the document afterwards.
        vrooms::TemporaryLocks locks;
        {
            vdb::Table live(m_module.db(), Latin(traits.liveTable));
            live.Open();
            if (!live.Locate(m_kind == TInvoiceKind::Order ? OrderNumber : GroupNumber, number))
                return false;
            // Collects the transaction numbers of the headers to lock: the document's own and, for
            // a group, those of its live orders, since these are changed and deleted too.
            std::vector<int> headers{arrows::Number(live, DocumentTno)};
            if (m_kind == TInvoiceKind::Group) {
                vdb::Table orders(m_module.db(), QStringLiteral("OrderHeaders.DB"));
                orders.SetIndexName(QStringLiteral("by Group"));
                orders.Open();
                orders.SetRange({number}, {number});
                for (orders.First(); !orders.Eof(); orders.Next())
                    headers.push_back(Number(orders, DocumentTno));
            }
            for (const int tno : headers)
                if (!LockHeaderNumber(tno, locks.Keys()))
                    return false;
        }
        // Declared after the locks, so on an exception the transaction is ended before the locks
        // are released.
        vdb::Transaction transaction(m_module.db());
        {
            // The inner scope closes the document's cursors before the commit or rollback.
            Document document(*this);
            invoiceNumber =
                m_kind == TInvoiceKind::Order ? document.InvoiceOrder(number) : document.InvoiceGroup(number);
        }
        // The document was there when looked up but had left its live table by the time the
        // transaction read it. No message is shown for this.
        if (invoiceNumber == 0) {
            transaction.Rollback();
            return false;
        }
        transaction.Commit();
    } catch (const std::exception& error) {
        // The central tables may still show rows of the abandoned transaction, so they are read
        // again. A table that cannot be refreshed is skipped so that the original error still
        // reaches the user.
        for (moxTable* table : m_module.AllTables())
            try {
                table->Refresh();
            } catch (const std::exception&) {
            }
        vbase::ShowMessage(Latin(traits.messagePrefix) + QString::number(number) +
                           QStringLiteral(". Error doing invoice. ") + QString::fromUtf8(error.what()));
        return false;
    }
    // Set only after the commit, so the range and the list hold stored invoices alone. After 101
    // and 102, first is 101 and last is 102.
    m_last = invoiceNumber;
    if (m_first <= 0)
        m_first = invoiceNumber;
    m_issued.push_back(invoiceNumber);
    return true;
}

void InvoicingRun::End()
{
    if (!m_export)
        return;
    // Taken out of the member first, so a second call, such as the destructor's, finds nothing to
    // do even if finishing fails.
    const std::unique_ptr<ARExportRun> run = std::move(m_export);
    try {
        run->Finish();
    } catch (const std::exception& error) {
        // The invoices are committed by now, so a failure here is reported and does not undo them.
        vbase::ShowError(error);
    }
}

void InvoicingRun::Step(TInvoiceStep step)
{
    // The optional hook runs while the document's transaction is open, so an exception raised in
    // it abandons the document like any other error.
    if (AfterStep)
        AfterStep(step);
}

QString InvoiceMailPrefix(int first, int last)
{
    // A single invoice is named by number, such as "Invoice 101"; a range gets the bare word.
    return first == last ? QStringLiteral("Invoice %1").arg(first) : QStringLiteral("Invoice");
}

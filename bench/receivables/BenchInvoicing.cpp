// Invoicing on a new SQLite site: a run of 500 orders of 20 lines each, one invoice per order, and
// one group of 50 orders of 20 lines invoiced whole; each document in its own transaction.
#include "bench/BenchSite.h"
#include "components/data/mxOrderedTable.h"
#include "core/engine/velMainDatabase.h"
#include "orders/engine/velDetailLineRegister.h"
#include "platform/base/DateTime.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "receivables/engine/velInvoicing.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

using vbase::Currency;

// 500 orders of 20 lines make 10,000 detail lines for the first run.
constexpr int Orders = 500;
// These put 50 times 20, or 1,000, lines on a single invoice.
constexpr int GroupOrders = 50;
constexpr int Lines = 20;

// Gives the site a tax rate and a gratuity rate. The definition takes effect in 2020, well before
// the orders of May 2024, so it is already in force on their dates.
void AddTaxDefinition(TMainDatabase& module)
{
    moxTable defs(module.db(), QStringLiteral("TaxDefinitions.DB"));
    defs.Open();
    defs.Insert();
    defs.FieldByName(QStringLiteral("Effective Date")).SetAsDateTime(vbase::EncodeDate(2020, 1, 1));
    defs.FieldByName(QStringLiteral("Tax 1 Enabled")).SetAsBoolean(true);
    defs.FieldByName(QStringLiteral("Tax 1 Rate 0")).SetAsCurrency(Currency::FromRaw(100000));
    defs.FieldByName(QStringLiteral("Site Gratuity Rate")).SetAsCurrency(Currency::FromRaw(150000));
    defs.Post();
}

// The orders' numbers, each with its lines, made in one transaction.
std::vector<int> AddOrders(TMainDatabase& module, int count, int group)
{
    vdb::Transaction transaction(module.db());
    moxTable order(module.db(), QStringLiteral("OrderHeaders.DB"));
    // The monitors of both tables are attached before Open, so they are in place for the first
    // insert and post.
    order.SetMonitor(&module.Orders);
    order.Open();
    moxOrderedTable lines(module.db(), QStringLiteral("DetailLines.DB"));
    lines.SetMonitor(&module.DetailLines);
    // Ties the lines to the order the header table stands on, through Transaction Number. The loop
    // below therefore never writes that number into a line itself.
    lines.SetLinkOwner(&order);
    lines.SetLinkOwnerFields(QStringLiteral("Transaction Number"));
    lines.Open();
    std::vector<int> numbers;
    for (int k = 0; k < count; ++k) {
        order.Insert();
        order.FieldByName(QStringLiteral("Function Date")).SetAsDateTime(vbase::EncodeDate(2024, 5, 1));
        order.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(1);
        order.FieldByName(QStringLiteral("Customer Company Name")).SetAsString(QStringLiteral("Client"));
        order.FieldByName(QStringLiteral("Expected Guest Total")).SetAsInteger(50);
        // 0 for the orders invoiced one by one; for the group run it is the number of a group
        // header that has already been posted.
        order.FieldByName(QStringLiteral("Group Number")).SetAsInteger(group);
        order.Post();
        // Order Number is what the invoicing run is given, while the lines hang on Transaction
        // Number. The two must not be swapped.
        numbers.push_back(order.FieldByName(QStringLiteral("Order Number")).AsInteger());
        // The header has moved to a new order, so the link has to be taken again. Without it the
        // new lines would still go by the order before.
        lines.Relink();
        for (int line = 0; line < Lines; ++line) {
            // InsertAfter places the new row after the current one, so going to the last row first
            // keeps the lines in the order they are made.
            lines.Last();
            lines.InsertAfter();
            lines.Edit();
            // Categories cycle through 3, 4, 5 and 6, which gives five lines of each in an order
            // of 20.
            lines.FieldByName(QStringLiteral("Sales Category")).SetAsInteger(3 + line % 4);
            lines.FieldByName(QStringLiteral("Quantity")).SetAsCurrency(Currency::FromRaw(10000));
            lines.FieldByName(QStringLiteral("Extended Price")).SetAsCurrency(Currency::FromRaw(125000 + line * 100));
            lines.FieldByName(QStringLiteral("Extended Cost")).SetAsCurrency(Currency::FromRaw(50000));
            // Even lines carry the service charge, ten of the twenty, so an invoice mixes charged
            // and uncharged lines.
            lines.FieldByName(QStringLiteral("Calculate Service Charge")).SetAsBoolean(line % 2 == 0);
            lines.Post();
        }
    }
    transaction.Commit();
    return numbers;
}

// Times a whole run, from its construction through End. The numbers are order numbers for the
// Order kind and group numbers for the Group kind; issued receives how many invoices the run made,
// counted after End.
double Invoice(TMainDatabase& module, TInvoiceKind kind, const std::vector<int>& numbers, int& issued)
{
    QElapsedTimer timer;
    timer.start();
    InvoicingRun run(module, kind, vbase::EncodeDate(2024, 5, 20));
    run.Begin();
    for (const int number : numbers)
        run.Invoice(number);
    run.End();
    issued = int(run.InvoiceNumbers().size());
    return double(timer.elapsed());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    vbench::Site site;
    TMainDatabase& module = site.Module();
    // Done before any detail line is written, so that the register is there when AddOrders
    // attaches the line monitor.
    InstallDetailLineRegister(module);
    AddTaxDefinition(module);
    {
        // Customer 1, whom the orders and the group name. The block closes the table before the
        // orders are made.
        vdb::Table clients(module.db(), QStringLiteral("ClientList.DB"));
        clients.Open();
        clients.Append();
        clients.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(1);
        clients.FieldByName(QStringLiteral("Company Name")).SetAsString(QStringLiteral("Client"));
        clients.Post();
    }
    const std::vector<int> orders = AddOrders(module, Orders, 0);
    int issued = 0;
    const double ordersMs = Invoice(module, TInvoiceKind::Order, orders, issued);
    // The divisor is at least 1, so a run that issued nothing prints its total time and does not
    // divide by zero.
    std::printf("InvoicingRun of %d orders of %d lines: %d invoices in %.0f ms, %.1f ms per invoice\n", Orders, Lines,
                issued, ordersMs, ordersMs / std::max(issued, 1));

    // The group header comes first, because its number exists only after Post and the orders have
    // to carry it.
    moxTable group(module.db(), QStringLiteral("GroupHeaders.DB"));
    group.SetMonitor(&module.Groups);
    group.Open();
    group.Insert();
    group.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(1);
    group.FieldByName(QStringLiteral("Start Date")).SetAsDateTime(vbase::EncodeDate(2024, 5, 1));
    group.Post();
    const int groupNumber = group.FieldByName(QStringLiteral("Group Number")).AsInteger();
    // The order numbers returned are not needed, as the group is invoiced by its own number.
    AddOrders(module, GroupOrders, groupNumber);
    // The list holds one number, the group's, and issued is overwritten with the count of this
    // run.
    const double groupMs = Invoice(module, TInvoiceKind::Group, {groupNumber}, issued);
    std::printf("InvoicingRun of a group of %d orders of %d lines: %d invoice in %.0f ms\n", GroupOrders, Lines, issued,
                groupMs);
    return 0;
}

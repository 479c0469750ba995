/*
 * Recalculates the stored totals of quotes, orders, sales credits, groups and invoices, one pass
 * for each kind. Run opens the tables and starts the passes; RunPass goes through a list of keys,
 * reports progress and turns a failing record into a report line instead of ending the run. Orders
 * and credits are worked out again from their detail lines, while invoices are only summed from
 * historical orders. The invoice pass therefore has to come after the historical orders, or it
 * would add up old totals.
 */
#include "orders/engine/velReBuildTotalsRun.h"

#include "components/data/mxOrderBlobs.h"
#include "components/data/mxTable.h"
#include "components/data/mxTaxCalculator.h"
#include "core/engine/velMainDatabase.h"
#include "orders/engine/GroupTotals.h"
#include "orders/engine/velHeaderTotals.h"
#include "platform/base/ScopeGuard.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "components/data/FieldNames.h"

#include <map>
#include <memory>

namespace vorders {

namespace {

using vbase::Currency;

using vfields::TransactionNumber;
const QString InvoiceNumber = QStringLiteral("Invoice Number");

// The plain sums an invoice takes from its historical orders.
const char* const InvoiceSums[] = {
    "Amount % Discounts",  "Amount Flat Discount", "Amount Sub Total",    "Amount Tax 1",
    "Amount Tax 1 Rate 0", "Amount Tax 1 Rate 1",  "Amount Tax 1 Rate 2", "Amount Tax 1 Rate 3",
    "Amount Tax 1 Rate 4", "Amount Tax 2",         "Amount Tax 2 Rate 0", "Amount Tax 2 Rate 1",
    "Amount Tax 2 Rate 2", "Amount Tax 2 Rate 3",  "Amount Tax 2 Rate 4", "Amount Ex Gratuity",
    "Amount Ex Tax 1",     "Amount Ex Tax 2",      "Amount Ex Total",     "Amount PP Net",
    "Amount PP Gratuity",  "Amount PP Tax 1",      "Amount PP Tax 2",     "Amount PP Total",
    "Amount PP Net Each",  "Amount PP Total Each", "Amount Total",        "Amount Total Gratuity"};

// Opens a separate table on the central table's file, so stepping through the records leaves the
// central table's cursor where it was. The caller owns the result.
std::unique_ptr<moxTable> Headers(TMainDatabase& module, moxTable& central, moxTable* monitor)
{
    auto table = std::make_unique<moxTable>(module.db(), central.TableName());
    table->SetMonitor(monitor);
    table->Open();
    return table;
}

// Reads all keys before any work starts, because the steps locate and edit records in the same
// table and would disturb a running scan. The list also gives RunPass its record count.
QList<int> Keys(vdb::Table& table, const QString& field)
{
    QList<int> keys;
    for (table.First(); !table.Eof(); table.Next())
        keys << table.FieldByName(field).AsInteger();
    return keys;
}

// A field the table lacks and a null value both count as zero, so one gap does not stop the sum.
Currency Sum(const vdb::Table& order, const QString& field)
{
    const vdb::Field* value = order.FindField(field);
    return value && !value->IsNull() ? value->AsCurrency() : Currency{};
}

void AddAmounts(SalesCategoryAmounts& sums, const vdb::Field& blob)
{
    const SalesCategoryAmounts amounts = SalesCategoryAmounts::FromBytes(blob.AsBytes());
    for (int i = 0; i < SalesCategoryAmounts::Count; ++i)
        sums.values[std::size_t(i)] += amounts.values[std::size_t(i)];
}

// The invoice's sums of its historical orders; false, and the invoice left alone, without any.
bool SumInvoice(vdb::Table& invoice, vdb::Table& history)
{
    const int number = invoice.FieldByName(InvoiceNumber).AsInteger();
    // Relies on the history table being set to its invoice number index, which Run does before
    // this pass.
    history.SetRange({number}, {number});
    if (history.IsEmpty())
        return false;
    std::map<QString, Currency> sums;
    SalesCategoryAmounts sales;
    SalesCategoryAmounts costs;
    // The history table may carry this field under either spelling; the sum is kept under "Amount
    // Ex Net" for the invoice in both cases.
    const QString exNet = HasField(history, QStringLiteral("Amoutn Ex Net")) ? QStringLiteral("Amoutn Ex Net")
                                                                             : QStringLiteral("Amount Ex Net");
    for (history.First(); !history.Eof(); history.Next()) {
        for (const char* name : InvoiceSums)
            sums[QString::fromLatin1(name)] += Sum(history, QString::fromLatin1(name));
        sums[QStringLiteral("Amount Ex Net")] += Sum(history, exNet);
        // Summed for the balance alone and not written to the invoice. Two orders with totals of
        // 500 and 300 and deposits of 100 and 50 give a balance of 800 - 150 = 650.
        sums[QStringLiteral("Amount Deposit Total")] += Sum(history, QStringLiteral("Amount Deposit Total"));
        AddAmounts(sales, history.FieldByName(QStringLiteral("Sales")));
        AddAmounts(costs, history.FieldByName(QStringLiteral("Costs")));
    }
    invoice.Edit();
    // Set up once the invoice is in edit state, so a failure in the writes or in Post cancels the
    // edit and the next invoice starts clean. All history is read before this point.
    const vbase::OnFailure undo([&] { invoice.Cancel(); });
    for (const auto& [name, sum] : sums) {
        // A sum without a matching field in the invoice table is skipped.
        if (name != QLatin1String("Amount Deposit Total") && HasField(invoice, name))
            invoice.FieldByName(name).SetAsCurrency(sum);
    }
    invoice.FieldByName(QStringLiteral("Amount Balance"))
        .SetAsCurrency(sums[QStringLiteral("Amount Total")] - sums[QStringLiteral("Amount Deposit Total")]);
    invoice.FieldByName(QStringLiteral("Sales")).SetAsBytes(sales.ToBytes());
    invoice.FieldByName(QStringLiteral("Costs")).SetAsBytes(costs.ToBytes());
    invoice.Post();
    return true;
}

} // namespace

// The names are picked by the pass's number, so their order must follow the values of RebuildPass.
QString RebuildPassName(RebuildPass pass)
{
    static const char* const names[] = {"Quotes",
                                        "Pending Orders (Contracts)",
                                        "Historical Orders (Completed Contracts)",
                                        "Open Sales Credits",
                                        "Posted Sales Credits",
                                        "Pending Groups",
                                        "Historical Groups",
                                        "Invoices"};
    return QString::fromLatin1(names[int(pass)]);
}

void TotalsRebuild::Note(RebuildPass pass, const QString& record, const QString& text)
{
    m_report << RebuildPassName(pass) + QStringLiteral(", ") + record + QStringLiteral(": ") + text;
}

// Calls step for each key and returns false when OnRecordDone asks to stop, which makes Run skip
// the remaining passes. A standard exception from a step is noted under the record's key and the
// next key follows, so failures show in the report and not in the result.
template <typename Step>
bool TotalsRebuild::RunPass(RebuildPass pass, const QList<int>& keys, Step step)
{
    if (OnPassStart)
        OnPassStart(pass, int(keys.size()));
    bool going = true;
    int done = 0;
    for (const int key : keys) {
        try {
            step(key);
        } catch (const std::exception& error) {
            Note(pass, QString::number(key), QString::fromUtf8(error.what()));
        }
        // Called for failed records too, so the count reaches the number given to OnPassStart
        // unless the run is stopped.
        if (OnRecordDone && !OnRecordDone(pass, ++done)) {
            going = false;
            break;
        }
    }
    // Also called after a stop, so each OnPassStart gets its matching end.
    if (OnPassEnd)
        OnPassEnd(pass);
    return going;
}

// Returns true when no pass was stopped, even if records failed; the report tells which ones. The
// report is cleared first, so it covers the latest run alone.
bool TotalsRebuild::Run()
{
    m_report.clear();
    TMainDatabase& module = RequireMainDatabase();
    moxTable taxes(module.db(), module.TaxDefs.TableName());
    taxes.SetIndexName(QStringLiteral("by Reverse Effective Date"));
    taxes.Open();
    moxTaxCalculator calculator;
    calculator.SetTaxTable(&taxes);
    // What sets one header pass apart from the next: the table, the monitor its changes go to, the
    // table that names the detail lines, and whether the credit routine does the totals.
    struct HeaderPass {
        RebuildPass pass;
        moxTable& central;
        moxTable* monitor;
        moxTable& lines;
        bool credit;
    };
    const HeaderPass headerPasses[] = {
        {RebuildPass::Quotes, module.Quotes, &module.Quotes, module.DetailLinesRegister, false},
        {RebuildPass::PendingOrders, module.Orders, &module.Orders, module.DetailLinesRegister, false},
        {RebuildPass::HistoricalOrders, module.OrderHistory, nullptr, module.DetailLinesRegister, false},
        {RebuildPass::OpenCredits, module.SalesCredits, &module.SalesCredits, module.DetailLines, true},
        {RebuildPass::PostedCredits, module.SalesCreditsHistory, &module.SalesCreditsHistory, module.DetailLines, true},
    };
    for (const HeaderPass& p : headerPasses) {
        const std::unique_ptr<moxTable> headers = Headers(module, p.central, p.monitor);
        vdb::Table lines(module.db(), p.lines.TableName());
        lines.Open();
        const bool going = RunPass(p.pass, Keys(*headers, TransactionNumber), [&](int number) {
            // The keys were read before the pass began, so a record deleted since then is passed
            // over without a note.
            if (!headers->Locate(TransactionNumber, number))
                return;
            // Limits the lines to this header before the totals routine reads them.
            lines.SetRange({number}, {number});
            if (p.credit)
                RecalculateCreditTotals(*headers, lines, calculator);
            else
                RecalculateHeaderTotals(*headers, lines, calculator);
        });
        if (!going) {
            // The calculator lets go of the tax table before either is closed, on this early way
            // out as well as after the last header pass.
            calculator.SetTaxTable(nullptr);
            return false;
        }
    }
    calculator.SetTaxTable(nullptr);

    const std::function<void(int)>& groupTotals = GroupTotalsRoutine();
    for (const auto& [pass, central] :
         {std::pair<RebuildPass, moxTable*>{RebuildPass::PendingGroups, &module.Groups},
          std::pair<RebuildPass, moxTable*>{RebuildPass::HistoricalGroups, &module.GroupsHistory}}) {
        // Serves only to list the group numbers; the group totals routine gets the number and does
        // the rest.
        const std::unique_ptr<moxTable> groups = Headers(module, *central, nullptr);
        if (!RunPass(pass, Keys(*groups, QStringLiteral("Group Number")), [&](int group) { groupTotals(group); }))
            return false;
    }

    const std::unique_ptr<moxTable> invoices = Headers(module, module.InvoiceRegister, nullptr);
    vdb::Table history(module.db(), module.OrderHistory.TableName());
    history.SetIndexName(QStringLiteral("by Invoice Number"));
    history.Open();
    return RunPass(RebuildPass::Invoices, Keys(*invoices, InvoiceNumber), [&](int number) {
        // An invoice that is gone is passed over in silence, while one without historical orders
        // keeps its amounts and gets a line in the report.
        if (invoices->Locate(InvoiceNumber, number) && !SumInvoice(*invoices, history))
            Note(RebuildPass::Invoices, QString::number(number), QStringLiteral("no historical order, left unchanged"));
    });
}

} // namespace vorders

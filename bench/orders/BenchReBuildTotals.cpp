// The rebuild of stored totals over a site of 20,000 pending orders of 10 lines each: the run's
// time, per order, and the peak memory of the run alone.
#include "bench/BenchSite.h"
#include "bench/PeakMemory.h"
#include "core/engine/velMainDatabase.h"
#include "orders/engine/velReBuildTotalsRun.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

// Fill writes a tax definition, the orders and their register lines straight into the tables, and
// main then runs the rebuild over them with a callback that counts records. The peak memory is
// read and reset between the two, so the fill doesn't hide the run's own peak. The exit status
// tells whether the run finished with nothing reported.
constexpr int Orders = 20000;
constexpr int LinesPerOrder = 10;

void Set(vdb::Table& table, const char* field, const vbase::Variant& value)
{
    table.FieldByName(QString::fromLatin1(field)).SetAsVariant(value);
}

// Orders with stale totals and their lines' register copies, which the rebuild totals them from.
void Fill(vdb::Database& db)
{
    // A single commit covers 20,000 orders and 200,000 lines.
    vdb::Transaction transaction(db);
    vdb::Table taxes(db, QStringLiteral("TaxDefinitions.DB"));
    taxes.Open();
    taxes.Append();
    Set(taxes, "Transaction Number", 1);
    Set(taxes, "Effective Date", vbase::Variant::FromDateTime(vbase::EncodeDate(2020, 1, 1)));
    Set(taxes, "Tax 1 Enabled", true);
    Set(taxes, "Tax 1 Rate 0", vbase::Currency::FromInt(10));
    Set(taxes, "Site Gratuity Rate", vbase::Currency::FromInt(15));
    taxes.Post();
    vdb::Table orders(db, QStringLiteral("OrderHeaders.DB"));
    orders.Open();
    vdb::Table lines(db, QStringLiteral("DetailLinesRegister.DB"));
    lines.Open();
    // Line numbers run from 1000001 to 1200000, clear of the order numbers 1 to 20000.
    int lineNumber = 1000000;
    for (int o = 1; o <= Orders; ++o) {
        orders.Append();
        Set(orders, "Transaction Number", o);
        Set(orders, "Order Number", o);
        // Spreads the orders over 700 days from the start of 2024, all later than the tax
        // definition's date.
        Set(orders, "Function Date", vbase::Variant::FromDateTime(vbase::EncodeDate(2024, 1, 1) + o % 700));
        Set(orders, "Expected Guest Total", 50 + o % 150);
        // Plainly stale, since each order's lines extend to 10 x 20 + 7 x 45 = 515 before tax and
        // charges.
        Set(orders, "Amount Total", vbase::Currency::FromInt(1));
        orders.Post();
        for (int l = 0; l < LinesPerOrder; ++l) {
            lines.Append();
            Set(lines, "Transaction Number", ++lineNumber);
            Set(lines, "Owner Transaction Number", o);
            Set(lines, "Sequence Number", (l + 1) * 1000000);
            Set(lines, "Quantity", vbase::Currency::FromInt(1 + l));
            Set(lines, "Extended Price", vbase::Currency::FromInt(20 + l * 7));
            Set(lines, "Extended Cost", vbase::Currency::FromInt(8 + l * 3));
            Set(lines, "Sales Category", 3 + l % 4);
            Set(lines, "Tax 1 Category", 0);
            Set(lines, "Calculate Service Charge", l % 2 == 0);
            lines.Post();
        }
    }
    transaction.Commit();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vbench::Site site;
    TMainDatabase& module = site.Module();
    QElapsedTimer timer;
    timer.start();
    Fill(module.db());
    const double fillMs = double(timer.nsecsElapsed()) / 1e6;
    // Must be read before the reset, which starts the measure afresh.
    const long before = vbench::PeakMemoryKb();

    vbench::ResetPeakMemory();
    vorders::TotalsRebuild rebuild;
    int records = 0;
    // Set before Run. It counts the records of every pass, so the total can exceed the number of
    // orders; returning true lets the run go on.
    rebuild.OnRecordDone = [&](vorders::RebuildPass, int) {
        ++records;
        return true;
    };
    timer.restart();
    const bool finished = rebuild.Run();
    const double runMs = double(timer.nsecsElapsed()) / 1e6;
    std::printf("filled %d orders of %d lines in %.0f ms (peak %ld kB)\n", Orders, LinesPerOrder, fillMs, before);
    std::printf(
        "TotalsRebuild::Run, %d records%s: %.0f ms, %.3f ms per order, peak resident %ld kB, %d lines reported\n",
        records, finished ? "" : " (stopped)", runMs, runMs / Orders, vbench::PeakMemoryKb(),
        int(rebuild.Report().size()));
    // A rebuild that was stopped or that reported a line gives status 1, so a script can tell it
    // from a full one.
    return finished && rebuild.Report().isEmpty() ? 0 : 1;
}

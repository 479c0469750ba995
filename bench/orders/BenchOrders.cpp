// Timings of the orders engine on a new site: the stored totals of headers of 25 lines each, and
// the expansion of a template whose lines include sub-templates two levels deep.
#include "bench/BenchSite.h"
#include "bench/orders/OrderLines.h"
#include "components/data/mxOrderedTable.h"
#include "components/data/mxTaxCalculator.h"
#include "core/engine/velMainDatabase.h"
#include "orders/engine/velHeaderTotals.h"
#include "orders/engine/velPriceListSupport.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

namespace {

// The program fills a new site with orders and times the recalculation of each header, then adds a
// nested template and times dropping it on the first order. Append writes the tax and template
// rows and numbers them from one counter, which also gives the templates their owner numbers. The
// order lines go through a linked table that has to be linked again whenever the current header
// changes. Filling is kept outside both timed stretches.
constexpr int Headers = 200;
constexpr int LinesPerHeader = 25;
constexpr int Drops = 20;

double Ms(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Append raises this before use, so the first row gets 500001, and after a call it holds the
// number of the row just written.
int g_number = 500000;

// The table is opened anew for each row, which is acceptable because no timer runs around these
// calls.
void Append(vdb::Database& db, const char* file, std::initializer_list<std::pair<const char*, vbase::Variant>> fields)
{
    vdb::Table table(db, QString::fromLatin1(file));
    table.Open();
    table.Append();
    table.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(++g_number);
    for (const auto& [name, value] : fields)
        table.FieldByName(QString::fromLatin1(name)).SetAsVariant(value);
    table.Post();
}

// A template of 5 direct lines and 3 sub-templates, each of 5 lines and one sub-template of 5
// lines: 5 + 3 x (5 + 5) = 35 lines.
void AddNestedTemplate(vdb::Database& db)
{
    // The header's number is read back from the counter, so it must be taken before another row is
    // appended.
    const auto addTemplate = [&](const QString& name) {
        Append(db, "TemplateHeaders.DB", {{"Template Short Name", name}});
        return g_number;
    };
    // Sequence numbers step by a million: a first sequence of 1 and a count of 5 give 1000000 to
    // 5000000.
    const auto addLines = [&](int owner, int count, int firstSequence) {
        for (int i = 0; i < count; ++i)
            Append(db, "TemplateDetails.DB",
                   {{"Owner Transaction Number", owner},
                    {"Sequence Number", (firstSequence + i) * 1000000},
                    {"Line Type", 0},
                    {"Title", "Course <Template.Name>"},
                    {"Quantity", vbase::Currency::FromInt(2)}});
    };
    const int top = addTemplate(QStringLiteral("TOP"));
    addLines(top, 5, 1);
    // An including line names its sub-template by short name, so it can be written before that
    // template exists. Its sequence of 10 to 12 million sorts it after the five direct lines. In
    // all 41 detail rows are written, the 35 of type 0 and 6 of type 1 that only include.
    for (int s = 0; s < 3; ++s) {
        const QString name = QStringLiteral("SUB%1").arg(s);
        Append(db, "TemplateDetails.DB",
               {{"Owner Transaction Number", top},
                {"Sequence Number", (10 + s) * 1000000},
                {"Line Type", 1},
                {"Sub Template Short Name", name}});
        const int sub = addTemplate(name);
        addLines(sub, 5, 1);
        const int leaf = addTemplate(name + QStringLiteral("LEAF"));
        addLines(leaf, 5, 1);
        Append(db, "TemplateDetails.DB",
               {{"Owner Transaction Number", sub},
                {"Sequence Number", 10 * 1000000},
                {"Line Type", 1},
                {"Sub Template Short Name", name + QStringLiteral("LEAF")}});
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin when the application object is made, so the variable must be
    // set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vbench::Site site;
    TMainDatabase& module = site.Module();
    vdb::Database& db = module.db();
    // The definition takes effect in 2020, ahead of the orders' function date in June 2024.
    Append(db, "TaxDefinitions.DB",
           {{"Effective Date", vbase::EncodeDate(2020, 1, 1)},
            {"Tax 1 Enabled", true},
            {"Tax 1 Rate 0", vbase::Currency::FromInt(10)},
            {"Site Gratuity Rate", vbase::Currency::FromInt(15)}});

    moxTable orders(db, QStringLiteral("OrderHeaders.DB"));
    orders.SetMonitor(&module.Orders);
    orders.Open();
    auto lines = vbench::LinesOf(module, orders);
    {
        // One transaction covers all 200 headers and 5,000 lines, so the fill doesn't pay for a
        // commit on each post.
        vdb::Transaction transaction(db);
        for (int h = 0; h < Headers; ++h) {
            orders.Insert();
            orders.FieldByName(QStringLiteral("Function Date")).SetAsDateTime(vbase::EncodeDate(2024, 6, 1));
            orders.FieldByName(QStringLiteral("Expected Guest Total")).SetAsInteger(100);
            orders.Post();
            // The lines still follow the header that was current before, so they are linked again
            // once the new one is posted.
            lines->Relink();
            for (int l = 0; l < LinesPerHeader; ++l) {
                lines->InsertAfter();
                lines->Edit();
                // Prices run from 10 to 34, which is 550 for each header. The categories cycle
                // through 3 to 6, and 13 of the 25 lines carry the service charge.
                lines->FieldByName(QStringLiteral("Extended Price")).SetAsCurrency(vbase::Currency::FromInt(10 + l));
                lines->FieldByName(QStringLiteral("Sales Category")).SetAsInteger(3 + l % 4);
                lines->FieldByName(QStringLiteral("Calculate Service Charge")).SetAsBoolean(l % 2 == 0);
                lines->Post();
            }
        }
        transaction.Commit();
    }

    moxTable taxes(db, QStringLiteral("TaxDefinitions.DB"));
    taxes.Open();
    taxes.SetIndexName(QStringLiteral("by Reverse Effective Date"));
    moxTaxCalculator calculator;
    calculator.SetTaxTable(&taxes);
    QElapsedTimer timer;
    timer.start();
    int stored = 0;
    for (orders.First(); !orders.Eof(); orders.Next()) {
        RecalculateHeaderTotals(orders, *lines, calculator);
        ++stored;
    }
    std::printf("RecalculateHeaderTotals, %d headers of %d lines: %.2f ms per header\n", stored, LinesPerHeader,
                Ms(timer) / stored);

    AddNestedTemplate(db);
    moxTable templates(db, QStringLiteral("TemplateHeaders.DB"));
    templates.Open();
    templates.Locate(QStringLiteral("Template Short Name"), QStringLiteral("TOP"));
    // The timed walk left the table past its last header, so it goes back to the first and the
    // lines are linked to it.
    orders.First();
    lines->Relink();
    timer.restart();
    // Every drop goes to the same order, so the result is a mean over an order that grows from its
    // first 25 lines.
    for (int d = 0; d < Drops; ++d)
        InsertTemplate(templates, *lines, false, 0, 100, QStringLiteral("Orders"));
    const double perDrop = Ms(timer) / Drops;
    std::printf("InsertTemplate of 35 lines (3 sub-templates, each with one of its own): %.2f ms per drop, "
                "%.3f ms per line\n",
                perDrop, perDrop / 35);
    calculator.SetTaxTable(nullptr);
    return 0;
}

// Sales credits on a new SQLite site: a run issuing 500 credits of 20 lines each, one transaction
// per credit, and the repricing of one credit of 200 catalog lines in one transaction.
#include "bench/BenchSite.h"
#include "components/data/mxOrderBlobs.h"
#include "components/data/mxOrderedTable.h"
#include "core/engine/velMainDatabase.h"
#include "orders/engine/velDetailLineRegister.h"
#include "platform/base/DateTime.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "receivables/engine/velCreditIssueRun.h"
#include "receivables/engine/velSalesCredits.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace {

using vbase::Currency;

// 500 credits of 20 lines make 10,000 detail lines for the issuing run.
constexpr int Credits = 500;
constexpr int Lines = 20;
// Ten times the lines of an issued credit, so that the repricing takes long enough to show in
// whole milliseconds.
constexpr int RepricedLines = 200;

// The definition takes effect in 2020, long before the issue date of 20 May 2024, so its rates are
// already in force for the credits.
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

// Adds the one item that the credit lines name. Its short name must match the WINE written into
// the lines, or repricing would have no catalog item to find for them.
void AddCatalogItem(TMainDatabase& module)
{
    PriceListArray prices;
    // Only the first price entry is filled. The catalog's 250000 raw units of price and 100000 of
    // cost differ from what the lines store, so repricing has figures to change.
    prices.entries[0].price = Currency::FromRaw(250000);
    vdb::Table catalog(module.db(), QStringLiteral("Catalog.DB"));
    catalog.Open();
    catalog.Append();
    catalog.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(900000);
    catalog.FieldByName(QStringLiteral("Catalog Short Name")).SetAsString(QStringLiteral("WINE"));
    // The price list is kept in a single binary field, so the array is turned into bytes before it
    // is stored.
    catalog.FieldByName(QStringLiteral("Prices")).SetAsBytes(prices.ToBytes());
    catalog.FieldByName(QStringLiteral("Unit Cost")).SetAsCurrency(Currency::FromRaw(100000));
    catalog.Post();
}

// The credits' transaction numbers, each with its lines, made in one transaction.
std::vector<int> AddCredits(TMainDatabase& module, int count, int lineCount)
{
    vdb::Transaction transaction(module.db());
    moxTable credit(module.db(), QStringLiteral("SalesCreditHeaders.db"));
    // Attached before Open, as is the line table's monitor below, so that both are in place for
    // the first insert and post.
    credit.SetMonitor(&module.SalesCredits);
    credit.Open();
    moxOrderedTable lines(module.db(), QStringLiteral("DetailLines.DB"));
    lines.SetMonitor(&module.DetailLines);
    // The lines follow the credit the header table stands on, and so their Transaction Number is
    // not written by the loop.
    lines.SetLinkOwner(&credit);
    lines.SetLinkOwnerFields(QStringLiteral("Transaction Number"));
    lines.Open();
    std::vector<int> numbers;
    for (int k = 0; k < count; ++k) {
        credit.Insert();
        credit.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(1);
        credit.FieldByName(QStringLiteral("Company Name")).SetAsString(QStringLiteral("Client"));
        credit.FieldByName(QStringLiteral("Reference")).SetAsString(QStringLiteral("Returned"));
        credit.Post();
        // The same number that links the lines is what issuing and repricing take to find a
        // credit. It is read after Post, as nothing here sets it.
        numbers.push_back(credit.FieldByName(QStringLiteral("Transaction Number")).AsInteger());
        // Needed after each new header, or the lines would still go by the credit before.
        lines.Relink();
        for (int line = 0; line < lineCount; ++line) {
            // Moves to the end first, because InsertAfter works from the current row; the lines so
            // keep the order of the loop.
            lines.Last();
            lines.InsertAfter();
            lines.Edit();
            lines.FieldByName(QStringLiteral("Sales Category")).SetAsInteger(3 + line % 4);
            lines.FieldByName(QStringLiteral("Catalog Short Name")).SetAsString(QStringLiteral("WINE"));
            lines.FieldByName(QStringLiteral("Quantity")).SetAsCurrency(Currency::FromRaw(10000));
            lines.FieldByName(QStringLiteral("Extended Price")).SetAsCurrency(Currency::FromRaw(-125000 - line * 100));
            lines.FieldByName(QStringLiteral("Extended Cost")).SetAsCurrency(Currency::FromRaw(-50000));
            lines.Post();
        }
    }
    transaction.Commit();
    return numbers;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    vbench::Site site;
    TMainDatabase& module = site.Module();
    InstallDetailLineRegister(module);
    AddTaxDefinition(module);
    // The item is added before the credits, whose lines refer to it by name.
    AddCatalogItem(module);

    const std::vector<int> credits = AddCredits(module, Credits, Lines);
    QElapsedTimer timer;
    timer.start();
    // Constructed after the timer starts, so the setup of the run is part of the time per credit.
    CreditIssueRun run(module, vbase::EncodeDate(2024, 5, 20));
    run.Begin();
    for (const int credit : credits)
        run.Issue(credit);
    run.End();
    const double issueMs = double(timer.elapsed());
    const int issued = int(run.IssueNumbers().size());
    // Dividing by at least 1 keeps the figure finite when no credit was issued.
    std::printf("CreditIssueRun of %d credits of %d lines: %d issued in %.0f ms, %.1f ms per credit\n", Credits, Lines,
                issued, issueMs, issueMs / std::max(issued, 1));

    // Made after the issuing run has ended, so this credit has not been issued when it is
    // repriced. A count of 1 gives exactly one number, so front() has something to return.
    const int big = AddCredits(module, 1, RepricedLines).front();
    // Restarted only now, to leave the making of the 200 lines out of the repricing time.
    timer.restart();
    SalesCreditEdits(module).Reprice(big, 0);
    std::printf("Repricing a credit of %d lines: %lld ms\n", RepricedLines, static_cast<long long>(timer.elapsed()));
    return 0;
}

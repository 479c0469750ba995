// Posting a large bar by detail into an order that has lines already, copying it, and opening it
// in the bar editor.
#include "catalog/engine/EventBarCopies.h"
#include "catalog/engine/EventBarPosting.h"
#include "catalog/engine/mxBarCalculator.h"
#include "catalog/windows/velCatTpltPickerForm.h"
#include "catalog/windows/velEventBarForm.h"
#include "core/windows/velGeneralSupport.h"
#include "tests/catalog/EventBarTestFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>

namespace {

// The test names and the expected cost of 3000.00 are written for 200 lines, so a change here has
// to be carried over to them.
constexpr int BarLines = 200;
constexpr int OrderLineCount = 100;
using vtest::Money;

// Adds to the base fixture an order that already holds 100 detail lines and a bar of 200 lines,
// whose number stays in m_big for the tests.
class EventBarBench : public vtest::EventBarTest {
protected:
    void SetUp() override
    {
        EventBarTest::SetUp();
        // Returning from the base set-up does not stop this one, so a skip or fatal failure there
        // has to be checked before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        {
            // One transaction holds all the appended rows, and this block closes the table before
            // the bar is added.
            vdb::Transaction transaction(Db());
            vdb::Table lines(Db(), QStringLiteral("DetailLines.DB"));
            lines.Open();
            for (int i = 1; i <= OrderLineCount; ++i) {
                lines.Append();
                // Numbers run from 700001 to 700100 and sequences from 1000000 to 100000000, which
                // still fits an int.
                Set(lines, {{"Transaction Number", 700000 + i},
                            {"Owner Transaction Number", m_orderTransaction},
                            {"Sequence Number", i * 1000000},
                            {"Title", "Dinner line"},
                            {"Sales Category", i % 7},
                            {"Quantity", Money("2")},
                            {"Unit Price", Money("10.00")},
                            {"Extended Price", Money("20.00")}});
                lines.Post();
            }
            transaction.Commit();
        }
        std::vector<vtest::BarLineSpec> spec;
        for (int i = 0; i < BarLines; ++i)
            spec.push_back({"DRINK", i % 9, i % 2, 0, "12", "4.50", "1.25"});
        m_big = AddBar(spec, true, "5.00", 30);
    }

    static double Milliseconds(const std::function<void()>& work)
    {
        QElapsedTimer timer;
        timer.start();
        work();
        return double(timer.nsecsElapsed()) / 1e6;
    }

    const char* StorageName() const { return GetParam() == vtest::Storage::Sqlite ? "SQLite" : "PostgreSQL"; }

    int m_big = 0;
};

TEST_P(EventBarBench, PostingByDetailAndCopyingABarOf200Lines)
{
    int copy = 0;
    // The bar is copied before it is posted, so the timing is that of copying an unposted bar.
    const double copying = Milliseconds([&] { copy = vcatalog::CopyEventBar(m_big, m_orderNumber); });
    ASSERT_GT(copy, 0);
    vcatalog::BarPostingOutcome outcome;
    const double posting = Milliseconds([&] {
        outcome = vcatalog::PostEventBar(m_big, {true, vcatalog::BarSalesTransfer::Detail, false});
    });
    ASSERT_TRUE(outcome.posted) << outcome.message.toStdString();
    // 100 lines present before, 200 from the bar and one more make 301; the copy must add none to
    // the order.
    EXPECT_EQ(OwnedRows("DetailLines.DB", m_orderTransaction), OrderLineCount + BarLines + 1);
    std::printf("%s, a bar of %d lines into an order of %d lines:\n", StorageName(), BarLines, OrderLineCount);
    std::printf("  copying the bar to a new bar: %.0f ms\n", copying);
    std::printf("  posting it by detail (lines, corkage, re-total, register, history): %.0f ms\n", posting);
}

// The editor reads the header and its lines and loads every line into the bar calculator.
TEST_P(EventBarBench, OpeningABarOf200LinesInTheEditor)
{
    // The form is given this object's address, so it is declared before the form and outlives it
    // even when an assertion returns early.
    TFormLaunchInfo info;
    info.Id = m_big;
    info.Modal = true; // the test owns the form
    std::unique_ptr<TEventBarForm> form;
    // Handling the pending events belongs to the measured time, so work the form's showing has
    // queued is counted too.
    const double opening = Milliseconds([&] {
        form = std::make_unique<TEventBarForm>();
        form->SetTagPointer(&info);
        form->show();
        QCoreApplication::processEvents();
    });
    ASSERT_EQ(form->LineCount(), BarLines);
    // 200 × 12 × 1.25 = 3000.00, which shows that the lines reached the calculator with their
    // quantities and costs.
    EXPECT_EQ(form->BarCalculator->GetTotalCost(), Money("3000.00")) << "200 lines of 12 at 1.25";
    form.reset();
    FreeCatalogPicker();
    std::printf("%s: opening a bar of %d lines in the bar editor: %.0f ms\n", StorageName(), BarLines, opening);
}

INSTANTIATE_TEST_SUITE_P(Catalog, EventBarBench, vtest::Storages(), vtest::CaseName());

} // namespace

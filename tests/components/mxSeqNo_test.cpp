/*
 * Checks how numbers are drawn from the rows of Counters.DB: creation of a missing counter,
 * restart of unusable values, overflow, locked rows, nested draws and two processes drawing at
 * once. A row holds the next number to hand out, so a draw returns the stored value and leaves
 * that value plus one. The lock tests hold the row with a second table in edit mode and replace
 * the wait through SetSequenceWait, so their callback runs in the middle of a draw and can record
 * the wait, free the row or try another draw.
 */
#include "mxTableTestSupport.h"

#include "platform/db/Errors.h"
#include "platform/ui/ScriptedMessageBoxes.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <set>

namespace mxtabletest {
namespace {

using std::chrono::milliseconds;

class NextSequenceValueTest : public TableTest {
protected:
    // The stored "Value" of a counter row, exactly as named; Null when there is no such row.
    Variant StoredValue(const QString& name)
    {
        vdb::Table counters(Db(), QStringLiteral("Counters.DB"));
        counters.Open();
        if (!counters.Locate(QStringLiteral("Name"), name))
            return Variant();
        return counters.FieldByName(QStringLiteral("Value")).AsVariant();
    }

    int Draw(const QString& name) { return NextSequenceValue(Db(), name); }
};

TEST_F(NextSequenceValueTest, FirstDrawCreatesTheRowAndReturnsOne)
{
    EXPECT_EQ(Draw(QStringLiteral("Order Number")), 1);
    // The first draw returns 1 and stores 2, the number the next draw will return.
    EXPECT_EQ(StoredValue(QStringLiteral("Order Number")), Variant(2));
    EXPECT_EQ(Draw(QStringLiteral("Order Number")), 2);
    EXPECT_EQ(Draw(QStringLiteral("Quote Number")), 1);
    EXPECT_EQ(CountRows(QStringLiteral("Counters.DB")), 2);
}

TEST_F(NextSequenceValueTest, NameIsMatchedWithoutRegardToCase)
{
    AddRow(QStringLiteral("Counters.DB"), {{QStringLiteral("Name"), "Invoice Number"}, {QStringLiteral("Value"), 500}});
    EXPECT_EQ(Draw(QStringLiteral("invoice number")), 500);
    EXPECT_EQ(Draw(QStringLiteral("INVOICE NUMBER")), 501);
    // StoredValue looks for the original spelling. Two draws from 500 leave 502, and the single
    // row shows that the other spellings made no counters of their own.
    EXPECT_EQ(StoredValue(QStringLiteral("Invoice Number")), Variant(502));
    EXPECT_EQ(CountRows(QStringLiteral("Counters.DB")), 1);
}

TEST_F(NextSequenceValueTest, ZeroNegativeOrEmptyValueStartsAgainAtOne)
{
    for (const Variant& stored : {Variant(0), Variant(-7), Variant()}) {
        vdb::Table counters(Db(), QStringLiteral("Counters.DB"));
        counters.Open();
        // The table is emptied for each round, otherwise a second "Group Number" row would stand
        // beside the one already advanced to 2.
        while (!counters.IsEmpty())
            counters.Delete();
        AddRow(QStringLiteral("Counters.DB"),
               {{QStringLiteral("Name"), "Group Number"}, {QStringLiteral("Value"), stored}});
        EXPECT_EQ(Draw(QStringLiteral("Group Number")), 1) << stored.AsString().toStdString();
        EXPECT_EQ(StoredValue(QStringLiteral("Group Number")), Variant(2));
    }
}

TEST_F(NextSequenceValueTest, CounterAtTheLargestIntegerFailsAndStaysUnchanged)
{
    const int largest = std::numeric_limits<int>::max();
    AddRow(QStringLiteral("Counters.DB"),
           {{QStringLiteral("Name"), "Credit Issue Number"}, {QStringLiteral("Value"), largest}});
    // Handing out the largest integer would mean storing that integer plus one, which does not
    // fit, so the draw fails before the row is changed.
    EXPECT_THROW(Draw(QStringLiteral("Credit Issue Number")), std::overflow_error);
    EXPECT_EQ(StoredValue(QStringLiteral("Credit Issue Number")), Variant(largest));
    EXPECT_EQ(Draw(QStringLiteral("Other")), 1); // the busy flag was cleared
}

TEST_F(NextSequenceValueTest, DatabaseWithoutCounterTableRaises)
{
    QTemporaryDir dir;
    vdb::Database bare(dir.path());
    bare.EnsureTables({ItemsTable()});
    EXPECT_THROW(NextSequenceValue(bare, QStringLiteral("Transaction Number")), vdb::TableNotFound);

    // A table with transaction numbers refuses to start a record it cannot number.
    moxTable items(bare, QStringLiteral("Items.DB"));
    items.Open();
    EXPECT_THROW(items.Insert(), vdb::TableNotFound);
    // The failed Insert is cancelled so that the count below shows no half-started record.
    items.Cancel();
    EXPECT_EQ(items.RecordCount(), 0);
}

TEST_F(NextSequenceValueTest, LockedRowIsRetriedWithGrowingWaitsUntilTheBudgetIsSpent)
{
    // This draw creates the row, so that there is something to lock, and leaves 2 in it.
    EXPECT_EQ(Draw(QStringLiteral("Transaction Number")), 1);
    vdb::Table other(Db(), QStringLiteral("Counters.DB"));
    other.Open();
    other.Edit(); // another workstation holds the row

    std::vector<milliseconds> waits;
    // The callback returns at once, so the test does not really sleep. The budget is therefore
    // measured here by the sum of the waits asked for, not by a clock.
    SetSequenceWait([&](milliseconds wait) { waits.push_back(wait); });
    try {
        Draw(QStringLiteral("Transaction Number"));
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Unable to allocate sequence number.");
    }
    ASSERT_GE(waits.size(), 3u);
    EXPECT_EQ(waits[0], SequenceFirstWait);
    // The second wait is twice the first, and the last one has reached the upper limit.
    EXPECT_EQ(waits[1], 2 * SequenceFirstWait);
    EXPECT_EQ(waits.back(), SequenceLongestWait);
    milliseconds total{0};
    for (milliseconds wait : waits)
        total += wait;
    EXPECT_GE(total, SequenceWaitBudget);
    // Waiting stops once the sum reaches the budget, so it can overshoot by less than one longest
    // wait.
    EXPECT_LT(total, SequenceWaitBudget + SequenceLongestWait);

    // The row comes free during the waits: the draw goes on from the stored value.
    waits.clear();
    SetSequenceWait([&](milliseconds wait) {
        waits.push_back(wait);
        if (waits.size() == 3)
            other.Cancel();
    });
    // The failed draw above used up no number: the row still held 2, which is returned now, and 3
    // is stored.
    EXPECT_EQ(Draw(QStringLiteral("Transaction Number")), 2);
    EXPECT_EQ(waits.size(), 3u);
    EXPECT_EQ(StoredValue(QStringLiteral("Transaction Number")), Variant(3));
}

TEST_F(NextSequenceValueTest, DrawStartedWhileOneRunsIsRefused)
{
    Draw(QStringLiteral("Transaction Number"));
    vdb::Table other(Db(), QStringLiteral("Counters.DB"));
    other.Open();
    other.Edit();
    vui::ScriptedMessageBoxes boxes;
    QString innerError;
    SetSequenceWait([&](milliseconds) {
        try {
            // This draw runs inside the outer one. It names another counter, so the refusal covers
            // draws as a whole and not just the counter in use.
            Draw(QStringLiteral("Order Number"));
        } catch (const std::runtime_error& error) {
            innerError = QString::fromUtf8(error.what());
        }
        // Freeing the row here lets the outer draw succeed on its next try.
        other.Cancel();
    });
    EXPECT_EQ(Draw(QStringLiteral("Transaction Number")), 2);
    EXPECT_EQ(innerError, QStringLiteral("Rentrancy problem"));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.LastText(), QStringLiteral("SeqNo reentrancy problem."));
    EXPECT_TRUE(StoredValue(QStringLiteral("Order Number")).IsNull());
    // The refused draw created no row and the busy state is over, so this counter starts at 1.
    EXPECT_EQ(Draw(QStringLiteral("Order Number")), 1);
}

// Two programs on one database draw from one counter at once: no number is handed out twice and
// none is skipped. The parent draws inside transactions of its own, as a booking does: a draw
// that held the counter row while it waited for the write lock left the two programs each
// waiting for the other until one gave up.
TEST_F(NextSequenceValueTest, TwoProcessesNeverDrawTheSameNumber)
{
    constexpr int PerProcess = 1000;
    const QString directory = m_dir.path();
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // Output still buffered at the fork would be copied into the child and could be printed twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        // If the child hangs, the alarm signal ends it, so the parent does not wait for it without
        // limit.
        alarm(120);
        int status = 0;
        try {
            // Each process opens its own Database after the fork, so the draws do not share an
            // inherited connection.
            vdb::Database own(directory, QStringLiteral("Child"));
            for (int i = 0; i < PerProcess; ++i) {
                const int number = NextSequenceValue(own, QStringLiteral("Transaction Number"));
                if (write(pipeEnds[1], &number, sizeof number) != ssize_t(sizeof number))
                    status = 2;
            }
        } catch (const std::exception& error) {
            std::fprintf(stderr, "child: %s\n", error.what());
            status = 1;
        }
        close(pipeEnds[1]);
        // _exit leaves without the fixture's teardown and the static destructors, which are the
        // parent's to run.
        _exit(status);
    }
    // The parent must close its copy of the write end, or the read loop below would not see the
    // end of the data when the child finishes.
    close(pipeEnds[1]);

    std::vector<int> numbers;
    vdb::Database own(directory, QStringLiteral("Parent"));
    for (int i = 0; i < PerProcess; ++i) {
        // The number is drawn while the transaction is open and becomes final with Commit, before
        // the next round starts.
        vdb::Transaction transaction(own);
        numbers.push_back(NextSequenceValue(own, QStringLiteral("Transaction Number")));
        transaction.Commit();
    }
    int number = 0;
    while (read(pipeEnds[0], &number, sizeof number) == ssize_t(sizeof number))
        numbers.push_back(number);
    close(pipeEnds[0]);
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // This fails when a signal, such as the alarm, ended the child. The exit status is meaningful
    // only after a normal exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    ASSERT_EQ(numbers.size(), std::size_t(2 * PerProcess));
    const std::set<int> distinct(numbers.begin(), numbers.end());
    EXPECT_EQ(distinct.size(), numbers.size()) << "a number was drawn twice";
    EXPECT_EQ(*distinct.begin(), 1);
    // There are 2000 distinct numbers with 1 as the smallest and 2000 as the largest, so none can
    // have been skipped.
    EXPECT_EQ(*distinct.rbegin(), 2 * PerProcess);
}

} // namespace
} // namespace mxtabletest

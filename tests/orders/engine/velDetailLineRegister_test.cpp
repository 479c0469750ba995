/*
 * Checks that DetailLinesRegister.DB follows the live lines of an order: a deleted line takes its
 * copy along, while a deleted header leaves the copies in place. The checks compare sets of
 * transaction numbers read afresh from both tables, not what the form's cursors hold. Failures are
 * provoked by handlers that throw in the middle of a delete, which must then leave both tables as
 * they were. A second fixture adds a forked copy of the program that works on the same order, for
 * overlapping posts and deletes and for renumbering.
 */
#include "orders/engine/velDetailLineRegister.h"

#include "tests/orders/engine/SecondLineProgram.h"
#include "tests/orders/velOrdersFixture.h"

#include <gtest/gtest.h>
#include <set>
#include <stdexcept>

namespace {

using vtest::Money;

// Scans the whole table and picks the rows by owner, so the same code serves the live lines and
// the register whatever their indexes. Only the numbers are compared; titles and order of the
// lines play no part.
std::set<int> LineNumbers(vdb::Database& database, const char* file, int owner)
{
    vdb::Table rows(database, QString::fromLatin1(file));
    rows.Open();
    std::set<int> numbers;
    for (rows.First(); !rows.Eof(); rows.Next())
        if (rows.FieldByName("Owner Transaction Number").AsInteger() == owner)
            numbers.insert(rows.FieldByName("Transaction Number").AsInteger());
    return numbers;
}

// Adds count lines to the order after its last line and deletes every second one of them again. A
// step the other program's work refuses is left out; the answer says how many were.
int AddAndDeleteLines(vdb::Database& database, TMainDatabase& module, int owner, int count)
{
    moxTable header(database, QStringLiteral("OrderHeaders.DB"));
    header.SetMonitor(&module.Orders);
    header.Open();
    header.SetIndexName(QStringLiteral("by Transaction Number"));
    // A missing order throws outside the loop's try, so it ends the run and is not counted as a
    // refusal.
    if (!header.Locate(QStringLiteral("Transaction Number"), owner))
        throw std::runtime_error("no order");
    moxOrderedTable lines(database, QStringLiteral("DetailLines.DB"));
    lines.SetMonitor(&module.DetailLines);
    lines.SetLinkOwner(&header);
    lines.SetLinkOwnerFields(QStringLiteral("Transaction Number"));
    lines.Open();
    lines.Relink();
    int previous = 0;
    int refused = 0;
    for (int i = 0; i < count; ++i) {
        // Each pass has its own try, so one refused step costs that pass only and the next starts
        // with a Refresh.
        try {
            lines.Refresh();
            lines.Last();
            lines.InsertAfter();
            const int added = lines.FieldByName(QStringLiteral("Transaction Number")).AsInteger();
            // Odd passes delete the line of the pass before: pass 1 adds a second line and removes
            // that of pass 0. Without refusals, 40 passes add 40 lines and leave 20.
            if (i % 2 == 1 && lines.Locate(QStringLiteral("Transaction Number"), previous))
                lines.Delete();
            // Not reached when the pass is refused, so previous then keeps the number of an older
            // line. A later Locate that finds nothing merely skips the delete.
            previous = added;
        } catch (const std::exception&) {
            ++refused;
        }
    }
    return refused;
}

// Gives each test an order with the lines "one", "two" and "three", and the register installed
// before the first of them is added, so that all three have copies.
class DetailLineRegisterTest : public vtest::OrdersTest {
protected:
    void SetUp() override
    {
        OrdersTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        InstallDetailLineRegister(Module());
        order = OrderForm();
        lines = LinesOf(*order);
        for (const char* title : {"one", "two", "three"}) {
            lines->InsertAfter();
            lines->Edit();
            lines->FieldByName("Title").SetAsString(title);
            lines->Post();
        }
        owner = order->FieldByName("Transaction Number").AsInteger();
    }

    std::set<int> Live() { return LineNumbers(Db(), "DetailLines.DB", owner); }
    std::set<int> Register() { return LineNumbers(Db(), "DetailLinesRegister.DB", owner); }

    moxTable* order = nullptr;
    moxOrderedTable* lines = nullptr;
    int owner = 0;
};

TEST_P(DetailLineRegisterTest, ADeletedLiveLineTakesItsRegisterCopy)
{
    // Equal sets at the start make sure the later comparison tests the delete and not a gap left
    // by SetUp.
    ASSERT_EQ(Register(), Live());
    ASSERT_TRUE(lines->Locate("Title", "two"));
    lines->Delete();
    EXPECT_EQ(Live().size(), 2u);
    EXPECT_EQ(Register(), Live());
}

TEST_P(DetailLineRegisterTest, ALineDeleteThatFailsKeepsTheRegisterCopy)
{
    // The failure comes after the register copy has gone: both stay, as one transaction.
    Module().DetailLinesRegister.AfterDelete = [](vdb::Table&) { throw std::runtime_error("disk full"); };
    ASSERT_TRUE(lines->Locate("Title", "two"));
    EXPECT_THROW(lines->Delete(), std::runtime_error);
    // The handler has to go before the second delete below, which is expected to succeed.
    Module().DetailLinesRegister.AfterDelete = nullptr;
    EXPECT_EQ(Live().size(), 3u);
    EXPECT_EQ(Register(), Live());
    lines->Refresh();
    ASSERT_TRUE(lines->Locate("Title", "two"));
    lines->Delete(); // the row was not left locked
    EXPECT_EQ(Register(), Live());
}

TEST_P(DetailLineRegisterTest, AHeaderLeavingItsLiveTableLeavesNoLiveLineAndKeepsEveryRegisterCopy)
{
    // Taken before the delete, since afterwards there are no live lines left to compare the
    // register with.
    const std::set<int> copies = Register();
    ASSERT_EQ(copies.size(), 3u);
    order->Delete(); // a void, a conversion or invoicing
    EXPECT_TRUE(Live().empty());
    EXPECT_EQ(Register(), copies);

    // The same rule for a header from another table: a quote with one line, whose copy must
    // outlive it.
    moxTable* quote = FormTable(Module().Quotes);
    quote->Insert();
    quote->Post();
    moxOrderedTable* quoteLines = LinesOf(*quote);
    quoteLines->InsertAfter();
    // Read while the quote still exists; its lines are looked up by this number after the delete.
    const int quoteOwner = quote->FieldByName("Transaction Number").AsInteger();
    quote->Delete();
    EXPECT_TRUE(LineNumbers(Db(), "DetailLines.DB", quoteOwner).empty());
    EXPECT_EQ(LineNumbers(Db(), "DetailLinesRegister.DB", quoteOwner).size(), 1u);
}

TEST_P(DetailLineRegisterTest, AHeaderDeleteThatFailsKeepsItsLines)
{
    moxTable& central = Module().Orders;
    // A copy of the handler, because the next statement replaces the original and the new one
    // still has to call it.
    const auto rule = central.WhileDeleting;
    central.WhileDeleting = [rule](vdb::Table& header) {
        // Running the existing rule first makes the refusal come after its work, so the test shows
        // that this work is undone and not just never begun.
        rule(header);
        throw std::runtime_error("refused");
    };
    EXPECT_THROW(order->Delete(), std::runtime_error);
    EXPECT_EQ(Live().size(), 3u);
    EXPECT_EQ(Register(), Live());
}

// Two copies of the program post and delete lines of one order at the same time.
class DetailLineRegisterBetweenPrograms : public DetailLineRegisterTest {
protected:
    void SetUp() override
    {
        const QString directory = m_dir.path();
        // Started before the base SetUp, so the process is forked before this test's module and
        // order exist.
        m_copy = vtest::StartSecondLineProgram(directory, [](TMainDatabase& module, const QStringList& words) {
            if (words[0] != QLatin1String("work"))
                throw std::runtime_error("unknown command");
            return std::to_string(AddAndDeleteLines(module.db(), module, words[1].toInt(), words[2].toInt()));
        });
        DetailLineRegisterTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Needed before any other command, as the copy has no module until then.
        ASSERT_EQ(m_copy->Ask("open"), "ok");
    }

    void TearDown() override
    {
        EXPECT_EQ(m_copy->Ask("close"), "ok");
        EXPECT_EQ(m_copy->Wait(), 0);
        m_copy.reset();
        DetailLineRegisterTest::TearDown();
    }

    std::unique_ptr<ForkedProcess> m_copy;
};

TEST_P(DetailLineRegisterBetweenPrograms, TheRegisterStaysEqualToTheLiveLines)
{
    constexpr int Count = 40;
    // Sent without waiting, so that both loops run on the same order at once.
    m_copy->Send("work " + std::to_string(owner) + " " + std::to_string(Count));
    const int refused = AddAndDeleteLines(Db(), Module(), owner, Count);
    // The copy answers with its count of refusals. An error text in its place makes stoi throw,
    // which fails the test.
    const int copyRefused = std::stoi(m_copy->Receive());
    // Refusals are allowed, but of the 80 passes in both programs fewer than 40 may be refused, or
    // the run would prove little.
    EXPECT_LT(refused + copyRefused, Count);
    // More than the three lines from SetUp must remain, so equal sets cannot come from two loops
    // that added nothing.
    EXPECT_GT(Live().size(), 3u);
    EXPECT_EQ(Register(), Live());
}

// A renumbering plans from the lines as stored, not from what the cursor read before another
// program added one.
TEST_P(DetailLineRegisterBetweenPrograms, RenumberingTakesInALineAnotherProgramAdded)
{
    // Has the cursor read the three lines before the copy adds a fourth.
    lines->Refresh();
    lines->First();
    ASSERT_EQ(m_copy->Ask("append " + std::to_string(owner) + " 88000 theirs"), "ok");
    // Called without another Refresh, so "theirs" can only be numbered if Renumber looks at the
    // stored lines itself.
    lines->Renumber();
    vdb::Table stored(Db(), QStringLiteral("DetailLines.DB"));
    stored.Open();
    stored.SetRange({owner}, {owner});
    QStringList numbers;
    for (stored.First(); !stored.Eof(); stored.Next())
        numbers << stored.FieldByName("Title").AsString() + QLatin1Char(' ') +
                       stored.FieldByName("Sequence Number").AsString();
    // Line n gets (n + 1) * 1000000, so the fourth, "theirs", must have 5000000.
    EXPECT_EQ(numbers, (QStringList{"one 2000000", "two 3000000", "three 4000000", "theirs 5000000"}));
}

INSTANTIATE_TEST_SUITE_P(Storages, DetailLineRegisterTest, vtest::Storages(), vtest::CaseName());
// Parameterised tests belong to the fixture they name, so the derived fixture needs its own
// instantiation and does not repeat the base fixture's tests.
INSTANTIATE_TEST_SUITE_P(Storages, DetailLineRegisterBetweenPrograms, vtest::Storages(), vtest::CaseName());

} // namespace

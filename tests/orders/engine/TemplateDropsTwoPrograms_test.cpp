/*
 * Runs two copies of the program against one order and checks where lines land when both write to
 * it. A forked copy answers one-line commands, while the test's own process calls the same drop
 * function directly; both write to DetailLines.DB. The first test lets the two loops overlap, then
 * reads the stored rows to see that no drop was split. The second takes turns with the copy, so
 * the place of a new line can be given exactly. The copy is started before the base fixture, told
 * "open" after it, and ended before the base is taken down.
 */
#include "orders/engine/velDetailLineRegister.h"
#include "orders/engine/velPriceListSupport.h"

#include "tests/orders/engine/SecondLineProgram.h"
#include "tests/orders/velOrdersFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace {

// Each program drops six times four lines, so a full run stores 2 * 6 * 4 = 48. LinesPerDrop must
// match what both templates yield in SetUp, sub-template lines included.
constexpr int Drops = 6;
constexpr int LinesPerDrop = 4;

// Drops the template times after the order's last line, as the editor's drop does; the answer is
// "ok" or the first error.
std::string DropAtTheEnd(TMainDatabase& module, int owner, const QString& templateName, int times)
{
    try {
        vdb::Database& database = module.db();
        moxTable header(database, QStringLiteral("OrderHeaders.DB"));
        header.SetMonitor(&module.Orders);
        header.Open();
        header.SetIndexName(QStringLiteral("by Transaction Number"));
        if (!header.Locate(QStringLiteral("Transaction Number"), owner))
            return "no order";
        moxTable templates(database, QStringLiteral("TemplateHeaders.DB"));
        templates.SetMonitor(&module.Templates);
        templates.Open();
        if (!templates.Locate(QStringLiteral("Template Short Name"), templateName))
            return "no template";
        moxOrderedTable lines(database, QStringLiteral("DetailLines.DB"));
        lines.SetMonitor(&module.DetailLines);
        // The header must already stand on the order here, because Relink ties the lines to its
        // current Transaction Number.
        lines.SetLinkOwner(&header);
        lines.SetLinkOwnerFields(QStringLiteral("Transaction Number"));
        lines.Open();
        lines.Relink();
        for (int i = 0; i < times; ++i) {
            // Takes in what the other program stored since the previous pass, so that Last finds
            // the order's present end.
            lines.Refresh();
            lines.Last();
            InsertTemplate(templates, lines, false, 0, 80, QStringLiteral("Orders"));
        }
        return "ok";
    } catch (const std::exception& error) {
        // An error becomes text because the copy can only send a line back, and so that EXPECT_EQ
        // prints the message in the test's own process.
        return error.what();
    }
}

// Two copies of the program add lines to one order at the same time. Templates: "OURS" (lines
// O1..O4) and "THEIRS" (T1..T4, T2 and T3 from a sub-template). The copy's own command:
// "drop <order> <template> <times>".
class TemplateDropsBetweenPrograms : public vtest::OrdersTest {
protected:
    void SetUp() override
    {
        const QString directory = m_dir.path();
        // Started ahead of the base SetUp, so the forked process carries nothing that SetUp opens.
        m_copy = vtest::StartSecondLineProgram(directory, [](TMainDatabase& module, const QStringList& words) {
            if (words[0] != QLatin1String("drop"))
                throw std::runtime_error("unknown command");
            return DropAtTheEnd(module, words[1].toInt(), words[2], words[3].toInt());
        });
        // A skip or fatal failure in the base only returns from the base's own SetUp, hence the
        // check after it.
        OrdersTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Covers this process only; the copy installs the register in its own module on "open".
        InstallDetailLineRegister(Module());
        const int ours = AddTemplate("OURS");
        const int theirs = AddTemplate("THEIRS");
        const int side = AddTemplate("SIDE");
        for (int i = 1; i <= LinesPerDrop; ++i)
            AddTemplateLine(ours, i * 1000000, 0, {{"Title", QStringLiteral("O%1").arg(i)}});
        AddTemplateLine(theirs, 1000000, 0, {{"Title", "T1"}});
        // Stands between T1 and T4 and pulls in SIDE, so a drop of three template lines still
        // gives four: T1, T2, T3, T4.
        AddTemplateLine(theirs, 2000000, 1, {{"Sub Template Short Name", "SIDE"}});
        AddTemplateLine(theirs, 3000000, 0, {{"Title", "T4"}});
        AddTemplateLine(side, 1000000, 0, {{"Title", "T2"}});
        AddTemplateLine(side, 2000000, 0, {{"Title", "T3"}});
        owner = OrderForm()->FieldByName("Transaction Number").AsInteger();
        // Has to wait until now, since the copy reads the alias file that the fixture writes.
        ASSERT_EQ(m_copy->Ask("open"), "ok");
    }

    void TearDown() override
    {
        if (m_copy) {
            if (!IsSkipped()) {
                EXPECT_EQ(m_copy->Ask("close"), "ok");
            }
            // Zero is what the copy's loop returns once it has ended normally.
            EXPECT_EQ(m_copy->Wait(), 0);
            m_copy.reset();
        }
        OrdersTest::TearDown();
    }

    std::unique_ptr<ForkedProcess> m_copy;
    int owner = 0;
};

TEST_P(TemplateDropsBetweenPrograms, EveryDropStaysInOnePieceWithNumbersOfItsOwn)
{
    // Send does not wait for the answer, so the copy drops its templates while this process drops
    // its own.
    m_copy->Send("drop " + std::to_string(owner) + " THEIRS " + std::to_string(Drops));
    EXPECT_EQ(DropAtTheEnd(Module(), owner, QStringLiteral("OURS"), Drops), "ok");
    // The answer comes after the copy's last drop, so the rows read below are complete.
    EXPECT_EQ(m_copy->Receive(), "ok");

    vdb::Table stored(Db(), QStringLiteral("DetailLines.DB"));
    stored.Open();
    stored.SetRange({owner}, {owner});
    QStringList titles;
    // A set folds equal numbers together: two lines sharing a Sequence Number would make it
    // smaller than the list of titles.
    std::set<qint64> sequences;
    for (stored.First(); !stored.Eof(); stored.Next()) {
        titles << stored.FieldByName("Title").AsString();
        sequences.insert(stored.FieldByName("Sequence Number").AsInteger());
    }
    // Must stop the test on a mismatch, because the loop below indexes in whole groups of four.
    ASSERT_EQ(titles.size(), 2 * Drops * LinesPerDrop) << titles.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(sequences.size(), std::size_t(titles.size()));
    int ourDrops = 0;
    // Groups start at 0, 4, ... 44. The first title's letter tells whose drop it is, and the next
    // three must carry the same letter with 2, 3 and 4; a foreign line in between breaks the
    // group.
    for (int at = 0; at < titles.size(); at += LinesPerDrop) {
        const QString first = titles[at];
        const QChar mark = first.front();
        ourDrops += mark == QLatin1Char('O');
        for (int i = 0; i < LinesPerDrop; ++i)
            EXPECT_EQ(titles[at + i], QStringLiteral("%1%2").arg(mark).arg(i + 1))
                << titles.join(QLatin1Char(' ')).toStdString();
    }
    // With twelve whole groups, six of ours leave exactly six for the copy.
    EXPECT_EQ(ourDrops, Drops);
}

// A line added after the line last seen goes straight after it, whatever the other program added
// since; with no line seen it goes after the last line there now.
TEST_P(TemplateDropsBetweenPrograms, ALineGoesAfterTheLineLastSeenOrAtTheEnd)
{
    struct Case {
        const char* name;
        QStringList ours;   // added and seen before the other program's lines
        QStringList theirs; // appended by the other program afterwards
        QStringList expected;
    };
    const Case cases[] = {
        {"AfterTheLastLineSeen", {"one"}, {"theirs"}, {"one", "new", "theirs"}},
        {"AtTheEndOfAnEmptyView", {}, {"theirs1", "theirs2"}, {"theirs1", "theirs2", "new"}},
    };
    // Counts on across the cases, so appended lines never share a transaction number: 70001 in the
    // first case, 70002 and 70003 in the second.
    int number = 70000;
    for (const Case& c : cases) {
        moxTable* header = OrderForm();
        const int headerNumber = header->FieldByName("Transaction Number").AsInteger();
        moxOrderedTable* lines = LinesOf(*header);
        for (const QString& title : c.ours) {
            lines->InsertAfter();
            lines->Edit();
            lines->FieldByName("Title").SetAsString(title);
            lines->Post();
        }
        // Fixes the line last seen before the copy appends: "one" in the first case, none in the
        // second.
        lines->Last();
        for (const QString& title : c.theirs)
            ASSERT_EQ(m_copy->Ask("append " + std::to_string(headerNumber) + " " + std::to_string(++number) + " " +
                                  title.toStdString()),
                      "ok");
        // No Refresh comes before this on purpose: the cursor still has its old view, and the
        // insert itself must cope with the lines added since.
        lines->InsertAfter();
        lines->Edit();
        lines->FieldByName("Title").SetAsString("new");
        lines->Post();
        EXPECT_EQ(Titles(*lines), c.expected) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Storages, TemplateDropsBetweenPrograms, vtest::Storages(), vtest::CaseName());

} // namespace

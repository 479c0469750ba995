/*
 * Posts event bars while a second copy of the program works on the same site, to show that two
 * programs neither add a bar twice nor write to an order that is being edited elsewhere. The test
 * process posts directly and steers the copy through text commands, which Command carries out
 * there and answers with a string. The copy has to be told to open before its first command and to
 * close before it is waited for.
 */
#include "catalog/engine/EventBarPosting.h"
#include "catalog/engine/EventBarRegister.h"

#include "tests/catalog/EventBarTestFixture.h"
#include "tests/orders/engine/SecondLineProgram.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

using vcatalog::BarSalesTransfer;
using vtest::Money;

// Two copies of the program on one site. The copy's own commands: "post <bar>" (a sales summary
// with costs; "posted" or the refusal), "edit <order transaction number>" (the order held in edit,
// as its editor does) and "cancel".
class EventBarPostingBetweenPrograms : public vtest::EventBarTest {
protected:
    void SetUp() override
    {
        // The copy is started before the base fixture is set up and told to open only after that
        // has succeeded. A fatal failure in the base SetUp returns only from that function, hence
        // the explicit check before going on.
        m_copy = vtest::StartSecondLineProgram(
            m_dir.path(), [this](TMainDatabase& module, const QStringList& words) { return Command(module, words); });
        EventBarTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(m_copy->Ask("open"), "ok");
    }

    void TearDown() override
    {
        if (m_copy) {
            // A skipped test never sent "open", so it sends no "close" either, but the process is
            // still waited for.
            if (!IsSkipped()) {
                EXPECT_EQ(m_copy->Ask("close"), "ok");
            }
            EXPECT_EQ(m_copy->Wait(), 0);
            m_copy.reset();
        }
        EventBarTest::TearDown();
    }

    // Runs in the copy.
    std::string Command(TMainDatabase& module, const QStringList& words)
    {
        if (words[0] == QLatin1String("post")) {
            InstallEventBarRegister(module);
            const vcatalog::BarPostingOutcome outcome =
                vcatalog::PostEventBar(words[1].toInt(), {true, BarSalesTransfer::Summary, false});
            return outcome.posted ? "posted" : outcome.message.toStdString();
        }
        if (words[0] == QLatin1String("edit")) {
            // This name is what the refusal in the other program reports as the holder of the
            // lock.
            module.db().SetUserName(QStringLiteral("ALICE"));
            // The table is a member so that the edit outlasts this command. It stays open until
            // "cancel" destroys the table.
            m_held = std::make_unique<moxTable>(module.db(), module.Orders.TableName());
            m_held->SetMonitor(&module.Orders);
            m_held->Open();
            if (!m_held->Locate("Transaction Number", words[1].toInt()))
                return "no order";
            m_held->Edit();
            return "ok";
        }
        if (words[0] == QLatin1String("cancel")) {
            m_held.reset();
            return "ok";
        }
        throw std::runtime_error("unknown command");
    }

    std::unique_ptr<ForkedProcess> m_copy;
    std::unique_ptr<moxTable> m_held; // the copy's
};

TEST_P(EventBarPostingBetweenPrograms, TwoPostingsOfOneBarAtOnceAddItsAmountsOnce)
{
    const int bar = AddBar(vtest::MixedBar);
    // Send does not wait for the answer, so both postings can overlap; Ask would let the copy
    // finish first. The reply is collected only after this program's own attempt.
    m_copy->Send("post " + std::to_string(bar));
    const vcatalog::BarPostingOutcome ours = vcatalog::PostEventBar(bar, {true, BarSalesTransfer::Summary, false});
    const std::string theirs = m_copy->Receive();

    // Either program may win. The inequality holds only when one of the two posted and the other
    // did not, and the order lines below carry the bar's amounts once: 40.00, not 80.00.
    EXPECT_NE(ours.posted, theirs == "posted")
        << "exactly one posts: " << theirs << " / " << ours.message.toStdString();
    EXPECT_EQ(OrderLines(),
              (std::vector<vtest::BarOrderLine>{{QStringLiteral("~Bar Sales005"), {}, Money("40.00"), Money("15.00")},
                                                {QStringLiteral("~Bar Sales005"), {}, Money("6.00"), Money("2.00")},
                                                {QStringLiteral("~Bar Sales012"), {}, {}, Money("6.00")}}));
    EXPECT_EQ(StateOf("EventBarHeadersRegister.DB", bar), 1);
}

TEST_P(EventBarPostingBetweenPrograms, AnOrderOpenInTheOtherProgramsEditorRefusesWithItsHolder)
{
    const int bar = AddBar(vtest::MixedBar);
    // The copy answers only once it holds the order in edit, so the posting below is certain to
    // meet the lock.
    ASSERT_EQ(m_copy->Ask("edit " + std::to_string(m_orderTransaction)), "ok");
    const QStringList before = FileSnapshot("DetailLines.DB");

    const vcatalog::BarPostingOutcome refused = vcatalog::PostEventBar(bar, {true, BarSalesTransfer::Summary, false});

    EXPECT_FALSE(refused.posted);
    EXPECT_EQ(refused.message, "Record locked by ALICE.");
    EXPECT_EQ(FileSnapshot("DetailLines.DB"), before);
    EXPECT_TRUE(IsCurrent(bar));
    EXPECT_EQ(StateOf("EventBarHeadersRegister.DB", bar), 0);
    // Once the edit is given up the same bar posts, so the refusal left nothing behind that blocks
    // it.
    ASSERT_EQ(m_copy->Ask("cancel"), "ok");
    EXPECT_TRUE(vcatalog::PostEventBar(bar, {true, BarSalesTransfer::Summary, false}).posted);
}

INSTANTIATE_TEST_SUITE_P(Storages, EventBarPostingBetweenPrograms, vtest::Storages(), vtest::CaseName());

} // namespace

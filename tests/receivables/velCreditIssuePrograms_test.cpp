/*
 * Runs the issue of credits from several processes at once against the same database. A forked
 * issuer takes commands over a channel and can be held at a chosen step, where a test kills it or
 * lets a second issuer compete for the same credit. The test's own connection is closed around
 * each fork and built again afterwards. Each case ends by checking that every credit was issued
 * exactly once and that the issue numbers have no gap.
 */
#include "components/data/mxTypSupUser.h"
#include "core/engine/NamedLocks.h"
#include "receivables/engine/velCreditIssueRun.h"
#include "tests/receivables/SalesCreditsFixture.h"
#include "tests/support/ForkedProcess.h"

#include <gtest/gtest.h>

namespace {

// Waits for a held lock by trying again, without a window.
class IssueLockWaiter final : public TLockWaiter {
public:
    void ProcessMessages() override {}
    void ShowWaitWindow(const QString&, const QString&) override {}
    // The wait is never given up, so a run blocked by a lock goes on until the other program lets
    // go of it.
    bool StopRequested() override { return false; }
    void Pause() override {}
    void CloseWaitWindow() override {}
};

// Another program issuing credits. Commands:
//   issue <credit>            a run of that credit, answered with the number of credits issued
//   stop <step> <credit>      the same, saying "at" when it reaches the step, then waiting
std::unique_ptr<ForkedProcess> StartIssuer(const QString& aliasFile, vbase::TDateTime issueDate)
{
    return std::make_unique<ForkedProcess>([aliasFile, issueDate](ForkedProcess::Channel& channel) {
        vdb::AliasFile aliases(aliasFile);
        SetCurrentUserName(QStringLiteral("ISSUER"));
        // The child opens its own connection from the alias file and shares nothing of the
        // parent's.
        TMainDatabase module(aliases, QStringList{});
        module.db().SetUserName(QStringLiteral("ISSUER"));
        module.Locks().SetLockWaiter(std::make_unique<IssueLockWaiter>());
        InstallDetailLineRegister(module);
        // An empty line ends the loop, and the process then finishes with the 0 that the tests
        // expect from Wait.
        for (std::string line = channel.Receive(); !line.empty(); line = channel.Receive()) {
            const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '));
            std::string answer;
            // An error goes back as the answer, so the test fails with its text instead of waiting
            // for a reply that never comes.
            try {
                CreditIssueRun run(module, issueDate);
                if (words[0] == QLatin1String("stop")) {
                    // The hook holds the run in the middle of its work until another line arrives,
                    // whatever that line says. The flag belongs to the hook itself and lets it
                    // stop just once in a run.
                    run.AfterStep = [&, stopAt = words[1].toInt(), stopped = false](TCreditIssueStep step) mutable {
                        if (static_cast<int>(step) == stopAt && !stopped) {
                            stopped = true;
                            channel.Send("at");
                            channel.Receive();
                        }
                    };
                }
                run.Begin();
                // The credit is the last word of both commands, so one line serves for both.
                run.Issue(words.back().toInt());
                run.End();
                answer = std::to_string(run.IssueNumbers().size());
            } catch (const std::exception& error) {
                answer = error.what();
            }
            channel.Send(answer);
        }
        return 0;
    });
}

class CreditIssueProgramsTest : public vtest::SalesCreditsTest {
protected:
    // The program's own connection closes while another is forked.
    std::unique_ptr<ForkedProcess> Fork()
    {
        // The applications object was made from the module's database, so it goes first and is
        // made again last. The module must be closed before the fork, since a database connection
        // carried into a child process would be used by both. References to the old module or its
        // database do not survive this call.
        m_ar.reset();
        m_module.reset();
        auto issuer = StartIssuer(AliasFileName(), invoiceDate);
        m_module = std::make_unique<TMainDatabase>(*m_aliases, QStringList{});
        m_module->Locks().SetLockWaiter(std::make_unique<IssueLockWaiter>());
        InstallDetailLineRegister(*m_module);
        m_ar = std::make_unique<ARApplications>(Db());
        return issuer;
    }

    // One history row, entry and sales-history row per credit, issued 1 to n without a gap.
    void ExpectOneIssueEach(const std::vector<int>& credits)
    {
        EXPECT_EQ(CountRows("SalesCreditHeaders.db"), 0);
        EXPECT_EQ(CountRows("SalesCreditHeadersHistory.db"), int(credits.size()));
        EXPECT_EQ(CountRows("SalesHistory.db", "Entry Type", 1), int(credits.size()));
        // Each number from 1 to n is found exactly once in a history of n rows, which rules out
        // gaps and duplicates together.
        for (std::size_t k = 0; k < credits.size(); ++k) {
            EXPECT_EQ(CountRows("SalesCreditHeadersHistory.db", "Issue Number", int(k + 1)), 1);
            EXPECT_EQ(CountRows("AccountsReceivableBatch.DB", "Source Transaction Number", credits[k]), 1);
            EXPECT_EQ(CountRows("SalesCreditHeadersRegister.DB", "State", 3), int(credits.size()));
        }
        ExpectSignRules();
    }
};

// The issuer is killed after the entry, after the history row and after the removal of the open
// credit. Work left behind by it would show as a second row or as a credit the next run cannot
// find.
TEST_P(CreditIssueProgramsTest, AProgramKilledMidIssueLeavesTheCreditToTheNextRun)
{
    std::vector<int> credits;
    for (const TCreditIssueStep step :
         {TCreditIssueStep::BatchEntry, TCreditIssueStep::History, TCreditIssueStep::Removed}) {
        SCOPED_TRACE(static_cast<int>(step));
        // Gives the invoices 60, 61 and 62, so each credit has an invoice of its own to be applied
        // to.
        const int invoice = 60 + int(credits.size());
        AddLedgerInvoice(single, "50.00", invoice);
        const int credit = AddCredit(single, invoice, {{}});
        credits.push_back(credit);
        std::unique_ptr<ForkedProcess> issuer = Fork();
        issuer->Send("stop " + std::to_string(static_cast<int>(step)) + " " + std::to_string(credit));
        // The kill has to fall inside the issue, so the test goes on only when the step has been
        // reached.
        ASSERT_EQ(issuer->Receive(), "at");
        issuer->Kill();
        issuer.reset();
        EXPECT_EQ(IssueCredits({credit}).size(), 1u);
    }
    ExpectOneIssueEach(credits);
}

TEST_P(CreditIssueProgramsTest, TwoProgramsIssuingOneCreditIssueItOnce)
{
    const int credit = AddCredit(single, 0, {{}});
    // Both programs are forked before either gets a command, as the second fork closes and reopens
    // the test's own connection.
    std::unique_ptr<ForkedProcess> first = Fork();
    std::unique_ptr<ForkedProcess> second = Fork();
    first->Send("stop " + std::to_string(static_cast<int>(TCreditIssueStep::History)) + " " + std::to_string(credit));
    ASSERT_EQ(first->Receive(), "at");
    // The second waits for the credit's lock and then finds it gone.
    second->Send("issue " + std::to_string(credit));
    first->Send("go");
    EXPECT_EQ(first->Receive(), "1");
    // The first program is already past the lock when the second is told to start, so the second
    // gets 0 however the two are scheduled.
    EXPECT_EQ(second->Receive(), "0");
    EXPECT_EQ(first->Wait(), 0);
    EXPECT_EQ(second->Wait(), 0);
    ExpectOneIssueEach({credit});
}

INSTANTIATE_TEST_SUITE_P(Storages, CreditIssueProgramsTest, vtest::Storages(), vtest::CaseName());

} // namespace

#include "core/engine/ReportRun.h"
#include "receivables/engine/velARChangeInPosition.h"
#include "receivables/engine/velARStatements.h"
#include "receivables/engine/velAgedAR.h"
#include "tests/receivables/ARReportsFixture.h"
#include "tests/support/ForkedProcess.h"

#include <QSet>

namespace vtest {
namespace {

using vbase::EncodeDate;

const QStringList ARReportTables{QStringLiteral("ARAgedData.DB"), QStringLiteral("ARStatementsDeposits.db"),
                                 QStringLiteral("ARStatementsTransactions.db"), QStringLiteral("ARStatementsHeader.db"),
                                 QStringLiteral("ARChangeInPosReport.db")};

// Another program with a report open: "open" builds the three reports in one run and answers with
// its run id, then holds them until "close" (answered "closed") or until it is killed.
std::unique_ptr<ForkedProcess> StartReporter(const QString& aliasFile)
{
    return std::make_unique<ForkedProcess>([aliasFile](ForkedProcess::Channel& channel) {
        vdb::AliasFile aliases(aliasFile);
        TMainDatabase module(aliases, QStringList{});
        module.Locks().SetLockWaiter(std::make_unique<RetryingLockWait>());
        VelmoraGlobals::Instance().UseSecurity = false;
        for (std::string line = channel.Receive(); line == "open"; line = channel.Receive()) {
            vcore::ReportRun run(module, ARReportTables);
            CollectAgedReceivables(module, run.Id(), {.asOf = EncodeDate(2024, 5, 31)});
            CollectStatements(module, run.Id(),
                              {.period = {EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 31), EncodeDate(2024, 6, 1)},
                               .fromName = QStringLiteral("A"),
                               .thruName = QStringLiteral("zz"),
                               .stampClients = false,
                               .afterStatement = {}});
            CollectChangeInPosition(module, run.Id(), EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 31));
            channel.Send(std::to_string(run.Id()));
            if (channel.Receive() != "close")
                return 0;
        }
        return 0;
    });
}

class ARReportProgramsTest : public ARReportsTest {
protected:
    void SetUp() override
    {
        ARReportsTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        const int client = AddClient(QStringLiteral("Alpha"));
        AddInvoiceSales(1, {{3, "100"}});
        Post({.creator = TARCreator::Invoice,
              .type = arInvoice,
              .customer = client,
              .amount = "100",
              .posted = EncodeDate(2024, 5, 2),
              .invoice = 1});
    }

    std::unique_ptr<ForkedProcess> Fork()
    {
        m_ar.reset();
        m_module.reset();
        auto reporter = StartReporter(AliasFileName());
        m_module = std::make_unique<TMainDatabase>(*m_aliases, QStringList{});
        m_module->Locks().SetLockWaiter(std::make_unique<RetryingLockWait>());
        m_ar = std::make_unique<ARApplications>(Db());
        return reporter;
    }

    int Open(ForkedProcess& reporter)
    {
        reporter.Send("open");
        return std::stoi(reporter.Receive());
    }

    // The run ids that have rows, over the five tables.
    QSet<int> Runs()
    {
        QSet<int> runs;
        for (const QString& file : ARReportTables) {
            vdb::Table rows(Db(), file);
            rows.Open();
            for (rows.First(); !rows.Eof(); rows.Next())
                runs.insert(rows.FieldByName(QStringLiteral("Run Id")).AsInteger());
        }
        return runs;
    }

    int RowsOf(int runId)
    {
        int count = 0;
        for (const QString& file : ARReportTables)
            count += static_cast<int>(RunRows(file, runId, {QStringLiteral("Run Id")}).size());
        return count;
    }
};

TEST_P(ARReportProgramsTest, TwoProgramsAtOnceRemoveOnlyTheirOwnRows)
{
    std::unique_ptr<ForkedProcess> first = Fork();
    std::unique_ptr<ForkedProcess> second = Fork();
    const int firstRun = Open(*first);
    const int secondRun = Open(*second);
    ASSERT_NE(firstRun, secondRun);
    // Each run: the aged invoice, a statement header with its invoice line, two position lines.
    EXPECT_EQ(RowsOf(firstRun), 5);
    EXPECT_EQ(RowsOf(secondRun), 5);
    first->Send("close");
    first->Send("");
    EXPECT_EQ(first->Wait(), 0);
    EXPECT_EQ(Runs(), QSet<int>{secondRun}) << "the second program's rows stay while its report is open";
    {
        vcore::ReportRun mine(Module(), ARReportTables);
        EXPECT_EQ(RowsOf(secondRun), 5) << "a live program's run is not taken for abandoned";
    }
    second->Send("close");
    second->Send("");
    EXPECT_EQ(second->Wait(), 0);
    EXPECT_TRUE(Runs().isEmpty());
}

TEST_P(ARReportProgramsTest, ProgramKilledWithItsReportOpenLeavesNothingForGood)
{
    std::unique_ptr<ForkedProcess> reporter = Fork();
    const int killedRun = Open(*reporter);
    reporter->Kill();
    reporter.reset();
    EXPECT_EQ(RowsOf(killedRun), 5);
    {
        vcore::ReportRun next(Module(), ARReportTables);
        EXPECT_TRUE(Runs().isEmpty()) << "the killed program's rows went when the next run started";
        CollectChangeInPosition(Module(), next.Id(), EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 31));
        EXPECT_EQ(Runs(), QSet<int>{next.Id()});
    }
    EXPECT_TRUE(Runs().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Storages, ARReportProgramsTest, Storages(), CaseName());

} // namespace
} // namespace vtest

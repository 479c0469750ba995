#include "receivables/windows/velARChangeInPosition.h"

#include "components/editors/mxDateEdit.h"
#include "components/editors/mxLabels.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/ReportPrint.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/receivables/ARReportsFixture.h"
#include "tests/support/WindowShot.h"

#include <QCoreApplication>
#include <QLabel>

namespace vtest {
namespace {

using T = moxToolBarButtonTypes;
using vbase::EncodeDate;

// What the report window saw of its run: the class, the range and the run's rows while it showed.
struct ShownReport {
    QString reportClass;
    int runId = 0;
    int rows = 0;
};

class ARReportWindowsTest : public ARReportsTest {
protected:
    void SetUp() override
    {
        ARReportsTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        m_previousPrint = vcore::ReportPrintRoutine();
        vcore::ReportPrintRoutine() = [this](vui::Form&, const vcore::ReportPrint& print) {
            ShownReport shown{print.reportClass, print.record ? print.record->transactionNumber : 0, 0};
            for (const char* file : {"ARAgedData.DB", "ARStatementsHeader.db", "ARStatementsTransactions.db",
                                     "ARStatementsDeposits.db", "ARChangeInPosReport.db"})
                shown.rows += static_cast<int>(
                    RunRows(QString::fromLatin1(file), shown.runId, {QStringLiteral("Run Id")}).size());
            m_shown.push_back(shown);
        };
    }

    void TearDown() override
    {
        vcore::ReportPrintRoutine() = m_previousPrint;
        ARReportsTest::TearDown();
    }

    static bool PrintEnabled(const moxToolBar& toolBar) { return toolBar.EnabledButtons().Contains(T::tbbPrint); }

    std::function<void(vui::Form&, const vcore::ReportPrint&)> m_previousPrint;
    std::vector<ShownReport> m_shown;
};

TEST_P(ARReportWindowsTest, ChangeInPositionChecksThePeriodAndPrintsItsRun)
{
    const int client = AddClient(QStringLiteral("Alpha"));
    AddInvoiceSales(1, {{3, "100"}});
    Post({.creator = TARCreator::Invoice,
          .type = arInvoice,
          .customer = client,
          .amount = "100",
          .posted = EncodeDate(2024, 5, 2),
          .invoice = 1});
    TARChangeInPosition form;
    form.resize(1366 / 2, 200);
    form.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Change In Accounts Receivable Position"));
    EXPECT_EQ(form.periodStart->Date(), vbase::Clock::Today());
    EXPECT_EQ(form.lbEnd->text(), moxDateLabel::FormatDate(dlFormats::dlLong, vbase::Clock::Today()));
    EXPECT_TRUE(PrintEnabled(*form.ToolBar));

    form.periodStart->SetDate(EncodeDate(2024, 5, 20));
    form.periodEnd->SetDate(EncodeDate(2024, 5, 1));
    EXPECT_FALSE(PrintEnabled(*form.ToolBar)) << "an end before the start";
    EXPECT_EQ(form.periodEnd->MsgState(), moxMessageStates::msError);
    SaveWindowShot(form, QStringLiteral("change-in-position-period-in-error"));
    form.ToolBarPrint();
    EXPECT_TRUE(m_shown.empty());

    form.periodStart->SetDate(EncodeDate(2024, 4, 1));
    form.periodEnd->SetDate(EncodeDate(2024, 5, 31));
    EXPECT_TRUE(PrintEnabled(*form.ToolBar));
    form.ToolBarPrint();
    ASSERT_EQ(m_shown.size(), 1U);
    EXPECT_EQ(m_shown[0].reportClass, QStringLiteral("AR Change In Position"));
    EXPECT_GT(m_shown[0].runId, 0);
    EXPECT_EQ(m_shown[0].rows, 2) << "a sales line and the receivable, committed before the report shows";
    EXPECT_EQ(RowCount(QStringLiteral("ARChangeInPosReport.db")), 0) << "removed when the report closed";
}

TEST_P(ARReportWindowsTest, ChangeInPositionTellsWhyItCannotPrint)
{
    LogInWithReceivables(0);
    vui::ScriptedMessageBoxes boxes;
    TARChangeInPosition form;
    form.ToolBarPrint();
    EXPECT_TRUE(m_shown.empty());
    EXPECT_TRUE(boxes.LastText().contains(QStringLiteral("\"Accounts Receivable\" at level 1")))
        << boxes.LastText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Storages, ARReportWindowsTest, Storages(), CaseName());

} // namespace
} // namespace vtest

/*
 * Drives the three receivables report windows as a user would and checks when they allow printing
 * and what a print leaves behind. The fixture replaces the application's print routine with one
 * that records the report class, the run id and the run's row count. The tests set periods, dates
 * and clients, read the editors' message states and the Print button, then call ToolBarPrint. Rows
 * have to be counted inside the routine, since the windows remove their run once it returns.
 */
#include "receivables/windows/velARChangeInPosition.h"
#include "receivables/windows/velARStatements.h"
#include "receivables/windows/velAgedARForm.h"
#include "components/editors/mxLookUpCombo.h"

#include "components/editors/mxDateEdit.h"
#include "components/editors/mxLabels.h"
#include "components/editors/mxNumericEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/ReportPrint.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/receivables/ARReportsFixture.h"
#include "tests/support/WindowShot.h"

#include <QCoreApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace vtest {
namespace {

using T = moxToolBarButtonTypes;
using vbase::EncodeDate;

// What the report window saw of its run: the class, the range and the run's rows while it showed.
struct ShownReport {
    QString reportClass;
    // Stays 0 when the print carries no record, which is why a test can ask for a value above 0.
    int runId = 0;
    int rows = 0;
};

// Keeps the recorded prints in m_shown, in order. An empty list after ToolBarPrint means that the
// window refused to print.
class ARReportWindowsTest : public ARReportsTest {
protected:
    void SetUp() override
    {
        ARReportsTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // The routine is shared by the whole program and the replacement captures this fixture, so
        // the old one is kept and put back in TearDown. A lambda left installed would point to a
        // destroyed test.
        m_previousPrint = vcore::ReportPrintRoutine();
        vcore::ReportPrintRoutine() = [this](vui::Form&, const vcore::ReportPrint& print) {
            ShownReport shown{print.reportClass, print.record ? print.record->transactionNumber : 0, 0};
            // Adds up the rows of this run over the files of all three reports. Files that a
            // report does not write add 0, so one sum serves every window.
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

    // Types the value into the period editor, as a user would.
    static void TypePeriod(TAgedARForm& form, int period, int days)
    {
        // Any period other than 1 or 2 selects the third editor. PeriodChange is then called
        // directly with the same number, so the check runs for the editor just filled.
        moxNumericEdit* edit = period == 1 ? form.period1 : period == 2 ? form.period2 : form.period3;
        edit->SetAsInteger(days);
        form.PeriodChange(period);
    }

    // The windows show the verdict on their input through this button, so the tests read it after
    // each change.
    static bool PrintEnabled(const moxToolBar& toolBar) { return toolBar.EnabledButtons().Contains(T::tbbPrint); }

    std::function<void(vui::Form&, const vcore::ReportPrint&)> m_previousPrint;
    std::vector<ShownReport> m_shown;
};

TEST_P(ARReportWindowsTest, ChangeInPositionChecksThePeriodAndPrintsItsRun)
{
    const int client = AddClient(QStringLiteral("Alpha"));
    // The invoice number 1 links this sales line to the receivable posted next, and the two give
    // the two rows expected in the report.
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

    // Each SetDate is checked at once against the other date. With 20 May as start and 1 May as
    // end, the error lands on the end editor.
    form.periodStart->SetDate(EncodeDate(2024, 5, 20));
    form.periodEnd->SetDate(EncodeDate(2024, 5, 1));
    EXPECT_FALSE(PrintEnabled(*form.ToolBar)) << "an end before the start";
    EXPECT_EQ(form.periodEnd->MsgState(), moxMessageStates::msError);
    SaveWindowShot(form, QStringLiteral("change-in-position-period-in-error"));
    // Called directly although the button is disabled: the method has to refuse by itself, not
    // rely on the toolbar.
    form.ToolBarPrint();
    EXPECT_TRUE(m_shown.empty());

    // The start goes back first, so the period is already valid, 1 April to 1 May, before the end
    // moves on to 31 May.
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
    // The rights are lowered before the window is made. The window is never shown, so the message
    // comes from ToolBarPrint itself, and it names the right and the level needed.
    LogInWithReceivables(0);
    vui::ScriptedMessageBoxes boxes;
    TARChangeInPosition form;
    form.ToolBarPrint();
    EXPECT_TRUE(m_shown.empty());
    EXPECT_TRUE(boxes.LastText().contains(QStringLiteral("\"Accounts Receivable\" at level 1")))
        << boxes.LastText().toStdString();
}

TEST_P(ARReportWindowsTest, AgedPeriodsCascadeAndDisablePrint)
{
    TAgedARForm form;
    form.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Aged Accounts Receivable"));
    EXPECT_EQ(form.ageDate->Date(), vbase::Clock::Today());
    EXPECT_EQ(form.fnDateLabel->text(), moxDateLabel::FormatDate(dlFormats::dlLong, vbase::Clock::Today()));
    EXPECT_EQ(form.Request().periods, (std::array<int, 3>{30, 60, 90}));
    EXPECT_TRUE(form.excludeZeroBalances->isChecked() && form.excludeDeposits->isChecked());
    EXPECT_TRUE(PrintEnabled(*form.ToolBar));

    // Periods must rise strictly: 30 for period 2 equals period 1 and is refused with message 41,
    // while 45 fits between 30 and 90.
    TypePeriod(form, 2, 30);
    EXPECT_EQ(form.period2->MsgState(), moxMessageStates::msError);
    EXPECT_EQ(form.period2->MsgError(), 41);
    EXPECT_FALSE(PrintEnabled(*form.ToolBar));
    TypePeriod(form, 2, 45);
    EXPECT_TRUE(PrintEnabled(*form.ToolBar));
    // Period 2 still holds 45, which was valid against 30 but is not against 50. Changing one
    // period therefore has to check the next one again.
    TypePeriod(form, 1, 50);
    EXPECT_EQ(form.period2->MsgState(), moxMessageStates::msError) << "re-checked by the change of period 1";
    EXPECT_FALSE(PrintEnabled(*form.ToolBar));
    // 20 puts periods 1 and 2 in order again, so the error that follows belongs to period 3 alone:
    // its 45 equals period 2 and gives message 42.
    TypePeriod(form, 1, 20);
    TypePeriod(form, 3, 45);
    EXPECT_EQ(form.period3->MsgState(), moxMessageStates::msError);
    EXPECT_EQ(form.period3->MsgError(), 42);
    SaveWindowShot(form, QStringLiteral("aged-receivables-period-in-error"));
    form.ToolBarPrint();
    EXPECT_TRUE(m_shown.empty());
}

TEST_P(ARReportWindowsTest, AgedSettingsAreRestoredForTheUser)
{
    {
        // The inner scope closes and destroys the first window before the second is made, so the
        // values can reach it only through what was saved.
        TAgedARForm form;
        form.show();
        QCoreApplication::processEvents();
        // Typed in this order, each step leaves the periods rising: 14, 60, 90, then 14, 28, 90,
        // then 14, 28, 56.
        TypePeriod(form, 1, 14);
        TypePeriod(form, 2, 28);
        TypePeriod(form, 3, 56);
        form.excludeDeposits->setChecked(false);
        // The button is picked by its place among the group's children. Index 3 has to be the
        // invoice date, so a change in the order of the buttons breaks the check of the basis
        // below.
        form.UseAsAgeDate->findChildren<QRadioButton*>().at(3)->click();
        form.close();
    }
    TAgedARForm again;
    again.show();
    QCoreApplication::processEvents();
    const TAgedARRequest request = again.Request();
    EXPECT_EQ(request.periods, (std::array<int, 3>{14, 28, 56}));
    EXPECT_FALSE(request.excludeDeposits);
    // This box was not touched, so it shows that an unchanged setting also comes back as it was.
    EXPECT_TRUE(request.excludeZeroBalances);
    EXPECT_EQ(request.basis, TAgeBasis::InvoiceDate);
}

TEST_P(ARReportWindowsTest, AgedPrintShowsItsCommittedRunThenRemovesIt)
{
    const int client = AddClient(QStringLiteral("Alpha"));
    Post({.creator = TARCreator::Invoice,
          .type = arInvoice,
          .customer = client,
          .amount = "100",
          .posted = EncodeDate(2024, 3, 2)});
    // The second posting has another type and month but the same client. Two rows are expected, so
    // the postings are not merged into one row for the client.
    Post({.type = arMiscDebit, .customer = client, .amount = "40", .posted = EncodeDate(2024, 5, 2)});
    TAgedARForm form;
    form.show();
    QCoreApplication::processEvents();
    SaveWindowShot(form, QStringLiteral("aged-receivables"));
    form.ToolBarPrint();
    ASSERT_EQ(m_shown.size(), 1U);
    EXPECT_EQ(m_shown[0].reportClass, QStringLiteral("Aged AR"));
    EXPECT_EQ(m_shown[0].rows, 2);
    EXPECT_EQ(RowCount(QStringLiteral("ARAgedData.DB")), 0);
}

TEST_P(ARReportWindowsTest, StatementsChecksTheirPeriodAndClientRange)
{
    // The clock is set before the window is made, because the default period comes from it: 10
    // January 2025 gives December 2024 and a statement date of 1 January 2025.
    m_clock.SetNow(EncodeDate(2025, 1, 10) + vbase::EncodeTime(9, 0));
    // The clients are added in reverse order of name, so the default range from Alpha to bravo
    // cannot come from the order in which they were created.
    const int bravo = AddClient(QStringLiteral("bravo"));
    const int alpha = AddClient(QStringLiteral("Alpha"));
    TARStatements form;
    form.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Accounts Receivable Customer Statments"));
    const TStatementsRequest request = form.Request();
    EXPECT_EQ(request.period.start, EncodeDate(2024, 12, 1)) << "December of the year before";
    EXPECT_EQ(request.period.end, EncodeDate(2024, 12, 31));
    EXPECT_EQ(request.period.statementDate, EncodeDate(2025, 1, 1));
    EXPECT_EQ(form.fromClient->KeyValue().AsInteger(), alpha);
    EXPECT_EQ(form.toClient->KeyValue().AsInteger(), bravo);
    EXPECT_FALSE(form.UpdateStatementDate->isChecked());
    EXPECT_TRUE(PrintEnabled(*form.ToolBar));

    // 20 December lies before the period's end, 31 December. That is only a warning, so Print
    // stays enabled, unlike with a period or client range in error.
    form.StatementDate->SetDate(EncodeDate(2024, 12, 20));
    EXPECT_EQ(form.StatementDate->MsgState(), moxMessageStates::msWarn);
    EXPECT_TRUE(PrintEnabled(*form.ToolBar)) << "a warning only";
    // Setting the text from code does not emit textEdited in Qt, so the signal is sent by hand to
    // stand for typing. The statement date then follows the new end: 30 November gives 1 December.
    form.periodEnd->setText(QStringLiteral("11/30/2024"));
    emit form.periodEnd->textEdited(form.periodEnd->text());
    EXPECT_EQ(form.StatementDate->Date(), EncodeDate(2024, 12, 1)) << "the day after the chosen end";
    // The end is now 15 November and the start 20 November, so the period is reversed; moving the
    // start back to 1 November clears the error.
    form.periodEnd->SetDate(EncodeDate(2024, 11, 15));
    form.periodStart->SetDate(EncodeDate(2024, 11, 20));
    EXPECT_EQ(form.periodEnd->MsgState(), moxMessageStates::msError);
    EXPECT_FALSE(PrintEnabled(*form.ToolBar));
    form.periodStart->SetDate(EncodeDate(2024, 11, 1));
    EXPECT_TRUE(PrintEnabled(*form.ToolBar));
    // The keys are swapped so that the range runs from bravo back to Alpha. Check() is called
    // after both are set, and the error is shown on the end of the range.
    form.fromClient->SetKeyValue(bravo);
    form.toClient->SetKeyValue(alpha);
    form.Check();
    EXPECT_EQ(form.toClient->MsgState(), moxMessageStates::msError);
    EXPECT_FALSE(PrintEnabled(*form.ToolBar));
    SaveWindowShot(form, QStringLiteral("statements-range-in-error"));
    form.toClient->SetKeyValue(bravo);
    form.Check();
    EXPECT_TRUE(PrintEnabled(*form.ToolBar)) << "one client, its name in another case";
}

TEST_P(ARReportWindowsTest, StatementsPrintTheirRunAndStampTheClients)
{
    const int alpha = AddClient(QStringLiteral("Alpha"));
    const int bravo = AddClient(QStringLiteral("Bravo"));
    // Alpha's invoice falls in April and Bravo's in March, so only Alpha has activity in the
    // period that the clock set below selects.
    Post({.creator = TARCreator::Invoice,
          .type = arInvoice,
          .customer = alpha,
          .amount = "100",
          .posted = EncodeDate(2024, 4, 2)});
    Post({.creator = TARCreator::Invoice,
          .type = arInvoice,
          .customer = bravo,
          .amount = "60",
          .posted = EncodeDate(2024, 3, 2)});
    // 14 May makes April the default period and 1 May the statement date.
    m_clock.SetNow(EncodeDate(2024, 5, 14) + vbase::EncodeTime(9, 0));
    TARStatements form;
    form.show();
    QCoreApplication::processEvents();
    form.UpdateStatementDate->setChecked(true);
    form.ToolBarPrint();
    ASSERT_EQ(m_shown.size(), 1U);
    EXPECT_EQ(m_shown[0].reportClass, QStringLiteral("AR Statements"));
    EXPECT_EQ(m_shown[0].rows, 2) << "alpha's header and its invoice; bravo had nothing in April";
    for (const char* file : {"ARStatementsHeader.db", "ARStatementsTransactions.db", "ARStatementsDeposits.db"})
        EXPECT_EQ(RowCount(QString::fromLatin1(file)), 0) << file;
    // Read through a table object of its own, so the check sees the stored stamp. It holds the
    // statement date, 1 May, not the day of printing, 14 May.
    vdb::Table clients(Db(), QStringLiteral("ClientList.DB"));
    clients.Open();
    ASSERT_TRUE(clients.FindKey({alpha}));
    EXPECT_EQ(clients.FieldByName(QStringLiteral("Last Statement Date")).AsDateTime(), EncodeDate(2024, 5, 1));
    ASSERT_TRUE(clients.FindKey({bravo}));
    // 0 is the value of a date that was never set: Bravo got no statement in this run, so it is
    // not stamped.
    EXPECT_EQ(clients.FieldByName(QStringLiteral("Last Statement Date")).AsDateTime(), 0);
}

INSTANTIATE_TEST_SUITE_P(Storages, ARReportWindowsTest, Storages(), CaseName());

} // namespace
} // namespace vtest

#include "components/editors/mxCheckList.h"
#include "components/editors/mxDateEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/toolbar/mxToolBar.h"
#include "platform/ui/MessageBoxes.h"
#include "receivables/windows/velInvoiceSalesCreditsForm.h"
#include "receivables/windows/velSalesCreditLists.h"
#include "reporting/engine/velReportSupportInterfaceObjects.h"
#include "tests/receivables/SalesCreditsFixture.h"
#include "tests/support/WindowShot.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using vtest::Money;

// Boxes answered Yes, their texts kept.
class CreditBoxes final : public vui::MessageBoxes {
public:
    vui::ModalResult Show(const vui::MessageRequest& request) override
    {
        texts << request.Text;
        return vui::ModalResult::Yes;
    }
    QStringList texts;
};

// What the report window was asked for.
struct CreditReportCall {
    QString reportClass;
    int first = -1;
    int last = -1;
    QString prefix;
};

class SalesCreditWindowsTest : public vtest::SalesCreditsTest {
protected:
    void SetUp() override
    {
        vtest::SalesCreditsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_previousBoxes = vui::InstallMessageBoxes(&m_script);
        m_previousRunner = SalesCreditReportRunner();
        SalesCreditReportRunner() = [this](QWidget&, velRSIOSalesCredits& report) {
            m_reports.push_back({report.metaObject()->className(), report.FirstNumber, report.LastNumber,
                                 report.EMailPrefix});
        };
    }
    void TearDown() override
    {
        SalesCreditReportRunner() = m_previousRunner;
        vui::InstallMessageBoxes(m_previousBoxes);
        vtest::SalesCreditsTest::TearDown();
    }

    CreditBoxes m_script;
    vui::MessageBoxes* m_previousBoxes = nullptr;
    std::function<void(QWidget&, velRSIOSalesCredits&)> m_previousRunner;
    std::vector<CreditReportCall> m_reports;
};

// The open credits listed in company order; "Issue Credits" needs a checked line and a date; the
// run asks first, prints the range issued and lists again.
TEST_P(SalesCreditWindowsTest, IssueSalesCreditsListsChecksAndRuns)
{
    const int solo = AddCredit(single, 0, {{}}, {{"Company Name", "Solo Inc"}});
    const int able = AddCredit(single, 0, {{}}, {{"Company Name", "Able Ltd"}});
    TInvoiceSalesCreditsForm form;
    form.resize(1366, 768);
    form.Show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Issue Sales Credits"));
    ASSERT_EQ(form.CreditList->Count(), 2);
    EXPECT_TRUE(form.CreditList->ItemText(0).contains(QStringLiteral("Client Able Ltd")));
    EXPECT_EQ(form.IssueDate->Date(), vbase::EncodeDate(2024, 5, 14));
    EXPECT_FALSE(form.btnDoInvoicing->isEnabled()) << "nothing checked";
    for (int index : {0, 1}) {
        form.CreditList->SetItemChecked(index, true);
        form.CreditList->SetItemIndex(index);
    }
    form.CreditListClick();
    EXPECT_TRUE(form.btnDoInvoicing->isEnabled());
    vtest::SaveWindowShot(form, QStringLiteral("IssueSalesCredits"));
    form.IssueDate->clear();
    EXPECT_FALSE(form.btnDoInvoicing->isEnabled()) << "no issue date";
    form.IssueDate->SetDate(invoiceDate);
    EXPECT_EQ(form.CheckedCredits(), (std::vector<int>{able, solo}));

    form.btnDoInvoicingClick();
    EXPECT_EQ(m_script.texts, QStringList{QStringLiteral("Issue selected sales credits?")});
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].reportClass, QStringLiteral("velRSIOSalesCreditsHistory"));
    EXPECT_EQ(m_reports[0].first, 1);
    EXPECT_EQ(m_reports[0].last, 2);
    EXPECT_EQ(m_reports[0].prefix, QStringLiteral("Sales Credit"));
    EXPECT_EQ(form.CreditList->Count(), 0) << "the list is built again";
    EXPECT_EQ(CountRows("SalesCreditHeadersHistory.db"), 2);
}

// A run that issues nothing says so and opens no report.
TEST_P(SalesCreditWindowsTest, ARunIssuingNothingSaysSo)
{
    AddCredit(single, 0, {{}});
    vtest::LogInWithRights(Module(), {{"Invoicing", 2}, {"Sales Credits", 1}});
    TInvoiceSalesCreditsForm form;
    form.Show();
    form.CreditList->SetItemChecked(0, true);
    form.CreditListClick();
    // Another workstation issued it meanwhile.
    ASSERT_EQ(IssueCredits({RowOf("SalesCreditHeaders.db", "Reference", "Returned wine")
                                ->FieldByName("Transaction Number")
                                .AsInteger()})
                  .size(),
              1u);
    form.btnDoInvoicingClick();
    EXPECT_TRUE(m_reports.empty());
    ASSERT_FALSE(m_boxes.Shown().empty());
    EXPECT_EQ(m_boxes.Shown().back().Text, NothingIssuedText);
}

// The register lists every credit with its state, a voided one too; the issued list only the
// issued ones; both print with their selection panel and change nothing.
TEST_P(SalesCreditWindowsTest, RegisterAndHistoryListsShowWhatLeftTheOpenState)
{
    const int issued = AddCredit(single, 0, {{}}, {{"Company Name", "Issued Co"}});
    const int voided = AddCredit(single, 0, {{}}, {{"Company Name", "Voided Co"}});
    ASSERT_EQ(IssueCredits({issued}).size(), 1u);
    SalesCreditEdits(Module()).Void(voided);

    TSalesCreditsRegisterForm registerList;
    registerList.resize(1366, 768);
    registerList.Show();
    EXPECT_EQ(registerList.windowTitle(), QStringLiteral("Sales Credits Register"));
    QStringList states;
    moxTable& rows = *registerList.Credits;
    for (rows.First(); !rows.Eof(); rows.Next())
        states << Module().CodeLists().clQuoteOrderStates.GetDescription(
            rows.FieldByName(QStringLiteral("State")).AsInteger());
    EXPECT_EQ(states, (QStringList{"Invoiced", "Voided"}));
    vtest::SaveWindowShot(registerList, QStringLiteral("SalesCreditsRegister"));
    registerList.ToolBar->ClickButton(moxToolBarButtonTypes::tbbPrint);
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].reportClass, QStringLiteral("velRSIOSalesCreditRegister"));
    EXPECT_EQ(m_reports[0].first, 0);

    TIssuedSalesCreditsForm history;
    history.Show();
    EXPECT_EQ(history.windowTitle(), QStringLiteral("Issued Sales Credits"));
    history.Credits->First();
    EXPECT_EQ(history.Credits->RecordCount(), 1);
    EXPECT_EQ(history.Credits->FieldByName(QStringLiteral("Company Name")).AsString(), QStringLiteral("Issued Co"));
    EXPECT_EQ(CountRows("SalesCreditHeadersRegister.DB"), 2);
}

INSTANTIATE_TEST_SUITE_P(Storages, SalesCreditWindowsTest, vtest::Storages(), vtest::CaseName());

} // namespace

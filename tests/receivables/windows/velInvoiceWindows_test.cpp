/*
 * Drives the windows for invoicing orders and groups, for reprinting and for the invoice register
 * on a test database, without opening a report window. SetUp replaces the message boxes with
 * InvoiceBoxes and the invoice report runner with one that stores a ReportCall; TearDown puts the
 * previous ones back. A test fills a form, calls its handlers, then reads m_script for the
 * questions asked, m_reports for the print requests and InvoiceRegister.db for what was stored.
 */
#include "components/editors/mxCheckList.h"
#include "components/editors/mxDateEdit.h"
#include "platform/ui/MessageBoxes.h"
#include "reporting/engine/velReportSupportInterfaceObjects.h"
#include "receivables/windows/velInvoiceGroupsForm.h"
#include "receivables/windows/velInvoiceOrdersForm.h"
#include "receivables/windows/velInvoiceRePrintForm.h"
#include "receivables/windows/velInvoiceRegisterForm.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxNumericCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "tests/receivables/InvoicingFixture.h"
#include "tests/support/WindowShot.h"

#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

using vtest::Money;

// Boxes answered Yes, their texts kept.
class InvoiceBoxes final : public vui::MessageBoxes {
public:
    vui::ModalResult Show(const vui::MessageRequest& request) override
    {
        texts << request.Text;
        // Yes whatever the question, so a run started by a test is confirmed at once; the kept
        // text shows which question it was.
        return vui::ModalResult::Yes;
    }
    QStringList texts;
};

// The report window's side of the callbacks: nothing the invoice windows read.
class NoReportHost final : public TGeneralReportHost {
public:
    moxTable* MainTable() const override { return nullptr; }
    const std::vector<moxTable*>& DataTables() const override { return m_tables; }
    // A reference cannot be null, so a callback that starts to read the data views fails the test
    // by this exception.
    const TReportDataViews& DataViews() const override { throw std::logic_error("no data views"); }
    void SetLimitsText(const QString&) override {}

private:
    std::vector<moxTable*> m_tables;
};

// What the report window was asked for.
struct ReportCall {
    // Zero is a meaningful value here, the one the tests expect when no invoice number limits the
    // report, so unset is -1.
    int first = -1;
    int last = -1;
    QString prefix;
    QString subject;
    // Filled only when the report carries OnGetBookmarks; otherwise it stays empty.
    std::vector<int> records;
};

class InvoiceWindowsTest : public vtest::InvoicingTest {
protected:
    void SetUp() override
    {
        vtest::InvoicingTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Installing returns the boxes in place until now, which TearDown needs to put back.
        m_previousBoxes = vui::InstallMessageBoxes(&m_script);
        m_previousRunner = InvoiceReportRunner();
        // The runner is a shared function object and this lambda captures the fixture, so it has
        // to be replaced again before the fixture goes.
        InvoiceReportRunner() = [this](QWidget&, velRSIOInvoices& report) {
            ReportCall call{
                report.FirstInvoiceNumber, report.LastInvoiceNumber, report.EMailPrefix, report.EMailSubject, {}};
            // The callback is run here, while the report still exists, on a freshly opened
            // register table; ReportCall keeps the record numbers, not the report.
            if (report.OnGetBookmarks) {
                moxTable invoices(Db(), QStringLiteral("InvoiceRegister.db"));
                invoices.Open();
                moxTable* main = &invoices;
                NoReportHost host;
                report.OnGetBookmarks(host, main, call.records);
            }
            m_reports.push_back(call);
        };
    }
    void TearDown() override
    {
        InvoiceReportRunner() = m_previousRunner;
        vui::InstallMessageBoxes(m_previousBoxes);
        vtest::InvoicingTest::TearDown();
    }

    static void Check(moxCheckList& list, int index)
    {
        // Sets the check and the current item directly; the tests that look at the button's
        // enabled state call the window's click handler afterwards.
        list.SetItemChecked(index, true);
        list.SetItemIndex(index);
    }

    InvoiceBoxes m_script;
    vui::MessageBoxes* m_previousBoxes = nullptr;
    std::function<void(QWidget&, velRSIOInvoices&)> m_previousRunner;
    std::vector<ReportCall> m_reports;
};

TEST_P(InvoiceWindowsTest, InvoiceOrdersListsChecksAndRuns)
{
    const int first = AddOrder(single, {{"Customer Company Name", "Solo Inc"}});
    const int second =
        AddOrder(client, {{"Function Date", vbase::Variant::FromDateTime(vbase::EncodeDate(2024, 5, 3))}});
    // Dated after the invoice date the window starts with, May 14, 2024; only the two May orders
    // are expected in the list.
    AddOrder(single, {{"Function Date", vbase::Variant::FromDateTime(vbase::EncodeDate(2024, 6, 30))}});
    TInvoiceOrdersForm form;
    form.resize(1000, 560);
    form.Show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Invoice Orders"));
    ASSERT_EQ(form.List->Count(), 2);
    EXPECT_TRUE(
        form.List->ItemText(0).startsWith(QStringLiteral("Order #%1, on 1-May-2024, Client Solo Inc").arg(first)));
    EXPECT_EQ(form.InvoiceDate->Date(), vbase::EncodeDate(2024, 5, 14));
    EXPECT_FALSE(form.btnDoInvoicing->isEnabled()) << "nothing checked";
    Check(*form.List, 0);
    Check(*form.List, 1);
    form.ListClick();
    EXPECT_TRUE(form.btnDoInvoicing->isEnabled());
    vtest::SaveWindowShot(form, QStringLiteral("InvoiceOrders"));
    // The orders are still checked, so this shows that the button needs both a checked order and a
    // date.
    form.InvoiceDate->clear();
    EXPECT_FALSE(form.btnDoInvoicing->isEnabled()) << "no invoice date";
    form.InvoiceDate->SetDate(invoiceDate);
    EXPECT_TRUE(form.btnDoInvoicing->isEnabled());
    EXPECT_EQ(form.CheckedNumbers(), (std::vector<int>{first, second}));

    form.btnDoInvoicingClick();
    EXPECT_EQ(m_script.texts, QStringList{QStringLiteral("Invoice selected orders (contracts)?")});
    ASSERT_EQ(m_reports.size(), 1u);
    // The fresh register numbers from 1, so two orders give the range 1 to 2. The prefix has no
    // number here because several invoices are printed; a single one gives "Invoice 1", as in the
    // group test.
    EXPECT_EQ(m_reports[0].first, 1);
    EXPECT_EQ(m_reports[0].last, 2);
    EXPECT_EQ(m_reports[0].prefix, QStringLiteral("Invoice"));
    EXPECT_EQ(form.List->Count(), 0) << "the list is built again";
    EXPECT_EQ(CountRows("InvoiceRegister.db"), 2);
}

TEST_P(InvoiceWindowsTest, AFailedRunStillPrintsUnrestricted)
{
    AddOrder(single);
    // The order is dated in May 2024; with this date of 2019 the run is expected to fail and issue
    // nothing.
    invoiceDate = vbase::EncodeDate(2019, 1, 1);
    TInvoiceOrdersForm form;
    form.Show();
    Check(*form.List, 0);
    form.InvoiceDate->SetDate(invoiceDate);
    form.btnDoInvoicingClick();
    ASSERT_EQ(m_reports.size(), 1u);
    // No invoice was issued, so the report is asked for with 0 as its first number, and the prefix
    // repeats that 0.
    EXPECT_EQ(m_reports[0].first, 0);
    EXPECT_EQ(m_reports[0].prefix, QStringLiteral("Invoice 0"));
    // The confirmation goes to m_script, while the run's error is looked for in the base fixture's
    // m_boxes.
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_TRUE(m_boxes.Shown()[0].Text.contains(QStringLiteral(". Error doing invoice. ")));
}

TEST_P(InvoiceWindowsTest, InvoiceGroupsIssuesOneInvoiceForTheGroup)
{
    const int group = AddGroup(single);
    AddOrder(single, {{"Group Number", group}});
    TInvoiceGroupsForm form;
    form.Show();
    EXPECT_EQ(form.ListLabel->text(), QStringLiteral("Select Groups To Invoice"));
    ASSERT_EQ(form.List->Count(), 1);
    Check(*form.List, 0);
    form.InvoiceDate->SetDate(invoiceDate);
    form.btnDoInvoicingClick();
    EXPECT_EQ(m_script.texts, QStringList{QStringLiteral("Invoice selected groups?")});
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].prefix, QStringLiteral("Invoice 1"));
    // The group run is the first one here, so its invoice has number 1, and the flag marks the
    // register row as a group's.
    EXPECT_TRUE(RowOf("InvoiceRegister.db", "Invoice Number", 1)->FieldByName("Group Invoice").AsBoolean());
}

TEST_P(InvoiceWindowsTest, RePrintPrintsTheCheckedInvoicesByRecordNumber)
{
    const int a = AddOrder(single);
    const int b = AddOrder(single);
    const int c = AddOrder(single);
    ASSERT_EQ(Invoice(TInvoiceKind::Order, {a, b, c}), (std::vector<int>{1, 2, 3}));
    const int group = AddGroup(single);
    // Numbered after the three order invoices, so the group's invoice is 4; the window first lists
    // order invoices only, hence a count of 3 below.
    ASSERT_EQ(Invoice(TInvoiceKind::Group, {group}), std::vector<int>{4});
    TInvoiceRePrintForm form;
    form.resize(1000, 560);
    form.Show();
    ASSERT_EQ(form.InvoiceList->Count(), 3);
    EXPECT_FALSE(form.btnDoInvoicing->isEnabled());
    Check(*form.InvoiceList, 0);
    Check(*form.InvoiceList, 2);
    form.InvoiceListClick();
    EXPECT_TRUE(form.btnDoInvoicing->isEnabled());
    vtest::SaveWindowShot(form, QStringLiteral("InvoiceRePrint"));
    // Read before the click, so the comparison uses the selection the print was started with.
    const std::vector<int> numbers = form.CheckedInvoiceNumbers();
    form.btnDoInvoicingClick();
    ASSERT_EQ(m_reports.size(), 1u);
    // Rows 0 and 2 are not a continuous range, so no first number is given; the callback supplies
    // the records instead.
    EXPECT_EQ(m_reports[0].first, 0);
    EXPECT_EQ(m_reports[0].prefix, QStringLiteral("Invoice"));
    // Record numbers of the primary index, where invoice n is the n-th.
    EXPECT_EQ(m_reports[0].records, numbers);

    // The two buttons exclude each other, and the switch refills the list with invoice 4 alone.
    form.GroupInvoices->click();
    EXPECT_FALSE(form.OrderInvoices->isChecked());
    ASSERT_EQ(form.InvoiceList->Count(), 1);
    EXPECT_TRUE(form.InvoiceList->ItemText(0).startsWith(QStringLiteral("Invoice #4, GROUP invoiced on")));
}

TEST_P(InvoiceWindowsTest, InvoiceRegisterShowsTheSiteTaxesAndReprintsTheActiveRow)
{
    const int a = AddOrder(single);
    const int b = AddOrder(client);
    ASSERT_EQ(Invoice(TInvoiceKind::Order, {a, b}), (std::vector<int>{1, 2}));
    // Set before the form is built, as its tax headings and the visibility of the second tax
    // column follow these values.
    VelmoraGlobals::Instance().ShortTax1Name = QStringLiteral("GST");
    VelmoraGlobals::Instance().UseTax2 = false;
    TInvoiceRegisterForm form;
    form.resize(1366, 600);
    form.Show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Invoice Register"));
    EXPECT_EQ(form.mgcTax1->ColumnHeading(), QStringLiteral("GST"));
    EXPECT_EQ(form.mgcGratuity->ColumnHeading(), QStringLiteral("SrvChg"));
    // The column is found by its cell object, not by a fixed position; -1 survives the loop if it
    // is missing and fails the next assertion.
    int tax2 = -1;
    for (int col = 0; col < form.InvoiceList->ColCount(); ++col)
        if (form.InvoiceList->ColDefaultCell(col) == form.mgcTax2)
            tax2 = col;
    ASSERT_GE(tax2, 0);
    EXPECT_TRUE(form.InvoiceList->ColHidden(tax2));
    vtest::SaveWindowShot(form, QStringLiteral("InvoiceRegister"));

    form.InvoiceList->SetActiveRow(form.InvoiceList->RowOfRecNo(2));
    form.RePrintInvoice();
    ASSERT_EQ(m_reports.size(), 1u);
    // The number is taken from the request, as the grid's order need not be that of the invoice
    // numbers; first, last and prefix have to agree on one invoice.
    const int active = m_reports[0].first;
    EXPECT_EQ(m_reports[0].last, active);
    EXPECT_EQ(m_reports[0].prefix, QStringLiteral("Invoice %1").arg(active));
    form.EntireRegister();
    ASSERT_EQ(m_reports.size(), 2u);
    EXPECT_EQ(m_reports[1].first, 0);
    EXPECT_EQ(m_reports[1].prefix, QStringLiteral("Invoice"));
}

INSTANTIATE_TEST_SUITE_P(Storages, InvoiceWindowsTest, ::testing::Values(vtest::Storage::Sqlite), vtest::CaseName());

} // namespace

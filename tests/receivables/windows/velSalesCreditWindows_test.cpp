/*
 * Drives the windows for issuing, listing, voiding, viewing and quickly creating sales credits, on
 * credits the shared fixture adds to the tables. Two global hooks are swapped for the length of a
 * test: message boxes go to a script that answers Yes and keeps the texts, and the report runner
 * only notes what it was asked to print. A test sets up its credits, shows a window, sets its
 * controls and calls its handlers, then compares the window, the recorded texts and report calls,
 * and the table rows. Both hooks refer to the fixture object, so they have to be put back before
 * it goes.
 */
#include "components/editors/mxCheckList.h"
#include "components/editors/mxDateEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/toolbar/mxToolBar.h"
#include "platform/ui/MessageBoxes.h"
#include "receivables/windows/velInvoiceSalesCreditsForm.h"
#include "receivables/windows/velOpenSalesCreditsForm.h"
#include "receivables/windows/velQuickCredit.h"
#include "receivables/windows/velSalesCreditLists.h"
#include "receivables/windows/velSalesCreditView.h"
#include "core/windows/velGeneralSupport.h"
#include "reporting/engine/velReportSupportInterfaceObjects.h"
#include "tests/receivables/SalesCreditsFixture.h"
#include "tests/support/WindowShot.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using vtest::Money;

// Boxes answered Yes, their texts kept.
class CreditBoxes final : public vui::MessageBoxes {
public:
    // Returns at once instead of waiting for a user. The text is kept before the answer is given,
    // so the order of the list is the order in which the questions came up.
    vui::ModalResult Show(const vui::MessageRequest& request) override
    {
        texts << request.Text;
        return vui::ModalResult::Yes;
    }
    QStringList texts;
};

// What the report window was asked for.
struct CreditReportCall {
    // Taken from the meta object of the report passed in, so it names the concrete report class
    // and tells a history print from a register print.
    QString reportClass;
    // What the numbers mean depends on the report: issue numbers for the history, a transaction
    // number when the register prints a single credit, and 0 when the register list prints.
    int first = -1;
    int last = -1;
    QString prefix;
};

// Fixture that lets the windows run to the end unattended: no question blocks and no report window
// opens. Questions answered through m_script and report calls in m_reports start empty for each
// test, as gtest builds a new fixture object every time.
class SalesCreditWindowsTest : public vtest::SalesCreditsTest {
protected:
    void SetUp() override
    {
        vtest::SalesCreditsTest::SetUp();
        // A skip or fatal failure in the base SetUp leaves only that function, so it has to be
        // tested for here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_previousBoxes = vui::InstallMessageBoxes(&m_script);
        m_previousRunner = SalesCreditReportRunner();
        // The runner gets the report by reference, so the values needed are copied out during the
        // call. The lambda captures this and must not stay installed after the fixture is
        // destroyed.
        SalesCreditReportRunner() = [this](QWidget&, velRSIOSalesCredits& report) {
            m_reports.push_back(
                {report.metaObject()->className(), report.FirstNumber, report.LastNumber, report.EMailPrefix});
        };
    }
    void TearDown() override
    {
        // The hooks are global and outlive the test. Left in place, they would point to a
        // destroyed fixture when the next test used them.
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
    // Added in the reverse of company order: Solo first, Able second. The checks on item 0 and on
    // CheckedCredits, which expects able before solo, would therefore fail on a list kept in order
    // of entry.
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
    // The items were checked from code, so the click handler is called by hand to bring the button
    // up to date.
    form.CreditListClick();
    EXPECT_TRUE(form.btnDoInvoicing->isEnabled());
    vtest::SaveWindowShot(form, QStringLiteral("IssueSalesCredits"));
    // With both credits still checked, clearing the date alone has to disable the button. This
    // shows that the two conditions are tested separately.
    form.IssueDate->clear();
    EXPECT_FALSE(form.btnDoInvoicing->isEnabled()) << "no issue date";
    form.IssueDate->SetDate(invoiceDate);
    EXPECT_EQ(form.CheckedCredits(), (std::vector<int>{able, solo}));

    form.btnDoInvoicingClick();
    EXPECT_EQ(m_script.texts, QStringList{QStringLiteral("Issue selected sales credits?")});
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].reportClass, QStringLiteral("velRSIOSalesCreditsHistory"));
    // The two credits are the first ones issued, so they take numbers 1 and 2, and the report is
    // asked for exactly that range.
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
    // The credit is checked while it is still open. The window then holds a choice that the issue
    // below makes out of date before the button is pressed.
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
    // The notice is looked for in m_boxes, which comes from the base fixture, and not in m_script,
    // which keeps the questions in the other tests.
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
    // Walks the whole register, so the comparison below fixes the number of rows and their order
    // as well as the state texts. An issued credit reads "Invoiced" there.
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
    // Both credits still have their register row after the print, though the issued list shows
    // only one of them.
    EXPECT_EQ(CountRows("SalesCreditHeadersRegister.DB"), 2);
}

// The open list voids the active credit after its question, and offers no void below level 3.
TEST_P(SalesCreditWindowsTest, OpenSalesCreditsVoidsAfterAsking)
{
    AddCredit(single, 0, {{}}, {{"Company Name", "Keep Co"}});
    const int voided = AddCredit(single, 0, {{}}, {{"Company Name", "Void Co"}});
    TOpenSalesCreditsForm form;
    form.resize(1366, 768);
    form.Show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Open Sales Credits"));
    ASSERT_TRUE(form.Credits->Locate(QStringLiteral("Transaction Number"), voided));
    form.CreditList->SetActiveRow(2);
    vtest::SaveWindowShot(form, QStringLiteral("OpenSalesCredits"));
    // Read before the void, because voiding takes the row out of the open headers: the count below
    // drops from 2 to 1.
    const int number =
        RowOf("SalesCreditHeaders.db", "Transaction Number", voided)->FieldByName("Credit Number").AsInteger();
    form.Void();
    EXPECT_EQ(m_script.texts, QStringList{QStringLiteral("Void Credit #%1?").arg(number)});
    EXPECT_EQ(CountRows("SalesCreditHeaders.db"), 1);
    EXPECT_EQ(RowOf("SalesCreditHeadersRegister.DB", "Transaction Number", voided)->FieldByName("State").AsInteger(),
              1);

    vtest::LogInWithRights(Module(), {{"Sales Credits", 2}});
    // Hidden and shown again so that the toolbar is set up under the rights of the new login.
    form.hide();
    form.Show();
    EXPECT_FALSE(form.ToolBar->ShownButtons().Contains(moxToolBarButtonTypes::tbbVoid));
    // Calls the method directly, past the missing button, so the method itself has to refuse. One
    // credit is still open and would otherwise be lost.
    form.Void();
    EXPECT_EQ(CountRows("SalesCreditHeaders.db"), 1) << "nothing voided without the right";
}

// Quick credit: Process waits for an invoice and a reference; a second credit of the invoice is
// asked about first; each credit made is logged and the fields are cleared.
TEST_P(SalesCreditWindowsTest, QuickCreditMakesTheCreditOfAnInvoice)
{
    ASSERT_EQ(Invoice(TInvoiceKind::Order, {AddOrder(single)}), std::vector<int>{1});
    TQuickCredit form;
    form.Show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Quick Credit Generation"));
    ASSERT_EQ(form.InvoiceNo->count(), 1);
    EXPECT_FALSE(form.btnProcess->isEnabled());
    form.InvoiceNo->setCurrentIndex(0);
    form.InvoiceNoClick();
    EXPECT_EQ(form.CompanyName->text(), QStringLiteral("Solo Inc"));
    EXPECT_FALSE(form.btnProcess->isEnabled()) << "no reference yet";
    // No handler is called after this, unlike for the invoice: setting the text is enough to
    // enable the button.
    form.Reference->setText(QStringLiteral("Refund"));
    EXPECT_TRUE(form.btnProcess->isEnabled());
    vtest::SaveWindowShot(form, QStringLiteral("QuickCredit"));
    form.btnProcessClick();
    ASSERT_EQ(m_script.texts.size(), 1);
    EXPECT_TRUE(m_script.texts[0].startsWith(QStringLiteral("Credit entire amount of invoice 1 for $180.00.")));
    EXPECT_TRUE(form.Log->toPlainText().startsWith(QStringLiteral("Credit 1 for invoice 1, $180.00, Refund")));
    EXPECT_TRUE(form.Reference->text().isEmpty());
    EXPECT_EQ(CountRows("SalesCreditHeaders.db"), 1);

    form.InvoiceNo->setCurrentIndex(0);
    form.InvoiceNoClick();
    form.Reference->setText(QStringLiteral("Again"));
    form.btnProcessClick();
    // The second run adds two questions to the one from the first, 1 + 2 = 3. The one about the
    // existing credit is at index 1, so it comes before the last.
    ASSERT_EQ(m_script.texts.size(), 3);
    EXPECT_EQ(m_script.texts[1], QStringLiteral("A sales credit already exists for this invoice. Continue?"));
    EXPECT_EQ(CountRows("SalesCreditHeaders.db"), 2);
}

// A voided credit is viewed from the register with its state and its lines; an issued one from
// the history prints alone, by its issue number.
TEST_P(SalesCreditWindowsTest, CreditViewsShowTheLinesTheyKeep)
{
    const int issued = AddCredit(single, 0, {{{"Title", "Wine"}}, {{"Title", "Beer"}}});
    // Three lines against two in the issued credit, so a view showing the lines of the wrong
    // credit fails on the count.
    const int voided = AddCredit(single, 0, {{{"Title", "Chairs"}}, {{"Title", "Tables"}}, {{"Title", "Linen"}}});
    ASSERT_EQ(IssueCredits({issued}), std::vector<int>{1});
    SalesCreditEdits(Module()).Void(voided);

    const struct {
        TSalesCreditViewForm::Source source;
        int credit;
        int lines;
        // Null where the state label is not checked, as for the history view.
        const char* state;
        const char* report;
        // The number expected in the report call: the voided credit prints from the register by
        // its transaction number, the issued one from the history by issue number 1.
        int printed;
    } cases[] = {{TSalesCreditViewForm::Source::Register, voided, 3, "Voided", "velRSIOSalesCreditRegister", voided},
                 {TSalesCreditViewForm::Source::History, issued, 2, nullptr, "velRSIOSalesCreditsHistory", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        TFormLaunchInfo info;
        info.Id = c.credit;
        TSalesCreditViewForm view(c.source);
        info.Form = &view;
        // Set before Show, since the view learns from info.Id which credit to display.
        view.SetTagPointer(&info);
        view.resize(1366, 768);
        view.Show();
        EXPECT_EQ(view.SalesCredit->FieldByName(QStringLiteral("Transaction Number")).AsInteger(), c.credit);
        EXPECT_EQ(view.Details->RecordCount(), c.lines);
        if (c.state) {
            EXPECT_EQ(view.StateLabel->text(), QString::fromLatin1(c.state));
        }
        vtest::SaveWindowShot(view, QStringLiteral("SalesCreditView%1").arg(int(c.source)));
        // Drops the calls of the case before, so that the count of 1 below belongs to this print
        // alone.
        m_reports.clear();
        view.ToolBar->ClickButton(moxToolBarButtonTypes::tbbPrint);
        ASSERT_EQ(m_reports.size(), 1u);
        EXPECT_EQ(m_reports[0].reportClass, QString::fromLatin1(c.report));
        EXPECT_EQ(m_reports[0].first, c.printed);
        // Detaches info before the two go out of scope. The view is destroyed first, being
        // declared after info.
        view.SetTagPointer(nullptr);
    }
}

// Runs every test above once for each storage in vtest::Storages(). Without it the TEST_P bodies
// would have no parameter to run with.
INSTANTIATE_TEST_SUITE_P(Storages, SalesCreditWindowsTest, vtest::Storages(), vtest::CaseName());

} // namespace

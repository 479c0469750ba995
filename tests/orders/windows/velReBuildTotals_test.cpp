/*
 * Exercises the window that recomputes stored totals: wrong totals are written to a database, the
 * window runs over them, and the tables are read back. SetUp stores the rows, Show creates the
 * form, and TearDown deletes it. The run takes place inside the click on StartWork, so answers to
 * its questions are queued beforehand, and handlers on the progress bar observe or interrupt it
 * from within. Other tests refuse the run for lack of rights or because a second program is
 * connected. The suites are instantiated over the storages that vtest::Storages() supplies.
 */
#include "components/data/mxOrderBlobs.h"
#include "core/engine/VelmoraGlobals.h"
#include "orders/windows/OrderEditor.h"
#include "orders/windows/velReBuildTotals.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "platform/ui/WorkArea.h"
#include "tests/orders/velOrdersFixture.h"
#include "tests/rooms/RoomBookTestFixture.h"
#include "tests/support/WindowShot.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using vbase::Currency;
using vtest::Money;
using vui::ModalResult;

// Tax 1 at 10 %; two quotes (one without lines), three pending orders (the first without a
// function date), two historical orders on invoice 500, an invoice 600 without any, a sales
// credit and a group. Every stored total is wrong to begin with.
class ReBuildTotalsTest : public vtest::RoomBookTest {
protected:
    // With 10 % tax the lines give totals that differ from the stale ones: 100.00 becomes 110.00
    // and 60.00 becomes 66.00, while the headers start at 5.00, the invoices at 7.00 and the
    // credit at 3.00. A record that was skipped is therefore told apart from one that was
    // recomputed.
    void SetUp() override
    {
        vtest::RoomBookTest::SetUp();
        // A fatal failure or a skip in the base SetUp returns from that function alone, so without
        // this check the rows would be stored into a database that may not be open.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The rate takes effect in 2020, before the function date of 12 June 2024 that dated
        // headers carry, so it applies to them. The gratuity rate is zero, which leaves a total of
        // lines plus tax.
        Store(QStringLiteral("TaxDefinitions.DB"), {{QStringLiteral("Transaction Number"), 7001},
                                                    {QStringLiteral("Effective Date"), Date(2020, 1, 1)},
                                                    {QStringLiteral("Tax 1 Enabled"), true},
                                                    {QStringLiteral("Tax 1 Rate 0"), Money("10")},
                                                    {QStringLiteral("Site Gratuity Rate"), Money("0")}});
        StoreHeader("QuoteHeaders.DB", 101, "Quote Number", 1, true, "100.00");
        // Without a price no line is stored, so the right total of this quote is zero, and the
        // stale 5.00 must be overwritten by it.
        StoreHeader("QuoteHeaders.DB", 102, "Quote Number", 2, true, nullptr);
        // The undated order has the lowest number of the three, so the orders after it show
        // whether the pass goes on once a calculation has failed.
        StoreHeader("OrderHeaders.DB", 201, "Order Number", 1, false, "40.00");
        StoreHeader("OrderHeaders.DB", 202, "Order Number", 2, true, "60.00");
        StoreHeader("OrderHeaders.DB", 203, "Order Number", 3, true, "80.00");
        StoreHeader("OrderHeadersHistory.DB", 301, "Order Number", 11, true, "100.00", 500);
        StoreHeader("OrderHeadersHistory.DB", 302, "Order Number", 12, true, "50.00", 500);
        // The transaction numbers become 8500 and 8600, so invoices have to be looked up by
        // invoice number, not by transaction number.
        for (const int invoice : {500, 600})
            Store(QStringLiteral("InvoiceRegister.db"), {{QStringLiteral("Transaction Number"), 8000 + invoice},
                                                         {QStringLiteral("Invoice Number"), invoice},
                                                         {QStringLiteral("Amount Total"), Money("7.00")},
                                                         {QStringLiteral("Amount Sub Total"), Money("7.00")}});
        Store(QStringLiteral("SalesCreditHeaders.db"), {{QStringLiteral("Transaction Number"), 401},
                                                        {QStringLiteral("Credit Number"), 1},
                                                        {QStringLiteral("Amount Total"), Money("3.00")}});
        // The credit keeps its line in DetailLines.DB, whereas StoreHeader puts lines in
        // DetailLinesRegister.DB. The price of 20.00 leads to the expected credit total of 22.00.
        StoreLine("DetailLines.DB", 401, "20.00");
        Store(QStringLiteral("GroupHeaders.DB"),
              {{QStringLiteral("Transaction Number"), 501}, {QStringLiteral("Group Number"), 9}});
        // Group totals are not computed here: the routine is replaced by one that notes the group
        // number, so a test can check which groups were asked for and how often.
        vorders::OrderEditor::GroupTotalsRoutine() = [this](int group) { m_groups << group; };
    }

    void TearDown() override
    {
        // The routine holds a pointer to this fixture and is reachable from outside it, so it has
        // to be cleared before the fixture is destroyed.
        vorders::OrderEditor::GroupTotalsRoutine() = nullptr;
        // The form goes before the base class tears down what it set up. Deleting null is harmless
        // when a test has already deleted its form.
        delete m_form;
        // The security switch sits in a global instance and would otherwise carry over from the
        // rights test into the next one.
        VelmoraGlobals::Instance().UseSecurity = false;
        SetLoggedInUser({});
        vtest::RoomBookTest::TearDown();
    }

    static vbase::Variant Date(int y, int m, int d) { return vbase::Variant::FromDateTime(vbase::EncodeDate(y, m, d)); }

    // A header with stale totals and, when given, one line of that price among its register copies.
    void StoreHeader(const char* file, int tno, const char* numberField, int number, bool dated, const char* price,
                     int invoice = 0)
    {
        vtest::RowValues values{{QStringLiteral("Transaction Number"), tno},
                                {QString::fromLatin1(numberField), number},
                                {QStringLiteral("Amount Total"), Money("5.00")},
                                {QStringLiteral("Amount Sub Total"), Money("5.00")},
                                {QStringLiteral("Amount Deposit Total"), Money("1.00")},
                                {QStringLiteral("Expected Guest Total"), 10}};
        if (dated)
            values.append({QStringLiteral("Function Date"), Date(2024, 6, 12)});
        // Invoice 0 stands for no invoice, and the field is then left out of the row.
        if (invoice)
            values.append({QStringLiteral("Invoice Number"), invoice});
        // Quote rows are stored without a deposit total, so the entry is taken out again before
        // the row is written.
        if (QString::fromLatin1(file) == QLatin1String("QuoteHeaders.DB")) {
            values.removeIf([](const auto& value) { return value.first == QLatin1String("Amount Deposit Total"); });
        }
        Store(QString::fromLatin1(file), values);
        if (price)
            StoreLine("DetailLinesRegister.DB", tno, price);
    }

    void StoreLine(const char* file, int owner, const char* price)
    {
        // The line number is derived from the owner, for example 60101 for quote 101, so an owner
        // can have one line per table. Category 3 is the element in which the invoice's sales are
        // checked later.
        Store(QString::fromLatin1(file), {{QStringLiteral("Transaction Number"), 60000 + owner},
                                          {QStringLiteral("Owner Transaction Number"), owner},
                                          {QStringLiteral("Sequence Number"), 1000000},
                                          {QStringLiteral("Extended Price"), Money(price)},
                                          {QStringLiteral("Extended Cost"), Money("1.00")},
                                          {QStringLiteral("Quantity"), Money("1")},
                                          {QStringLiteral("Sales Category"), 3},
                                          {QStringLiteral("Tax 1 Category"), 0}});
    }

    // Opens a table of its own for each call, so the value is read from the database and not from
    // the form. A row that isn't found is reported with file and key, but the test goes on.
    Currency Amount(const char* file, const char* key, int value, const char* field)
    {
        vdb::Table table(Db(), QString::fromLatin1(file));
        table.Open();
        EXPECT_TRUE(table.Locate(QString::fromLatin1(key), value)) << file << " " << value;
        return table.FieldByName(QString::fromLatin1(field)).AsCurrency();
    }
    Currency Total(const char* file, int tno) { return Amount(file, "Transaction Number", tno, "Amount Total"); }

    // Replaces m_form without deleting the previous form, so a test that calls this twice must
    // delete the first one itself.
    TReBuildTotals& Show()
    {
        m_form = new TReBuildTotals;
        m_form->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_form));
        return *m_form;
    }

    // Everything the run could change.
    std::string Totals() { return Snapshot({"SalesCreditHeaders.db", "OrderHeadersHistory.DB", "InvoiceRegister.db"}); }

    vui::ScriptedMessageBoxes m_boxes;
    // Owned by the fixture, and null while no form exists.
    TReBuildTotals* m_form = nullptr;
    QList<int> m_groups;
};

// Runs the window twice. The first run checks the passes, the new totals and the list of problems,
// the second that the check boxes start afresh.
TEST_P(ReBuildTotalsTest, RecomputesEveryPassAndListsWhatItCouldNot)
{
    TReBuildTotals& form = Show();
    EXPECT_TRUE(form.StartWork->isEnabled());
    const QRect screen(0, 0, 1280, 720);
    // Fitting the frame into a 1280 by 720 screen must not change its size, which means that the
    // window has room there.
    EXPECT_EQ(vui::FittedFrame(form.frameGeometry(), screen).size(), form.frameGeometry().size());
    std::vector<int> passesSeen;
    QObject::connect(form.Progress, &QProgressBar::valueChanged, &form, [&](int value) {
        // Value 1 marks the first step of a pass, so a pass is noted once, and one that makes no
        // step isn't noted at all.
        if (value != 1)
            return;
        passesSeen.push_back(form.CurrentPass());
        if (form.CurrentPass() == 2) {
            vtest::SaveWindowShot(form, QStringLiteral("rebuild-running"));
        }
    });
    // The answer must be waiting before the click, because the question comes up while click() is
    // still running.
    m_boxes.Answer(ModalResult::Yes);
    form.StartWork->click();

    EXPECT_EQ(m_boxes.Shown().size(), 1U) << "only the question";
    EXPECT_EQ(m_boxes.Shown().front().Text, QStringLiteral("Are you sure that you wish to proceed?"));
    EXPECT_EQ(passesSeen, (std::vector<int>{0, 1, 2, 3, 5, 7})) << "the pending groups once; no posted credits";
    // Boxes of passes without a step, such as 4 and 6, are checked at the end as well.
    for (QCheckBox* box : form.Done)
        EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
    EXPECT_FALSE(form.Processing->isVisible());
    EXPECT_TRUE(form.StartWork->isVisible());

    EXPECT_EQ(Total("QuoteHeaders.DB", 101), Money("110.00"));
    EXPECT_EQ(Total("QuoteHeaders.DB", 102), Currency{}) << "a genuine zero is stored";
    EXPECT_EQ(Total("OrderHeaders.DB", 201), Money("5.00")) << "a failed calculation keeps its totals";
    EXPECT_EQ(Total("OrderHeaders.DB", 202), Money("66.00")) << "the records after a failure are done";
    // The balance is the new total less the stored deposit: 66.00 - 1.00 = 65.00.
    EXPECT_EQ(Amount("OrderHeaders.DB", "Transaction Number", 202, "Amount Balance"), Money("65.00"));
    EXPECT_EQ(Total("OrderHeaders.DB", 203), Money("88.00"));
    EXPECT_EQ(Total("OrderHeadersHistory.DB", 301), Money("110.00"));
    EXPECT_EQ(Total("SalesCreditHeaders.db", 401), Money("22.00"));
    EXPECT_EQ(m_groups, QList<int>{9});

    // The invoice sums its two historical orders, element by element in its blobs too.
    const auto invoice = [&](const char* field) { return Amount("InvoiceRegister.db", "Invoice Number", 500, field); };
    // The orders come to 110.00 and 55.00, together 165.00, of which 15.00 is tax. Both carry a
    // deposit of 1.00, so the balance is 163.00. These sums need the historical orders to be
    // recomputed before the invoices.
    EXPECT_EQ(invoice("Amount Total"), Money("165.00"));
    EXPECT_EQ(invoice("Amount Sub Total"), Money("150.00"));
    EXPECT_EQ(invoice("Amount Tax 1"), Money("15.00"));
    EXPECT_EQ(invoice("Amount Balance"), Money("163.00"));
    vdb::Table invoices(Db(), QStringLiteral("InvoiceRegister.db"));
    invoices.Open();
    ASSERT_TRUE(invoices.Locate(QStringLiteral("Invoice Number"), 500));
    // The sales are stored as one block of bytes, so they're decoded before element 3 can be
    // compared with 100.00 + 50.00.
    const auto sales = SalesCategoryAmounts::FromBytes(invoices.FieldByName(QStringLiteral("Sales")).AsBytes());
    EXPECT_EQ(sales.values[3], Money("150.00"));
    EXPECT_EQ(Amount("InvoiceRegister.db", "Invoice Number", 600, "Amount Total"), Money("7.00"));

    // A problem line names the pass, the record and the reason. Order 201 appears with its
    // transaction number, invoice 600 with its invoice number.
    EXPECT_EQ(form.Problems->toPlainText(), QStringLiteral("Pending Orders (Contracts), 201: Invalid function date\n"
                                                           "Invoices, 600: no historical order, left unchanged"));
    EXPECT_TRUE(form.Problems->isVisible());
    QCoreApplication::processEvents();
    vtest::SaveWindowShot(form, QStringLiteral("rebuild-done"));
    EXPECT_TRUE(Rows().empty()) << "the lock is released";
    EXPECT_TRUE(form.isVisible());

    // A second run starts with every check box cleared.
    bool clearedAtStart = false;
    // The handler from the first run is still connected and adds to passesSeen again, which does
    // no harm because that list has been checked already. This one looks at the boxes at the first
    // step of pass 0, before a pass can have finished.
    QObject::connect(form.Progress, &QProgressBar::valueChanged, &form, [&](int value) {
        if (value == 1 && form.CurrentPass() == 0)
            clearedAtStart =
                std::none_of(form.Done.begin(), form.Done.end(), [](QCheckBox* box) { return box->isChecked(); });
    });
    m_boxes.Answer(ModalResult::Yes);
    form.StartWork->click();
    EXPECT_TRUE(clearedAtStart);
}

// Interrupts the run from inside pass 1 and checks that quotes are done while orders, history,
// invoices and groups keep their old values.
TEST_P(ReBuildTotalsTest, StopDuringThePendingOrdersEndsTheRunAndClosesTheWindow)
{
    TReBuildTotals& form = Show();
    QObject::connect(form.Progress, &QProgressBar::valueChanged, &form, [&](int value) {
        if (value == 1 && form.CurrentPass() == 1) {
            // ToolBarClose asks its own question during the running click, so a second Yes is
            // queued just before the call.
            m_boxes.Answer(ModalResult::Yes);
            form.ToolBarClose();
        }
    });
    m_boxes.Answer(ModalResult::Yes);
    form.StartWork->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_boxes.LastText(), QStringLiteral("Do you really want to interrupt this process?"));
    EXPECT_EQ(Total("QuoteHeaders.DB", 101), Money("110.00"));
    EXPECT_EQ(Total("OrderHeaders.DB", 202), Money("5.00")) << "left at the first pending order";
    EXPECT_EQ(Total("OrderHeadersHistory.DB", 301), Money("5.00"));
    EXPECT_EQ(Amount("InvoiceRegister.db", "Invoice Number", 500, "Amount Total"), Money("7.00"));
    EXPECT_TRUE(m_groups.isEmpty());
    // Box 1 is already checked although order 202 was not reached, so a check mark doesn't prove
    // that the records of a pass were all recomputed.
    EXPECT_TRUE(form.Done[1]->isChecked());
    EXPECT_FALSE(form.Done[2]->isChecked());
    // Closing hides the form but must not destroy it: its boxes have just been read, and TearDown
    // still deletes it.
    EXPECT_FALSE(form.isVisible()) << "an interrupted run closes the window";
    EXPECT_TRUE(Rows().empty());
}

TEST_P(ReBuildTotalsTest, WithoutTheRightsNothingRuns)
{
    // Neither pair is enough: level 1 with level 3 is refused, and so is level 2 with level 2.
    for (const auto& rights : {std::pair{1, 3}, std::pair{2, 2}}) {
        vtest::LogInWithRights(Module(), {{"ReCalc Totals", rights.first}, {"Accounts Receivable", rights.second}});
        const std::string before = Totals();
        TReBuildTotals& form = Show();
        EXPECT_FALSE(form.StartWork->isEnabled());
        // A disabled button ignores click(), so the handler is called directly to show that it
        // checks the rights itself.
        form.StartWorkClick();
        EXPECT_TRUE(m_boxes.Shown().empty());
        EXPECT_EQ(m_wait.waitTexts.size(), 0) << "the lock is not even asked for";
        EXPECT_EQ(Totals(), before);
        // The next round overwrites the pointer, so the form is deleted here, and null keeps
        // TearDown from deleting it a second time.
        delete m_form;
        m_form = nullptr;
    }
}

// Parameterised tests don't run until they are instantiated. The derived suite below has its own
// line for the same reason.
INSTANTIATE_TEST_SUITE_P(Storages, ReBuildTotalsTest, vtest::Storages(), vtest::CaseName());

// Another program is connected as another user, and once holds the whole database.
class ReBuildTotalsSharedTest : public ReBuildTotalsTest {
protected:
    // Provides the second program that the test talks to through m_copy.
    bool WithProgramCopy() const override { return true; }
};

// Covers two refusals: first the other program is merely connected, which brings a message, then
// it holds the exclusive lock, which brings the wait window. The totals must stay the same both
// times.
TEST_P(ReBuildTotalsSharedTest, RefusedWhileAnotherUserIsConnectedOrHoldsTheDatabase)
{
    const std::string before = Totals();
    TReBuildTotals& form = Show();
    form.StartWork->click();
    EXPECT_EQ(m_boxes.LastText(), QStringLiteral("More than one user is working in the software. This function can "
                                                 "only be used if you are the only active user."));
    EXPECT_EQ(Totals(), before);
    EXPECT_TRUE(Rows().empty()) << "the lock is released";

    Wait(0);
    // Without the lock in the other program the second click would repeat the first case, so a
    // failure here ends the test.
    ASSERT_EQ(m_copy->Ask("acquire EXCLUSIVE SYSTEM"), "true");
    // The message from the first click is still in the list, so the count is compared instead of
    // expecting an empty list.
    const std::size_t shown = m_boxes.Shown().size();
    form.StartWork->click();
    EXPECT_EQ(m_boxes.Shown().size(), shown) << "the wait window was the answer";
    EXPECT_EQ(m_wait.waitTexts.back(), QStringLiteral("EXCLUSIVE SYSTEM"));
    ASSERT_EQ(m_copy->Ask("release EXCLUSIVE SYSTEM"), "ok");
    EXPECT_EQ(Totals(), before);
}

INSTANTIATE_TEST_SUITE_P(Storages, ReBuildTotalsSharedTest, vtest::Storages(), vtest::CaseName());

} // namespace

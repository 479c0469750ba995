#include "orders/windows/velRegisterLists.h"

#include "components/editors/mxEdit.h"
#include "components/editors/mxEditProtocol.h"
#include "components/editors/mxNumericEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxBaseTableCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/velRegisteredForms.h"
#include "core/windows/velWindowRegistry.h"
#include "orders/engine/RegisterListKind.h"
#include "components/data/mxOrderBlobs.h"
#include "components/data/mxOrderedTable.h"
#include "components/editors/mxCheckList.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxDiscountEditManager.h"
#include "orders/windows/OrderListActions.h"
#include "orders/windows/velDetailEditRegisterForm.h"
#include "orders/windows/velRegisterEntryView.h"
#include "platform/db/Database.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/orders/windows/OrderListsFixture.h"
#include "tests/support/EventLoop.h"
#include "components/data/FieldNames.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

using vtest::Day;
using vtest::RowValues;
using vui::ModalResult;

using vfields::TransactionNumber;
using S = moxMessageStates;

class RegisterListTest : public vtest::OrderListsTest {
protected:
    // The caller owns the list, so it is destroyed at the end of the scope that holds it. Where an
    // entry view names the list as its caller, the list has to outlive that view.
    std::unique_ptr<TRegisterListForm> OpenList(const vorders::RegisterListKind& kind)
    {
        return OpenRegistered<TRegisterListForm>(kind.className);
    }

    // A register or history row as the central rules leave it.
    int Registered(const char* file, const RowValues& values)
    {
        // One counter serves all the tables, so a transaction number given out here doesn't occur
        // twice in a test, not even across orders, quotes and history.
        const int tno = ++m_number;
        RowValues row{{TransactionNumber, tno}};
        row += values;
        vtest::StoreRow(Db(), QString::fromLatin1(file), row);
        return tno;
    }

    int OrderRow(int state, const RowValues& more = {})
    {
        // Registered raises the counter by one, so m_number + 1 is the transaction number that the
        // row is about to get. The first order of a test has 5001 as both order number and
        // transaction number.
        RowValues values{{QStringLiteral("Order Number"), m_number + 1},
                         {QStringLiteral("State"), state},
                         {QStringLiteral("Function Date"), Day(2024, 6, 1)}};
        values += more;
        return Registered("OrderHeadersRegister.DB", values);
    }

    int QuoteRow(int state, const RowValues& more = {})
    {
        // Follows the same numbering as OrderRow, which is why a test can build the title of a
        // quote window from the returned transaction number.
        RowValues values{{QStringLiteral("Quote Number"), m_number + 1},
                         {QStringLiteral("State"), state},
                         {QStringLiteral("Function Date"), Day(2024, 6, 1)}};
        values += more;
        return Registered("QuoteHeadersRegister.DB", values);
    }

    // The entry view of the registered header, launched as a list's Zoom In does.
    TRegisterEntryForm* OpenView(const vorders::RegisterEntryKind& kind, int tno, vui::Form* caller = nullptr)
    {
        TFormLaunchOptions options;
        options.Caller = caller;
        options.Id = tno;
        options.WindowMenu = &m_windowMenu;
        TFormLaunchInfo* info = ShowRegisteredFormInWindowMenu(QString::fromLatin1(kind.className), options);
        EXPECT_NE(info, nullptr);
        // Lets the new window handle its pending events before a test looks at its controls.
        vtest::ProcessEventsFor(2);
        return info ? dynamic_cast<TRegisterEntryForm*>(info->Form.data()) : nullptr;
    }

    // Finds the record in the table first and then converts its record number into a grid row,
    // because the two need not be the same number. The function returns void since ASSERT_TRUE
    // requires it, and a failed assertion leaves just this function, not the calling test.
    static void Select(TRegisterListForm& list, int tno)
    {
        ASSERT_TRUE(list.Register->Locate(TransactionNumber, tno));
        list.oList->SetActiveRow(list.oList->RowOfRecNo(list.Register->RecNo()));
    }

    // The number given out last. Directly after OrderRow or QuoteRow it is also the order or quote
    // number of the new row.
    int m_number = 5000;
    // The menu passed to the launch options. It belongs to the fixture, so it is still there when
    // a test closes its views.
    QMenu m_windowMenu;
};

// Stores a known mix of states and checks caption, row count, column count and first heading for
// the five kinds of list.
TEST_P(RegisterListTest, TheFiveListsShowTheirRowsAndColumns)
{
    // State 1 means voided. Two of the four orders have it, so the voided list must show 2 rows
    // and the register 4.
    for (const int state : {0, 1, 3, 1})
        OrderRow(state);
    // One of the three quotes is voided, which gives 1 row in the voided list and 3 in the
    // register.
    for (const int state : {0, 1, 2})
        QuoteRow(state);
    // Historical orders live in a table of their own, so these two rows don't add to the counts of
    // the order register.
    for (int i = 0; i < 2; ++i)
        Registered("OrderHeadersHistory.DB",
                   {{QStringLiteral("Order Number"), 700 + i}, {QStringLiteral("Invoice Number"), 90 + i}});
    struct Case {
        const vorders::RegisterListKind* kind;
        const char* caption;
        int rows;
        // The heading expected in grid column 1.
        const char* first;
        std::size_t columns;
    };
    const Case cases[] = {
        {&vorders::HistoricalOrderListKind(), "Historical (Invoiced) Order List", 2, "Invoice Number", 17},
        {&vorders::VoidedOrderListKind(), "Voided Orders (Contracts)", 2, "Order Number", 12},
        {&vorders::OrderRegisterListKind(), "Order/Contract Register", 4, "State", 15},
        {&vorders::QuoteRegisterListKind(), "Quote Register", 3, "State", 13},
        {&vorders::VoidedQuotesListKind(), "Voided Quotes", 1, "Quote Number", 10}};
    // The list is created anew in each round and destroyed at its end, so the lists aren't open
    // side by side.
    for (const Case& c : cases) {
        const auto list = OpenList(*c.kind);
        EXPECT_EQ(list->windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(list->Register->RecordCount(), c.rows) << c.caption;
        EXPECT_EQ(c.kind->columns.size(), c.columns) << c.caption;
        EXPECT_EQ(dynamic_cast<moxBaseTableCell*>(list->oList->ColDefaultCell(1))->ColumnHeading(),
                  QString::fromLatin1(c.first));
        // The row count alone would not show that the right rows were kept, so the state of each
        // remaining row is read as well.
        if (c.kind->voidedOnly) {
            for (list->Register->First(); !list->Register->Eof(); list->Register->Next())
                EXPECT_EQ(list->Register->FieldByName(QStringLiteral("State")).AsInteger(), 1) << c.caption;
        }
        ExpectFits(*list);
    }
    // The lists from the loop are gone by now, so the register is opened again for the picture,
    // with the focus in its grid.
    const auto registerList = OpenList(vorders::OrderRegisterListKind());
    registerList->oList->setFocus();
    vtest::ProcessEventsFor(2);
    vtest::SaveWindowShot(*registerList, QStringLiteral("order-register"));
}

// The voided list reads its rows through the storage's own filter: opening and moving through it
// costs the same number of statements whatever the size of the register.
TEST_P(RegisterListTest, ALargeRegisterOpensAndMovesWithoutReadingItsRows)
{
    // Adds the given number of orders, then opens the voided list, moves around in it and returns
    // the database work that this took. Rows from an earlier call stay, so the second call
    // measures 4000 rows, not 3600.
    const auto work = [&](int rows) {
        {
            // The rows are committed and the table is closed at the end of this block, so storing
            // them doesn't enter the counts taken afterwards.
            vdb::Transaction transaction(Db());
            vdb::Table table(Db(), QStringLiteral("OrderHeadersRegister.DB"));
            table.Open();
            for (int i = 0; i < rows; ++i) {
                table.Append();
                const int tno = ++m_number;
                table.FieldByName(TransactionNumber).SetAsInteger(tno);
                table.FieldByName(QStringLiteral("Order Number")).SetAsInteger(tno);
                // Every tenth row is voided: 400 rows give 40 voided ones, enough for the jump to
                // row 30 below, and 4000 rows give 400.
                table.FieldByName(QStringLiteral("State")).SetAsInteger(i % 10 == 0 ? 1 : 3);
                table.Post();
            }
            transaction.Commit();
        }
        vdb::WorkCounts counts;
        // The database keeps a pointer to a local variable, so it must be set back to null before
        // the function returns.
        Db().SetWorkCounts(&counts);
        {
            // The list lives in an inner block, so closing it is still counted.
            const auto list = OpenList(vorders::VoidedOrderListKind());
            // The jumps go forwards and backwards, so moving towards the end is not the only
            // direction measured.
            for (const int row : {2, 30, 10, 25}) {
                list->oList->SetActiveRow(row);
                vtest::ProcessEventsFor(1);
            }
            // After the jumps the current record must still be a voided one, so the position was
            // looked up among the filtered rows.
            EXPECT_EQ(list->Register->FieldByName(QStringLiteral("State")).AsInteger(), 1);
        }
        Db().SetWorkCounts(nullptr);
        return counts;
    };
    const vdb::WorkCounts small = work(400);
    const vdb::WorkCounts large = work(3600); // ten times the rows in all
    // The small margins leave room for a few extra statements. Reading the rows one by one would
    // exceed them by far, since the second register holds 3600 rows more.
    EXPECT_LE(large.statements, small.statements + 8);
    EXPECT_LE(large.keysetReads, small.keysetReads + 1);
}

// Checks that the actions of a filtered list work on the row shown, not on the row with the same
// position in the whole table.
TEST_P(RegisterListTest, ZoomInCopyAndPrintFollowTheFilteredRows)
{
    // This open order is stored ahead of the voided one. If the filter were ignored, row 1 would
    // be this order and the copy would start from the wrong record.
    OrderRow(0);
    const int voided = OrderRow(1);
    const auto list = OpenList(vorders::VoidedOrderListKind());
    list->oList->SetActiveRow(1);
    ASSERT_TRUE(vorders::VoidedOrderListKind().voidedOnly);
    vui::ScriptedMessageBoxes boxes;
    boxes.Answer(ModalResult::Yes);
    list->Copy(1);
    ASSERT_TRUE(vtest::StandInCopyDialog::last);
    EXPECT_EQ(vtest::StandInCopyDialog::last->parameters.SourceTransactionNumber, voided);
    list->Print();
    EXPECT_EQ(boxes.LastText(), QString::fromLatin1(NotAvailableYetText)) << "the report classes are not linked here";
}

// Runs both copy entries on three lists and compares the parameters handed to the copy dialog.
// Entry 0 makes a new order and entry 1 a new quote, whatever the source is.
TEST_P(RegisterListTest, EveryRegisterCopyEntryLaunchesItsRecord)
{
    const int order = OrderRow(3);
    const int quote = QuoteRow(2);
    const int historical = Registered("OrderHeadersHistory.DB", {{QStringLiteral("Order Number"), 77}});
    struct Case {
        const vorders::RegisterListKind* kind;
        int source;
        const char* question;
        const char* sourceTable;
        const char* detailTable;
        const char* sourceKind;
    };
    // The historical list passes no detail table, while both registers name the register of detail
    // lines. An order from the order register is also described as a historical order, in the
    // question as well as in the source kind.
    const Case cases[] = {{&vorders::HistoricalOrderListKind(), historical, "Copy historical order #",
                           "OrderHeadersHistory.DB", "", "Historical Order"},
                          {&vorders::OrderRegisterListKind(), order, "Copy historical order #",
                           "OrderHeadersRegister.DB", "DetailLinesRegister.DB", "Historical Order"},
                          {&vorders::QuoteRegisterListKind(), quote, "Copy quote #", "QuoteHeadersRegister.DB",
                           "DetailLinesRegister.DB", "Quote"}};
    vui::ScriptedMessageBoxes boxes;
    for (const Case& c : cases) {
        const auto list = OpenList(*c.kind);
        Select(*list, c.source);
        const QString number = list->Register->FieldByName(QString::fromLatin1(c.kind->numberField)).AsString();
        for (const int entry : {0, 1}) {
            // Cleared before each copy, so that the parameters of the previous one can't satisfy
            // the checks when no dialog opens.
            vtest::StandInCopyDialog::last.reset();
            boxes.Answer(ModalResult::Yes);
            list->Copy(entry);
            EXPECT_EQ(boxes.LastText(),
                      QString::fromLatin1(c.question) + number +
                          (entry == 0 ? QStringLiteral(" as new order?") : QStringLiteral(" as new quote?")));
            ASSERT_TRUE(vtest::StandInCopyDialog::last);
            const velCopyInfoParameters& p = vtest::StandInCopyDialog::last->parameters;
            // Table names are compared in lower case, because their spelling may differ in case
            // without naming another table.
            EXPECT_EQ(p.SourceTable.toLower(), QString::fromLatin1(c.sourceTable).toLower());
            EXPECT_EQ(p.SourceDetailTable.toLower(), QString::fromLatin1(c.detailTable).toLower());
            EXPECT_EQ(p.SourceKind, QString::fromLatin1(c.sourceKind));
            EXPECT_EQ(p.SourceTransactionNumber, c.source);
            EXPECT_EQ(p.DestinationTable.toLower(),
                      entry == 0 ? QStringLiteral("orderheaders.db") : QStringLiteral("quoteheaders.db"));
            EXPECT_EQ(p.DestinationKind, entry == 0 ? QStringLiteral("New Order") : QStringLiteral("New Quote"));
            // The destination's detail table is left empty for both entries, unlike the source's.
            EXPECT_TRUE(p.DestinationDetailTable.isEmpty());
        }
    }
    // Quotes at level 2 and contracts at level 1 are not enough for entry 0, since the right that
    // counts is that of the destination, an order, and not that of the source.
    LogInWith({{"Contracts", 1}, {"Quotes", 2}});
    const auto list = OpenList(vorders::QuoteRegisterListKind());
    vtest::StandInCopyDialog::last.reset();
    // The questions from the loop above are still recorded, so the refusal shows in a count that
    // doesn't grow.
    const std::size_t shown = boxes.Shown().size();
    list->Copy(0);
    EXPECT_EQ(boxes.Shown().size(), shown) << "no copy into an order without \"Contracts\" at level 2";
    EXPECT_FALSE(vtest::StandInCopyDialog::last);
}

// Opens orders and quotes in different states and checks which parts of the history tab appear.
// State 0 hides the tab and state 1 shows the void panel for both kinds. State 3 of an order shows
// the invoice panel, and state 2 of a quote the conversion panel.
TEST_P(RegisterListTest, TheHistoryTabShowsWhatBecameOfTheHeader)
{
    struct Case {
        bool order;
        int state;
        bool tab;
        bool voidPanel;
        bool otherPanel; // invoice for orders, conversion for quotes
    };
    const Case cases[] = {{true, 0, false, false, false}, {true, 1, true, true, false},
                          {true, 3, true, false, true},   {false, 0, false, false, false},
                          {false, 1, true, true, false},  {false, 2, true, false, true}};
    for (const Case& c : cases) {
        // The text goes into the void notes in all six cases, because a converted quote shows its
        // conversion from that same field.
        const RowValues notes{{QStringLiteral("Void Notes"), QStringLiteral("Converted to Order #12. On 1-Jun-2024.")}};
        const int tno = c.order ? OrderRow(c.state, notes) : QuoteRow(c.state, notes);
        TRegisterEntryForm* view = OpenView(c.order ? vorders::OrderEntryKind() : vorders::QuoteEntryKind(), tno);
        ASSERT_NE(view, nullptr);
        const int tab = view->Pages->indexOf(view->HistoryPage);
        EXPECT_EQ(view->Pages->isTabVisible(tab), c.tab) << c.order << c.state;
        // Visibility is asked relative to the page. A page behind another tab is hidden, so
        // isVisible() would report false for a panel that is meant to be shown.
        EXPECT_EQ(view->VoidPanel->isVisibleTo(view->HistoryPage), c.voidPanel) << c.order << c.state;
        QGroupBox* other = c.order ? view->InvoicePanel : view->ConvertedPanel;
        EXPECT_EQ(other->isVisibleTo(view->HistoryPage), c.otherPanel) << c.order << c.state;
        if (!c.order && c.state == 2) {
            const auto* shownNotes = other->findChild<QLineEdit*>();
            ASSERT_NE(shownNotes, nullptr);
            EXPECT_EQ(shownNotes->text(), QStringLiteral("Converted to Order #12. On 1-Jun-2024."));
            // The title carries the quote number, which equals the transaction number for rows
            // made by QuoteRow.
            EXPECT_EQ(view->windowTitle(), QStringLiteral("Quote #") + QString::number(tno));
            view->Pages->setCurrentIndex(tab);
            vtest::ProcessEventsFor(2);
            vtest::SaveWindowShot(*view, QStringLiteral("entry-history"));
        }
        ExpectFits(*view);
        // Nothing in the view takes typing.
        for (const QLineEdit* editor : view->findChildren<QLineEdit*>())
            EXPECT_TRUE(editor->isReadOnly()) << editor->objectName().toStdString();
        view->close();
        vtest::ProcessEventsFor(1);
    }
}

// Stores the same amounts with four values of the package pricing field and checks which of them
// the view picks for the price and the total per person.
TEST_P(RegisterListTest, PackagePricingShowsTheStoredPerPersonValues)
{
    const auto money = [](const char* text) { return vbase::Variant(vtest::Money(text)); };
    struct Case {
        vbase::Variant pricing;
        const char* label;
        const char* perPerson;
        const char* perPersonTotal;
        bool calculator;
    };
    // Null shows zeros although amounts are stored. Value 0 shows the calculated price of 30.00
    // and divides the total by the guests: 1000.00 / 80 = 12.50. Value 1 shows the stored net and
    // total of 40.00 and 45.00, and 9001 shows the same two along with the calculator button.
    const Case cases[] = {{vbase::Variant(), "Cost PP", "0.00", "0.00", false},
                          {vbase::Variant(0), "Cost PP", "30.00", "12.50", false},
                          {vbase::Variant(1), "PP Tax Inc.", "40.00", "45.00", false},
                          {vbase::Variant(9001), "PP Tax Inc.", "40.00", "45.00", true}};
    for (const Case& c : cases) {
        const int tno = QuoteRow(0, {{QStringLiteral("Package Pricing"), c.pricing},
                                     {QStringLiteral("Expected Guest Total"), 80},
                                     {QStringLiteral("Amount Total"), money("1000.00")},
                                     {QStringLiteral("Amount Calculated PPP"), money("30.00")},
                                     {QStringLiteral("Amount Calculated CPP"), money("11.115")},
                                     {QStringLiteral("Amount PP Net Each"), money("40.00")},
                                     {QStringLiteral("Amount PP Total Each"), money("45.00")},
                                     {QStringLiteral("Room Short Name"), QStringLiteral("Patio")}});
        TRegisterEntryForm* view = OpenView(vorders::QuoteEntryKind(), tno);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->lPerPersonTotal->text(), QString::fromLatin1(c.label));
        EXPECT_EQ(vtest::Money(c.perPerson), view->PricePerPerson->GetAsCurrency()) << c.label;
        EXPECT_EQ(vtest::Money(c.perPersonTotal), view->PerPersonTotal->GetAsCurrency()) << c.label;
        EXPECT_EQ(view->btnCalculator->isVisibleTo(view), c.calculator);
        // One picture is enough, and it is taken for value 1.
        if (c.pricing == vbase::Variant(1))
            vtest::SaveWindowShot(*view, QStringLiteral("entry-summary"));
        EXPECT_EQ(view->ToolBar->WarnCount() + view->ToolBar->ErrorCount(), 0) << "nothing to mend in a register";
        // The stored cost of 11.115 has three decimals and is shown rounded to cents as 11.12. The
        // case with null pricing is left out of this check.
        if (!c.pricing.IsNull()) {
            EXPECT_EQ(view->CostPerPerson->GetAsCurrency(), vtest::Money("11.12")) << "stored per person, in cents";
        }
        EXPECT_FALSE(view->BookingNumber->isVisibleTo(view)) << "a room off the room book has no booking number";
        view->close();
        vtest::ProcessEventsFor(1);
    }
}

// Opens one order from three different lists and expects a different report each time, then an
// order and a quote without any caller.
TEST_P(RegisterListTest, AnOrderViewPrintsWithTheReportOfItsOpener)
{
    // The order has state 3 and would not be listed among the voided ones, yet opened from that
    // list it prints with the voided report. The opener decides, not the state.
    const int tno = OrderRow(3);
    struct Case {
        const vorders::RegisterListKind* opener;
        const char* report;
    };
    for (const Case c : {Case{&vorders::HistoricalOrderListKind(), "velRSIOInvoicedOrders"},
                         Case{&vorders::VoidedOrderListKind(), "velRSIOVoidedOrders"},
                         Case{&vorders::OrderRegisterListKind(), "velRSIOOrderRegister"}}) {
        // Declared before the view and kept until the end of the round, because the view is
        // launched with this list as its caller.
        const auto list = OpenList(*c.opener);
        TRegisterEntryForm* view = OpenView(vorders::OrderEntryKind(), tno, list.get());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->PrintInterface(), QString::fromLatin1(c.report));
        view->close();
        vtest::ProcessEventsFor(1);
    }
    // With no caller there is no report name, and Print must then do nothing at all, not even show
    // a message.
    TRegisterEntryForm* alone = OpenView(vorders::OrderEntryKind(), tno);
    ASSERT_NE(alone, nullptr);
    EXPECT_TRUE(alone->PrintInterface().isEmpty()) << "any other opener prints nothing";
    vui::ScriptedMessageBoxes boxes;
    alone->Print();
    EXPECT_TRUE(boxes.Shown().empty());
    alone->close();
    vtest::ProcessEventsFor(1);
    const int quote = QuoteRow(1);
    TRegisterEntryForm* quoteView = OpenView(vorders::QuoteEntryKind(), quote);
    ASSERT_NE(quoteView, nullptr);
    // A quote view has its report without a caller, unlike an order view.
    EXPECT_EQ(quoteView->PrintInterface(), QStringLiteral("velRSIOQuoteRegister"));
    boxes.Answer(ModalResult::Yes);
    quoteView->Copy(0);
    ASSERT_TRUE(vtest::StandInCopyDialog::last);
    // No box has been shown before this copy, so the first one in the list is its question.
    EXPECT_EQ(boxes.Shown().front().Text,
              QStringLiteral("Copy quote #") + QString::number(quote) + QStringLiteral(" as new order?"));
    EXPECT_EQ(vtest::StandInCopyDialog::last->parameters.SourceTable.toLower(),
              QStringLiteral("quoteheadersregister.db"));
    EXPECT_EQ(vtest::StandInCopyDialog::last->parameters.SourceDetailTable.toLower(),
              QStringLiteral("detaillinesregister.db"));
    EXPECT_EQ(vtest::StandInCopyDialog::last->parameters.SourceKind, QStringLiteral("Quote"));
    quoteView->close();
    vtest::ProcessEventsFor(1);
}

// The phone and deposit editors change live rows: the view opens them only for users who may.
TEST_P(RegisterListTest, ZoomInOnPhonesAndDepositsNeedsTheRightToChangeThem)
{
    // The phone row below hangs on the transaction number of this order, the deposit row on its
    // order number. Both have to match for the view to find one record of each.
    const int tno = OrderRow(3, {{QStringLiteral("Customer Number"), 0}});
    const int order = m_number; // the order number OrderRow gave
    vtest::StoreRow(Db(), QStringLiteral("PhoneNumbers.DB"),
                    {{TransactionNumber, 9001},
                     {QStringLiteral("Owner Transaction Number"), tno},
                     {QStringLiteral("Phone Number"), QStringLiteral("555-0101")}});
    vtest::StoreRow(Db(), QStringLiteral("DepositRegister.DB"),
                    {{TransactionNumber, 9002},
                     {QStringLiteral("Order Number"), order},
                     {QStringLiteral("Amount"), vbase::Variant(vtest::Money("50.00"))}});
    struct Case {
        const char* area;
        int level;
        bool deposits;
        bool opens;
    };
    // Level 1 and level 2 are tried for each area, so both sides of the limit are covered. The
    // contracts right stays at 1, since the view itself has to open in all four cases.
    for (const Case c : {Case{"Clients", 1, false, false}, Case{"Clients", 2, false, true},
                         Case{"Deposits", 1, true, false}, Case{"Deposits", 2, true, true}}) {
        LogInWith({{"Contracts", 1}, {c.area, c.level}});
        TRegisterEntryForm* view = OpenView(vorders::OrderEntryKind(), tno);
        ASSERT_NE(view, nullptr);
        moxBaseGrid* grid = c.deposits ? view->DepositGrid : view->PhoneGrid;
        // The record is listed at level 1 too: the level limits opening the editor, not seeing the
        // row.
        EXPECT_EQ((c.deposits ? view->Deposits : view->PhoneNumbers)->RecordCount(), 1) << c.area;
        // A control on a hidden page can't take the focus, and Zoom In acts on the focused grid,
        // so its page is brought to the front first.
        view->Pages->setCurrentWidget(grid->parentWidget());
        grid->setFocus();
        vtest::ProcessEventsFor(2);
        // Created anew in each round, so a message from an earlier case can't be taken for one of
        // this case.
        vui::ScriptedMessageBoxes boxes;
        view->ZoomIn();
        // The editors are not registered in this program: trying to open one says so.
        EXPECT_EQ(!boxes.Shown().empty(), c.opens) << c.area << c.level;
        view->close();
        vtest::ProcessEventsFor(1);
    }
}

// The discount set, the sales and costs and the warning colours come from what the register holds.
TEST_P(RegisterListTest, AnEntryViewShowsDiscountsSalesAndWarningColours)
{
    // The capacity is stored for one pair of room and seating style. Style 2 in the Hall finds
    // 120, while style 1 finds nothing and shows 0.
    vtest::StoreRow(Db(), QStringLiteral("RoomSeatingCapacities.db"),
                    {{TransactionNumber, 7001},
                     {QStringLiteral("Room Short Name"), QStringLiteral("Hall")},
                     {QStringLiteral("Seating Style"), 2},
                     {QStringLiteral("Seating Capacity"), 120}});
    TDiscountSet discounts;
    FillDiscountSet(discounts, 3, 1, QStringLiteral("Discount"));
    discounts.entries[3].percent = vtest::Money("10");
    SalesCategoryAmounts sales;
    SalesCategoryAmounts costs;
    // Category 3 has sales and costs, category 4 has sales alone, and the others have neither.
    // That covers the full calculation as well as both cases in which a quotient is left out.
    sales.values[3] = vtest::Money("400.00");
    costs.values[3] = vtest::Money("100.00");
    sales.values[4] = vtest::Money("400.00");
    struct Case {
        const char* exemption;
        int guaranteed;
        int style;
        S exemptionState;
        S guarantyState;
        int capacity;
    };
    // An unfocused editor shows its normal state as none.
    const Case cases[] = {{"EX-1", 90, 2, S::msWarn, S::msWarn, 120}, {"", 80, 1, S::msNone, S::msNone, 0}};
    for (const Case& c : cases) {
        const int tno = OrderRow(0, {{QStringLiteral("Tax 1 Exemption"), QString::fromLatin1(c.exemption)},
                                     {QStringLiteral("Expected Guest Total"), 80},
                                     {QStringLiteral("Guaranteed Guest Count"), c.guaranteed},
                                     {QStringLiteral("Room Short Name"), QStringLiteral("Hall")},
                                     {QStringLiteral("Seating Style"), c.style},
                                     {QStringLiteral("Amount Sub Total"), vbase::Variant(vtest::Money("800.00"))},
                                     {QStringLiteral("Amount Tax 1"), vbase::Variant(vtest::Money("80.00"))},
                                     {QStringLiteral("Discounts"), discounts.ToBytes()},
                                     {QStringLiteral("Sales"), sales.ToBytes()},
                                     {QStringLiteral("Costs"), costs.ToBytes()}});
        TRegisterEntryForm* view = OpenView(vorders::OrderEntryKind(), tno);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->TaxExemption[0]->MsgState(), c.exemptionState) << c.exemption;
        EXPECT_EQ(view->TaxAmount[0]->MsgState(), c.exemptionState) << c.exemption;
        EXPECT_EQ(view->Guaranty->MsgState(), c.guarantyState) << c.guaranteed;
        EXPECT_EQ(view->DetailGuaranty->GetAsInteger(), c.guaranteed);
        EXPECT_EQ(view->DetailGuaranty->MsgState(), c.guarantyState);
        EXPECT_EQ(view->RoomCapacity->GetAsInteger(), c.capacity) << "style " << c.style;

        // Asks the grid's own data handler for a cell, so no painting is needed. The handler
        // supplies a pointer to an amount, which is copied at once; a cell without an amount comes
        // back as an empty optional, which differs from an amount of zero.
        const auto cell = [](moxBaseGrid& grid, int row, int col) -> std::optional<vbase::Currency> {
            vui::CellData data;
            grid.OnGetCellData(grid, row, col, data);
            if (auto* const* amount = std::get_if<vbase::Currency*>(&data))
                return **amount;
            return std::nullopt;
        };
        moxBaseGrid& summary = *view->SalesSummary;
        // One row more than there are categories in use, because the first row is the heading.
        EXPECT_EQ(summary.RowLimit(), Module().CodeLists().clSalesCategory.UsedEntries() + 1);
        // Row n shows category n - 1: sales, costs, costs per sales, share of the sub-total.
        EXPECT_EQ(cell(summary, 4, 1), vtest::Money("400.00"));
        EXPECT_EQ(cell(summary, 4, 2), vtest::Money("100.00"));
        EXPECT_EQ(cell(summary, 4, 3), vtest::Money("25"));
        EXPECT_EQ(cell(summary, 4, 4), vtest::Money("50"));
        // Category 4 on row 5 has sales but no costs, so the cell stays empty instead of showing 0
        // %.
        EXPECT_EQ(cell(summary, 5, 3), std::nullopt) << "no costs: no quotient";
        // Category 5 on row 6 has no sales: the amount is a zero, but the share is an empty cell.
        EXPECT_EQ(cell(summary, 6, 1), vbase::Currency());
        EXPECT_EQ(cell(summary, 6, 4), std::nullopt) << "no sales: no share";

        moxBaseGrid& grid = *view->DiscountList;
        EXPECT_EQ(view->DiscountEditor->GetPercent(3), vtest::Money("10"));
        // The locked rows at the top come before the entries, so entry 3 is found that many rows
        // further down.
        EXPECT_EQ(cell(grid, grid.LockedRows() + 3, 2), vtest::Money("10"));
        // The pictures are taken in the case with warnings, page by page, and end on the first
        // page again.
        if (c.guarantyState == S::msWarn) {
            view->Pages->setCurrentIndex(2);
            vtest::ProcessEventsFor(2);
            vtest::SaveWindowShot(*view, QStringLiteral("entry-accounting"));
            view->Pages->setCurrentIndex(3);
            vtest::ProcessEventsFor(2);
            vtest::SaveWindowShot(*view, QStringLiteral("entry-misc"));
            view->Pages->setCurrentIndex(0);
            vtest::ProcessEventsFor(2);
            vtest::SaveWindowShot(*view, QStringLiteral("entry-summary2"));
        }
        ExpectFits(*view);
        view->close();
        vtest::ProcessEventsFor(1);
    }
}

// Zoom In on a line opens the register line view over the view's own lines, read-only, and the
// grid stays on the line that was shown.
TEST_P(RegisterListTest, ZoomInOnALineShowsTheRegisteredLine)
{
    vtest::StoreRow(Db(), QStringLiteral("Catalog.DB"),
                    {{TransactionNumber, 7101},
                     {QStringLiteral("Catalog Short Name"), QStringLiteral("WINE")},
                     {QStringLiteral("Minimum Order Quantity"), vbase::Variant(vtest::Money("6"))}});
    // The lines below name this transaction number as their owner, which is how the view finds
    // them.
    const int tno = OrderRow(0, {{QStringLiteral("Expected Guest Total"), 40}});
    struct Line {
        const char* title;
        const char* item;
        const char* cost;
        const char* price;
        vbase::Variant returnBy;
        vbase::Variant returned;
        bool minimumShown;
        const char* percent;
        moxMessageStates returnedState;
    };
    // Percent is cost per price: 30.00 / 120.00 = 25 for Wine, 10.00 / 10.00 = 100 for Glasses and
    // 0 for Soup, which has no cost. The minimum quantity comes from the catalog, so it shows for
    // WINE but neither for an empty item nor for GONE, which the catalog lacks.
    const Line lines[] = {
        {"Soup", "", "0.00", "80.00", {}, {}, false, "0", moxMessageStates::msNone},
        {"Wine", "WINE", "30.00", "120.00", Day(2024, 6, 5), Day(2024, 6, 3), true, "25", moxMessageStates::msWarn},
        {"Glasses", "GONE", "10.00", "10.00", Day(2024, 6, 5), Day(2024, 6, 7), false, "100",
         moxMessageStates::msNone}};
    // Raised inside the braces below, where initialisers are evaluated from left to right. The
    // sequence number further down thus uses the raised value: the first line gets 7201 and
    // 1000000, the second 7202 and 2000000.
    int sequence = 0;
    for (const Line& line : lines)
        vtest::StoreRow(Db(), QStringLiteral("DetailLinesRegister.DB"),
                        {{TransactionNumber, 7200 + ++sequence},
                         {QStringLiteral("Owner Transaction Number"), tno},
                         {QStringLiteral("Sequence Number"), sequence * 1000000},
                         {QStringLiteral("Title"), QString::fromLatin1(line.title)},
                         {QStringLiteral("Catalog Short Name"), QString::fromLatin1(line.item)},
                         {QStringLiteral("Extended Cost"), vbase::Variant(vtest::Money(line.cost))},
                         {QStringLiteral("Extended Price"), vbase::Variant(vtest::Money(line.price))},
                         {QStringLiteral("Return By"), line.returnBy},
                         {QStringLiteral("When Returned"), line.returned},
                         {QStringLiteral("Print On Flag 1"), true}});
    TRegisterEntryForm* view = OpenView(vorders::OrderEntryKind(), tno);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->Details->RecordCount(), 3);
    for (int row = 1; row <= 3; ++row) {
        const Line& line = lines[row - 1];
        view->Pages->setCurrentIndex(1);
        // The grid counts rows differently from the table, so the record number is converted
        // first. Zoom In then opens the line that is active here.
        view->LineGrid->SetActiveRow(view->LineGrid->RowOfRecNo(row));
        view->LineGrid->setFocus();
        vtest::ProcessEventsFor(2);
        bool seen = false;
        // ZoomIn does not return while the line view is open. The checks are therefore queued
        // beforehand and run in the event loop of the modal window, and closing the form at their
        // end lets ZoomIn return.
        QTimer::singleShot(0, view, [&] {
            auto* form = qobject_cast<TDetailRegisterForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            // An assertion inside the lambda leaves the lambda only. This flag tells the test
            // whether the window was really reached.
            seen = true;
            EXPECT_EQ(form->windowTitle(), QStringLiteral("Detail Form"));
            EXPECT_EQ(form->Detail->FieldByName(QStringLiteral("Title")).AsString(), QString::fromLatin1(line.title));
            EXPECT_EQ(form->Header->TableName().toLower(), QStringLiteral("orderheadersregister.db"));
            EXPECT_EQ(form->MinOrderQuantity->isVisibleTo(form), line.minimumShown) << line.title;
            if (line.minimumShown) {
                EXPECT_EQ(form->MinOrderQuantity->GetAsCurrency(), vtest::Money("6"));
            }
            EXPECT_EQ(form->pCostPrice->GetAsCurrency(), vtest::Money(line.percent)) << line.title;
            EXPECT_EQ(form->WhenReturned->MsgState(), line.returnedState) << line.title;
            EXPECT_TRUE(form->PrintOn->isVisibleTo(form));
            moxCodeList& flags = Module().CodeLists().clPrintOnFlags;
            // The position of a flag is looked up through its description, so the check doesn't
            // depend on the order of the list. The rows were stored with flag 1 set and without
            // flag 0.
            EXPECT_TRUE(form->PrintOn->ItemChecked(form->PrintOn->IndexOf(flags.GetDescription(1))));
            EXPECT_FALSE(form->PrintOn->ItemChecked(form->PrintOn->IndexOf(flags.GetDescription(0))));
            for (const QLineEdit* editor : form->findChildren<QLineEdit*>())
                EXPECT_TRUE(editor->isReadOnly()) << editor->objectName().toStdString();
            for (const QPlainTextEdit* editor : form->findChildren<QPlainTextEdit*>())
                EXPECT_TRUE(editor->isReadOnly());
            EXPECT_FALSE(form->ToolBar->EnabledButtons().Contains(moxToolBarButtonTypes::tbbSave));
            // Wine is the one line with a minimum quantity, so the size check and the picture
            // happen once.
            if (line.minimumShown) {
                ExpectFits(*form);
                vtest::ProcessEventsFor(2);
                vtest::SaveWindowShot(*form, QStringLiteral("line-view"));
            }
            form->close();
        });
        view->ZoomIn();
        EXPECT_TRUE(seen) << line.title;
        vtest::ProcessEventsFor(2);
        EXPECT_EQ(vorders::ActiveRecord(*view->LineGrid), row) << "the grid stays on the shown line";
    }
    view->close();
    vtest::ProcessEventsFor(1);
}

// The line view keeps its print-on flags from users without the right to see them.
TEST_P(RegisterListTest, TheLineViewHidesThePrintOnFlagsWithoutTheRight)
{
    // One order with one line serves both levels, so a difference between the rounds can come from
    // the rights alone.
    const int tno = OrderRow(0);
    vtest::StoreRow(Db(), QStringLiteral("DetailLinesRegister.DB"),
                    {{TransactionNumber, 7301},
                     {QStringLiteral("Owner Transaction Number"), tno},
                     {QStringLiteral("Sequence Number"), 1000000},
                     {QStringLiteral("Title"), QStringLiteral("Soup")}});
    for (const int level : {0, 1}) {
        LogInWith({{"Contracts", 1}, {"Print On Flags", level}});
        TRegisterEntryForm* view = OpenView(vorders::OrderEntryKind(), tno);
        ASSERT_NE(view, nullptr);
        view->Pages->setCurrentIndex(1);
        view->LineGrid->setFocus();
        vtest::ProcessEventsFor(2);
        // Stays empty when the line view doesn't open. An empty optional equals neither true nor
        // false, so the comparison below then fails at both levels.
        std::optional<bool> shown;
        QTimer::singleShot(0, view, [&] {
            if (auto* form = qobject_cast<TDetailRegisterForm*>(QApplication::activeModalWidget())) {
                shown = form->PrintOn->isVisibleTo(form);
                form->close();
            }
        });
        view->ZoomIn();
        // Level 0 hides the flags, and level 1 is enough to show them.
        EXPECT_EQ(shown, level >= 1) << level;
        view->close();
        vtest::ProcessEventsFor(1);
    }
}

// Zoom In opens the window of the control it acts on: on the deposits it waits for the deposit
// editor, saying so, and elsewhere it stays as it is.
TEST_P(RegisterListTest, ZoomInOnTheDepositsWaitsForTheDepositWindow)
{
    // The order has no deposits, and none are needed: the state of the button depends on the
    // focused grid, not on its rows.
    TRegisterEntryForm* view = OpenView(vorders::OrderEntryKind(), OrderRow(0, {}));
    ASSERT_NE(view, nullptr);
    QAction* zoom = view->ToolBar->ButtonAction(moxToolBarButtonTypes::tbbZoomIn);
    // Kept before the focus moves, so the test can tell that the button's own hint comes back
    // afterwards.
    const QString ownHint = zoom->toolTip();
    // Brings the page of a control to the front and gives the control the focus. It starts from
    // the first page and climbs through the parents until one of them is a page. The tab bar lies
    // on no page, so for it the first page stays in front.
    const auto focus = [&](QWidget* control) {
        view->Pages->setCurrentWidget(view->Pages->widget(0));
        for (QWidget* page = control->parentWidget(); page; page = page->parentWidget())
            if (view->Pages->indexOf(page) >= 0)
                view->Pages->setCurrentWidget(page);
        // A control gets the keyboard focus only in the active window, so the window is activated
        // first.
        view->activateWindow();
        control->setFocus(Qt::MouseFocusReason);
        vtest::ProcessEventsFor(2);
    };
    focus(view->DepositGrid);
    EXPECT_FALSE(view->ToolBar->EnabledButtons().Contains(moxToolBarButtonTypes::tbbZoomIn));
    EXPECT_EQ(zoom->toolTip(), QStringLiteral("Not available yet"));

    focus(view->Pages->tabBar()); // a control Zoom In opens nothing from
    EXPECT_TRUE(view->ToolBar->EnabledButtons().Contains(moxToolBarButtonTypes::tbbZoomIn));
    EXPECT_EQ(zoom->toolTip(), ownHint);

    // The focus is moved back before the class is registered, so the change that follows comes
    // from the registration and not from a change of focus.
    focus(view->DepositGrid);
    WindowRegistry().RegisterWindowClass(QStringLiteral("TDepositForm"), [] { return std::make_unique<vui::Form>(); });
    // Nothing is clicked or focused after the registration: the button has to become enabled by
    // itself while events are handled.
    vtest::ProcessEventsFor(2);
    EXPECT_TRUE(view->ToolBar->EnabledButtons().Contains(moxToolBarButtonTypes::tbbZoomIn)) << "once it is built";
    view->close();
    vtest::ProcessEventsFor(1);
}

// Supplies the storages as parameters, without which none of the tests above would run.
INSTANTIATE_TEST_SUITE_P(Storages, RegisterListTest, vtest::Storages(), vtest::CaseName());

} // namespace

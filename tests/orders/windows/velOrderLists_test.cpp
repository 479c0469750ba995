/*
 * Tests the quote list and the contract list, which share one form class and differ by the kind
 * they are opened with. A test stores headers, opens a list through the window registry, makes a
 * row active and calls the list's handlers, then checks the tables, the registers and the message
 * boxes. The copy dialog and the void reason prompt are replaced by scripted versions that record
 * how they were called. Moves of the active row are checked after events have been processed,
 * because the list may finish them later.
 */
#include "orders/windows/velOrderLists.h"
#include "orders/windows/OrderListActions.h"

#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxBaseTableCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/velMainControlPanel.h"
#include "core/windows/velMainControlPanelWindows.h"
#include "core/windows/velWindowRegistry.h"
#include "orders/engine/OrderListKind.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/orders/windows/OrderListsFixture.h"
#include "tests/support/EventLoop.h"
#include "components/data/FieldNames.h"

#include <QApplication>
#include <QMenu>
#include <QPalette>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

using T = moxToolBarButtonTypes;
using vtest::Day;
using vui::ModalResult;

using vfields::TransactionNumber;

// Adds opening a list with scripted void reasons and selecting a row by transaction number. The
// handlers act on the active row, so a test selects before it calls them.
class OrderListTest : public vtest::OrderListsTest {
protected:
    std::unique_ptr<TOrderListForm> OpenList(const vorders::OrderListKind& kind)
    {
        auto list = OpenRegistered<TOrderListForm>(kind.className);
        // The scripted reasons are put in before any handler can run, so voiding never waits for a
        // real prompt. The guard covers a class name that yields no list.
        if (list)
            list->SetVoidReasons(&m_reasons);
        return list;
    }

    // Makes the header's row the grid's active row.
    static void Select(TOrderListForm& list, int tno)
    {
        // The assertion returns only from this helper; the calling test goes on after recording
        // the failure.
        ASSERT_TRUE(list.MainTable->Locate(TransactionNumber, tno));
        // The table has to be on the record first, since the grid row is worked out from the
        // current record number.
        list.Grid->SetActiveRow(list.Grid->RowOfRecNo(list.MainTable->RecNo()));
    }

    static bool Enabled(const TOrderListForm& list, T button)
    {
        return list.ToolBar->EnabledButtons().Contains(button);
    }

    // Lists get this by address. They are locals of the tests, so they are gone before this member
    // is.
    vtest::ScriptedReasons m_reasons;
};

TEST_P(OrderListTest, BothListsOpenFromTheRegistryWithTheirColumns)
{
    // The column count includes column 0, so the last heading of 18 columns is at 17 and that of
    // 20 is at 19.
    struct Case {
        const vorders::OrderListKind* kind;
        const char* caption;
        int columns;
        const char* last;
    };
    for (const Case c : {Case{&vorders::QuoteListKind(), "Quote List", 18, "Total"},
                         Case{&vorders::ContractListKind(), "Current Order (Contract) List", 20, "Balance"}}) {
        const auto list = OpenList(*c.kind);
        EXPECT_EQ(list->windowTitle(), QString::fromLatin1(c.caption));
        ASSERT_EQ(list->Grid->ColCount(), c.columns);
        const auto heading = [&](int col) {
            return dynamic_cast<moxBaseTableCell*>(list->Grid->ColDefaultCell(col))->ColumnHeading();
        };
        EXPECT_EQ(heading(1), QString::fromLatin1(c.kind->numberField));
        EXPECT_EQ(heading(14), QStringLiteral("Additional Client, Client #"));
        EXPECT_EQ(heading(c.columns - 1), QString::fromLatin1(c.last));
        EXPECT_EQ(list->MainTable->IndexName(), QStringLiteral("by Descending Date"));
        // A list that converts has four entries, the other only the two copies.
        EXPECT_EQ(list->mnuTools->actions().size(), c.kind->converts ? 4 : 2) << "convert, separator, two copies";
        // The print menu exists only for the kind with deposits, so other code must allow for a
        // null pointer.
        EXPECT_EQ(list->mnuPrint != nullptr, c.kind->withDeposits);
        ExpectFits(*list);
    }
}

// The fixture's today is 14 May 2024; the list runs latest first, so the first show lands on the
// first function on or before today.
TEST_P(OrderListTest, TheFirstShowStandsOnTheFunctionNearestToday)
{
    for (const auto& date : {Day(2024, 5, 20), Day(2024, 5, 14), Day(2024, 5, 2)})
        Quote({{QStringLiteral("Function Date"), date}});
    const auto list = OpenList(vorders::QuoteListKind());
    // The move to today's function can come after the list has opened, so events are run before
    // the row is read.
    vtest::ProcessEventsFor(2);
    EXPECT_EQ(list->MainTable->FieldByName(QStringLiteral("Function Date")).AsDateTime(),
              vbase::EncodeDate(2024, 5, 14));
    // Latest first, 20 May is row 1 and 14 May is row 2. A function on the day itself counts, so
    // the list does not go on to 2 May.
    EXPECT_EQ(list->Grid->ActiveRow(), 2);
}

TEST_P(OrderListTest, AnEmptyListOffersOnlyInsert)
{
    const auto list = OpenList(vorders::ContractListKind());
    // The buttons are checked with the focus in the grid and the queued events done.
    list->Grid->setFocus();
    vtest::ProcessEventsFor(2);
    EXPECT_TRUE(Enabled(*list, T::tbbInsert));
    for (const T button : {T::tbbZoomIn, T::tbbVoid, T::tbbDesktop})
        EXPECT_FALSE(Enabled(*list, button));
    vui::ScriptedMessageBoxes boxes;
    // Called directly, the handlers bypass the disabled buttons, so they have to return quietly
    // when there is no record.
    list->Void();
    list->Copy(0);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_P(OrderListTest, MissingTimesDatesAndGuestsAreColouredByTheRoom)
{
    const QColor warn = MessageStateStyles(moxMessageStates::msWarn).background;
    const QColor error = MessageStateStyles(moxMessageStates::msError).background;
    const QColor window = QApplication::palette().color(QPalette::Base);
    // A missing client-in time is an error in Hall but a warning in Patio or with no room; a guest
    // count of 0 is a warning. With the time and guests given, both cells keep the plain
    // background.
    struct Case {
        const char* room;
        bool withClientIn;
        int guests;
        QColor clientIn;
        QColor guestsColour;
    };
    const Case cases[] = {{"Hall", false, 10, error, window},
                          {"Patio", false, 0, warn, warn},
                          {"", false, 10, warn, window},
                          {"Hall", true, 10, window, window}};
    std::vector<int> numbers;
    for (const Case& c : cases) {
        vtest::RowValues values{{QStringLiteral("Room Short Name"), QString::fromLatin1(c.room)},
                                {QStringLiteral("Function Date"), Day(2024, 6, 1)},
                                {QStringLiteral("Expected Guest Total"), c.guests}};
        if (c.withClientIn)
            values.append({QStringLiteral("Client In At"), vbase::Variant::FromDateTime(vtest::At(18))});
        // Kept in step with the cases by index. The four quotes share one date, so the row a case
        // lands on is looked up and not assumed.
        numbers.push_back(Quote(values));
    }
    const auto list = OpenList(vorders::QuoteListKind());
    const auto colour = [&](int col, int row) {
        moxCellAttributes attributes;
        // The cell takes row before column, the reverse of this helper's own arguments.
        list->Grid->ColDefaultCell(col)->ResolveAttributes(row, col, attributes);
        return attributes.color;
    };
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        ASSERT_TRUE(list->MainTable->Locate(TransactionNumber, numbers[i]));
        const int row = list->Grid->RowOfRecNo(list->MainTable->RecNo());
        EXPECT_EQ(colour(3, row), cases[i].clientIn) << i;
        EXPECT_EQ(colour(6, row), cases[i].guestsColour) << i;
        // No case fills the client-out time, yet its cell stays plain: only the client-in time is
        // marked.
        EXPECT_EQ(colour(4, row), window) << i << " client out";
        EXPECT_EQ(colour(2, row), colour(5, row)) << i << " a date is left as the plain cells are";
    }
    list->Grid->setFocus();
    vtest::ProcessEventsFor(2);
    vtest::SaveWindowShot(*list, QStringLiteral("quote-list"));
}

TEST_P(OrderListTest, EveryChangingHandlerRefusesWithoutItsRight)
{
    const int quote = Quote({{QStringLiteral("Function Date"), Day(2024, 6, 1)}});
    // Quotes 2 with Contracts 1 is one level short of what the handlers below need.
    LogInWith({{"Quotes", 2}, {"Contracts", 1}});
    const auto list = OpenList(vorders::QuoteListKind());
    Select(*list, quote);
    vui::ScriptedMessageBoxes boxes;
    list->Void();           // "Quotes" 3
    list->Copy(0);          // into an order: "Contracts" 2
    list->ConvertToOrder(); // "Quotes" 3 and "Contracts" 2
    // No question, no reason prompt and no copy dialog: the right is checked before the user is
    // asked anything.
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(m_reasons.asked, 0);
    EXPECT_FALSE(vtest::StandInCopyDialog::last);
    EXPECT_EQ(RowCount(QStringLiteral("QuoteHeaders.DB")), 1);
    // Popup opens the menu without waiting for a choice, so the state of its entries can be read
    // while it is open.
    list->mnuTools->popup({0, 0});
    EXPECT_FALSE(list->miConvertToOrder->isEnabled());
    EXPECT_FALSE(list->miCopy[0]->isEnabled());
    // Copying into a quote does not need the contract right, so this entry stays available.
    EXPECT_TRUE(list->miCopy[1]->isEnabled());
    list->mnuTools->hide();

    // Level 2 for contracts is enough to insert but not to void.
    LogInWith({{"Contracts", 2}});
    const auto contracts = OpenList(vorders::ContractListKind());
    contracts->Grid->setFocus();
    Order({{QStringLiteral("Function Date"), Day(2024, 6, 1)}});
    contracts->RefreshList();
    // The list was opened empty. After the refresh the grid loses and regains the focus, so the
    // buttons are worked out again with a record present.
    contracts->Grid->clearFocus();
    contracts->Grid->setFocus();
    vtest::ProcessEventsFor(2);
    EXPECT_TRUE(Enabled(*contracts, T::tbbInsert));
    EXPECT_FALSE(Enabled(*contracts, T::tbbVoid));
}

TEST_P(OrderListTest, EachCopyEntryLaunchesTheDialogWithItsRecord)
{
    const int quote = Quote({{QStringLiteral("Function Date"), Day(2024, 6, 1)}});
    const int order = Order({{QStringLiteral("Function Date"), Day(2024, 6, 2)}});
    // In both lists entry 0 makes an order and entry 1 a quote, so the number names the target and
    // not the position in the menu.
    struct Case {
        const vorders::OrderListKind* kind;
        int entry;
        int source;
        const char* question;
        const char* destination;
        const char* sourceKind;
        const char* destinationKind;
    };
    const Case cases[] = {
        {&vorders::QuoteListKind(), 1, quote, " as new quote?", "QuoteHeaders.DB", "Quote", "New Quote"},
        {&vorders::QuoteListKind(), 0, quote, " as new pending order?", "OrderHeaders.DB", "Quote", "New Order"},
        {&vorders::ContractListKind(), 0, order, " as new order?", "OrderHeaders.DB", "Order", "New Order"},
        {&vorders::ContractListKind(), 1, order, " as new quote?", "QuoteHeaders.DB", "Order", "New Quote"}};
    for (const Case& c : cases) {
        const auto list = OpenList(*c.kind);
        Select(*list, c.source);
        // The question shows the quote or order number that users know, while the dialog is handed
        // the transaction number.
        const QString number = list->MainTable->FieldByName(QString::fromLatin1(c.kind->numberField)).AsString();
        vui::ScriptedMessageBoxes boxes;
        boxes.Answer(ModalResult::Yes);
        // Cleared first, so a launch recorded in an earlier round cannot pass for this one.
        vtest::StandInCopyDialog::last.reset();
        list->Copy(c.entry);
        EXPECT_EQ(boxes.LastText(),
                  QString::fromLatin1(c.kind->copyQuestion) + number + QString::fromLatin1(c.question));
        ASSERT_TRUE(vtest::StandInCopyDialog::last) << c.question;
        const velCopyInfoParameters& p = vtest::StandInCopyDialog::last->parameters;
        EXPECT_EQ(vtest::StandInCopyDialog::last->id, -1);
        EXPECT_EQ(p.SourceTable, list->MainTable->TableName());
        // Table names are compared without regard to case, as their spelling varies between
        // places.
        EXPECT_EQ(p.DestinationTable.toLower(), QString::fromLatin1(c.destination).toLower());
        // The detail tables are left empty in the launch parameters, so the list passes on only
        // the header tables.
        EXPECT_TRUE(p.SourceDetailTable.isEmpty());
        EXPECT_TRUE(p.DestinationDetailTable.isEmpty());
        EXPECT_EQ(p.SourceTransactionNumber, c.source);
        EXPECT_EQ(p.SourceKind, QString::fromLatin1(c.sourceKind));
        EXPECT_EQ(p.DestinationKind, QString::fromLatin1(c.destinationKind));
        // The table to watch is that of the copy's destination, even when the list itself shows
        // the other kind.
        ASSERT_NE(p.MonitorTable, nullptr);
        EXPECT_EQ(p.MonitorTable->TableName().toLower(), QString::fromLatin1(c.destination).toLower());

        // No and Cancel open nothing.
        for (const ModalResult answer : {ModalResult::No, ModalResult::Cancel}) {
            vtest::StandInCopyDialog::last.reset();
            boxes.Answer(answer);
            list->Copy(c.entry);
            EXPECT_FALSE(vtest::StandInCopyDialog::last);
        }
    }
}

TEST_P(OrderListTest, ACopyIntoTheListsOwnKindMovesToTheNewRecord)
{
    for (int day = 1; day <= 3; ++day)
        Quote({{QStringLiteral("Function Date"), Day(2024, 6, day)}});
    const int source = Quote({{QStringLiteral("Function Date"), Day(2024, 6, 9)}});
    const auto list = OpenList(vorders::QuoteListKind());
    Select(*list, source);
    int made = 0;
    // Creates a real quote and returns its number, as a dialog that saved would. The function is
    // kept in a static and refers to the local made, so it must be replaced before the test ends,
    // as it is below.
    vtest::StandInCopyDialog::answer = [&] {
        made = Quote({{QStringLiteral("Function Date"), Day(2024, 5, 1)}});
        return made;
    };
    vui::ScriptedMessageBoxes boxes;
    boxes.Answer(ModalResult::Yes);
    list->Copy(1);
    vtest::ProcessEventsFor(2);
    EXPECT_EQ(list->MainTable->FieldByName(TransactionNumber).AsInteger(), made);
    // With 9, 3, 2 and 1 June above it, the copy dated 1 May lands on row 5.
    EXPECT_EQ(list->Grid->ActiveRow(), 5) << "the last function of the list";

    // A failed copy returns nothing: the grid stays.
    vtest::StandInCopyDialog::answer = [] { return -1; };
    Select(*list, source);
    boxes.Answer(ModalResult::Yes);
    list->Copy(1);
    vtest::ProcessEventsFor(2);
    // The source dated 9 June is the latest function and so is row 1, where the selection was.
    EXPECT_EQ(list->Grid->ActiveRow(), 1);
}

TEST_P(OrderListTest, AQuoteWithoutBookingIsVoidedIntoItsRegister)
{
    const int quote = Quote({{QStringLiteral("Function Date"), Day(2024, 6, 1)}});
    const auto list = OpenList(vorders::QuoteListKind());
    Select(*list, quote);
    // An empty answer plays the user cancelling the reason prompt.
    m_reasons.answer.reset();
    list->Void();
    EXPECT_EQ(m_reasons.asked, 1);
    EXPECT_EQ(RowCount(QStringLiteral("QuoteHeaders.DB")), 1) << "a cancelled reason voids nothing";

    m_reasons.answer = vrooms::VoidReason{3, QStringLiteral("client cancelled")};
    // Selected afresh, so the second attempt does not depend on where the cancelled one left the
    // list.
    Select(*list, quote);
    list->Void();
    EXPECT_EQ(RowCount(QStringLiteral("QuoteHeaders.DB")), 0);
    // The register holds 1 for a voided quote; the conversion test expects 2 for a converted one.
    EXPECT_EQ(RegisterState("QuoteHeadersRegister.DB", quote), 1);
    EXPECT_EQ(list->MainTable->RecordCount(), 0);
}

// A quote sharing its booking with an order asks as the contract list does; the order goes too
// only for a user who may void orders.
TEST_P(OrderListTest, AQuoteOnASharedBookingVoidsTheOrdersOnlyWithTheirRight)
{
    vui::ScriptedMessageBoxes boxes;
    const vtest::Times times{vtest::At(9), vtest::At(9), vtest::At(10), vtest::At(10)};
    struct Case {
        bool contractsVoid;
        ModalResult answer;
        bool orderVoided;
        bool asked;
    };
    int day = 0;
    for (const Case c : {Case{true, ModalResult::Yes, true, true}, Case{true, ModalResult::No, false, true},
                         Case{false, ModalResult::Yes, false, false}}) {
        // A day of its own, so the bookings kept by the earlier cases leave the room free.
        const int booking = Add(QStringLiteral("Hall"), times, 100, nullptr, ++day);
        ASSERT_GT(booking, 0);
        const vtest::RowValues values{{QStringLiteral("Booking Number"), booking},
                                      {QStringLiteral("Room Short Name"), QStringLiteral("Hall")},
                                      {QStringLiteral("Function Date"), vbase::Variant::FromDateTime(m_date + day)}};
        const int quote = Quote(values);
        const int order = Order(values);
        // The order can go with the quote only at contract level 3; with level 2 the quote is
        // voided alone and no question is asked.
        if (c.contractsVoid)
            LogInWith({{"Quotes", 3}, {"Contracts", 3}});
        else
            LogInWith({{"Quotes", 3}, {"Contracts", 2}});
        const auto list = OpenList(vorders::QuoteListKind());
        Select(*list, quote);
        // An answer is queued only where a question is expected, so none is left over for a later
        // box.
        if (c.asked)
            boxes.Answer(c.answer);
        // One set of boxes serves the three cases, so a question shows as growth in the count and
        // not as a non-empty list.
        const std::size_t shown = boxes.Shown().size();
        list->Void();
        EXPECT_EQ(boxes.Shown().size() > shown, c.asked) << c.contractsVoid;
        if (c.asked) {
            EXPECT_EQ(boxes.LastText(), QStringLiteral("Room booking has other quotes/contracts, void everything?"));
        }
        // The quote is voided in each case; the answer and the right decide only about the order.
        EXPECT_EQ(RegisterState("QuoteHeadersRegister.DB", quote), 1);
        EXPECT_EQ(RegisterState("OrderHeadersRegister.DB", order), c.orderVoided ? 1 : 0) << c.contractsVoid;
        vdb::Table bookings(Db(), QStringLiteral("RoomBook.DB"));
        bookings.Open();
        // The booking goes when the order does and stays while the order still uses it.
        EXPECT_EQ(bookings.Locate(QStringLiteral("Booking Number"), booking), !c.orderVoided) << day;
    }
}

TEST_P(OrderListTest, TheContractListVoidsTheOrderWithItsLoneBooking)
{
    const int booking = Add(QStringLiteral("Hall"), {vtest::At(9), vtest::At(9), vtest::At(10), vtest::At(10)});
    const int order = Order({{QStringLiteral("Booking Number"), booking},
                             {QStringLiteral("Room Short Name"), QStringLiteral("Hall")},
                             {QStringLiteral("Function Date"), vbase::Variant::FromDateTime(m_date)}});
    const auto list = OpenList(vorders::ContractListKind());
    Select(*list, order);
    vui::ScriptedMessageBoxes boxes;
    list->Void();
    EXPECT_TRUE(boxes.Shown().empty()) << "no other header on the booking: no question";
    EXPECT_EQ(RegisterState("OrderHeadersRegister.DB", order), 1);
    // The lone booking is removed with its order, and the minutes it marked in the hall are freed
    // as well.
    EXPECT_EQ(RowCount(QStringLiteral("RoomBook.DB")), 0);
    EXPECT_EQ(MarkedMinutes(QStringLiteral("Hall")), 0);
}

TEST_P(OrderListTest, ConversionAsksFirstThenMakesTheOrder)
{
    const int quote = Quote({{QStringLiteral("Function Date"), Day(2024, 6, 1)}});
    const auto list = OpenList(vorders::QuoteListKind());
    Select(*list, quote);
    const QString number = list->MainTable->FieldByName(QStringLiteral("Quote Number")).AsString();
    vui::ScriptedMessageBoxes boxes;
    // No comes first and must leave the quote in place, so the same selected record can be
    // converted afterwards.
    boxes.Answer(ModalResult::No);
    list->ConvertToOrder();
    EXPECT_EQ(boxes.LastText(),
              QStringLiteral("Convert quote #") + number + QStringLiteral(" to a pending order (contract)?"));
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(RowCount(QStringLiteral("QuoteHeaders.DB")), 1);
    boxes.Answer(ModalResult::Yes);
    list->ConvertToOrder();
    // The new order's number is not known beforehand, so only the start of the message is
    // compared.
    EXPECT_TRUE(
        boxes.LastText().startsWith(QStringLiteral("Quote ") + number + QStringLiteral(" converted to Order #")))
        << boxes.LastText().toStdString();
    EXPECT_EQ(RowCount(QStringLiteral("QuoteHeaders.DB")), 0);
    EXPECT_EQ(RowCount(QStringLiteral("OrderHeaders.DB")), 1);
    // The state 2 keeps a converted quote apart from a voided one, which has 1.
    EXPECT_EQ(RegisterState("QuoteHeadersRegister.DB", quote), 2);
}

TEST_P(OrderListTest, AClosedEditorsSavedRecordIsFoundAgain)
{
    for (int day = 1; day <= 3; ++day)
        Order({{QStringLiteral("Function Date"), Day(2024, 6, day)}});
    const auto list = OpenList(vorders::ContractListKind());
    // Stored after the list was opened, so the list can find it only by reading its table again.
    const int saved = Order({{QStringLiteral("Function Date"), Day(2024, 5, 30)}});
    list->EditorClosed(saved);
    vtest::ProcessEventsFor(2);
    EXPECT_EQ(list->MainTable->RecordCount(), 4) << "the contract list reads its table again";
    EXPECT_EQ(list->MainTable->FieldByName(TransactionNumber).AsInteger(), saved);
    // 30 May comes after the three June functions, hence row 4.
    EXPECT_EQ(list->Grid->ActiveRow(), 4);
    list->EditorClosed(-1);
    vtest::ProcessEventsFor(2);
    EXPECT_EQ(list->Grid->ActiveRow(), 4) << "nothing saved: the row stays";
}

// A record saved in another window or by another workstation: the list shows it once it is back in
// use, and stays on its row.
TEST_P(OrderListTest, ARecordSavedElsewhereShowsWhenTheListIsActivatedAgain)
{
    int kept = 0;
    // After the loop kept holds the order of 3 June, the latest and so the top row.
    for (int day = 1; day <= 3; ++day)
        kept = Order({{QStringLiteral("Function Date"), Day(2024, 6, day)}});
    const auto list = OpenList(vorders::ContractListKind());
    list->show();
    Select(*list, kept);
    const int saved = Order({{QStringLiteral("Function Date"), Day(2024, 5, 30)}});
    ASSERT_TRUE(list->OnActivate);
    // Called directly in place of a real window activation, which a test run cannot rely on.
    list->OnActivate();
    vtest::ProcessEventsFor(2);
    EXPECT_EQ(list->MainTable->RecordCount(), 4) << "read again";
    // Finding the new record moves the table off the active row, so the next step goes back by way
    // of the grid to check what that row holds.
    EXPECT_TRUE(list->MainTable->Locate(TransactionNumber, saved));
    ASSERT_TRUE(vorders::MoveToActiveRow(*list->Grid, *list->MainTable));
    EXPECT_EQ(list->MainTable->FieldByName(TransactionNumber).AsInteger(), kept) << "the active row keeps its record";
}

// Each user's order of the quote list comes back with the list, as the contract list's does.
TEST_P(OrderListTest, TheQuoteListKeepsEachUsersOrder)
{
    {
        // The first list is hidden and destroyed before the second is opened, so the order can
        // come back only from what was stored for the user. The usual order is by descending date,
        // so this index cannot be there by default.
        const auto list = OpenList(vorders::QuoteListKind());
        list->MainTable->SetIndexName(QStringLiteral("by Date & Time"));
        list->hide();
    }
    const auto again = OpenList(vorders::QuoteListKind());
    EXPECT_EQ(again->MainTable->IndexName(), QStringLiteral("by Date & Time"));
}

// The contract list's requirement prints open the program's single requirement windows, set to
// current orders; a window not built yet says so.
TEST_P(OrderListTest, TheRequirementPrintsOpenTheSingleWindowsForCurrentOrders)
{
    class StandInRequirements final : public vui::Form, public TCurrentOnlySwitch {
    public:
        void SetCurrentOnly(bool on) override { currentOnly = on; }
        // Optional, so a window that was never told differs from one told false; clearing it shows
        // whether a later trigger sets it again.
        std::optional<bool> currentOnly;
    };
    TMainControlPanelForm panel;
    // Only this class is registered, which leaves the any-period entry without a window to open.
    RegisterWindowClass(QStringLiteral("TItemRequirementsParametersForm"),
                        [] { return std::make_unique<StandInRequirements>(); });
    const auto list = OpenList(vorders::ContractListKind());
    ASSERT_NE(list->mnuPrint, nullptr);
    // Finds a menu entry by its text. The null pointer is cast because the lambda's return
    // statements must agree on one type.
    const auto entry = [&](const char* text) {
        for (QAction* action : list->mnuPrint->actions())
            if (action->text() == QLatin1String(text))
                return action;
        ADD_FAILURE() << text;
        return static_cast<QAction*>(nullptr);
    };
    vui::ScriptedMessageBoxes boxes;
    entry("Weekly Item Requirements")->trigger();
    auto* weekly = dynamic_cast<StandInRequirements*>(
        panel.SingleWindows().Window(QStringLiteral("TItemRequirementsParametersForm")));
    ASSERT_NE(weekly, nullptr);
    EXPECT_EQ(weekly->currentOnly, true);
    EXPECT_TRUE(weekly->isVisible());
    weekly->currentOnly.reset();
    entry("Weekly Item Requirements")->trigger();
    // The second trigger must reuse the same window and still set it to current orders.
    EXPECT_EQ(panel.SingleWindows().Window(QStringLiteral("TItemRequirementsParametersForm")), weekly)
        << "one window, kept";
    EXPECT_EQ(weekly->currentOnly, true);
    EXPECT_TRUE(boxes.Shown().empty());
    entry("Any Period Item Requirements")->trigger();
    EXPECT_TRUE(boxes.LastText().contains(QString::fromLatin1(NotAvailableYetText))) << boxes.LastText().toStdString();
    // The window is freed by name while the panel that keeps it still exists.
    panel.SingleWindows().Free(QStringLiteral("TItemRequirementsParametersForm"));
    list->close();
    // The work area was worked out beside this panel; later tests of the program have none.
    ComputeWorkArea(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Storages, OrderListTest, vtest::Storages(), vtest::CaseName());

} // namespace

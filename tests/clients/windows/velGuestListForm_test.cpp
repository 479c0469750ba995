/*
 * Drives the guest list editor, its table picker, the quick table window and the browse of lists
 * as a user would, then compares the figures shown with the rows stored. Open launches an editor
 * and binds m_seating to its list, so a test can add hosts and tables behind the form's back and
 * call ShowList to make the form read them. Focus comes before InsertNew and Void, because those
 * handlers act on the grid that has the focus. Later cases check what is remembered per user, by
 * switching the current user name and opening the windows again.
 */
#include "clients/windows/velGuestListForm.h"

#include "clients/windows/velGuestListHostForm.h"
#include "clients/windows/velGuestListsList.h"
#include "clients/windows/velGuestQuickTableListForm.h"
#include "clients/windows/velTablePicker.h"
#include "components/data/FieldNames.h"
#include "components/data/mxTable.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxIndexSelector.h"
#include "components/grid/mxTableSearcher.h"
#include "components/toolbar/mxToolBar.h"
#include "platform/base/RegionalSettings.h"
#include "platform/os/UserName.h"
#include "reporting/engine/velReportSupportInterfaceObjects.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/clients/ClientFormsFixture.h"
#include "tests/clients/engine/GuestListFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/WindowShot.h"

#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QMimeData>
#include <QAbstractItemView>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using vclients::GuestSeating;
using vclients::HostStatus;
using vui::ModalResult;
using T = moxToolBarButtonTypes;

// A drag carrying data of that type entering the widget and dropped there; whether it was taken.
bool DropOn(QWidget& viewport, const char* type, const QByteArray& data)
{
    // Both events point to this one object, so it has to live until the drop has been handled.
    // sendEvent delivers at once, which makes a local object enough.
    QMimeData mime;
    mime.setData(QString::fromLatin1(type), data);
    QDragEnterEvent enter(QPoint(20, 40), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&viewport, &enter);
    QDropEvent drop(QPointF(20, 40), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&viewport, &drop);
    return drop.isAccepted();
}

class GuestListFormTest : public vtest::GuestListTest {
protected:
    // The picker of the run lives on the module, which each case opens afresh.
    void TearDown() override
    {
        // Deleting null does nothing, so a case that never brought up a picker passes through here
        // as well. The picker goes before the base class closes what it lives on.
        delete ExistingTablePicker();
        vtest::GuestListTest::TearDown();
    }

    std::unique_ptr<TGuestListForm> Open(int id)
    {
        // The sign of the id chooses the start: a negative id is an order number, 0 opens an empty
        // form with no list, and a positive id is an existing list's transaction number.
        // LaunchForm records the launch in m_launches, where a test reads the Result.
        auto form = vtest::LaunchForm<TGuestListForm>(m_launches, id);
        vtest::ProcessEventsFor(1);
        // Only the first list opened is bound. A second editor leaves m_seating on the first one's
        // list, and a form opened with 0 has no list to bind yet.
        if (form->Seating() && !m_seating)
            m_seating = std::make_unique<GuestSeating>(Module(), form->Seating()->List());
        return form;
    }

    // The grid takes the focus as a click would give it.
    static void Focus(TGuestListForm& form, QWidget& grid)
    {
        // The form must be the active window before a child can take the keyboard focus. The
        // handlers and the enabled buttons follow the focused grid, so this is called again
        // whenever a test moves to another one.
        EXPECT_TRUE(vtest::ShowActive(form));
        grid.setFocus();
        vtest::ProcessEventsFor(1);
    }

    // Holds the launch records for the length of the test. The last entry belongs to the form
    // opened most recently.
    std::vector<std::unique_ptr<TFormLaunchInfo>> m_launches;
};

TEST_P(GuestListFormTest, AnOrdersNewListShowsTheOrderAndItsFigures)
{
    auto form = Open(-Order);
    ASSERT_NE(form->Seating(), nullptr);
    const int list = form->Seating()->List();
    // Opening by order stores the list row straight away, before anything is typed.
    EXPECT_EQ(RowCount(QStringLiteral("GuestLists.DB")), 1);
    EXPECT_EQ(m_launches.back()->Result, list);
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("Guest List for Order #1207 on ")))
        << form->windowTitle().toStdString();
    EXPECT_EQ(form->Tabs->currentIndex(), 0);
    EXPECT_EQ(form->lblFunctionName->text(), "Spring Gala");
    EXPECT_EQ(form->cbOrderNumber->KeyValue().AsInteger(), Order);
    EXPECT_EQ(form->cbOrderNumber->Text(), "1207");
    EXPECT_NE(form->cbOrderNumber->MsgState(), moxMessageStates::msError);
    EXPECT_EQ(form->edtCutOffDays->GetAsInteger(), 3);
    // Without tables the maximum equals the 130 on order. Once tables exist it follows their
    // seats, as the next cases show with 16.
    EXPECT_EQ(form->edtMaximum->GetAsInteger(), 130);
    EXPECT_EQ(form->edtOnOrder->GetAsInteger(), 130);
    EXPECT_EQ(form->ToolBar->ErrorCount(), 0);

    // A second editor for the same order makes no second list: its order field says why.
    auto second = Open(-Order);
    EXPECT_EQ(second->Seating(), nullptr);
    EXPECT_EQ(second->cbOrderNumber->MsgState(), moxMessageStates::msError);
    EXPECT_EQ(second->lblFunctionName->text(), "<<not named>>");
    EXPECT_EQ(RowCount(QStringLiteral("GuestLists.DB")), 1);

    // Cut-off days typed move the cut-off date.
    form->edtCutOffDays->SetAsInteger(0);
    // Setting the value from code is not typing, so the field is marked as modified before the
    // handler for a finished entry is called. The cut-off date is the function date less these
    // days, so 0 makes the two dates equal.
    form->edtCutOffDays->setModified(true);
    form->CutOffDaysEntered();
    EXPECT_EQ(ListField("Cancellation Cut Off Date"), qint64(FunctionDate()));
}

// "Order Number" lists the current orders with their date, function and client; an order is
// picked from the list or its number typed.
TEST_P(GuestListFormTest, ANewListStartsForTheOrderTypedOrPicked)
{
    auto form = Open(0);
    EXPECT_EQ(form->Seating(), nullptr);
    EXPECT_EQ(form->windowTitle(), "New Guest List");
    moxLookUpCombo& orders = *form->cbOrderNumber;
    EXPECT_EQ(orders.MsgState(), moxMessageStates::msError);
    ASSERT_EQ(orders.count(), 2);
    ASSERT_EQ(orders.model()->columnCount(), 4);
    // Reads the four columns of one drop-down row as displayed, so the date is compared in the
    // regional short format.
    const auto row = [&orders](int at) {
        QStringList texts;
        for (int column = 0; column < 4; ++column)
            texts << orders.model()->index(at, column).data().toString();
        return texts;
    };
    EXPECT_EQ(row(0).at(0), "1207");
    EXPECT_EQ(row(0).at(1), vbase::FormatDateAs(FunctionDate(), vbase::Regional().dates.shortDateFormat));
    EXPECT_EQ(row(0).at(2), "Spring Gala");
    EXPECT_EQ(row(1).at(2), "Board Lunch");
    EXPECT_EQ(orders.maxVisibleItems(), 15);
    EXPECT_EQ(orders.DropDownWidth(), 550);

    // A number no current order has stays in view, in error, and starts nothing; the digits typed
    // then lead to 1207, which Return chooses.
    ASSERT_TRUE(vtest::ShowActive(*form));
    orders.setFocus();
    QTest::keyClicks(&orders, QStringLiteral("4444"));
    QTest::keyClick(&orders, Qt::Key_Return);
    EXPECT_EQ(form->Seating(), nullptr);
    EXPECT_EQ(orders.placeholderText(), "4444");
    EXPECT_EQ(orders.MsgState(), moxMessageStates::msError);
    EXPECT_EQ(form->lblFunctionName->text(), "<<not named>>");
    EXPECT_EQ(RowCount(QStringLiteral("GuestLists.DB")), 0);
    // Backspace turns 13 into 1 and the 2 makes it 12, the start of 1207. The field then completes
    // the number but starts no list until Return.
    QTest::keyClicks(&orders, QStringLiteral("13"));
    QTest::keyClick(&orders, Qt::Key_Backspace);
    QTest::keyClicks(&orders, QStringLiteral("2"));
    EXPECT_EQ(orders.Text(), "1207");
    EXPECT_EQ(form->Seating(), nullptr) << "nothing is chosen while typing";
    QTest::keyClick(&orders, Qt::Key_Return);
    ASSERT_NE(form->Seating(), nullptr);
    // Open(0) found no list to bind, so the seating is made here, once the choice has started one.
    m_seating = std::make_unique<GuestSeating>(Module(), form->Seating()->List());
    EXPECT_NE(orders.MsgState(), moxMessageStates::msError);
    EXPECT_EQ(form->lblFunctionName->text(), "Spring Gala");
    EXPECT_EQ(RowCount(QStringLiteral("GuestLists.DB"), "Order Number", Order), 1);
    EXPECT_EQ(m_launches.back()->Result, form->Seating()->List());

    // Picked from the list: the order another list names is refused, the other one taken.
    auto second = Open(0);
    moxLookUpCombo& picked = *second->cbOrderNumber;
    // Goes through the popup as a user does: open it, move to the row, press Return. Events are
    // then processed so that the form has handled the choice before the checks.
    const auto pick = [&picked](int at) {
        picked.showPopup();
        picked.view()->setCurrentIndex(picked.model()->index(at, 0));
        QTest::keyClick(picked.view(), Qt::Key_Return);
        vtest::ProcessEventsFor(1);
    };
    ASSERT_TRUE(vtest::ShowActive(*second));
    picked.setFocus();
    // Row 0 is order 1207, which the first form's list already names. The number stays in view
    // with an error and no row is added.
    pick(0);
    EXPECT_EQ(picked.MsgState(), moxMessageStates::msError);
    EXPECT_EQ(picked.Text(), "1207");
    EXPECT_EQ(RowCount(QStringLiteral("GuestLists.DB")), 1);
    pick(1);
    ASSERT_NE(second->Seating(), nullptr);
    EXPECT_NE(picked.MsgState(), moxMessageStates::msError);
    EXPECT_EQ(second->lblFunctionName->text(), "Board Lunch");
    EXPECT_EQ(RowCount(QStringLiteral("GuestLists.DB"), "Order Number", OtherOrder), 1);

    // The list's own order picked again changes nothing.
    pick(1);
    EXPECT_EQ(RowCount(QStringLiteral("GuestLists.DB")), 2);
    EXPECT_EQ(Field("GuestLists.DB", "Transaction Number", {second->Seating()->List()}, "Order Number").AsInteger(),
              OtherOrder);
    ExpectSound();
}

TEST_P(GuestListFormTest, TablesAreAddedAndRemovedFromTheTablesGrid)
{
    auto form = Open(-Order);
    Focus(*form, *form->grdTables);
    EXPECT_TRUE(form->ToolBar->EnabledButtons().Contains(T::tbbInsert));
    EXPECT_FALSE(form->ToolBar->EnabledButtons().Contains(T::tbbVoid));
    // Each new table has 8 seats, so two give 16, and the maximum follows to 16.
    form->InsertNew();
    form->InsertNew();
    EXPECT_EQ(form->ListTables->RecordCount(), 2);
    EXPECT_EQ(form->edtTables->GetAsInteger(), 2);
    EXPECT_EQ(form->edtSeats->GetAsInteger(), 16);
    EXPECT_EQ(form->edtMaximum->GetAsInteger(), 16);
    EXPECT_EQ(form->edtMaximum->MsgState(), moxMessageStates::msWarn); // below the 130 on order
    EXPECT_TRUE(form->ToolBar->EnabledButtons().Contains(T::tbbVoid));

    // The last argument is the size of the party. Seating the first guest seats all three, which
    // leaves 16 - 3 = 13 seats free.
    const int host = m_seating->AddHost(HostStatus::Attending, 300, 3);
    m_seating->SeatParty(GuestsOf(host)[0], 1);
    // m_seating wrote to the storage without the form knowing, so the form has to read the list
    // again before its figures are checked.
    form->ShowList();
    EXPECT_EQ(form->edtAssigned->GetAsInteger(), 3);
    EXPECT_EQ(form->edtUnassigned->GetAsInteger(), 13);

    // Removing the table with guests names it and asks; No keeps it.
    form->grdTables->SetActiveRow(form->grdTables->RowOfRecNo(1));
    vui::ScriptedMessageBoxes boxes;
    // The answer is put in place before the call that asks, because the scripted box replies at
    // once instead of waiting.
    boxes.Answer(ModalResult::No);
    form->Void();
    EXPECT_EQ(boxes.LastText(), "Table 1 has been assigned guests. Are you sure that you wish to remove the table?");
    EXPECT_EQ(form->ListTables->RecordCount(), 2);
    boxes.Answer(ModalResult::Yes);
    form->Void();
    // The guests of the removed table become unassigned, so the count drops from 3 to 0. The table
    // left keeps its number 2, as the next question shows.
    EXPECT_EQ(form->ListTables->RecordCount(), 1);
    EXPECT_EQ(form->edtAssigned->GetAsInteger(), 0);
    EXPECT_EQ(form->edtTables->GetAsInteger(), 1);
    // An empty table asks too, by its number.
    boxes.Answer(ModalResult::No);
    form->Void();
    EXPECT_EQ(boxes.LastText(), "Remove table 2?");
    ExpectSound();
}

TEST_P(GuestListFormTest, HostGridsVoidMoveAndRemoveHosts)
{
    auto form = Open(-Order);
    const int attending = m_seating->AddHost(HostStatus::Attending, 300, 4);
    const int waiting = m_seating->AddHost(HostStatus::WaitListed, 302, 2);
    form->ShowList();
    form->Tabs->setCurrentIndex(1);
    // The index into Hosts and grdHosts is the group of hosts: 0 is attending, 1 the wait list and
    // 2 the cancelled.
    EXPECT_EQ(form->Hosts[0]->RecordCount(), 1);
    EXPECT_EQ(form->Hosts[1]->RecordCount(), 1);
    EXPECT_EQ(form->Guests->RecordCount(), 4); // only attending guests are listed

    // Today (14 May) is before the cut-off date (29 May): a voided host is cancelled.
    Focus(*form, *form->grdHosts[0]);
    form->grdHosts[0]->SetActiveRow(form->grdHosts[0]->RowOfRecNo(1));
    form->Void();
    EXPECT_EQ(Host(attending, "Status").AsInteger(), int(HostStatus::Cancelled));
    // The figure counts guests, not hosts: one cancelled host with a party of 4 gives 4.
    EXPECT_EQ(form->edtCancelled->GetAsInteger(), 4);
    EXPECT_EQ(form->Hosts[2]->RecordCount(), 1);
    EXPECT_EQ(form->Guests->RecordCount(), 0);

    // A drop of the cancelled grid's host on the wait list.
    form->grdHosts[2]->SetActiveRow(form->grdHosts[2]->RowOfRecNo(1));
    EXPECT_FALSE(DropOn(*form->grdHosts[2]->viewport(), TGuestListForm::HostMimeType, "2"))
        << "a grid takes no host of its own";
    EXPECT_TRUE(DropOn(*form->grdHosts[1]->viewport(), TGuestListForm::HostMimeType, "2"));
    // A host dropped on the wait list gets priority 99. The figure becomes 6, the 4 guests moved
    // here and the 2 already waiting.
    EXPECT_EQ(Host(attending, "Wait List Priority").AsInteger(), 99);
    EXPECT_EQ(form->edtWaitListed->GetAsInteger(), 6);

    Focus(*form, *form->grdHosts[1]);
    // Two hosts are waiting now, so the one meant is looked up by its number and not by an assumed
    // position.
    ASSERT_TRUE(form->Hosts[1]->Locate(vfields::TransactionNumber, waiting));
    form->grdHosts[1]->SetActiveRow(form->grdHosts[1]->RowOfRecNo(form->Hosts[1]->RecNo()));
    vui::ScriptedMessageBoxes boxes;
    boxes.Answer(ModalResult::No);
    form->Void();
    EXPECT_EQ(boxes.LastText(), "Remove this host from the Wait List?");
    EXPECT_FALSE(Host(waiting, "Status").IsNull());
    boxes.Answer(ModalResult::Yes);
    form->Void();
    // A null status shows that the host's row is gone. The wait list falls from 6 to 4 guests.
    EXPECT_TRUE(Host(waiting, "Status").IsNull());
    EXPECT_EQ(form->edtWaitListed->GetAsInteger(), 4);
    ExpectSound();
}

TEST_P(GuestListFormTest, HandlersAskTheirRights)
{
    auto form = Open(-Order);
    // One table and one host with one guest give each handler below something to act on, so an
    // unchanged storage means the right was refused and not that there was nothing to do.
    m_seating->AddTable();
    const int host = m_seating->AddHost(HostStatus::Attending, 300, 1);
    form->ShowList();
    // The level is the one the handler demands, and the case logs in with one less. The asks flag
    // marks removals that put their own question before the right is checked.
    struct Case {
        const char* what;
        moxBaseGrid* grid;
        int tab;
        int level;
        bool asks;
    };
    for (const Case& c :
         {Case{"add a table", form->grdTables, 0, 2, false}, Case{"remove a table", form->grdTables, 0, 3, true},
          Case{"void a host", form->grdHosts[0], 1, 2, false}, Case{"delete a guest", form->grdGuests, 2, 3, true}}) {
        form->Tabs->setCurrentIndex(c.tab);
        Focus(*form, *c.grid);
        c.grid->SetActiveRow(c.grid->RowOfRecNo(1));
        vtest::LogInWithRights(Module(), {{"Guest Lists", c.level - 1}});
        const bool insert = std::string(c.what).starts_with("add");
        vui::ScriptedMessageBoxes boxes;
        // Answers are used in the order they are given, so the Yes to the removal's question has
        // to come before the Ok that closes the refusal.
        if (c.asks)
            boxes.Answer(ModalResult::Yes); // the removal's question
        boxes.Answer(ModalResult::Ok);
        // A snapshot of the stored data as text, compared after the call to show that the refused
        // handler wrote nothing.
        const QStringList before = Everything();
        insert ? form->InsertNew() : form->Void();
        EXPECT_EQ(Everything(), before) << c.what;
        EXPECT_TRUE(boxes.LastText().contains(QStringLiteral("\"Guest Lists\" level %1").arg(c.level)))
            << c.what << ": " << boxes.LastText().toStdString();
    }
    // The saved user is put back after the last restricted login. Status 0 is Attending, the state
    // the host was added with, so the refused void left it alone.
    SetLoggedInUser(m_savedUser);
    EXPECT_EQ(Host(host, "Status").AsInteger(), 0);
}

TEST_P(GuestListFormTest, EveryTabFitsTheScreenWithItsFigures)
{
    auto form = Open(-Order);
    for (int i = 0; i < 3; ++i)
        m_seating->AddTable();
    const int smith = m_seating->AddHost(HostStatus::Attending, 300, 5);
    m_seating->AddHost(HostStatus::Attending, 301, 3);
    m_seating->AddHost(HostStatus::WaitListed, 302, 2);
    m_seating->SeatParty(GuestsOf(smith)[0], 1);
    form->ShowList();
    for (int tab = 0; tab < 3; ++tab) {
        form->Tabs->setCurrentIndex(tab);
        const QImage shot = vtest::SaveWindowShot(*form, QStringLiteral("guest-list-tab-%1").arg(tab));
        EXPECT_FALSE(shot.isNull());
    }
    // The attending parties of 5 and 3 make 8 guests. The 2 on the wait list are not listed, and
    // only the party of 5 is seated.
    EXPECT_EQ(form->Guests->RecordCount(), 8);
    EXPECT_EQ(form->edtAssigned->GetAsInteger(), 5);
    ASSERT_NE(form->GuestOrganizer.Panel, nullptr);
    // Asks whether the panel would show if the form did, so the answer does not depend on the form
    // being on screen. The loop left the Guests tab in front, which holds the panel.
    EXPECT_TRUE(form->GuestOrganizer.Panel->isVisibleTo(form.get()));
}

TEST_P(GuestListFormTest, ThePickerServesTheGuestsGridBothWays)
{
    auto form = Open(-Order);
    m_seating->AddTable();
    m_seating->AddTable();
    // Table 2 is cut to 4 seats so that the party of four fills it exactly. Table 1 keeps its 8.
    m_seating->ResizeTable(2, 4);
    const int party = m_seating->AddHost(HostStatus::Attending, 300, 4);
    form->ShowList();
    // Not on the Summary tab, nor without errors counted on an empty list.
    Focus(*form, *form->grdTables);
    // Either state will do here: the picker not made yet, or made and hidden.
    EXPECT_TRUE(!ExistingTablePicker() || !ExistingTablePicker()->isVisible());
    form->Tabs->setCurrentIndex(2);
    Focus(*form, *form->grdGuests);
    ASSERT_NE(ExistingTablePicker(), nullptr);
    TTablePicker& picker = *ExistingTablePicker();
    EXPECT_TRUE(picker.isVisible());
    EXPECT_EQ(picker.Tables->RecordCount(), 2);
    // The picker stands to the right of the editor and does not cover it.
    EXPECT_GE(picker.frameGeometry().left(), form->frameGeometry().right());

    // Table 2 dropped on the party's first guest seats all four: the full table leaves the picker.
    ASSERT_TRUE(form->Guests->Locate(vfields::TransactionNumber, GuestsOf(party)[0]));
    EXPECT_TRUE(form->DropTableOnGuest(form->grdGuests->RowOfRecNo(form->Guests->RecNo()), 2));
    for (const int guest : GuestsOf(party))
        EXPECT_EQ(Guest(guest, "Table Number").AsInteger(), 2);
    EXPECT_EQ(picker.Tables->RecordCount(), 1);
    EXPECT_EQ(form->edtAssigned->GetAsInteger(), 4);
    // A guest dragged back onto the picker frees its seat, and the table comes back.
    picker.OnGuestDropped(GuestsOf(party)[1]);
    picker.RefreshTables();
    EXPECT_EQ(Guest(GuestsOf(party)[1], "Table Number").AsInteger(), 0);
    EXPECT_EQ(picker.Tables->RecordCount(), 2);
    EXPECT_EQ(form->edtAssigned->GetAsInteger(), 3);

    // Another tab hides it.
    form->Tabs->setCurrentIndex(0);
    EXPECT_FALSE(picker.isVisible());
    ExpectSound();
}

// Typed as a user types: the number into the cell, then Tab or Return to leave it.
TEST_P(GuestListFormTest, NumbersTypedIntoTheGridsAndLeftByTabOrReturnAreStored)
{
    auto form = Open(-Order);
    m_seating->AddTable();
    m_seating->AddTable();
    // Pairs the key that leaves the cell with the host whose party is typed for, so both ways of
    // leaving are tried on separate parties.
    const std::pair<Qt::Key, int> parties[] = {{Qt::Key_Tab, m_seating->AddHost(HostStatus::Attending, 300, 2)},
                                               {Qt::Key_Return, m_seating->AddHost(HostStatus::Attending, 302, 2)}};
    form->ShowList();
    form->Tabs->setCurrentIndex(2);
    Focus(*form, *form->grdGuests);
    int table = 0;
    for (const auto& [leave, party] : parties) {
        // The counter gives the Tab party table 1 and the Return party table 2, so a number stored
        // for one cannot pass for the other.
        ++table;
        ASSERT_TRUE(form->Guests->Locate(vfields::TransactionNumber, GuestsOf(party)[0]));
        form->grdGuests->SetActiveCell(form->grdGuests->RowOfRecNo(form->Guests->RecNo()), 1);
        // The cell's editor is fetched only once editing has started.
        ASSERT_TRUE(form->grdGuests->StartEditingState());
        auto* editor = dynamic_cast<moxNumericEdit*>(form->mgcTable->EditorControl());
        ASSERT_NE(editor, nullptr);
        // With the old value selected, the typed digits replace it instead of being added to it.
        editor->selectAll();
        QTest::keyClicks(editor, QString::number(table));
        QTest::keyClick(editor, leave);
        vtest::ProcessEventsFor(1);
        // The number is typed for the first guest only, and the rest of the party is seated at the
        // same table.
        for (const int guest : GuestsOf(party))
            EXPECT_EQ(Guest(guest, "Table Number").AsInteger(), table) << (leave == Qt::Key_Tab ? "Tab" : "Return");
    }

    // A table's seats typed the same way resize it.
    form->Tabs->setCurrentIndex(0);
    Focus(*form, *form->grdTables);
    ASSERT_TRUE(form->ListTables->Locate(QStringLiteral("Table Number"), 1));
    form->grdTables->SetActiveCell(form->grdTables->RowOfRecNo(form->ListTables->RecNo()), 2);
    ASSERT_TRUE(form->grdTables->StartEditingState());
    auto* seats = dynamic_cast<moxNumericEdit*>(form->mgcTotalSeats->EditorControl());
    ASSERT_NE(seats, nullptr);
    seats->selectAll();
    QTest::keyClicks(seats, QStringLiteral("12"));
    QTest::keyClick(seats, Qt::Key_Tab);
    vtest::ProcessEventsFor(1);
    EXPECT_EQ(Table(1, "Total Seats").AsInteger(), 12);

    // A party's size typed in the hosts grid gives the host that many guests.
    form->Tabs->setCurrentIndex(1);
    Focus(*form, *form->grdHosts[0]);
    const int party = parties[0].second;
    ASSERT_TRUE(form->Hosts[0]->Locate(vfields::TransactionNumber, party));
    // Column 1 of a hosts grid is the party size. Typing 3 over 2 adds a guest to the host.
    form->grdHosts[0]->SetActiveCell(form->grdHosts[0]->RowOfRecNo(form->Hosts[0]->RecNo()), 1);
    ASSERT_TRUE(form->grdHosts[0]->StartEditingState());
    auto* size = dynamic_cast<moxNumericEdit*>(form->grdHosts[0]->ColDefaultCell(1)->EditorControl());
    ASSERT_NE(size, nullptr);
    size->selectAll();
    QTest::keyClicks(size, QStringLiteral("3"));
    QTest::keyClick(size, Qt::Key_Tab);
    vtest::ProcessEventsFor(1);
    EXPECT_EQ(GuestsOf(party).size(), 3u);
    ExpectSound();
}

// The list's own number leads the guests' orders: the search goes past it to the next field.
TEST_P(GuestListFormTest, TheGuestsSearchIsForTheirNamesNotTheListsNumber)
{
    auto form = Open(-Order);
    m_seating->AddHost(HostStatus::Attending, 300, 1);
    form->ShowList();
    moxTableSearcher& search = *form->GuestOrganizer.SearchFor;
    EXPECT_EQ(search.SearchFieldName(), QStringLiteral("Host Name"));
    EXPECT_NE(search.text(), QString::number(form->Seating()->List()));
    // Another order picked from the list.
    moxIndexSelector& order = *form->GuestOrganizer.OrderList;
    const int byTable = order.findText(QStringLiteral("by Table & Seat"));
    ASSERT_GE(byTable, 0);
    // Setting the index from code does not send activated, which Qt keeps for a user's choice, so
    // the signal is sent by hand.
    order.setCurrentIndex(byTable);
    emit order.activated(byTable);
    EXPECT_EQ(search.SearchFieldName(), QStringLiteral("Table Number"));
    ExpectSound();
}

TEST_P(GuestListFormTest, TheQuickListStartsFromTheOrderAndMakesTheTables)
{
    // The list is started without an editor, so it has no tables when the quick window opens on
    // it.
    const int list = GuestSeating::StartList(Module(), Order);
    m_seating = std::make_unique<GuestSeating>(Module(), list);
    auto quick = vtest::LaunchForm<TGuestQuickTableListForm>(m_launches, list);
    vtest::ProcessEventsFor(1);
    // 130 expected, no head table on the order, 8 a table: 17 tables hold them all.
    EXPECT_EQ(quick->edtHeadTableSeats->GetAsInteger(), 0);
    EXPECT_EQ(quick->edtSeatsPerTable->GetAsInteger(), 8);
    // 130 / 8 is 16.25, rounded up to 17 so that nobody is left without a seat, and 17 x 8 gives
    // the capacity of 136.
    EXPECT_EQ(quick->edtTableCount->GetAsInteger(), 17);
    EXPECT_EQ(quick->edtCapacity->GetAsInteger(), 136);
    EXPECT_FALSE(quick->chkRemoveExisting->isEnabled());
    // A head table of 10 and a capacity of 100 typed: 11 tables, 98 seats.
    quick->edtHeadTableSeats->SetAsInteger(10);
    quick->edtCapacity->SetAsInteger(100);
    // Sent by hand, because a value set from code does not finish an edit and the table count
    // would not be worked out again.
    quick->edtCapacity->editingFinished();
    // A typed capacity is an upper limit, so the count is rounded down: (100 - 10) / 8 is 11.25,
    // which gives 11 tables. With the head table that makes 10 + 88 = 98 seats.
    EXPECT_EQ(quick->edtTableCount->GetAsInteger(), 11);
    EXPECT_EQ(quick->edtCapacity->GetAsInteger(), 98);
    // No seats per table: the field is in error and nothing is made.
    quick->edtSeatsPerTable->SetAsInteger(0);
    quick->edtSeatsPerTable->textEdited(QStringLiteral("0"));
    EXPECT_EQ(quick->edtSeatsPerTable->MsgState(), moxMessageStates::msError);
    // With the field in error, Generate stores no table and leaves the window open. The later call
    // with 8 seats succeeds and closes it.
    quick->Generate();
    EXPECT_EQ(RowCount(QStringLiteral("GuestListTables.db")), 0);
    EXPECT_TRUE(quick->isVisible());
    quick->edtSeatsPerTable->SetAsInteger(8);
    quick->Generate();
    EXPECT_FALSE(quick->isVisible());
    // The 11 tables and the head table make 12. The head table takes number 1.
    EXPECT_EQ(ListField("Total Tables"), 12);
    EXPECT_EQ(ListField("Total Seats"), 98);
    EXPECT_EQ(Table(1, "Description").AsString(), "Head Table");
    // The head table's size is also written to the order, which had none before.
    EXPECT_EQ(Field("OrderHeaders.DB", "Order Number", {Order}, "Expected Guest HeadTbl").AsInteger(), 10);
    ExpectSound();

    // Opened again, the list has tables: their removal is offered and ticked.
    auto again = vtest::LaunchForm<TGuestQuickTableListForm>(m_launches, list);
    vtest::ProcessEventsFor(1);
    EXPECT_TRUE(again->chkRemoveExisting->isEnabled());
    EXPECT_TRUE(again->chkRemoveExisting->isChecked());
    EXPECT_EQ(again->edtHeadTableSeats->GetAsInteger(), 10);
}

TEST_P(GuestListFormTest, TheBrowseOpensAndFindsLists)
{
    const int first = GuestSeating::StartList(Module(), Order);
    GuestSeating::StartList(Module(), OtherOrder);
    TGuestListsLists browse;
    browse.show();
    vtest::ProcessEventsFor(1);
    EXPECT_EQ(browse.windowTitle(), "Guest Lists");
    EXPECT_EQ(browse.GuestLists->RecordCount(), 2);
    // After an editor closes, the browse stands on that editor's list, and the grid's active row
    // has to agree with the table's record.
    browse.EditorClosed(first);
    EXPECT_EQ(browse.GuestLists->FieldByName(vfields::TransactionNumber).AsInteger(), first);
    EXPECT_EQ(browse.grdGuestLists->ActiveRecNo(), browse.GuestLists->RecNo());
}

// Each grid of the guest-list windows comes back with the widths its user left it at, also after
// a visit that never looked at its page; another user sees the designed widths.
TEST_P(GuestListFormTest, EveryGridKeepsItsColumnWidthsPerUser)
{
    const int list = GuestSeating::StartList(Module(), Order);
    const auto editor = [&] { return Open(list); };
    const auto host = [&] { return vtest::LaunchForm<TGuestListHostForm>(m_launches, -list); };
    const auto browse = [] { return std::make_unique<TGuestListsLists>(); };
    // Holds functions and not forms, so that each visit builds a new window and has to read the
    // widths back from where they were kept.
    const struct {
        const char* grid;
        std::function<std::unique_ptr<vui::Form>()> open;
    } cases[] = {
        {"grdTables", editor}, {"grdGuests", editor}, {"grdHosts0", editor},
        {"grdHosts3", editor}, {"grdGuests", host},   {"grdGuestLists", browse},
    };
    // The window shown, the grid's page brought to the front as the user's click would; the grid.
    const auto visit = [](const auto& open, const char* name, bool look) {
        std::unique_ptr<vui::Form> form = open();
        form->show();
        auto* grid = form->template findChild<moxBaseGrid*>(QString::fromLatin1(name));
        EXPECT_NE(grid, nullptr);
        // Climbs from the grid to the form and brings forward each tab page on the way. QTabWidget
        // keeps its pages in an inner stack, so the tab widget is the page's grandparent. With
        // look false the loop does not run and the page stays as it opened.
        for (QWidget* page = grid; look && page && page != form.get(); page = page->parentWidget())
            if (auto* tabs =
                    qobject_cast<QTabWidget*>(page->parentWidget() ? page->parentWidget()->parentWidget() : nullptr);
                tabs && tabs->indexOf(page) >= 0)
                tabs->setCurrentWidget(page);
        vtest::ProcessEventsFor(1);
        // The form is returned with the grid because it owns it: the grid pointer is good only
        // while the form is held.
        return std::pair{std::move(form), grid};
    };
    const QString firstUser = CurrentUserName();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grid);
        {
            auto [form, grid] = visit(c.open, c.grid, true);
            ASSERT_NE(grid, nullptr);
            // The width has to differ from the designed one, or the check for the other user below
            // could not tell them apart.
            grid->SetColWidth(1, 177);
            form->hide();
        }
        // The returned pair is a temporary, so this window is destroyed before the next visit
        // opens one.
        visit(c.open, c.grid, false).first->hide();
        {
            auto [again, grid] = visit(c.open, c.grid, true);
            EXPECT_EQ(grid->ColWidth(1), 177);
            again->hide();
        }
        // Stands for a second user with no widths of his own. The first name is set again
        // afterwards, because the next case in the loop stores and reads under it.
        SetCurrentUserName(QStringLiteral("BORIS"));
        {
            auto [other, grid] = visit(c.open, c.grid, true);
            EXPECT_NE(grid->ColWidth(1), 177);
            other->hide();
        }
        SetCurrentUserName(firstUser);
    }
}

// The order picked in "Order List" comes back for its user: the editor's Guests grid and the
// browse; another user gets the designed order.
TEST_P(GuestListFormTest, TheGuestsAndTheBrowsesOrderAreKeptPerUser)
{
    const int list = GuestSeating::StartList(Module(), Order);
    m_seating = std::make_unique<GuestSeating>(Module(), list);
    m_seating->AddHost(HostStatus::Attending, 300, 2);
    // The two pointers lead into the form and are valid only as long as it lives, so the three are
    // passed around together.
    struct Opened {
        std::unique_ptr<vui::Form> form;
        moxIndexSelector* order;
        moxTable* table;
    };
    const struct {
        const char* window;
        std::function<Opened()> open;
        const char* designed;
        const char* picked;
    } cases[] = {
        {"editor",
         [&] {
             auto form = Open(list);
             form->Tabs->setCurrentIndex(2);
             // The members are taken while the form still has its own type. Moving the unique_ptr
             // afterwards leaves the window where it is, so the pointers stay good.
             Opened opened{nullptr, form->GuestOrganizer.OrderList, form->Guests};
             opened.form = std::move(form);
             return opened;
         },
         "by Host Name", "by Table & Seat"},
        {"browse",
         [] {
             auto form = std::make_unique<TGuestListsLists>();
             Opened opened{nullptr, form->Organizer.OrderList, form->GuestLists};
             opened.form = std::move(form);
             return opened;
         },
         "", "by Transaction Number"},
    };
    // The item of a secondary index of that name (the browse's only one has the primary's fields).
    const auto item = [](const moxIndexSelector& order, const char* name) {
        // The text alone is not enough, because two items can read the same. Only an item with
        // valid data stands for a secondary index, and -1 means there is none.
        for (int at = 0; at < order.count(); ++at)
            if (order.itemText(at) == QLatin1String(name) && order.itemData(at).isValid())
                return at;
        return -1;
    };
    const QString firstUser = CurrentUserName();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        {
            Opened opened = c.open();
            opened.form->show();
            vtest::ProcessEventsFor(1);
            EXPECT_EQ(opened.table->IndexName(), c.designed);
            const int picked = item(*opened.order, c.picked);
            ASSERT_GE(picked, 0);
            opened.order->setCurrentIndex(picked);
            emit opened.order->activated(picked);
            EXPECT_EQ(opened.table->IndexName(), c.picked);
            opened.form->hide();
        }
        // Opens a fresh window for whoever is the current user and compares the table's index, and
        // for a named index also the item that Order List shows.
        const auto reopened = [&](const char* expected) {
            Opened again = c.open();
            again.form->show();
            vtest::ProcessEventsFor(1);
            EXPECT_EQ(again.table->IndexName(), expected);
            // item() finds secondary indexes by name, so an empty name is not looked up.
            if (*expected) {
                EXPECT_EQ(again.order->currentIndex(), item(*again.order, expected)) << "Order List shows it";
            }
            again.form->hide();
        };
        // The picked order is expected for the user who picked it, then the designed one for the
        // other user. The name is restored so that the next window starts from the first user.
        reopened(c.picked);
        SetCurrentUserName(QStringLiteral("BORIS"));
        reopened(c.designed);
        SetCurrentUserName(firstUser);
    }
}

// Print runs the guest lists' report interface, which adds the guests and hosts: the editor's for
// its list alone, the browse's over every list with the selection palette.
TEST_P(GuestListFormTest, PrintRunsTheGuestListsReportForTheListOrForAll)
{
    struct Run {
        QString reportClass;
        bool palette = false;
    };
    std::vector<Run> runs;
    // Takes the place of the report window and only notes what it was asked to run. The lambda
    // holds a reference to runs, so runs must outlive its use.
    SetReportWindowRunner([&runs](QObject&, mogGeneralPParameters& parameters) {
        runs.push_back({parameters.ReportClass, parameters.ShowRangePalette()});
    });
    auto form = Open(-Order);
    form->ToolBar->OnPrint(*form->ToolBar);
    TGuestListsLists browse;
    browse.show();
    vtest::ProcessEventsFor(1);
    browse.ToolBar->OnPrint(*browse.ToolBar);
    // Taken out before the first ASSERT, so a failed check cannot leave a runner that points to a
    // vector already gone.
    SetReportWindowRunner({});
    // The count is asserted because the lines below index both entries: the editor's run first,
    // the browse's second.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].reportClass, QStringLiteral("Guest Lists"));
    EXPECT_FALSE(runs[0].palette);
    EXPECT_EQ(runs[1].reportClass, QStringLiteral("Guest Lists"));
    EXPECT_TRUE(runs[1].palette);
}

INSTANTIATE_TEST_SUITE_P(Storages, GuestListFormTest, vtest::Storages(), vtest::CaseName());

} // namespace

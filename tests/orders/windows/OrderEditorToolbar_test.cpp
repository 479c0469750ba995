#include "components/data/mxSubTable.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxBaseGrid.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/velWindowRegistry.h"
#include "orders/engine/velCopyInfoParameters.h"
#include "tests/orders/windows/OrderEditorSaveFixture.h"
#include "tests/support/WindowShot.h"

#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using S = moxMessageStates;
using T = moxToolBarButtonTypes;
using F = vorders::OrderEditor::FocusedControl;
using vorders::OrderEditor;
using vtest::At;

// A window registered in place of one not built yet: it records its launch and closes at once.
class StandInWindow final : public vui::Form {
public:
    // Kept outside the window so that a test can read it after the window has closed. An id of 0
    // means no launch was recorded, and copied tells a launch with copy parameters from one
    // without, which the default-constructed copy could not.
    struct Seen {
        int id = 0;
        QString caption;
        velCopyInfoParameters copy;
        bool copied = false;
    };
    explicit StandInWindow(Seen& seen) : m_seen(seen)
    {
        // The window is built by a factory without arguments, so the launch details are read when
        // it is shown and not in the constructor.
        OnShow = [this] {
            const TFormLaunchInfo* info = FormLaunchInfo(*this);
            m_seen.id = info ? info->Id : 0;
            if (info && info->MenuItem)
                m_seen.caption = info->MenuItem->text();
            // The cast is unchecked: Data must point to velCopyInfoParameters whenever it is set,
            // so this class can only stand in for windows launched with those parameters or with
            // no data.
            if (info && info->Data) {
                m_seen.copy = *static_cast<const velCopyInfoParameters*>(info->Data);
                m_seen.copied = true;
            }
            // Queued, so the window closes from the event loop after the show handler has
            // returned, not in the middle of being shown. With this as the context, Qt drops the
            // call if the window is destroyed first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    SetModalResult(vui::ModalResult::Cancel);
                    close();
                },
                Qt::QueuedConnection);
        };
    }

private:
    // Belongs to the test and must outlive the window.
    Seen& m_seen;
};

class OrderToolbar : public vtest::OrderSavingTest {
protected:
    // The owner is given by its transaction number and may be an order header or a client, as the
    // tests pass both.
    void AddPhone(int owner, int number)
    {
        InsertRow("PhoneNumbers.DB", {{"Transaction Number", number},
                                      {"Owner Transaction Number", owner},
                                      {"Phone Type", 1},
                                      {"Phone Number", "555-0199"}});
    }
    moxToolBarButtonSet Served(OrderEditor& editor, F control)
    {
        // The set is copied between entering and leaving, because leaving the control turns its
        // buttons off again.
        editor.ControlEnter(control);
        const moxToolBarButtonSet buttons = editor.ToolBar->EnabledButtons();
        editor.ControlExit(control);
        return buttons;
    }
    // Gives the set as text in the fixed order Insert, ZoomIn, Void, each name followed by a
    // space. Other buttons are left out, so an empty string does not mean that the whole toolbar
    // is off: a set of print and zoom gives "ZoomIn ".
    static std::string Names(moxToolBarButtonSet buttons)
    {
        std::string names;
        for (const auto& [button, name] :
             {std::pair{T::tbbInsert, "Insert "}, std::pair{T::tbbZoomIn, "ZoomIn "}, std::pair{T::tbbVoid, "Void "}})
            if (buttons.Contains(button))
                names += name;
        return names;
    }
};

TEST_P(OrderToolbar, EachFocusedControlServesItsButtonsByTheRights)
{
    // An insert can stay off because its editor window is not registered, as the next test shows
    // for groups. Registering the classes first leaves the rights and the chosen record to decide
    // the cases below.
    for (const char* editor : {"TClientForm", OrderEditor::GroupEditorClass, OrderEditor::DepositEditorClass})
        WindowRegistry().RegisterWindowClass(QString::fromLatin1(editor), [] { return std::make_unique<vui::Form>(); });
    const int id = AddFunction(12, "Patio");
    // Zoom and void need a row to act on; with an empty phone list both would be off whatever the
    // rights.
    AddPhone(id, 701);
    if (Kind().hasDeposits)
        InsertRow("DepositRegister.DB", {{"Transaction Number", 801}, {"Order Number", 12}, {"Locked", false}});
    struct Case {
        const char* name;
        F control;
        std::vector<std::pair<const char*, int>> rights; // empty: security off
        std::string expected;
    };
    const std::vector<std::pair<const char*, int>> none;
    // The expected texts follow the right's level: for deposits, level 1 gives zoom and level 2
    // adds insert, but void is still withheld. A client or group that is not chosen leaves only
    // insert, since there is no record to zoom into.
    const std::vector<Case> cases{
        {"header phones", F::PhoneList, none, "Insert ZoomIn Void "},
        {"customer", F::Customer, none, "Insert ZoomIn "},
        {"customer with view only", F::Customer, {{Kind().rightsArea, 2}, {"Clients", 1}}, "ZoomIn "},
        {"customer without clients", F::Customer, {{Kind().rightsArea, 2}}, ""},
        {"additional client not chosen", F::AddCustomer, none, "Insert "},
        {"group not chosen", F::Group, none, "Insert "},
        {"deposits", F::Deposits, none, Kind().hasDeposits ? "Insert ZoomIn Void " : "Insert ZoomIn Void "},
        {"deposits to add", F::Deposits, {{Kind().rightsArea, 2}, {"Deposits", 2}}, "Insert ZoomIn "},
        {"deposits to view", F::Deposits, {{Kind().rightsArea, 2}, {"Deposits", 1}}, "ZoomIn "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // UseSecurity is global and carries over from case to case, so a case without rights has
        // to turn it off itself.
        if (c.rights.size() == 0)
            VelmoraGlobals::Instance().UseSecurity = false;
        else
            vtest::LogInWithRights(Module(), c.rights);
        if (c.control == F::Deposits && !Kind().hasDeposits)
            continue;
        OrderEditor& editor = Open(id);
        EXPECT_EQ(Names(Served(editor, c.control)), c.expected);
        EXPECT_EQ(Names(editor.ToolBar->EnabledButtons()), "") << "leaving turns them off";
        // Drops the editor so that the next case opens a new one under its own rights.
        m_editor.reset();
    }
}

TEST_P(OrderToolbar, TheGroupsInsertWaitsForTheGroupEditorsRegistration)
{
    const int id = AddFunction(12, "Patio");
    // With security off, the missing registration is the one thing left that can hold the button
    // back.
    VelmoraGlobals::Instance().UseSecurity = false;
    OrderEditor& editor = Open(id);
    editor.ControlEnter(F::Group);
    EXPECT_EQ(Names(editor.ToolBar->EnabledButtons()), "");
    EXPECT_EQ(editor.ToolBar->ButtonAction(T::tbbInsert)->toolTip(), QStringLiteral("Not available yet"));
    // The control is not entered again: the registration alone must turn the button on and bring
    // its usual caption back as the tooltip.
    WindowRegistry().RegisterWindowClass(QString::fromLatin1(OrderEditor::GroupEditorClass),
                                         [] { return std::make_unique<vui::Form>(); });
    EXPECT_EQ(Names(editor.ToolBar->EnabledButtons()), "Insert ");
    EXPECT_EQ(editor.ToolBar->ButtonAction(T::tbbInsert)->toolTip(),
              QString::fromLatin1(ButtonInfo(T::tbbInsert).caption));
}

TEST_P(OrderToolbar, VoidOnTheLastPhoneDeletesItAndTurnsZoomAndVoidOff)
{
    const int id = AddFunction(12, "Patio");
    AddPhone(id, 701);
    OrderEditor& editor = Open(id);
    editor.PhoneNumbers->Refresh();
    editor.ControlEnter(F::PhoneList);
    ASSERT_TRUE(editor.ToolBar->EnabledButtons().Contains(T::tbbVoid));
    // The list keeps the focus during the void, so the buttons have to follow the emptied table
    // without the control being left and entered again.
    editor.ToolBarVoid();
    EXPECT_TRUE(editor.PhoneNumbers->IsEmpty());
    EXPECT_FALSE(editor.ToolBar->EnabledButtons().Contains(T::tbbVoid));
    EXPECT_FALSE(editor.ToolBar->EnabledButtons().Contains(T::tbbZoomIn));
    EXPECT_TRUE(m_boxes.Shown().empty()) << "no question";
}

TEST_P(OrderToolbar, AChangingHandlerCalledWithoutTheRightChangesNothing)
{
    const int id = AddFunction(12, "Patio");
    AddPhone(id, 701);
    AddPhone(101, 702); // a phone of the additional client, Acme
    {
        // The header names its additional client by customer number 1, while that client's phone
        // is tied to the transaction number 101.
        vdb::Table& stored = StoredHeader(id);
        stored.Edit();
        stored.FieldByName(QStringLiteral("Add Customer Number")).SetAsInteger(1);
        stored.Post();
    }
    StandInWindow::Seen seen;
    // Both editors are replaced by recorders, so an insert that got past the rights check would
    // show up as an id in seen.
    for (const char* name : {"TPhoneNumberForm", "TClientForm"})
        WindowRegistry().RegisterWindowClass(QString::fromLatin1(name),
                                             [&] { return std::make_unique<StandInWindow>(seen); });
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> rights;
        F control;
        bool voids;
    };
    // The handlers are called directly, past the disabled buttons, so each must check the right
    // itself. In the second case the order may be changed (level 2), but the phones belong to the
    // client and clients are at level 1, so they must stay.
    for (const Case& c :
         {Case{"header phones without the right to change", {{Kind().rightsArea, 1}}, F::PhoneList, true},
          Case{"the additional client's phones without clients 2",
               {{Kind().rightsArea, 2}, {"Clients", 1}},
               F::AddPhones,
               true},
          Case{"a new client without clients 2", {{Kind().rightsArea, 2}, {"Clients", 1}}, F::Customer, false}}) {
        SCOPED_TRACE(c.name);
        vtest::LogInWithRights(Module(), c.rights);
        OrderEditor& editor = Open(id);
        // Puts the additional client and its phones in place, so that a void has a row it could
        // delete and the unchanged count is not due to an empty list.
        editor.addClient->Locate(QStringLiteral("Customer Number"), 1);
        editor.addPhones->Refresh();
        editor.ControlEnter(c.control);
        // The factories hold a reference to this one record, so it is cleared for each case
        // instead of replaced.
        seen = {};
        editor.ToolBarInsert();
        if (c.voids)
            editor.ToolBarVoid();
        EXPECT_EQ(seen.id, 0) << "no editor opened";
        // Two of the three rows were added above and one was stored before; a void that went
        // through would leave 2.
        EXPECT_EQ(RowCount(QStringLiteral("PhoneNumbers.DB")), 3);
        m_editor.reset();
    }
}

TEST_P(OrderToolbar, ANewPhoneBelongsToTheHeaderAndTheLookupsOpenAgain)
{
    const int id = AddFunction(12, "Patio");
    StandInWindow::Seen seen;
    WindowRegistry().RegisterWindowClass(QStringLiteral("TPhoneNumberForm"),
                                         [&] { return std::make_unique<StandInWindow>(seen); });
    OrderEditor& editor = Open(id);
    editor.ControlEnter(F::PhoneList);
    editor.ToolBarInsert();
    // A negative id asks for a new record and carries its owner: for a header with id 40 the phone
    // window would be launched with -40.
    EXPECT_EQ(seen.id, -id);
    // The lookup tables have to be active once the phone window has closed, so that the editor can
    // go on using them.
    for (moxTable* lookup : {editor.Client, editor.addClient, editor.BillingCustomer, editor.Groups, editor.Room})
        EXPECT_TRUE(lookup->Active());
}

TEST_P(OrderToolbar, TheCopyItemsAskAndLaunchTheCopyDialogWithTheirRecord)
{
    const int id = AddFunction(12, "Patio");
    StandInWindow::Seen seen;
    OrderEditor& editor = Open(id);
    // The index picks the copy item from the kind and also the argument: item 0 calls
    // CopyAsNew(false), item 1 calls CopyAsNew(true).
    for (int item = 0; item < 2; ++item) {
        SCOPED_TRACE(item);
        const vorders::OrderEditorKind::CopyItem& copy = Kind().copies[item];
        WindowRegistry().RegisterWindowClass(QStringLiteral("TCopyInfoForm"),
                                             [&] { return std::make_unique<StandInWindow>(seen); });
        // Cleared for each item; otherwise the launch recorded for item 0 would make the check
        // after No fail for item 1.
        seen = {};
        // The answer is set before the call, because the question is asked and answered inside
        // CopyAsNew.
        m_boxes.Answer(vui::ModalResult::No);
        editor.CopyAsNew(item == 1);
        // The question shows the order number 12, not the header's transaction number, which is
        // what the dialog gets as its source.
        EXPECT_EQ(m_boxes.LastText(),
                  QString::fromLatin1(copy.question) + QStringLiteral("12") + QString::fromLatin1(copy.questionEnd));
        EXPECT_FALSE(seen.copied);
        m_boxes.Answer(vui::ModalResult::Yes);
        editor.CopyAsNew(item == 1);
        ASSERT_TRUE(seen.copied);
        // The copy has no owner to name, so the id is plain -1, unlike the new phone's negated
        // header id.
        EXPECT_EQ(seen.id, -1);
        EXPECT_EQ(seen.copy.SourceTable.toLower(), QString::fromLatin1(Kind().headerFile).toLower());
        EXPECT_EQ(seen.copy.DestinationTable, QString::fromLatin1(copy.destinationFile));
        EXPECT_EQ(seen.copy.SourceTransactionNumber, id);
        EXPECT_EQ(seen.copy.SourceKind, QString::fromLatin1(copy.sourceKind));
        EXPECT_EQ(seen.copy.DestinationKind, QString::fromLatin1(copy.newCaption));
        // The monitored table follows the destination of the copy, not the kind of the open
        // editor: a quote copied to an order monitors Orders.
        EXPECT_EQ(seen.copy.MonitorTable, copy.toOrders ? &Module().Orders : &Module().Quotes);
        EXPECT_TRUE(seen.copy.SourceDetailTable.isEmpty());
    }
    // Item 0 stays within the editor's own kind, so an order offers a new order first and a quote
    // a new quote.
    EXPECT_EQ(QString::fromLatin1(Kind().copies[0].newCaption),
              QString::fromLatin1(Kind().isOrder ? "New Order" : "New Quote"));
}

TEST_P(OrderToolbar, PrintIsOffWhileErrorsAreCountedAndHandsItsReportTheHeader)
{
    const int id = AddFunction(12, "Patio");
    OrderEditor& editor = Open(id);
    // One editor in the error state is enough to take print away, and returning it to normal gives
    // print back without a save.
    editor.RoomShortName->SetMsgState(S::msError);
    EXPECT_FALSE(editor.ToolBar->EnabledButtons().Contains(T::tbbPrint));
    editor.RoomShortName->SetMsgState(S::msNormal);
    EXPECT_TRUE(editor.ToolBar->EnabledButtons().Contains(T::tbbPrint));

    std::vector<OrderEditor::PrintRequest> printed;
    // The print routine is a shared hook, replaced here by one that keeps a copy of each request.
    OrderEditor::PrintRoutine() = [&](vui::Form&, const OrderEditor::PrintRequest& request) {
        printed.push_back(request);
    };
    // Leaves an unsaved change in the header, so that the print has something to post before the
    // report reads the stored row.
    editor.Header->Edit();
    editor.Header->FieldByName(QStringLiteral("Function Name")).SetAsString(QStringLiteral("Gala Dinner"));
    editor.ToolBarPrint();
    // Cleared before the first ASSERT, which may leave the test early: the hook refers to the
    // local list and would outlive it.
    OrderEditor::PrintRoutine() = nullptr;
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_FALSE(editor.Header->Editing()) << "saved first";
    EXPECT_EQ(printed[0].reportInterface, QString::fromLatin1(Kind().reportInterface));
    EXPECT_EQ(printed[0].transactionNumber, id);
    const QString prefix = QString::fromLatin1(Kind().printPrefix) + QStringLiteral("12");
    EXPECT_EQ(printed[0].eMailPrefix, prefix);
    EXPECT_EQ(printed[0].eMailSubject, prefix + QStringLiteral(", ") + editor.fnDateLabel->text());
    EXPECT_EQ(m_info.Result, id);
}

TEST_P(OrderToolbar, TheEventBarsPopupListsTheOrdersBars)
{
    if (!Kind().hasDeposits)
        GTEST_SKIP() << "orders only";
    const int id = AddFunction(12, "Patio");
    OrderEditor& editor = Open(id);
    // The event bar and guest list windows are not built yet: their buttons say so until registered.
    for (const char* name : {"btnBars", "btnGuests"}) {
        auto* button = editor.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->isEnabled()) << name;
        EXPECT_EQ(button->toolTip(), QStringLiteral("Not available yet")) << name;
    }
    // Registering the event bar window must free its own button in the open editor and leave the
    // guest list button as it was.
    WindowRegistry().RegisterWindowClass(QStringLiteral("TEventBarForm"), [] { return std::make_unique<vui::Form>(); });
    EXPECT_TRUE(editor.findChild<QPushButton*>(QStringLiteral("btnBars"))->isEnabled());
    EXPECT_TRUE(editor.findChild<QPushButton*>(QStringLiteral("btnBars"))->toolTip().isEmpty());
    EXPECT_FALSE(editor.findChild<QPushButton*>(QStringLiteral("btnGuests"))->isEnabled());

    editor.btnBarsClick();
    QList<QAction*> entries = editor.EventBarsPopUp->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), QStringLiteral("New Event Bar"));
    // For a new bar the entry carries the negated order number, 12 as -12; for an existing bar it
    // carries that bar's transaction number, 901 below.
    EXPECT_EQ(entries[0]->data().toInt(), -12);
    // The second entry is there from the start but hidden until there is a bar to list under it.
    EXPECT_FALSE(entries[1]->isVisible());
    InsertRow("EventBarHeaders.DB", {{"Transaction Number", 901}, {"Order Number", 12}, {"Bar Number", 3}});
    // Clicked twice on purpose: a popup that added to its old entries would hold more than the
    // three expected.
    editor.btnBarsClick();
    editor.btnBarsClick();
    // Fetched anew, because the actions read earlier may have been destroyed when the popup was
    // rebuilt.
    entries = editor.EventBarsPopUp->actions();
    ASSERT_EQ(entries.size(), 3) << "rebuilt, not added to";
    EXPECT_TRUE(entries[1]->isVisible());
    EXPECT_EQ(entries[2]->text(), QStringLiteral("Event Bar #3"));
    EXPECT_EQ(entries[2]->data().toInt(), 901);
}

// The deposit void takes back what the deposit's receivables entry applied; the rest of the
// receivables and the other deposits stay.
class DepositVoid : public OrderToolbar {
protected:
    void SetUp() override
    {
        OrderToolbar::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so without
        // this check the rows would be stored on a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!Kind().hasDeposits)
            GTEST_SKIP() << "orders only";
        m_id = AddFunction(12, "Patio");
        vdb::Table& header = StoredHeader(m_id);
        header.Edit();
        // The total matches the two deposits stored next: 100 for 801, which is open, and 50 for
        // 802, which is locked.
        header.FieldByName(QStringLiteral("Amount Deposit Total")).SetAsCurrency(Money(150));
        header.Post();
        InsertRow("DepositRegister.DB",
                  {{"Transaction Number", 801}, {"Order Number", 12}, {"Amount", Money(100)}, {"Locked", false}});
        InsertRow("DepositRegister.DB",
                  {{"Transaction Number", 802}, {"Order Number", 12}, {"Amount", Money(50)}, {"Locked", true}});
        // The deposit's entry 811 applies to invoice 821 (its application row is 831) and to a
        // journal row 822. An application holds the sign of its target, its mirror the opposite.
        InsertRow("AccountsReceivableBatch.DB",
                  {{"Transaction Number", 811}, {"Source Transaction Number", 801}, {"Amount", Money(-100)}});
        // The invoice's 300 is split into 130 applied and 170 unapplied. Of the 130, the deposit
        // accounts for 100, so 30 must remain after the void.
        InsertRow("AccountsReceivableBatch.DB", {{"Transaction Number", 821},
                                                 {"Amount", Money(300)},
                                                 {"Amount Applied", Money(130)},
                                                 {"Amount UnApplied", Money(170)}});
        InsertRow("AccountsReceivableBatchDetails.DB", {{"Transaction Number", 812},
                                                        {"Owner Transaction Number", 811},
                                                        {"Target Transaction Number", 821},
                                                        {"Target In Journal", false},
                                                        {"Amount Applied", Money(100)}});
        // Target 822 has no row in the receivables batch stored here, so the void must remove this
        // application without an invoice to adjust.
        InsertRow("AccountsReceivableBatchDetails.DB", {{"Transaction Number", 813},
                                                        {"Owner Transaction Number", 811},
                                                        {"Target Transaction Number", 822},
                                                        {"Target In Journal", true}});
        InsertRow("AccountsReceivableBatchDetails.DB", {{"Transaction Number", 831},
                                                        {"Owner Transaction Number", 821},
                                                        {"Target Transaction Number", 811},
                                                        {"Amount Applied", Money(-100)}});
    }

    // Takes the deposit's transaction number. The row is located before the control is entered,
    // since the buttons and the void work on the current row of Deposits.
    OrderEditor& OpenOnDeposit(int deposit)
    {
        OrderEditor& editor = Open(m_id);
        editor.Deposits->Refresh();
        EXPECT_TRUE(editor.Deposits->Locate(QStringLiteral("Transaction Number"), deposit));
        editor.ControlEnter(F::Deposits);
        return editor;
    }

    // Puts the stored deposits, receivables and application rows and the header's deposit total
    // into one text, so that a single comparison shows whether a void changed any of these amounts
    // or removed a row.
    std::string Snapshot()
    {
        QStringList rows;
        for (const char* file :
             {"DepositRegister.DB", "AccountsReceivableBatch.DB", "AccountsReceivableBatchDetails.DB"}) {
            // A table of its own is opened for the reading, so the editor's current row is not
            // moved.
            vdb::Table table(Db(), QString::fromLatin1(file));
            table.Open();
            for (table.First(); !table.Eof(); table.Next()) {
                QString row = QString::fromLatin1(file);
                // The three files do not need to share all these fields; one that a file lacks is
                // passed over and adds no column.
                for (const char* field : {"Transaction Number", "Amount", "Amount Applied", "Amount UnApplied"})
                    if (table.FindField(QString::fromLatin1(field)))
                        row += QLatin1Char('|') + table.FieldByName(QString::fromLatin1(field)).AsString();
                rows << row;
            }
        }
        rows << StoredHeader(m_id).FieldByName(QStringLiteral("Amount Deposit Total")).AsString();
        return rows.join(QLatin1Char('\n')).toStdString();
    }

    // Transaction number of the header that owns both deposits, set in SetUp.
    int m_id = 0;
};

TEST_P(DepositVoid, TheReversalKeepsTheAmountAndLowersWhatWasApplied)
{
    OrderEditor& editor = OpenOnDeposit(801);
    m_boxes.Answer(vui::ModalResult::Yes);
    editor.ToolBarVoid();
    EXPECT_EQ(m_boxes.LastText(), QStringLiteral("Void deposit?"));
    // 150 less the voided 100 leaves the 50 of the locked deposit.
    EXPECT_EQ(StoredHeader(m_id).FieldByName(QStringLiteral("Amount Deposit Total")).AsCurrency(), Money(50));
    vdb::Table& invoice = Stored(QStringLiteral("AccountsReceivableBatch.DB"), "Transaction Number", 821);
    // The invoice keeps its amount of 300 while 100 moves back: applied goes from 130 to 30 and
    // unapplied from 170 to 270, which still add up to 300.
    EXPECT_EQ(invoice.FieldByName(QStringLiteral("Amount")).AsCurrency(), Money(300));
    EXPECT_EQ(invoice.FieldByName(QStringLiteral("Amount Applied")).AsCurrency(), Money(30));
    EXPECT_EQ(invoice.FieldByName(QStringLiteral("Amount UnApplied")).AsCurrency(), Money(270));
    EXPECT_EQ(RowCount(QStringLiteral("AccountsReceivableBatch.DB")), 1) << "the deposit's entry went";
    // All three application rows go: 812 and 813, owned by the deposit's entry, and 831, the
    // mirror owned by the invoice. A mirror left behind would point at an entry that no longer
    // exists.
    EXPECT_EQ(RowCount(QStringLiteral("AccountsReceivableBatchDetails.DB")), 0);
    EXPECT_EQ(RowCount(QStringLiteral("DepositRegister.DB")), 1);
}

TEST_P(DepositVoid, ALockedDepositANoAndANullTotal)
{
    const std::string before = Snapshot();
    {
        OrderEditor& editor = OpenOnDeposit(802);
        editor.ToolBarVoid();
        EXPECT_TRUE(m_boxes.Shown().empty()) << "a locked deposit is not voided, and nothing is said";
        m_boxes.Answer(vui::ModalResult::No);
        // Moves to the open deposit in the same editor; this time the question is asked, and No
        // must leave the rows alone. The one comparison below covers both attempts.
        editor.Deposits->Locate(QStringLiteral("Transaction Number"), 801);
        editor.ToolBarVoid();
        EXPECT_EQ(Snapshot(), before);
        m_editor.reset();
    }
    // The total is emptied only after the first editor is gone, so the next one loads it as null.
    // Taking 100 from it must end at 0 and not at -100.
    vdb::Table& header = StoredHeader(m_id);
    header.Edit();
    header.FieldByName(QStringLiteral("Amount Deposit Total")).Clear();
    header.Post();
    OrderEditor& editor = OpenOnDeposit(801);
    m_boxes.Answer(vui::ModalResult::Yes);
    editor.ToolBarVoid();
    // The editor shows a null deposit total as 0 and stores it so; the void changes nothing more.
    EXPECT_EQ(StoredHeader(m_id).FieldByName(QStringLiteral("Amount Deposit Total")).AsCurrency(), vbase::Currency());
    EXPECT_EQ(RowCount(QStringLiteral("DepositRegister.DB")), 1);
    EXPECT_EQ(RowCount(QStringLiteral("AccountsReceivableBatchDetails.DB")), 0);
}

TEST_P(DepositVoid, AFailureMidVoidLeavesEverythingAsBefore)
{
    const std::string before = Snapshot();
    OrderEditor& editor = OpenOnDeposit(801);
    // The void fails at the delete of the deposit row, so whatever it has changed up to then in
    // the header and the receivables has to be undone.
    Module().Deposits.BeforeDelete = [](vdb::Table&) { throw std::runtime_error("disk full"); };
    m_boxes.Answer(vui::ModalResult::Yes);
    editor.ToolBarVoid();
    // The hook sits on the module's table and would make later deposit deletes fail too.
    Module().Deposits.BeforeDelete = nullptr;
    EXPECT_EQ(m_boxes.LastText(), QStringLiteral("Error: disk full"));
    EXPECT_EQ(Snapshot(), before);
    // The editor's own view is checked besides the stored rows: it must be out of edit mode and
    // show 150 again, not the lowered 50.
    EXPECT_FALSE(editor.Header->Editing());
    EXPECT_EQ(editor.Header->FieldByName(QStringLiteral("Amount Deposit Total")).AsCurrency(), Money(150));
    // The editor can go on: the header edits and saves again.
    editor.Header->Edit();
    editor.Header->FieldByName(QStringLiteral("Function Name")).SetAsString(QStringLiteral("After"));
    editor.ToolBarSave();
    EXPECT_EQ(StoredHeader(m_id).FieldByName(QStringLiteral("Function Name")).AsString(), QStringLiteral("After"));
}

TEST_P(DepositVoid, WithoutLevelThreeOfDepositsNothingIsVoided)
{
    // Level 2 lets the user add deposits but not void them.
    LogInWith({{Kind().rightsArea, 2}, {"Deposits", 2}});
    const std::string before = Snapshot();
    OrderEditor& editor = OpenOnDeposit(801);
    // Yes is ready in advance, so a void that wrongly asked would go through and change the
    // snapshot.
    m_boxes.Answer(vui::ModalResult::Yes);
    // Called directly instead of through ToolBarVoid, to show that the method itself refuses, and
    // does so before asking.
    editor.DepositVoid();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// The deposit window's save posts the order's own change first, under its save check.
TEST_P(DepositVoid, ADepositSavePostsTheHeaderFirst)
{
    OrderEditor& editor = OpenOnDeposit(801);
    editor.Header->Edit();
    editor.Header->FieldByName(QStringLiteral("Function Name")).SetAsString(QStringLiteral("Moved"));
    // True means the deposit may be saved: it is returned after the header was posted and also, as
    // the second call shows, when there was nothing to post.
    EXPECT_TRUE(editor.PostOwnerBeforeDeposit());
    EXPECT_FALSE(editor.Header->Editing());
    EXPECT_EQ(StoredHeader(m_id).FieldByName(QStringLiteral("Function Name")).AsString(), QStringLiteral("Moved"));
    EXPECT_TRUE(editor.PostOwnerBeforeDeposit()) << "nothing to post";
}

TEST_P(DepositVoid, TheGridShowsLockedDepositsAsWarningsAndHidesWithoutTheRight)
{
    OrderEditor& editor = OpenOnDeposit(802);
    ASSERT_NE(editor.DepositList, nullptr);
    // isHidden tells whether the widget itself was hidden, so the check holds even while its page
    // is not the one in front.
    EXPECT_FALSE(editor.DepositList->parentWidget()->isHidden());
    moxCellAttributes locked;
    // The handler judges the current row of the table it is given, here 802. A row that is not
    // locked leaves the colour unset, so the grid's default applies.
    editor.DepositListGetCellAttributes(*editor.Deposits, locked);
    EXPECT_EQ(locked.color, MessageStateStyles(S::msWarn).background);
    editor.Deposits->Locate(QStringLiteral("Transaction Number"), 801);
    moxCellAttributes open;
    editor.DepositListGetCellAttributes(*editor.Deposits, open);
    EXPECT_FALSE(open.color.isValid());
    // Starts as true, so that false can only come from the handler's refusal.
    bool allowed = true;
    editor.DepositListBeginEdit(allowed);
    EXPECT_FALSE(allowed) << "an unlocked deposit too changes only in the deposit window";
    editor.Pages->setCurrentIndex(2);
    editor.resize(1000, 640);
    vtest::SaveWindowShot(editor, QStringLiteral("accounting"));
    // Rights are changed only after the first editor is gone; the next one is opened without a
    // right to deposits and must hide the whole panel around the grid.
    m_editor.reset();

    LogInWith({{Kind().rightsArea, 2}});
    OrderEditor& hidden = Open(m_id);
    EXPECT_TRUE(hidden.DepositList->parentWidget()->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Kinds, OrderToolbar, vtest::EditorKindsOnBothStorages(), vtest::EditorKindName());
// GoogleTest binds an instantiation to one suite, so the derived fixture needs its own; the one
// for OrderToolbar does not run these tests.
INSTANTIATE_TEST_SUITE_P(Kinds, DepositVoid, vtest::EditorKindsOnBothStorages(), vtest::EditorKindName());

} // namespace

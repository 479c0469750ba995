/*
 * Exercises the client editor as a whole: its caption, field checks, saving, lists, rights and
 * page layout. Launch opens the form for a transaction number, or for a new client when given 0.
 * The tests then set controls or the form's table directly and compare the form's state with what
 * a separate table reads from the file. ClientFormWithRowsTest adds a client with one phone and
 * one contact for the tests that work on lists. Rights are set with LogInWith before the form is
 * launched, and box answers are queued before the call that asks.
 */
#include "clients/windows/velClientForm.h"

#include "components/data/mxSubTable.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLabels.h"
#include "components/editors/mxNumericEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/toolbar/mxToolBar.h"
#include "platform/db/Errors.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/clients/ClientFormsFixture.h"
#include "tests/support/StatesExplained.h"
#include "tests/support/EventLoop.h"

#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;
using L = TClientFormList;
using vui::ModalResult;

class ClientFormTest : public vtest::ClientFormsTest {
protected:
    // Returns the transaction number, which is the id Launch takes; it is not the customer number
    // shown to the user.
    int AddClientNumbered(const QString& name)
    {
        moxTable& clients = ClientTable();
        AddClient(clients, name);
        return TransactionNumberOf(clients);
    }

    int CustomerNumberOf(int transactionNumber)
    {
        // A table of its own sees the stored row, not an edit still pending in a form. The check
        // is an EXPECT because gtest's ASSERT cannot be used in a function that returns a value.
        vdb::Table rows(Db(), QStringLiteral("ClientList.DB"));
        rows.Open();
        EXPECT_TRUE(rows.Locate(QStringLiteral("Transaction Number"), transactionNumber));
        return rows.FieldByName(QStringLiteral("Customer Number")).AsInteger();
    }
};

TEST_P(ClientFormTest, ANewClientIsNamedAfterItsFirstSave)
{
    auto form = Launch<TClientForm>(0);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("New Customer"));
    // Asks about the grid's own visibility within the form, whatever the state of the windows
    // around it.
    EXPECT_FALSE(form->grdSubClients->isVisibleTo(form.get()));
    EXPECT_FALSE(form->ToolBar->EnabledButtons().Contains(T::tbbPrint));
    EXPECT_EQ(form->edtCompanyName->MsgState(), S::msError) << "a client needs a name";

    // One backslash in the stored name, with the surname before it. The caption turns the parts
    // round, so this becomes "Jane Smith".
    form->edtCompanyName->setText(QStringLiteral("Smith\\Jane"));
    form->edtCompanyName->setModified(true);
    // Nothing moves the focus here, so the typed text is put into the record by hand before
    // saving.
    form->edtCompanyName->WriteToField();
    form->Save();
    ASSERT_EQ(RowCount(QStringLiteral("ClientList.DB")), 1);
    // Result carries the new row's transaction number after the save, and through it the customer
    // number for the expected caption is found.
    const int saved = form->Result();
    EXPECT_GT(saved, 0);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Customer #%1, Jane Smith").arg(CustomerNumberOf(saved)));
    EXPECT_TRUE(form->ToolBar->EnabledButtons().Contains(T::tbbPrint));
}

TEST_P(ClientFormTest, AnUnknownClientCannotBeOpened)
{
    auto form = std::make_unique<TClientForm>();
    TFormLaunchInfo info;
    info.Id = 4242;
    form->SetTagPointer(&info);
    try {
        form->show();
        // Reached only when show() did not throw. FAIL records the failure and returns from the
        // test, so it does not end in the handler below.
        FAIL() << "opened";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("Unable to locate client t # 4242"));
    }
}

TEST_P(ClientFormTest, PurgeDatesWithinTenDaysAreWarned)
{
    auto form = Launch<TClientForm>(AddClientNumbered(QStringLiteral("Acme Ltd")));
    const vbase::TDateTime today = vbase::Clock::Today();
    const struct {
        vbase::TDateTime date;
        // The limit is inclusive: ten days ahead warns, eleven does not. A date already past warns
        // as well, while 0 stands for no date and stays quiet.
        bool warned;
    } cases[] = {{today + 10, true}, {today + 11, false}, {today - 3, true}, {0, false}};
    for (const auto& c : cases) {
        form->edtPurgeAfter->SetDate(c.date);
        form->edtPurgeAfter->Validate();
        EXPECT_EQ(form->edtPurgeAfter->MsgState() == S::msWarn, c.warned) << c.date;
    }
}

// Each warning and error of the client editor names its field and what to do.
TEST_P(ClientFormTest, EveryWarningAndErrorSaysWhy)
{
    // Exists only to own the number that the second client is given below.
    const int first = AddClientNumbered(QStringLiteral("Acme Ltd"));
    auto fresh = Launch<TClientForm>(0);
    EXPECT_GE(vtest::ExpectEveryStateExplained(*fresh, *fresh->ToolBar), 1) << "a new client has no name";

    auto form = Launch<TClientForm>(AddClientNumbered(QStringLiteral("Owing Co")));
    form->edtCustomerNumber->SetAsInteger(CustomerNumberOf(first));
    form->edtCustomerNumber->Validate();
    form->edtPurgeAfter->SetDate(vbase::Clock::Today() + 3);
    form->edtPurgeAfter->Validate();
    form->edtTax1Exemption->setText(QStringLiteral("EX-1"));
    // The table must be in edit mode before a field can be set. The check box then loads the
    // changed field, and the status is worked out again from it.
    form->Client->Edit();
    form->Client->FieldByName(QStringLiteral("Account Hold")).SetAsBoolean(true);
    form->cbxAccountHold->LoadIfBound();
    form->ShowAccountStatus();
    // At least four states are expected once the number, the purge date, the exemption and the
    // hold have been set up.
    EXPECT_GE(vtest::ExpectEveryStateExplained(*form, *form->ToolBar), 4);
    EXPECT_EQ(form->edtCustomerNumber->GetMessageText(), QStringLiteral("Number belongs to another client"));
}

TEST_P(ClientFormTest, AnotherClientsNumberIsAnErrorAndBlocksTheSave)
{
    const int first = AddClientNumbered(QStringLiteral("Acme Ltd"));
    const int second = AddClientNumbered(QStringLiteral("Owing Co"));
    // The number the second client has in the file, kept to show later that the refused save left
    // it alone.
    const int own = CustomerNumberOf(second);
    auto form = Launch<TClientForm>(second);
    form->edtCustomerNumber->SetAsInteger(CustomerNumberOf(first));
    form->edtCustomerNumber->Validate();
    EXPECT_EQ(form->edtCustomerNumber->MsgState(), S::msError);
    // No number at all is milder than a taken one: 0 gives a warning, not an error.
    form->edtCustomerNumber->SetAsInteger(0);
    form->edtCustomerNumber->Validate();
    EXPECT_EQ(form->edtCustomerNumber->MsgState(), S::msWarn);

    form->edtCustomerNumber->SetAsInteger(CustomerNumberOf(first));
    form->edtCustomerNumber->Validate();
    // Puts the taken number into the record itself, so that only the error counted by the toolbar
    // keeps Save from storing it.
    form->edtCustomerNumber->WriteToField();
    EXPECT_GT(form->ToolBar->ErrorCount(), 0);
    form->Save();
    EXPECT_EQ(CustomerNumberOf(second), own);
    // Drops the pending edit, which the refused save has left in the form.
    form->Cancel();
}

TEST_P(ClientFormTest, WithoutTheRightToChangeClientsNothingIsSavedButCloseOnSaveStillCloses)
{
    const int id = AddClientNumbered(QStringLiteral("Acme Ltd"));
    LogInWith({{"Clients", 1}});
    auto form = Launch<TClientForm>(id);
    EXPECT_FALSE(form->MayEdit());
    EXPECT_FALSE(form->ToolBar->EnabledButtons().Contains(T::tbbSave));
    EXPECT_EQ(form->grdPhones->Access(), vui::CellAccess::otxReadOnly);
    EXPECT_EQ(form->grdContacts->Access(), vui::CellAccess::otxReadOnly);
    EXPECT_FALSE(form->Pages->isTabVisible(TClientForm::AccountsReceivable));
    EXPECT_FALSE(form->Pages->isTabVisible(TClientForm::SalesCredits));

    // Changes the table behind the controls, so that Save has something to write and must refuse
    // it by itself, not merely because the fields are read-only.
    form->Client->Edit();
    form->Client->FieldByName(QStringLiteral("Company Name")).SetAsString(QStringLiteral("Changed"));
    form->Save();
    EXPECT_EQ(RowCount(QStringLiteral("ClientList.DB"), "Company Name", vbase::Variant(QStringLiteral("Changed"))), 0);

    // With this setting a save also closes the window. It must do so for a reader too, and still
    // write nothing.
    VelmoraGlobals::Instance().CloseOnSave = true;
    form->Save();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(RowCount(QStringLiteral("ClientList.DB"), "Company Name", vbase::Variant(QStringLiteral("Changed"))), 0);
}

// Each list's buttons by the user's rights; the handlers test the same rights when called directly.
TEST_P(ClientFormTest, EachListOffersItsButtonsByRight)
{
    // Each case logs in with its rights and names the exact set of buttons for one list that has
    // rows, so an extra button fails as well as a missing one.
    const struct {
        L list;
        std::initializer_list<std::pair<const char*, int>> rights;
        bool mayEdit;
        moxToolBarButtonSet expected;
    } cases[] = {
        {L::Phones, {{"Clients", 3}}, true, {T::tbbZoomIn, T::tbbInsert, T::tbbVoid}},
        {L::Phones, {{"Clients", 2}}, true, {T::tbbZoomIn, T::tbbInsert}},
        {L::Phones, {{"Clients", 1}}, false, {T::tbbZoomIn}},
        {L::Contacts, {{"Clients", 3}}, true, {T::tbbZoomIn, T::tbbInsert, T::tbbVoid}},
        {L::Contacts, {{"Clients", 1}}, false, {T::tbbZoomIn}},
        {L::Orders, {{"Contracts", 3}}, true, {T::tbbZoomIn, T::tbbInsert}},
        {L::Orders, {{"Contracts", 1}}, true, {T::tbbZoomIn}},
        {L::Bookings, {{"Room Book", 2}}, true, {T::tbbZoomIn, T::tbbInsert}},
        {L::Bookings, {{"Room Book", 1}}, true, {T::tbbZoomIn}},
        {L::Quotes, {{"Quotes", 2}}, true, {T::tbbZoomIn, T::tbbInsert}},
        {L::Quotes, {}, true, {}},
        {L::HistoricalOrders, {}, true, {T::tbbZoomIn}},
        {L::ARLedger, {}, true, {T::tbbZoomIn}},
        {L::ARBatch, {{"Accounts Receivable", 3}}, true, {T::tbbZoomIn}},
        {L::MailingLists, {{"Mailing Lists", 3}}, true, {T::tbbVoid}},
        {L::MailingLists, {{"Mailing Lists", 2}}, true, {}},
        {L::SubClients, {}, true, {T::tbbZoomIn}},
    };
    for (const auto& c : cases) {
        LogInWith(c.rights);
        // The second argument says whether the list has rows.
        EXPECT_EQ(ClientListButtons(c.list, true, c.mayEdit), c.expected) << int(c.list) << " " << c.rights.size();
    }
    LogInWith({{"Clients", 3}});
    // Opening and voiding need a row to act on, so of the three buttons at level 3 only Insert is
    // left.
    EXPECT_EQ(ClientListButtons(L::Phones, false, true), moxToolBarButtonSet({T::tbbInsert})) << "no rows";
}

// Has its own suite name, so it needs its own INSTANTIATE line below to run at all.
class ClientFormWithRowsTest : public ClientFormTest {
protected:
    void SetUp() override
    {
        ClientFormTest::SetUp();
        // The base may have skipped the case; returning from its SetUp does not stop this one.
        if (IsSkipped())
            return;
        m_client = AddClientNumbered(QStringLiteral("Acme Ltd"));
        m_customer = CustomerNumberOf(m_client);
        // The phone is tied to the client by transaction number, the contact by customer number.
        // Exchanging the two would leave the form's lists empty.
        StoreRow(QStringLiteral("PhoneNumbers.DB"), {{"Transaction Number", 9001},
                                                     {"Owner Transaction Number", m_client},
                                                     {"Phone Number", QStringLiteral("555-0100")}});
        StoreRow(QStringLiteral("ClientContacts.DB"),
                 {{"Transaction Number", 9002}, {"Customer Number", m_customer}, {"Subject", QStringLiteral("Call")}});
    }

    int m_client = 0;
    int m_customer = 0;
};

TEST_P(ClientFormWithRowsTest, HandlersCalledWithoutTheRightChangeNothing)
{
    LogInWith({{"Clients", 1}, {"Mailing Lists", 1}});
    auto form = Launch<TClientForm>(m_client);
    // No answer is queued, because a handler that lacks the right must return before it asks
    // anything.
    vui::ScriptedMessageBoxes boxes;
    for (L list : {L::Phones, L::Contacts, L::MailingLists}) {
        // Void and InsertNew act on the list entered last, so this call chooses their target.
        form->EnterList(list);
        form->Void();
        form->InsertNew();
    }
    // False means that nothing was added, whether for want of the right, as here, or because the
    // client is already on the list.
    EXPECT_FALSE(form->DropMailingList(3));
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(RowCount(QStringLiteral("PhoneNumbers.DB")), 1);
    EXPECT_EQ(RowCount(QStringLiteral("ClientContacts.DB")), 1);
    EXPECT_EQ(RowCount(QStringLiteral("MailingListEntries.DB"), "Mailing List", vbase::Variant(3)), 0);
}

TEST_P(ClientFormWithRowsTest, PhoneAndContactRemovalsAskFirst)
{
    auto form = Launch<TClientForm>(m_client);
    vui::ScriptedMessageBoxes boxes;
    for (const auto& [list, file] :
         {std::pair{L::Phones, "PhoneNumbers.DB"}, std::pair{L::Contacts, "ClientContacts.DB"}}) {
        form->EnterList(list);
        EXPECT_TRUE(form->ToolBar->EnabledButtons().Contains(T::tbbVoid));
        // No comes first, while the row is still there to be kept; the Yes after it removes the
        // same row.
        boxes.Answer(ModalResult::No);
        form->Void();
        EXPECT_EQ(RowCount(QString::fromLatin1(file)), 1) << file;
        boxes.Answer(ModalResult::Yes);
        form->Void();
        EXPECT_EQ(RowCount(QString::fromLatin1(file)), 0) << file;
    }
    // Two lists with two answers each make four questions, so neither removal went through
    // unasked.
    EXPECT_EQ(boxes.Shown().size(), 4u);
}

TEST_P(ClientFormWithRowsTest, MailingListDropsAddOnceAndTheEveryoneEntryStays)
{
    auto form = Launch<TClientForm>(m_client);
    // Counted beforehand, since the client may have no entry for list 0. The part about that entry
    // runs only if there is one, and the count must come out the same.
    const int everyone = RowCount(QStringLiteral("MailingListEntries.DB"), "Mailing List", vbase::Variant(0));
    EXPECT_TRUE(form->DropMailingList(3));
    EXPECT_FALSE(form->DropMailingList(3)) << "already on the list";
    EXPECT_EQ(RowCount(QStringLiteral("MailingListEntries.DB"), "Mailing List", vbase::Variant(3)), 1);
    // The refused second drop leaves the table on the entry that is already there.
    EXPECT_EQ(form->tMailingLists->FieldByName(QStringLiteral("Mailing List")).AsInteger(), 3);

    vui::ScriptedMessageBoxes boxes;
    if (everyone > 0) {
        ASSERT_TRUE(form->tMailingLists->Locate(QStringLiteral("Mailing List"), 0));
        // Locate moves the table only. The grid's active row is brought to the same record, and
        // the list is entered after that so the buttons are worked out for this row.
        form->grdMailingLists->SetActiveRow(form->grdMailingLists->RowOfRecNo(form->tMailingLists->RecNo()));
        form->EnterList(L::MailingLists);
        EXPECT_FALSE(form->ToolBar->EnabledButtons().Contains(moxToolBarButtonTypes::tbbVoid))
            << "no Void on the Everyone list";
        boxes.Answer(ModalResult::Ok);
        // Void is called although its button is off, to show that the handler refuses too and
        // explains why.
        form->Void();
        EXPECT_EQ(boxes.LastText(),
                  QStringLiteral("Every client stays on the Everyone mailing list; it cannot be removed from it."));
        EXPECT_EQ(RowCount(QStringLiteral("MailingListEntries.DB"), "Mailing List", vbase::Variant(0)), everyone);
    }
    // An ordinary list, taken the same way, can be left after a Yes.
    ASSERT_TRUE(form->tMailingLists->Locate(QStringLiteral("Mailing List"), 3));
    form->grdMailingLists->SetActiveRow(form->grdMailingLists->RowOfRecNo(form->tMailingLists->RecNo()));
    form->EnterList(L::MailingLists);
    boxes.Answer(ModalResult::Yes);
    form->Void();
    EXPECT_EQ(RowCount(QStringLiteral("MailingListEntries.DB"), "Mailing List", vbase::Variant(3)), 0);
}

TEST_P(ClientFormWithRowsTest, TheAccountStatusShowsTheHold)
{
    auto form = Launch<TClientForm>(m_client);
    form->Client->Edit();
    form->Client->FieldByName(QStringLiteral("Account Hold")).SetAsBoolean(true);
    // Brings the bound controls up to date with the field before the status is read from the form.
    form->Client->RefreshControls();
    form->ShowAccountStatus();
    EXPECT_EQ(form->lblAccountStatus->CaptionLines(),
              QStringList({QStringLiteral("Account On Hold"), QStringLiteral("No New Bookings Permitted")}));
    EXPECT_EQ(form->cbxAccountHold->MsgState(), S::msWarn);
    form->Client->FieldByName(QStringLiteral("Account Hold")).SetAsBoolean(false);
    form->Client->RefreshControls();
    form->ShowAccountStatus();
    // Without the hold the label has four lines in place of two, and the third one is the status
    // heading.
    ASSERT_EQ(form->lblAccountStatus->CaptionLines().size(), 4);
    EXPECT_EQ(form->lblAccountStatus->CaptionLines().at(2), QStringLiteral("Account Status "));
    // The hold was never posted; cancelling discards the edit.
    form->Cancel();
}

TEST_P(ClientFormWithRowsTest, AClientAnotherUserHoldsKeepsWhatWasTyped)
{
    vdb::Table locker(Db(), QStringLiteral("ClientList.DB"));
    locker.Open();
    ASSERT_TRUE(locker.Locate(QStringLiteral("Transaction Number"), m_client));
    // A second table that starts editing the row holds its lock, as another user would.
    locker.Edit();
    auto form = Launch<TClientForm>(m_client);
    vui::ScriptedMessageBoxes boxes;
    form->edtCompanyName->setText(QStringLiteral("Acme Holdings"));
    form->edtCompanyName->setModified(true);
    // The lock is met when the typed text is first written to the record, not at Save. The
    // exception must leave the text in the editor so that the user can try again.
    EXPECT_THROW(form->edtCompanyName->WriteToField(), vdb::RecordLocked);
    EXPECT_EQ(form->edtCompanyName->text(), QStringLiteral("Acme Holdings"));
    locker.Cancel();
}

// The editor fills the work area beside the control panel (1231 x 725 at 1366 x 768): every page
// spreads its fields across the window and down to its foot, at that size and at a larger one.
TEST_P(ClientFormTest, ThePagesUseTheWindowsSpace)
{
    auto form = Launch<TClientForm>(0);
    // Once it has its frame: placed by it again, it would take the test's size back.
    vtest::ProcessEventsFor(2);
    for (const QSize size : {QSize(1229, 725), QSize(1782, 1037)}) {
        form->resize(size);
        for (const int page : {TClientForm::Summary, TClientForm::Accounting, TClientForm::AccountsReceivable,
                               TClientForm::Miscellaneous, TClientForm::Discounts, TClientForm::Contacts}) {
            form->Pages->setCurrentIndex(page);
            vtest::ProcessEventsFor(2);
            QWidget* shown = form->Pages->widget(page);
            SCOPED_TRACE(form->Pages->tabText(page).toStdString() + " at " + std::to_string(size.width()));
            // Starts as a null rectangle, and uniting that with the first child gives just the
            // child's geometry.
            QRect used;
            // Direct children only, because their geometry is in the page's coordinates; that of
            // deeper widgets is relative to their own parents.
            for (const QWidget* child : shown->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (child->isVisibleTo(shown))
                    used |= child->geometry();
            const QRect whole = shown->rect();
            // Up to 16 pixels may stay free. On a page 1200 wide the right edge is 1199, so the
            // fields must reach at least 1183.
            EXPECT_GE(used.right(), whole.right() - 16) << "right edge " << used.right() << " of " << whole.width();
            EXPECT_GE(used.bottom(), whole.bottom() - 16) << "foot " << used.bottom() << " of " << whole.height();
            EXPECT_TRUE(whole.contains(used)) << "all within the page";
            // When the variable is set, its value is the directory that receives a picture of each
            // page at each size.
            if (qEnvironmentVariableIsSet("VELMORA_CLIENT_FORM_SHOTS"))
                form->grab().save(QStringLiteral("%1/client-%2-%3.png")
                                      .arg(qEnvironmentVariable("VELMORA_CLIENT_FORM_SHOTS"))
                                      .arg(size.width())
                                      .arg(page));
        }
    }
}

// Covers the tests of this suite that are defined further down as well, since gtest expands a
// suite after all of them have registered.
INSTANTIATE_TEST_SUITE_P(Storages, ClientFormTest, vtest::Storages(), vtest::CaseName());
INSTANTIATE_TEST_SUITE_P(Storages, ClientFormWithRowsTest, vtest::Storages(), vtest::CaseName());

} // namespace

namespace {

// The toolbar's Insert is for the list the user clicked into, on whichever page it lies.
TEST_P(ClientFormTest, ClickingIntoAListOffersItsInsert)
{
    const int client = AddClientNumbered(QStringLiteral("Ames & Co"));
    auto form = Launch<TClientForm>(client);
    // Qt gives keyboard focus only within the active window, and the buttons follow the focus.
    form->activateWindow();
    for (const auto& [page, grid] : {std::pair{int(TClientForm::Summary), form->grdPhones},
                                     std::pair{int(TClientForm::Contacts), form->grdContacts}}) {
        // The page has to be in front and laid out before its grid can be clicked.
        form->Pages->setCurrentIndex(page);
        vtest::ProcessEventsFor(2);
        SCOPED_TRACE(form->Pages->tabText(page).toStdString());
        // A scroll area receives its clicks through the viewport, so the point is given in the
        // viewport's coordinates.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(40, 30));
        vtest::ProcessEventsFor(2);
        EXPECT_TRUE(form->ToolBar->EnabledButtons().Contains(T::tbbInsert));
        // Going to a field outside the lists must take Insert away again.
        form->edtCompanyName->setFocus(Qt::MouseFocusReason);
        vtest::ProcessEventsFor(2);
        EXPECT_FALSE(form->ToolBar->EnabledButtons().Contains(T::tbbInsert)) << "left again";
    }
}

} // namespace

/*
 * Works the user editor with typed keys, focus changes and toolbar presses, then reads the stored
 * row back. Open hands the form a launch record: Id is the row's number, or -1 for a new user, and
 * Result comes back as the saved number, or -1 when nothing was posted. Edits stay in the form's
 * table until Save posts them, Cancel drops them or closing asks about them. Questions go to
 * scripted message boxes, so an answer has to be queued before the press that asks. Rights are
 * stored as one byte for each security area, which the grid shows as rows.
 */
#include "core/windows/velUserEnterEdit.h"

#include "components/grid/mxCTEditCell.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxEdit.h"
#include "components/data/mxPassword.h"
#include "components/toolbar/mxToolBar.h"
#include "components/forms/mxTypSup.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velUserRightsGrid.h"
#include "tests/core/velLoginTestSupport.h"
#include "tests/core/velUserFormsTestSupport.h"
#include "tests/support/ImagePixels.h"

#include <QTemporaryDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;
using vtest::ModalDriver;
using vtest::SecretStored;

constexpr char ErrorsQuestion[] = "There are errors on the form, any edits will be lost. Is this what you want?";

class UserEnterEditTest : public vtest::UserFormsTest {
protected:
    void TearDown() override
    {
        // Null when the form has already gone. One still open is deleted before the base fixture
        // takes down what the form was opened on.
        delete m_form.data();
        UserFormsTest::TearDown();
    }

    // The editor as the launchers open it for the id, shown and active.
    TUserEnterEdit& Open(int id)
    {
        // The form is given the address of m_info and fills in Result long after Open has
        // returned. That is why the record is a member and not a local variable.
        m_info.Id = id;
        m_form = new TUserEnterEdit;
        m_form->SetTagPointer(&m_info);
        m_form->Show();
        // Focus changes and typed keys rely on the window being active, so the tests go on only
        // after it is.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_form.data()));
        return *m_form;
    }

    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus(Qt::TabFocusReason);
        // With everything selected, the typed text replaces the old one. An empty text needs the
        // Backspace, since keyClicks() with no characters sends nothing and would leave the old
        // text in place.
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
    }

    // Leaves the entry it is in, as a tab to the next one does.
    void LeaveEntry() { m_form->edtEMail->setFocus(Qt::TabFocusReason); }

    bool Press(T button) { return m_form->ToolBar->ClickButton(button); }

    // The ASSERT macros return from this helper only and not from the calling test, so a failed
    // step shows up there as a level that did not change. They are also the reason why it returns
    // void.
    static void EditLevel(TUserRightsGrid& grid, int code, int level)
    {
        const int row = grid.RowOfCode(code);
        ASSERT_GT(row, 0);
        grid.SetActiveCell(row, 1);
        ASSERT_TRUE(grid.StartEditingState());
        moxCTEditCellEdit* editor = grid.mgcAccessRights->Editor();
        ASSERT_NE(editor, nullptr);
        // Picks the entry by the level it carries as data, so the order and wording of the list do
        // not matter here.
        editor->setCurrentIndex(editor->findData(level));
        ASSERT_TRUE(grid.StopEditingState(true));
    }

    vdb::DataSetState State() const { return m_form->tblUsers->State(); }

    TFormLaunchInfo m_info;
    QPointer<TUserEnterEdit> m_form;
};

TEST_F(UserEnterEditTest, ANewUserStartsAllowedWithAPasswordRequiredAndEveryRightAtThree)
{
    for (const bool eMailEnabled : {true, false}) {
        SCOPED_TRACE(eMailEnabled);
        // Set before Open, because a new row takes its first Can EMail value from this setting.
        VelmoraGlobals::Instance().EMailEnabled = eMailEnabled;
        LogInAdmin(2);
        TUserEnterEdit& form = Open(-1);
        EXPECT_EQ(form.windowTitle(), "User ");
        EXPECT_EQ(State(), vdb::DataSetState::Insert);
        EXPECT_TRUE(form.cbxAllowLogin->Checked());
        EXPECT_TRUE(form.cbxRequirePassword->Checked());
        EXPECT_EQ(form.cbxCanEMail->Checked(), eMailEnabled);
        // In the second pass m_info still holds the number saved in the first, so this also shows
        // that opening the form puts Result at -1.
        EXPECT_EQ(m_info.Result, -1);
        ASSERT_EQ(form.grdRights->AreaCount(), SecurityFlags().UsedEntries());
        for (int index = 0; index < form.grdRights->AreaCount(); ++index)
            EXPECT_EQ(form.grdRights->Level(index), 3) << index;
        // No name yet: the form cannot be saved.
        EXPECT_EQ(form.edtUsername->MsgState(), S::msError);

        // The user saved in the first pass is still stored and names must be unique, so the second
        // pass needs another one.
        Type(form.edtUsername, eMailEnabled ? "carol" : "dave");
        Type(form.edtFullName, "Carol Danvers");
        ASSERT_TRUE(Press(T::tbbSave));

        ASSERT_GT(m_info.Result, 0);
        const auto stored = Stored(m_info.Result);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->username, eMailEnabled ? "carol" : "dave");
        EXPECT_EQ(stored->name, "Carol Danvers");
        EXPECT_EQ(stored->allowLogin, true);
        EXPECT_EQ(stored->requirePassword, true);
        EXPECT_EQ(stored->canEMail, eMailEnabled);
        EXPECT_TRUE(stored->password.isEmpty());
        // The whole 255 bytes are 3, however many areas the grid lists.
        EXPECT_EQ(stored->rights, QByteArray(255, 3));
        EXPECT_TRUE(form.isVisible()) << "Close On Save is off";
        EXPECT_TRUE(m_boxes.Shown().empty());
        // Open overwrites m_form, so the form of this pass has to go first or nothing would delete
        // it.
        delete m_form.data();
    }
}

TEST_F(UserEnterEditTest, BelowUserListLevelTwoNothingCanBeChangedOrPosted)
{
    struct Case {
        int level;
        bool useSecurity;
        bool editable;
    };
    // Levels 1 and 2 are tried with security on and off and give the same result both ways: the
    // user's level alone decides whether the form can be edited.
    for (const Case c : {Case{0, true, false}, Case{1, true, false}, Case{1, false, false}, Case{2, true, true},
                         Case{2, false, true}, Case{3, true, true}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " security " << c.useSecurity);
        VelmoraGlobals::Instance().UseSecurity = c.useSecurity;
        LogInAdmin(c.level);
        // The cases share one database, so each gets a name of its own: level 1 gives bob11 with
        // security on and bob10 with it off.
        const QString name = QStringLiteral("bob%1%2").arg(c.level).arg(c.useSecurity);
        const int bob = AddUser({.username = name, .name = "Bob", .rights = Rights({{"Clients", 1}})});
        TUserEnterEdit& form = Open(bob);
        EXPECT_EQ(form.edtUsername->text(), name);
        EXPECT_EQ(form.IsReadOnly(), !c.editable);
        for (QWidget* entry : std::initializer_list<QWidget*>{form.edtUsername, form.edtFullName, form.cbxAllowLogin,
                                                              form.cbxRequirePassword, form.cbxCanEMail, form.edtEMail,
                                                              form.btnClearPassword, form.btnSetPassword})
            EXPECT_EQ(entry->isEnabled(), c.editable) << entry->metaObject()->className();
        EXPECT_EQ(form.ToolBar->EnabledButtons().Contains(T::tbbSave), c.editable);
        EXPECT_EQ(form.ToolBar->EnabledButtons().Contains(T::tbbCancel), c.editable);
        EXPECT_TRUE(form.ToolBar->EnabledButtons().Contains(T::tbbClose));
        EXPECT_EQ(form.grdRights->ReadOnly(), !c.editable);
        form.grdRights->SetActiveCell(form.grdRights->RowOfCode(AreaCode("Clients")), 1);
        EXPECT_EQ(form.grdRights->StartEditingState(), c.editable);
        // Ends the cell editing without taking a level over, so the only change waiting at the
        // close is the one made next.
        form.grdRights->StopEditingState(false);

        // Whatever reaches the row, a read-only editor closes without posting it (or asking); an
        // editable one asks, and Yes posts it.
        form.tblUsers->Edit();
        // Written straight to the table, past the disabled entries. The true can be read back from
        // the store only if the close has posted the row.
        form.tblUsers->FieldByName("Can EMail").SetAsBoolean(true);
        // The boxes add up over the cases, so each case counts from here. At level 2 one question
        // is asked and Yes makes Result bob's number; at level 1 none is asked and Result stays
        // -1.
        const std::size_t asked = m_boxes.Shown().size();
        if (c.editable)
            m_boxes.Answer(vui::ModalResult::Yes);
        ASSERT_TRUE(Press(T::tbbClose));
        EXPECT_EQ(Stored(bob)->canEMail.value_or(false), c.editable);
        EXPECT_EQ(m_info.Result, c.editable ? bob : -1);
        // Deleted before the count is taken, so a question asked while the form goes away would be
        // counted too.
        delete m_form.data();
        EXPECT_EQ(m_boxes.Shown().size() - asked, c.editable ? 1u : 0u);
    }
}

TEST_F(UserEnterEditTest, TheRightsGridHasARowPerSecurityAreaAndAnEditedLevelReplacesItsByte)
{
    LogInAdmin(2);
    const QByteArray rights = Rights({{"Clients", 1}, {"Quotes", 3}});
    const int bob = AddUser({.username = "bob", .name = "Bob", .rights = rights});
    TUserEnterEdit& form = Open(bob);
    TUserRightsGrid& grid = *form.grdRights;

    ASSERT_EQ(grid.AreaCount(), SecurityFlags().UsedEntries());
    for (int code = 0; code < grid.AreaCount(); ++code) {
        // An area's code is the index of its byte in the rights. Its row is one further down, so
        // code 0 is in row 1 and row 0 never belongs to an area.
        ASSERT_EQ(grid.RowOfCode(code), code + 1);
        EXPECT_EQ(grid.AreaName(code), SecurityFlags().GetDescription(code));
        EXPECT_EQ(grid.Level(code), static_cast<int>(rights.at(code))) << code;
    }

    // The stored level again is no change.
    EditLevel(grid, AreaCode("Clients"), 1);
    EXPECT_EQ(State(), vdb::DataSetState::Browse);

    EditLevel(grid, AreaCode("Clients"), 2);
    EXPECT_EQ(State(), vdb::DataSetState::Edit);
    EditLevel(grid, AreaCode("Quotes"), 0);
    EXPECT_EQ(grid.Level(AreaCode("Quotes")), 0);
    ASSERT_TRUE(Press(T::tbbSave));

    // Starts from the bytes stored before, so the comparison also fails if saving touches an area
    // that was not edited: only Clients, 1 to 2, and Quotes, 3 to 0, may differ.
    QByteArray expected = rights;
    expected[AreaCode("Clients")] = 2;
    expected[AreaCode("Quotes")] = 0;
    EXPECT_EQ(Stored(bob)->rights, expected);
    EXPECT_EQ(m_info.Result, bob);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(UserEnterEditTest, ALevelBeyondShortRightsFillsThemUpWithNoAccess)
{
    LogInAdmin(2);
    // Only three bytes are stored, all 1. An area whose code is 3 or more has no byte and must
    // read as level 0.
    const int old = AddUser({.username = "old", .name = "Old Row", .rights = QByteArray(3, 1)});
    TUserEnterEdit& form = Open(old);
    const int userList = AreaCode("User List");
    EXPECT_EQ(form.grdRights->Level(0), 1);
    EXPECT_EQ(form.grdRights->Level(userList), 0);

    EditLevel(*form.grdRights, userList, 1);
    ASSERT_TRUE(Press(T::tbbSave));
    // Saving a level past the end gives the full 255 bytes: the first three keep their 1, the gap
    // is filled with 0, and the User List byte becomes 1.
    QByteArray expected(255, 0);
    expected.replace(0, 3, QByteArray(3, 1));
    expected[userList] = 1;
    EXPECT_EQ(Stored(old)->rights, expected);
}

TEST_F(UserEnterEditTest, UsernamesMustBeGivenAndUniqueWithLetterCaseCounting)
{
    LogInAdmin(2);
    const int ann = AddUser({.username = "Ann", .name = "Ann"});
    struct Case {
        const char* typed;
        S state;
    };
    TUserEnterEdit& form = Open(-1);
    // "Ann" was added above and "admin" is the logged-in user, so both clash. "ann" differs from
    // "Ann" in letter case only and is accepted as another name.
    for (const Case c : {Case{"", S::msError}, Case{"Ann", S::msError}, Case{"admin", S::msError},
                         Case{"ann", S::msNone}, Case{"Anne", S::msNone}}) {
        SCOPED_TRACE(c.typed);
        Type(form.edtUsername, QString::fromLatin1(c.typed));
        // Focus moves on before the state is read, unlike in the full name test, which reads it
        // straight after each key.
        LeaveEntry();
        EXPECT_EQ(form.edtUsername->MsgState(), c.state);
        EXPECT_EQ(form.ToolBar->ErrorCount(), c.state == S::msError ? 1 : 0);
    }
    // Its own name is no clash.
    Type(form.edtUsername, "ann");
    LeaveEntry();
    ASSERT_TRUE(Press(T::tbbSave));
    const int second = m_info.Result;
    ASSERT_GT(second, 0);
    EXPECT_EQ(form.edtUsername->MsgState(), S::msNone);
    EXPECT_EQ(Stored(ann)->username, "Ann");
    EXPECT_EQ(Stored(second)->username, "ann");
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(UserEnterEditTest, AMissingFullNameWarnsAtEveryChange)
{
    LogInAdmin(2);
    const int bob = AddUser({.username = "bob", .name = "Bob"});
    TUserEnterEdit& form = Open(bob);
    EXPECT_EQ(form.ToolBar->WarnCount(), 0);
    Type(form.edtFullName, "");
    EXPECT_EQ(form.edtFullName->MsgState(), S::msWarn);
    EXPECT_EQ(form.ToolBar->WarnCount(), 1);
    // Typed without Type(), since the entry is already empty and has the focus. A single letter is
    // enough to end the warning.
    QTest::keyClicks(form.edtFullName, "R");
    EXPECT_EQ(form.edtFullName->MsgState(), S::msNormal);
    EXPECT_EQ(form.ToolBar->WarnCount(), 0);
    // A warning does not keep the row from being saved.
    Type(form.edtFullName, "");
    ASSERT_TRUE(Press(T::tbbSave));
    EXPECT_EQ(Stored(bob)->name, "");
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(UserEnterEditTest, ClearPasswordLeavesTheUserWithoutOne)
{
    LogInAdmin(2);
    // Starts with a password stored, so that the empty one read at the end is the work of the
    // button.
    const int bob = AddUser({.username = "bob", .name = "Bob", .password = SecretStored});
    TUserEnterEdit& form = Open(bob);
    form.btnClearPassword->click();
    // The button only changes the open record; the stored password goes when Save posts it.
    EXPECT_EQ(State(), vdb::DataSetState::Edit);
    ASSERT_TRUE(Press(T::tbbSave));
    EXPECT_TRUE(Stored(bob)->password.isEmpty());
}

TEST_F(UserEnterEditTest, SetPasswordAsksTwiceAndStoresOnlyTheSaltedHash)
{
    LogInAdmin(2);
    const int bob = AddUser({.username = "bob", .name = "Bob", .password = SecretStored});
    TUserEnterEdit& form = Open(bob);

    {
        // Set up before the click, because the click opens a modal dialog and does not return
        // until that is closed; the step runs in between. The block ends this driver before the
        // next one is made.
        ModalDriver cancelled({[](vui::Form& dialog) {
            auto* set = qobject_cast<TSetPassword*>(&dialog);
            ASSERT_NE(set, nullptr);
            QTest::keyClicks(set->edtNewPassword, "ignored");
            QTest::keyClicks(set->edtReEnterPassword, "ignored");
            set->ToolBar->ButtonClick(T::tbbCancel);
        }});
        form.btnSetPassword->click();
        EXPECT_EQ(cancelled.Played(), 1u);
        // A cancelled dialog leaves the record alone, although both entries held the same text.
        EXPECT_EQ(State(), vdb::DataSetState::Browse);
    }

    ModalDriver driver({[](vui::Form& dialog) {
        auto* set = qobject_cast<TSetPassword*>(&dialog);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->windowTitle(), "Set Password");
        EXPECT_FALSE(set->ToolBar->Button(T::tbbSave)->isEnabled());
        QTest::keyClicks(set->edtNewPassword, "Blue Heron");
        // One letter short, so Save stays off. The "N" typed next makes it "Blue HeroN", which is
        // accepted beside "Blue Heron" because letter case does not count in passwords.
        QTest::keyClicks(set->edtReEnterPassword, "Blue Hero");
        EXPECT_FALSE(set->ToolBar->Button(T::tbbSave)->isEnabled());
        // Nine stars for the nine characters typed so far, so the text itself is not shown.
        EXPECT_EQ(set->edtReEnterPassword->displayText(), "*********");
        QTest::keyClicks(set->edtReEnterPassword, "N");
        EXPECT_TRUE(set->ToolBar->Button(T::tbbSave)->isEnabled());
        set->ToolBar->ButtonClick(T::tbbSave);
    }});
    form.btnSetPassword->click();
    EXPECT_EQ(driver.Played(), 1u);
    EXPECT_EQ(State(), vdb::DataSetState::Edit);
    ASSERT_TRUE(Press(T::tbbSave));

    const QByteArray stored = Stored(bob)->password;
    ASSERT_EQ(stored.size(), moxStoredPasswordSize);
    EXPECT_FALSE(stored.contains("Blue Heron"));
    // Also looked for in capitals, since a password that ignores letter case might be brought to
    // one case before it is stored.
    EXPECT_FALSE(stored.contains("BLUE HERON"));
    EXPECT_TRUE(SamePassword("blue heron", stored));
    EXPECT_FALSE(SamePassword("secret", stored));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(UserEnterEditTest, SaveWithAnErrorPostsNothingAndReturnsMinusOne)
{
    LogInAdmin(2);
    const int bob = AddUser({.username = "bob", .name = "Bob"});
    TUserEnterEdit& form = Open(bob);
    Type(form.edtUsername, "");
    // A good edit beside the faulty one: it must not be posted either, so the stored name is still
    // "Bob" below. Typing here also moves the focus out of the user name.
    Type(form.edtFullName, "Robert");
    ASSERT_EQ(form.ToolBar->ErrorCount(), 1);
    form.ToolBar->ButtonClick(T::tbbSave); // the key reaches Save whatever the button shows
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown().front().Icon, vui::MessageIcon::Warning);
    EXPECT_EQ(m_info.Result, -1);
    EXPECT_EQ(Stored(bob)->name, "Bob");
    EXPECT_TRUE(form.isVisible());
}

TEST_F(UserEnterEditTest, SaveAndCancelCloseTheFormOnlyAsCloseOnSaveSays)
{
    LogInAdmin(2);
    const int bob = AddUser({.username = "bob", .name = "Bob"});
    struct Case {
        bool closeOnSave;
        T button;
        bool edit;
        bool closes;
        const char* storedName;
    };
    // Save closes the form when Close On Save is on, even with nothing edited. Cancel drops an
    // edit and stays open when it is off. With it on, Cancel closes the form, and that is the one
    // case of the seven that asks.
    for (const Case c : {Case{false, T::tbbSave, false, false, "Bob"}, Case{true, T::tbbSave, false, true, "Bob"},
                         Case{false, T::tbbSave, true, false, "Robert"}, Case{true, T::tbbSave, true, true, "Robert"},
                         Case{false, T::tbbCancel, true, false, "Bob"}, Case{true, T::tbbCancel, true, true, "Bob"},
                         Case{false, T::tbbCancel, false, false, "Bob"}}) {
        SCOPED_TRACE(testing::Message() << "close on save " << c.closeOnSave << " button " << int(c.button) << " edit "
                                        << c.edit);
        VelmoraGlobals::Instance().CloseOnSave = c.closeOnSave;
        TUserEnterEdit& form = Open(bob);
        if (c.edit)
            Type(form.edtFullName, "Robert");
        // A Cancel that closes asks as every close does; No drops the edit.
        const bool asks = c.button == T::tbbCancel && c.closes && c.edit;
        if (asks)
            m_boxes.Answer(vui::ModalResult::No);
        ASSERT_TRUE(Press(c.button));
        // A closed form may be hidden or already deleted, so either counts as closed.
        EXPECT_EQ(m_form.isNull() || !m_form->isVisible(), c.closes);
        EXPECT_EQ(Stored(bob)->name, c.storedName);
        if (m_form && m_form->isVisible()) {
            EXPECT_EQ(State(), vdb::DataSetState::Browse);
        }
        delete m_form.data();
        // Put back for the next case.
        moxTable& users = *FormTable(Module().UserList);
        // The row is found by its number, which stays the same when the name changes. Without the
        // reset, "Robert" would no longer be an edit in the cases that follow.
        ASSERT_TRUE(users.Locate("Transaction Number", bob));
        users.Edit();
        users.FieldByName("Name").SetAsString("Bob");
        users.Post();
    }
    ASSERT_EQ(m_boxes.Shown().size(), 1u) << "only the closing Cancel of an edit asks";
    EXPECT_EQ(m_boxes.LastText(), QStringLiteral("Save the changes to user bob?"));
}

TEST_F(UserEnterEditTest, CancellingANewUserClosesTheFormWithoutAddingIt)
{
    LogInAdmin(2);
    // Counted after the log-in, so the administrator's own row is in both numbers.
    const int before = RowCount("UserList.DB");
    TUserEnterEdit& form = Open(-1);
    Type(form.edtUsername, "dora");
    // Closing, Cancel asks as every close does; No leaves the user out.
    m_boxes.Answer(vui::ModalResult::No);
    ASSERT_TRUE(Press(T::tbbCancel));
    EXPECT_TRUE(m_form.isNull() || !m_form->isVisible());
    EXPECT_EQ(RowCount("UserList.DB"), before);
    EXPECT_EQ(m_info.Result, -1);
    EXPECT_EQ(m_boxes.Shown().size(), 1u);
}

TEST_F(UserEnterEditTest, ClosingPostsAPendingEditOrAsksFirstWhenThereAreErrors)
{
    LogInAdmin(2);
    const int bob = AddUser({.username = "bob", .name = "Bob"});

    TUserEnterEdit& form = Open(bob);
    Type(form.edtFullName, "Robert");
    m_boxes.Answer(vui::ModalResult::Yes); // save the changes
    ASSERT_TRUE(Press(T::tbbClose));
    EXPECT_TRUE(m_form.isNull() || !m_form->isVisible());
    EXPECT_EQ(Stored(bob)->name, "Robert");
    EXPECT_EQ(m_info.Result, bob);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.LastText(), QStringLiteral("Save the changes to user bob?"));
    delete m_form.data();

    // Result still holds bob's number from the first half. Clearing it makes sure that the -1 at
    // the end was written by the second form.
    m_info.Result = 0;
    TUserEnterEdit& faulty = Open(bob);
    Type(faulty.edtFullName, "Bobby");
    Type(faulty.edtUsername, "");
    LeaveEntry();
    // This question asks whether to lose the edits, so No keeps the form open with the edit still
    // pending. In the question about saving changes, No is the answer that drops them.
    m_boxes.Answer(vui::ModalResult::No);
    ASSERT_TRUE(Press(T::tbbClose));
    ASSERT_EQ(m_boxes.Shown().size(), 2u);
    EXPECT_EQ(m_boxes.LastText(), ErrorsQuestion);
    EXPECT_EQ(m_boxes.Shown().back().Buttons, vui::MessageButtons::YesNoCancel);
    ASSERT_FALSE(m_form.isNull());
    EXPECT_TRUE(m_form->isVisible());
    EXPECT_EQ(State(), vdb::DataSetState::Edit);

    // Yes gives the edits up: "Bobby" and the emptied user name are lost, and the row keeps the
    // "Robert" posted in the first half.
    m_boxes.Answer(vui::ModalResult::Yes);
    ASSERT_TRUE(Press(T::tbbClose));
    EXPECT_EQ(m_boxes.Shown().size(), 3u);
    EXPECT_TRUE(m_form.isNull() || !m_form->isVisible());
    const auto stored = Stored(bob);
    EXPECT_EQ(stored->username, "bob");
    EXPECT_EQ(stored->name, "Robert");
    EXPECT_EQ(m_info.Result, -1);
}

TEST_F(UserEnterEditTest, SavingTheLoggedInUsersOwnRowRenewsTheLogIn)
{
    const int admin = LogInAdmin(2);
    TUserEnterEdit& form = Open(admin);
    EXPECT_TRUE(form.IsOwnRow());
    // Name, full name and one right are changed together, because the log-in keeps a copy of each.
    // After the save all three must be new without logging in again, while the row number stays
    // the same.
    Type(form.edtUsername, "ADMIN");
    Type(form.edtFullName, "");
    EditLevel(*form.grdRights, AreaCode("Clients"), 1);
    ASSERT_TRUE(Press(T::tbbSave));

    EXPECT_EQ(CurrentUserName(), "ADMIN");
    EXPECT_EQ(CurrentUserFullName(), "");
    EXPECT_EQ(LoggedInUser().Username, "ADMIN");
    EXPECT_EQ(static_cast<int>(LoggedInUser().Rights.at(AreaCode("Clients"))), 1);
    EXPECT_EQ(LoggedInUser().TransactionNumber, admin);

    // Another user's row leaves the log-in as it is.
    const int bob = AddUser({.username = "bob", .name = "Bob"});
    delete m_form.data();
    TUserEnterEdit& other = Open(bob);
    EXPECT_FALSE(other.IsOwnRow());
    Type(other.edtFullName, "Robert");
    ASSERT_TRUE(Press(T::tbbSave));
    EXPECT_EQ(CurrentUserName(), "ADMIN");
    EXPECT_EQ(LoggedInUser().TransactionNumber, admin);
}

TEST_F(UserEnterEditTest, AUserRemovedMeanwhileShowsNobodyElse)
{
    LogInAdmin(2);
    const int gone = AddUser({.username = "gone", .name = "Gone"});
    // A neighbour for the removed row: an editor that settled on the nearest row instead of none
    // would show "zed".
    AddUser({.username = "zed", .name = "Zed"});
    {
        moxTable& users = *FormTable(Module().UserList);
        ASSERT_TRUE(users.Locate("Transaction Number", gone));
        users.Delete();
    }
    TUserEnterEdit& form = Open(gone);
    EXPECT_TRUE(form.IsReadOnly());
    EXPECT_TRUE(form.edtUsername->text().isEmpty());
    EXPECT_TRUE(form.tblUsers->IsEmpty());
    ASSERT_TRUE(Press(T::tbbClose));
    EXPECT_EQ(m_info.Result, -1);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(UserEnterEditTest, ThroughTheModalLauncherTheSavedNumberComesBack)
{
    LogInAdmin(2);
    // Needed here because ShowModalForm returns only once the form has closed; with the setting
    // off, Save would leave it open and the call would not come back.
    VelmoraGlobals::Instance().CloseOnSave = true;
    ModalDriver driver({[](vui::Form& form) {
        auto* editor = qobject_cast<TUserEnterEdit*>(&form);
        ASSERT_NE(editor, nullptr);
        Type(editor->edtUsername, "erin");
        Type(editor->edtFullName, "Erin");
        ASSERT_TRUE(editor->ToolBar->ClickButton(T::tbbSave));
    }});
    TFormLaunchOptions options;
    options.Id = -1;
    // Blocks while the driver types and saves, then returns the number of the new row, which is
    // what Result holds for the launchers.
    const int result = ShowModalForm(FormClassOf<TUserEnterEdit>(), options);
    EXPECT_EQ(driver.Played(), 1u);
    ASSERT_GT(result, 0);
    EXPECT_EQ(Stored(result)->username, "erin");
}

TEST_F(UserEnterEditTest, ThePictureShowsAnEmptiedFullNameAsAWarningAndTheRightsGrid)
{
    LogInAdmin(2);
    const int bob =
        AddUser({.username = "bob", .name = "Robert Banner", .rights = Rights({{"Clients", 2}, {"Quotes", 1}})});
    TUserEnterEdit& form = Open(bob);
    Type(form.edtFullName, "");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("user-editor.png"));
    ASSERT_TRUE(form.grab().save(path));
    const QImage shown(path);
    ASSERT_FALSE(shown.isNull());
    ASSERT_NE(form.edtFullName->EsLabel(), nullptr);
    // One pixel in from the label's corner, mapped to the form's coordinates because the picture
    // is of the whole form. The point lies in the label's background, which has the warning
    // colour.
    EXPECT_EQ(shown.pixelColor(form.edtFullName->EsLabel()->mapTo(&form, QPoint(1, 1))),
              MessageStateStyles(S::msWarn).background);
    TUserRightsGrid& grid = *form.grdRights;
    const auto shownCell = [&](int row, int col) {
        // Shrinks the cell so that its grid lines are not taken for text: a cell of 100 by 20
        // leaves 97 by 17, starting one pixel in.
        const QRect cell = grid.CellRect(row, col).adjusted(1, 1, -2, -2);
        // CellRect counts from the grid's viewport, while the picture counts from the form's
        // corner.
        return QRect(grid.viewport()->mapTo(&form, cell.topLeft()), cell.size());
    };
    EXPECT_TRUE(vtest::HasInk(shown, shownCell(grid.RowOfCode(AreaCode("Clients")), 0)));
    EXPECT_TRUE(vtest::HasInk(shown, shownCell(grid.RowOfCode(AreaCode("Clients")), 1)));
}

} // namespace

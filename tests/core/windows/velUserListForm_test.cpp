/*
 * Drives the user list window through its toolbar, its grid and the modal user editor, then
 * compares the window's own table with the rows in the database. A typical test logs an admin in
 * at a chosen level, adds users, and calls Show(), which builds the form and focuses the grid.
 * Clicks that open the editor are played by a ModalDriver, which has to exist before the click.
 * The grid catches up through posted resync messages, so Settle() comes before checks of rows
 * changed by the editor, a void or a refresh.
 */
#include "core/windows/velUserListForm.h"

#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxEditCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/velUserEnterEdit.h"
#include "platform/ui/PostedMessages.h"
#include "tests/core/velLoginTestSupport.h"
#include "tests/core/velUserFormsTestSupport.h"
#include "tests/support/ImagePixels.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using T = moxToolBarButtonTypes;
using vtest::ModalDriver;

class UserListFormTest : public vtest::UserFormsTest {
protected:
    void TearDown() override
    {
        // The form goes while the base fixture it was built on is still up. When a test never
        // showed the form or already deleted it, the QPointer is null and the delete does nothing.
        delete m_form.data();
        UserFormsTest::TearDown();
    }

    // The list shown and active, the grid focused.
    TUserListForm& Show()
    {
        // QPointer does not own the form, so a second Show() in the same test must come after a
        // delete, as in the loop over levels below.
        m_form = new TUserListForm;
        // Something besides the grid to take the focus.
        m_elsewhere = new QLineEdit(m_form);
        m_form->Show();
        // Qt gives hasFocus() only to a widget in the active window, so the grid can be focused
        // only after the wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_form.data()));
        Grid().setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(Grid().hasFocus());
        return *m_form;
    }

    moxBaseGrid& Grid() { return *m_form->grdUsers; }
    moxTable& Users() { return *m_form->tblUsers; }
    moxToolBarButtonSet Enabled() const { return m_form->ToolBar->EnabledButtons(); }

    // Delivers the resyncs the list posted.
    void Settle()
    {
        // Delivering one resync may post another, hence the loop. Ten rounds bound it, so a grid
        // that kept posting would make later checks fail instead of hanging the test.
        for (int round = 0; round < 10 && vui::IsMessagePending(&Grid(), WM_GRIDRESYNC); ++round)
            QCoreApplication::sendPostedEvents();
    }

    // Rows count from 1 and row n shows record n here. The ASSERT only leaves this helper: after a
    // failure the calling test still runs on.
    void MakeActive(int row)
    {
        Grid().SetActiveRow(row);
        ASSERT_EQ(Users().RecNo(), row);
    }

    int ActiveUser() { return Users().FieldByName("Transaction Number").AsInteger(); }

    QPointer<TUserListForm> m_form;
    // A child of the form, so it dies with it and must not be used between a delete of the form
    // and the next Show().
    QLineEdit* m_elsewhere = nullptr;
};

TEST_F(UserListFormTest, WhatTheGridOffersFollowsTheOwnUserListLevelWhateverTheSiteSwitch)
{
    struct Case {
        int level;
        bool useSecurity;
        bool insert;
        bool voids;
    };
    // Levels 1 and 3 run with the switch both on and off and expect the same answer. UserHasRight
    // grants every level of a known area with the switch off, so a list relying on it alone would
    // wrongly offer Insert at level 1.
    for (const Case c : {Case{0, true, false, false}, Case{1, true, false, false}, Case{2, true, true, false},
                         Case{3, true, true, true}, Case{1, false, false, false}, Case{3, false, true, true}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " security " << c.useSecurity);
        // The switch and the login are set before Show(), so the form is built under the rights of
        // this case.
        VelmoraGlobals::Instance().UseSecurity = c.useSecurity;
        LogInAdmin(c.level);
        TUserListForm& form = Show();
        EXPECT_EQ(form.windowTitle(), "List Of Users");
        EXPECT_TRUE(Enabled().Contains(T::tbbZoomIn));
        EXPECT_EQ(Enabled().Contains(T::tbbInsert), c.insert);
        EXPECT_EQ(Enabled().Contains(T::tbbVoid), c.voids);
        // Clicking a disabled button returns false. Together with the empty box list at the end,
        // this shows that the refused void did not even raise a message.
        if (!c.voids) {
            EXPECT_FALSE(form.ToolBar->ClickButton(T::tbbVoid));
        }
        Grid().SetActiveCell(1, 2);
        EXPECT_EQ(Grid().StartEditingState(), c.insert) << "cells are read-only below level 2";
        Grid().StopEditingState(false);
        Grid().setFocus(Qt::TabFocusReason);

        // Zoom, insert and void belong to the grid and go away with its focus, while refresh and
        // close stay. Giving the focus back must bring the grid's buttons back.
        m_elsewhere->setFocus(Qt::TabFocusReason);
        for (const T button : {T::tbbZoomIn, T::tbbInsert, T::tbbVoid})
            EXPECT_FALSE(Enabled().Contains(button)) << int(button);
        EXPECT_TRUE(Enabled().Contains(T::tbbRefresh));
        EXPECT_TRUE(Enabled().Contains(T::tbbClose));
        Grid().setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(Enabled().Contains(T::tbbZoomIn));
        // Each round needs its own form, since Show() creates one unconditionally.
        delete m_form.data();
    }
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(UserListFormTest, AnEmptyListOffersOnlyANewUser)
{
    TLoggedInUser nobody;
    // Level 3 in every byte, so rights cannot be what disables zoom and void. LogInAdmin is
    // avoided because it adds a user row, and the list must be empty.
    nobody.Rights = QByteArray(255, 3);
    SetLoggedInUser(nobody);
    Show();
    EXPECT_EQ(Users().RecordCount(), 0);
    EXPECT_FALSE(Enabled().Contains(T::tbbZoomIn));
    EXPECT_TRUE(Enabled().Contains(T::tbbInsert));
    EXPECT_FALSE(Enabled().Contains(T::tbbVoid));
}

TEST_F(UserListFormTest, ZoomInEditsTheActiveUserAndTheGridFollowsItAfterwards)
{
    LogInAdmin(2);
    const int ann = AddUser({.username = "ann", .name = "Ann"});
    AddUser({.username = "bob", .name = "Bob"});
    const int cat = AddUser({.username = "cat", .name = "Cat"});
    // With this set, the Save click alone ends the modal editor, so the driver below needs no
    // Close.
    VelmoraGlobals::Instance().CloseOnSave = true;
    TUserListForm& form = Show();
    // The admin is row 1, then come ann, bob and cat, which makes cat row 4.
    MakeActive(4);

    ModalDriver driver({[&](vui::Form& opened) {
        auto* editor = qobject_cast<TUserEnterEdit*>(&opened);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->edtUsername->text(), "cat");
        editor->edtFullName->setFocus(Qt::TabFocusReason);
        // Focus arriving by Tab selects the whole text of a line edit, and typing would replace
        // it. End drops the selection, so "Cat" plus "herine" becomes "Catherine".
        QTest::keyClick(editor->edtFullName, Qt::Key_End);
        QTest::keyClicks(editor->edtFullName, "herine");
        // Meanwhile someone else removes a user ahead of this one.
        moxTable& other = *FormTable(Module().UserList);
        // Removing ann moves cat from record 4 to record 3. A list that went back to its old row
        // number would miss her, so it has to find the user again by transaction number.
        ASSERT_TRUE(other.Locate("Transaction Number", ann));
        other.Delete();
        ASSERT_TRUE(editor->ToolBar->ClickButton(T::tbbSave));
    }});
    ASSERT_TRUE(form.ToolBar->ClickButton(T::tbbZoomIn));
    EXPECT_EQ(driver.Played(), 1u);
    Settle();

    EXPECT_EQ(Stored(cat)->name, "Catherine");
    EXPECT_EQ(Users().RecordCount(), 3);
    EXPECT_EQ(Grid().ActiveRow(), 3);
    EXPECT_EQ(ActiveUser(), cat);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(UserListFormTest, AnEditorClosedWithoutSavingLeavesTheListWhereItWas)
{
    LogInAdmin(2);
    AddUser({.username = "ann", .name = "Ann"});
    const int bob = AddUser({.username = "bob", .name = "Bob"});
    TUserListForm& form = Show();
    // Row 3 is bob, behind the admin and ann.
    MakeActive(3);
    ModalDriver driver({[](vui::Form& opened) {
        auto* editor = qobject_cast<TUserEnterEdit*>(&opened);
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->ToolBar->ClickButton(T::tbbClose));
    }});
    ASSERT_TRUE(form.ToolBar->ClickButton(T::tbbZoomIn));
    EXPECT_EQ(driver.Played(), 1u);
    Settle();
    EXPECT_EQ(Grid().ActiveRow(), 3);
    EXPECT_EQ(ActiveUser(), bob);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(UserListFormTest, InsertNewAddsAUserThroughTheEditorAndMakesItTheActiveRow)
{
    LogInAdmin(2);
    AddUser({.username = "ann", .name = "Ann"});
    TUserListForm& form = Show();
    // Starting on row 1 means that ending on row 3 can only come from the insert.
    MakeActive(1);
    ModalDriver driver({[](vui::Form& opened) {
        auto* editor = qobject_cast<TUserEnterEdit*>(&opened);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->tblUsers->State(), vdb::DataSetState::Insert);
        editor->edtUsername->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(editor->edtUsername, "newbie");
        editor->edtFullName->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(editor->edtFullName, "New Bie");
        ASSERT_TRUE(editor->ToolBar->ClickButton(T::tbbSave));
        ASSERT_TRUE(editor->ToolBar->ClickButton(T::tbbClose));
    }});
    ASSERT_TRUE(form.ToolBar->ClickButton(T::tbbInsert));
    EXPECT_EQ(driver.Played(), 1u);
    Settle();

    ASSERT_EQ(Users().RecordCount(), 3);
    EXPECT_EQ(Grid().ActiveRow(), 3);
    EXPECT_EQ(Users().FieldByName("Username").AsString(), "newbie");
    EXPECT_EQ(Stored(ActiveUser())->name, "New Bie");
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(UserListFormTest, VoidRemovesAnotherUserAtOnceButNeverTheLoggedInOne)
{
    const int admin = LogInAdmin(3);
    SetCurrentUserName("ADMIN");
    const int ann = AddUser({.username = "ann", .name = "Ann"});
    const int bob = AddUser({.username = "bob", .name = "Bob"});
    TUserListForm& form = Show();

    // Row 1 is the logged-in admin. The button is enabled and the click goes through, but it ends
    // in a message and the row stays.
    MakeActive(1);
    ASSERT_TRUE(form.ToolBar->ClickButton(T::tbbVoid));
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.LastText(), "You cannot remove yourself.");
    EXPECT_EQ(m_boxes.Shown().front().Icon, vui::MessageIcon::Information);
    EXPECT_TRUE(Stored(admin));

    MakeActive(2);
    ASSERT_TRUE(form.ToolBar->ClickButton(T::tbbVoid));
    Settle();
    // The one box is still the refusal from before, so removing ann raised none.
    EXPECT_EQ(m_boxes.Shown().size(), 1u) << "no question";
    EXPECT_FALSE(Stored(ann));
    EXPECT_TRUE(Stored(bob));
    EXPECT_EQ(Users().RecordCount(), 2);
    // The limit is one past the last data row: two users left give 3.
    EXPECT_EQ(Grid().RowLimit(), 3);
}

TEST_F(UserListFormTest, RefreshShowsTheUsersAddedElsewhere)
{
    LogInAdmin(2);
    TUserListForm& form = Show();
    ASSERT_EQ(Users().RecordCount(), 1);
    // Stored through the fixture and not through the form, so the list has to re-read its table to
    // count 2.
    AddUser({.username = "ann", .name = "Ann"});
    ASSERT_TRUE(form.ToolBar->ClickButton(T::tbbRefresh));
    Settle();
    EXPECT_EQ(Users().RecordCount(), 2);
    EXPECT_EQ(Grid().RowLimit(), 3);
}

TEST_F(UserListFormTest, ACellEditedInTheGridIsPostedAndKeepsTheGridsButtons)
{
    LogInAdmin(2);
    const int ann = AddUser({.username = "ann", .name = "Ann"});
    Show();
    Grid().SetActiveCell(2, 2);
    ASSERT_TRUE(Grid().StartEditingState());
    // The cell's own editor has the focus: the grid was not left.
    EXPECT_TRUE(Enabled().Contains(T::tbbInsert));
    QLineEdit* editor = m_form->mgcName->Editor();
    ASSERT_NE(editor, nullptr);
    // Selecting everything first makes the typed name replace "Ann" instead of being added to it.
    editor->selectAll();
    QTest::keyClicks(editor, "Annabel");
    ASSERT_TRUE(Grid().StopEditingState(true));
    EXPECT_EQ(Users().State(), vdb::DataSetState::Browse);
    EXPECT_EQ(Stored(ann)->name, "Annabel");
}

TEST_F(UserListFormTest, ClosingOnlyHidesTheWindow)
{
    LogInAdmin(1);
    TUserListForm& form = Show();
    ASSERT_TRUE(form.ToolBar->ClickButton(T::tbbClose));
    // Qt destroys a delete-on-close window through a deferred delete. Flushing those events here
    // makes the null check below meaningful; without it a doomed form would still look alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(m_form.isNull());
    EXPECT_FALSE(m_form->isVisible());
}

TEST_F(UserListFormTest, ThePictureShowsARowPerUserAndNothingBelow)
{
    LogInAdmin(3);
    AddUser({.username = "ann", .name = "Ann Lee", .requirePassword = false});
    AddUser({.username = "bob", .name = "Robert Banner", .allowLogin = false});
    TUserListForm& form = Show();
    // The spare edit is a child of the form and would otherwise be drawn into the picture.
    m_elsewhere->hide();
    form.resize(800, 300);
    QCoreApplication::processEvents();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("user-list.png"));
    ASSERT_TRUE(form.grab().save(path));
    const QImage shown(path);
    ASSERT_FALSE(shown.isNull());
    const int users = Users().RecordCount();
    ASSERT_GE(users, 2);
    const auto shownCell = [&](int row) {
        // Trims the cell's edges so that its border lines do not count as ink: a cell of 100 by 20
        // is examined as 97 by 17.
        const QRect cell = Grid().CellRect(row, 1).adjusted(1, 1, -2, -2);
        // The picture covers the whole form, while cell rectangles are relative to the grid's
        // viewport, so the corner is mapped across.
        return QRect(Grid().viewport()->mapTo(&form, cell.topLeft()), cell.size());
    };
    for (int row = 1; row <= users; ++row)
        EXPECT_TRUE(vtest::HasInk(shown, shownCell(row))) << row;
    const QRect last = shownCell(users);
    // The trimmed height is 3 less than the cell's, so adding 3 moves down by exactly one cell
    // height: 17 + 3 = 20.
    EXPECT_FALSE(vtest::HasInk(shown, last.translated(0, last.height() + 3))) << "the place of a row below the last";
}

} // namespace

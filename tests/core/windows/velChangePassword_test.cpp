/*
 * Drives the change password dialog through its edits, keys and toolbar, then compares the stored
 * password, the message boxes and the modal result. The dialog works on the current row of the
 * user table, so a test first locates the user, then fills the three edits and saves. A save is
 * refused for a wrong old password, for an empty new one where a password is required, and for a
 * locked row. The last test runs the whole path from the login dialog through the change and back
 * to logging in.
 */
#include "core/windows/velChangePassword.h"

#include "components/data/mxPassword.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/velLogin.h"
#include "core/windows/velLoginForm.h"
#include "tests/core/velLoginTestSupport.h"

#include "platform/base/DateTime.h"
#include "platform/ui/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

using vtest::ModalDriver;
using vtest::SecretStored;
using T = moxToolBarButtonTypes;

bool SaveShownEnabled(const TChangePassword& dialog)
{
    return dialog.ToolBar->Button(T::tbbSave)->isEnabled();
}

void PressSave(TChangePassword& dialog)
{
    dialog.ToolBar->ButtonClick(T::tbbSave);
}

// Adds security, a clock, scripted message boxes and a login throttle to the login fixture. The
// throttle belongs to the fixture and not to the dialog, so failures counted in it outlive a
// single dialog.
class ChangePasswordTest : public vtest::LoginFixture {
protected:
    void SetUp() override
    {
        vtest::LoginFixture::SetUp();
        // Set after the base SetUp so that this is the value the tests run with.
        VelmoraGlobals::Instance().UseSecurity = true;
    }

    // The user's row made current, the dialog shown for it.
    std::unique_ptr<TChangePassword> Open(const QString& username)
    {
        // The dialog receives the table and no user name, so the row made current here decides
        // whose password is changed.
        EXPECT_TRUE(m_users->Locate("Username", username));
        auto dialog = std::make_unique<TChangePassword>(*m_users, m_throttle);
        // Shown without a modal loop, so the test keeps control and reads the outcome from
        // GetModalResult().
        dialog->show();
        return dialog;
    }

    static void Fill(TChangePassword& dialog, const QString& oldPassword, const QString& newPassword,
                     const QString& reEntered)
    {
        // Typed keys are added to what an edit already holds. Without clearing, a second Fill on
        // the same dialog would turn "guess" into "guesssecret".
        for (QLineEdit* edit : {dialog.edtOldPassword, dialog.edtNewPassword, dialog.edtReEnterPassword})
            edit->clear();
        QTest::keyClicks(dialog.edtOldPassword, oldPassword);
        QTest::keyClicks(dialog.edtNewPassword, newPassword);
        QTest::keyClicks(dialog.edtReEnterPassword, reEntered);
    }

    static bool Saved(const TChangePassword& dialog) { return dialog.GetModalResult() == vui::ModalResult::Ok; }

    vbase::FixedClock m_clock{vbase::EncodeDate(2026, 3, 2) + vbase::EncodeTime(8, 30)};
    vui::ScriptedMessageBoxes m_boxes;
    TLoginThrottle m_throttle;
};

TEST_F(ChangePasswordTest, TheToolbarsSaveIsEnabledWhileTheNewEntriesAgree)
{
    AddUser({.username = "ann", .name = "Ann", .password = SecretStored});
    const auto dialog = Open("ann");
    EXPECT_EQ(dialog->windowTitle(), "Change Password");
    EXPECT_EQ(dialog->ToolBar->ShownButtons(),
              (moxToolBarButtonSet{T::tbbHelp, T::tbbSave, T::tbbCancel, T::tbbStatus}));
    // Both new entries are still empty, and two empty entries agree.
    EXPECT_TRUE(SaveShownEnabled(*dialog));
    QTest::keyClicks(dialog->edtNewPassword, "abc");
    EXPECT_FALSE(SaveShownEnabled(*dialog));
    // Three states in turn: "abc" against nothing, "abc" against "AB", and, after the "C" typed
    // below, "abc" against "ABC". Only the last pair agrees, since case is ignored.
    QTest::keyClicks(dialog->edtReEnterPassword, "AB");
    EXPECT_FALSE(SaveShownEnabled(*dialog));
    // Save's key is refused while the button is off.
    QTest::keyClick(dialog->edtReEnterPassword, Qt::Key_F3);
    EXPECT_FALSE(Saved(*dialog));
    EXPECT_TRUE(dialog->isVisible());
    QTest::keyClicks(dialog->edtReEnterPassword, "C");
    EXPECT_TRUE(SaveShownEnabled(*dialog));
    EXPECT_TRUE(dialog->ToolBar->Button(T::tbbCancel)->isEnabled());
    // Changing the first entry must also turn Save off: "ab" no longer agrees with "ABC", which
    // stays as typed and shows as three masked characters.
    QTest::keyClick(dialog->edtNewPassword, Qt::Key_Backspace);
    EXPECT_FALSE(SaveShownEnabled(*dialog));
    EXPECT_EQ(dialog->edtReEnterPassword->displayText(), "***");
}

TEST_F(ChangePasswordTest, EscapeAndTheToolbarsCancelStoreNothing)
{
    AddUser({.username = "ann", .name = "Ann", .password = SecretStored});
    // Each key gets a new dialog with entries that would be accepted, so an unchanged stored
    // password is due to the cancel and not to a refused entry.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_F10}) {
        const auto dialog = Open("ann");
        Fill(*dialog, "secret", "new", "new");
        QTest::keyClick(dialog->edtReEnterPassword, key);
        EXPECT_EQ(dialog->GetModalResult(), vui::ModalResult::Cancel) << key;
        EXPECT_EQ(StoredPassword("ann"), SecretStored) << key;
    }
}

TEST_F(ChangePasswordTest, AWrongOldPasswordStoresNothingAndDelaysTheNextTry)
{
    AddUser({.username = "ann", .name = "Ann", .password = SecretStored});
    const auto dialog = Open("ann");
    // Only the old password is wrong here. "Fresh" and "fresh" agree, so Save is enabled and the
    // refusal comes from the password check, which counts one failure and shows no message box.
    Fill(*dialog, "guess", "Fresh", "fresh");
    PressSave(*dialog);
    EXPECT_FALSE(Saved(*dialog));
    EXPECT_EQ(StoredPassword("ann"), SecretStored);
    EXPECT_TRUE(m_boxes.Shown().empty());
    EXPECT_EQ(m_throttle.Failures(), 1);

    // The old password is now right, yet nothing is stored. Nothing moves m_clock between the two
    // tries, so this one still falls within the delay that the first failure began.
    Fill(*dialog, "secret", "Fresh", "fresh");
    PressSave(*dialog);
    EXPECT_EQ(StoredPassword("ann"), SecretStored);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(ChangePasswordTest, StoresOnlyTheSaltedHashOfTheNewPassword)
{
    AddUser({.username = "ann", .name = "Ann", .password = SecretStored});
    const auto dialog = Open("ann");
    // Upper case "SECRET" is accepted as the old password, and the two new entries differ only in
    // case.
    Fill(*dialog, "SECRET", "Blue-Heron 42", "blue-heron 42");
    QTest::keyClick(dialog->edtReEnterPassword, Qt::Key_F3);

    EXPECT_TRUE(Saved(*dialog));
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.LastText(), "Your password has been changed.");
    EXPECT_EQ(m_boxes.Shown().front().Icon, vui::MessageIcon::Information);

    const QByteArray stored = StoredPassword("ann");
    ASSERT_EQ(stored.size(), moxStoredPasswordSize);
    // Looks for the new password as typed, in upper case and in lower case, and for a part of it,
    // so a stored form that keeps readable text in one of these spellings fails.
    for (const char* clear : {"Blue-Heron 42", "BLUE-HERON 42", "blue-heron 42", "Heron", "HERON"})
        EXPECT_FALSE(stored.contains(clear)) << clear;
    // The new password matches in a mixture of cases that was never typed, and the old one no
    // longer matches.
    EXPECT_TRUE(SamePassword("BLUE-heron 42", stored));
    EXPECT_FALSE(SamePassword("Secret", stored));
}

TEST_F(ChangePasswordTest, AUserWhoMustGiveAPasswordCannotSetTheFirstOrAnEmptyOne)
{
    // Ann must give a password but has none stored, so this dialog may not set her first one: the
    // message says so and the stored value stays empty.
    AddUser({.username = "ann", .name = "Ann", .requirePassword = true});
    // Bob's requirement is left unset, and the refusal of his empty new password below shows that
    // unset counts as required.
    AddUser({.username = "bob", .name = "Bob", .requirePassword = std::nullopt, .password = SecretStored});

    auto dialog = Open("ann");
    Fill(*dialog, "", "first", "first");
    PressSave(*dialog);
    EXPECT_FALSE(Saved(*dialog));
    EXPECT_TRUE(StoredPassword("ann").isEmpty());
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.LastText(), NoPasswordSetMessage);

    dialog = Open("bob");
    Fill(*dialog, "secret", "", "");
    PressSave(*dialog);
    EXPECT_FALSE(Saved(*dialog));
    EXPECT_EQ(StoredPassword("bob"), SecretStored);
    ASSERT_EQ(m_boxes.Shown().size(), 2u);
    EXPECT_EQ(m_boxes.LastText(), "A password is required for this user: the new password cannot be empty.");
}

TEST_F(ChangePasswordTest, AUserWhoNeedNotGiveOneMayClearIt)
{
    // The requirement is explicitly false here, unlike an unset one, so two empty new entries are
    // accepted and the stored password becomes empty.
    AddUser({.username = "ann", .name = "Ann", .requirePassword = false, .password = SecretStored});
    const auto dialog = Open("ann");
    Fill(*dialog, "secret", "", "");
    PressSave(*dialog);
    EXPECT_TRUE(Saved(*dialog));
    EXPECT_TRUE(StoredPassword("ann").isEmpty());
    EXPECT_EQ(m_boxes.LastText(), "Your password has been changed.");
}

TEST_F(ChangePasswordTest, WithoutAUserRowNothingHappens)
{
    // Built without Open(), which would expect a user to locate. The table is empty, so Save has
    // no row to work on and ends without a message or a new row.
    const auto dialog = std::make_unique<TChangePassword>(*m_users, m_throttle);
    dialog->show();
    Fill(*dialog, "", "abc", "abc");
    PressSave(*dialog);
    EXPECT_FALSE(Saved(*dialog));
    EXPECT_TRUE(m_boxes.Shown().empty());
    EXPECT_TRUE(m_users->IsEmpty());
}

TEST_F(ChangePasswordTest, ALockedRowIsReportedAndLeftAsItWas)
{
    AddUser({.username = "ann", .name = "Ann", .requirePassword = false, .password = SecretStored});
    // A second table object on the same file. Its Edit() holds ann, the only row, so the dialog's
    // own attempt to change that row fails.
    vdb::Table other(*m_db, "UserList.DB");
    other.Open();
    other.Edit();

    const auto dialog = Open("ann");
    Fill(*dialog, "secret", "", "");
    PressSave(*dialog);
    EXPECT_FALSE(Saved(*dialog));
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown().front().Icon, vui::MessageIcon::Error);
    // After the failure the user table must be back in browse state, with no half-made edit left
    // open on it.
    EXPECT_EQ(m_users->State(), vdb::DataSetState::Browse);
    // Gives up the other edit without posting it, so the password read next is the one stored
    // before the test.
    other.Cancel();
    EXPECT_EQ(StoredPassword("ann"), SecretStored);
}

TEST_F(ChangePasswordTest, FromTheLoginDialogThenLoggingInWithTheNewPassword)
{
    // The row says "Ann" while the test types "ann". The login finds the row regardless of case
    // and reports the name as the row spells it.
    AddUser({.username = "Ann", .name = "Ann", .password = SecretStored});
    AddUser({.username = "bob", .name = "Bob", .allowLogin = false, .password = SecretStored});
    // The steps are played in order, one for each modal form: the login dialog, the change dialog
    // opened by the click for ann, and the login dialog again. Had the click for bob opened a
    // dialog, that one would have taken the second step, so bob's unchanged password is checked at
    // the end.
    ModalDriver driver({
        [](vui::Form& form) {
            auto* login = qobject_cast<TLoginForm*>(&form);
            ASSERT_NE(login, nullptr);
            // A user who may not log in cannot change a password either.
            login->edtUsername->setText("bob");
            login->btnChangePassword->click();
            login->edtUsername->setText("ann");
            login->btnChangePassword->click();
        },
        [](vui::Form& form) {
            auto* dialog = qobject_cast<TChangePassword*>(&form);
            ASSERT_NE(dialog, nullptr);
            Fill(*dialog, "secret", "Sea Lion", "SEA LION");
            PressSave(*dialog);
        },
        [](vui::Form& form) {
            auto* login = qobject_cast<TLoginForm*>(&form);
            ASSERT_NE(login, nullptr);
            // Logs in with a third spelling, neither "Sea Lion" nor "SEA LION", to show that the
            // login compares without regard to case as well.
            QTest::keyClicks(login->edtPassword, "sea lion");
            QTest::keyClick(login->edtPassword, Qt::Key_Return);
        },
    });

    EXPECT_TRUE(RunLoginDialog(*m_users, "ann"));
    EXPECT_EQ(driver.Played(), 3u);
    EXPECT_EQ(LoggedInUser().Username, "Ann");
    EXPECT_EQ(m_boxes.LastText(), "Your password has been changed.");
    EXPECT_TRUE(SamePassword("Sea Lion", StoredPassword("Ann")));
    EXPECT_EQ(StoredPassword("bob"), SecretStored);
}

} // namespace

/*
 * Drives the login form as a user would, by key presses, and checks whom it lets in, how long a
 * failure blocks the next try and what it tells the user. The fixture supplies the user table, a
 * clock that stands still until a test moves it and message boxes that are recorded instead of
 * shown. A test adds its users, opens the form with an offered name, calls Login and then reads
 * the modal result and the logged-in user. Since the clock is fixed, a wait ends exactly where a
 * test sets it.
 */
#include "core/windows/velLoginForm.h"

#include "tests/core/velLoginTestSupport.h"

#include "platform/base/DateTime.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "platform/ui/Timer.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using vtest::SecretStored;

// Date-times count in days, so a millisecond is one day divided by 24 * 60 * 60 * 1000 =
// 86,400,000.
constexpr double Ms = 1.0 / 86400000.0;

class LoginFormTest : public vtest::LoginFixture {
protected:
    void SetUp() override
    {
        vtest::LoginFixture::SetUp();
        // Set after the base fixture has done its own setup. These tests expect passwords to be
        // checked, which needs security on.
        VelmoraGlobals::Instance().UseSecurity = true;
    }

    // Types the password and presses Enter in it.
    static void Login(TLoginForm& form, const QString& password)
    {
        // Text from an earlier try is removed first; otherwise the keys would be added to it.
        form.edtPassword->clear();
        QTest::keyClicks(form.edtPassword, password);
        QTest::keyClick(form.edtPassword, Qt::Key_Return);
    }

    static bool Accepted(const TLoginForm& form) { return form.GetModalResult() == vui::ModalResult::Ok; }

    // The waits between tries are measured on this clock. It has to exist before a form is opened
    // and must be moved by hand for a wait to end.
    vbase::FixedClock m_clock{vbase::EncodeDate(2026, 3, 2) + vbase::EncodeTime(8, 30)};
    vui::ScriptedMessageBoxes m_boxes;
};

TEST_F(LoginFormTest, OffersTheNameAndAsksForThePassword)
{
    TLoginForm form(*m_users, "ann");
    // Text set before the form is shown must not survive: showing it empties the password field.
    form.edtPassword->setText("left over");
    form.show();
    EXPECT_EQ(form.windowTitle(), "User Login");
    EXPECT_EQ(form.edtUsername->text(), "ann");
    EXPECT_TRUE(form.edtPassword->text().isEmpty());
    // With a name on offer the focus goes straight to the password; without one, as in the next
    // test, it goes to the name.
    EXPECT_EQ(form.focusWidget(), form.edtPassword);
    EXPECT_TRUE(form.btnChangePassword->isEnabled());
    EXPECT_TRUE(form.btnLogin->isFlat());

    QTest::keyClicks(form.edtPassword, "abc");
    EXPECT_EQ(form.edtPassword->displayText(), "***");
}

TEST_F(LoginFormTest, WithoutANameChangePasswordFollowsTheTypedName)
{
    TLoginForm form(*m_users, "");
    form.show();
    EXPECT_TRUE(form.edtUsername->text().isEmpty());
    EXPECT_EQ(form.focusWidget(), form.edtUsername);
    EXPECT_FALSE(form.btnChangePassword->isEnabled());

    QTest::keyClicks(form.edtUsername, "a");
    EXPECT_TRUE(form.btnChangePassword->isEnabled());
    QTest::keyClick(form.edtUsername, Qt::Key_Backspace);
    EXPECT_FALSE(form.btnChangePassword->isEnabled());

    // Nothing happens without a name, and it costs no wait.
    QTest::keyClick(form.edtUsername, Qt::Key_Return);
    // Login staying enabled is the sign that no failure was counted, since a counted failure
    // disables it.
    EXPECT_FALSE(Accepted(form));
    EXPECT_TRUE(form.btnLogin->isEnabled());
}

// One try against a table holding the single user "Ann". An empty optional leaves the yes/no field
// of the row without a value, which is a different case from false.
struct LoginCase {
    const char* name;
    std::optional<bool> allowLogin;
    std::optional<bool> requirePassword;
    bool hasPassword; // "Secret"
    const char* typedName;
    const char* typedPassword;
    bool accepted;
    bool warned; // a user who must give a password has none
};

class LoginCaseTest : public LoginFormTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(LoginCaseTest, AcceptsOnlyTheRightPasswordOfAUserWhoMayLogIn)
{
    const LoginCase& c = GetParam();
    AddUser({.username = "Ann",
             .name = "Ann Lee",
             .allowLogin = c.allowLogin,
             .requirePassword = c.requirePassword,
             .password = c.hasPassword ? SecretStored : QByteArray(),
             .rights = Rights({{"Catalog", 2}})});
    TLoginForm form(*m_users, QString::fromLatin1(c.typedName));
    form.show();
    Login(form, QString::fromLatin1(c.typedPassword));

    EXPECT_EQ(Accepted(form), c.accepted);
    // A refused try must leave no trace: neither the name nor the rights of the row may reach the
    // logged-in user.
    EXPECT_EQ(LoggedInUser().Username, c.accepted ? "Ann" : "");
    EXPECT_EQ(LoggedInUser().Rights == Rights({{"Catalog", 2}}), c.accepted);
    ASSERT_EQ(m_boxes.Shown().size(), c.warned ? 1u : 0u);
    if (c.warned) {
        EXPECT_EQ(m_boxes.LastText(), NoPasswordSetMessage);
    }
    // A failure without a message delays the next try.
    EXPECT_EQ(form.btnLogin->isEnabled(), c.accepted || c.warned);
}

// An empty Allow Login counts as no, while an empty Require Password counts as yes, so a missing
// value refuses in both cases. Names and passwords match in whatever letter case. A user who needs
// no password and has none gets in with an empty field, but typing "x" there is a failure.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoginCaseTest,
    ::testing::Values(LoginCase{"RightPassword", true, true, true, "Ann", "Secret", true, false},
                      LoginCase{"OtherLetterCases", true, true, true, "aNN", "sECRET", true, false},
                      LoginCase{"WrongPassword", true, true, true, "Ann", "Secret!", false, false},
                      LoginCase{"EmptyPasswordForAPassword", true, true, true, "Ann", "", false, false},
                      LoginCase{"AllowLoginFalse", false, true, true, "Ann", "Secret", false, false},
                      LoginCase{"AllowLoginEmpty", std::nullopt, true, true, "Ann", "Secret", false, false},
                      LoginCase{"UserNotFound", true, true, true, "Bob", "Secret", false, false},
                      LoginCase{"RequiredButNoneSet", true, true, false, "Ann", "", false, true},
                      LoginCase{"RequireEmptyButNoneSet", true, std::nullopt, false, "Ann", "", false, true},
                      LoginCase{"NotRequiredNoneSet", true, false, false, "Ann", "", true, false},
                      LoginCase{"NotRequiredNoneSetTyped", true, false, false, "Ann", "x", false, false}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(LoginFormTest, FailuresDelayTheNextTry)
{
    AddUser({.username = "ann", .name = "Ann", .password = SecretStored});
    const vbase::TDateTime start = vbase::Clock::Now();
    TLoginForm form(*m_users, "ann");
    form.show();

    // The first failure, at 0 ms, blocks until 1000 ms. The right password at 0 and at 999 ms is
    // therefore refused.
    Login(form, "wrong");
    EXPECT_FALSE(form.btnLogin->isEnabled());
    Login(form, "secret");
    EXPECT_FALSE(Accepted(form));
    m_clock.SetNow(start + 999 * Ms);
    Login(form, "secret");
    EXPECT_FALSE(Accepted(form));

    // The second failure waits twice as long; the tries in between counted for nothing.
    m_clock.SetNow(start + 1000 * Ms);
    // This second failure, at 1000 ms, waits 2000 ms and ends at 3000 ms. Had the refused tries in
    // between been counted, the wait would be longer and the login at 3000 ms would fail.
    Login(form, "wrong again");
    m_clock.SetNow(start + 2999 * Ms);
    Login(form, "secret");
    EXPECT_FALSE(Accepted(form));
    m_clock.SetNow(start + 3000 * Ms);
    Login(form, "secret");
    EXPECT_TRUE(Accepted(form));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(LoginFormTest, FindsUsersAddedWhileItIsOpen)
{
    TLoginForm form(*m_users, "carl");
    form.show();
    {
        // The row is added through a second table object after the form has opened, so the login
        // must look at current data rather than at what m_users had read before. The block
        // destroys that object before the login.
        vdb::Table other(*m_db, "UserList.DB");
        other.Open();
        other.Append();
        other.FieldByName("Transaction Number").SetAsInteger(7);
        other.FieldByName("Username").SetAsString("Carl");
        other.FieldByName("Allow Login").SetAsBoolean(true);
        other.FieldByName("Require Password").SetAsBoolean(true);
        other.FieldByName("Password").SetAsBytes(SecretStored);
        other.Post();
    }
    Login(form, "secret");
    EXPECT_TRUE(Accepted(form));
    EXPECT_EQ(LoggedInUser().TransactionNumber, 7);
    // A successful login leaves m_users on the row of the user found.
    EXPECT_EQ(m_users->FieldByName("Username").AsString(), "Carl");
}

TEST_F(LoginFormTest, ARefusedPasswordIsClearedAndTheWaitShown)
{
    AddUser({.username = "ann", .name = "Ann", .password = SecretStored});
    const vbase::TDateTime start = vbase::Clock::Now();
    TLoginForm form(*m_users, "ann");
    form.show();
    EXPECT_TRUE(form.lblMessage->text().isEmpty());

    Login(form, "wrong");
    // The refused password is removed and the focus stays put, so the user can type again at once.
    EXPECT_TRUE(form.edtPassword->text().isEmpty());
    EXPECT_EQ(form.focusWidget(), form.edtPassword);
    EXPECT_EQ(form.lblMessage->text(),
              "The user name or password is not correct. Please wait 1 second before trying again.");
    m_clock.SetNow(start + 1000 * Ms);
    // The keys go in without Login(), which would clear the field itself and hide a form that
    // failed to do so.
    QTest::keyClicks(form.edtPassword, "wrong");
    QTest::keyClick(form.edtPassword, Qt::Key_Return);
    EXPECT_EQ(form.lblMessage->text(),
              "The user name or password is not correct. Please wait 2 seconds before trying again.");

    EXPECT_FALSE(form.btnLogin->isEnabled());

    // The retry timer's tick once the wait is over enables Login again and leaves the reason.
    m_clock.SetNow(start + 3000 * Ms);
    // The form's retry timer is found as its child and ticked by hand, because real time does not
    // move the fixed clock. The second wait ran from 1000 to 3000 ms, so this tick finds it over.
    auto* retry = form.findChild<vui::Timer*>();
    ASSERT_NE(retry, nullptr);
    retry->OnTimer();
    EXPECT_TRUE(form.btnLogin->isEnabled());
    EXPECT_EQ(form.lblMessage->text(), "The user name or password is not correct.");
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(LoginFormTest, EscapeCancels)
{
    TLoginForm form(*m_users, "ann");
    bool cancelled = false;
    // ShowModal does not return until the form closes, so the key press is queued beforehand and
    // runs inside the modal event loop.
    QTimer::singleShot(0, &form, [&] {
        QTest::keyClick(form.edtPassword, Qt::Key_Escape);
        cancelled = form.GetModalResult() == vui::ModalResult::Cancel;
    });
    EXPECT_EQ(form.ShowModal(), vui::ModalResult::Cancel);
    EXPECT_TRUE(cancelled);
}

} // namespace

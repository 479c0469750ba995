/*
 * Checks the way from an operating system account to a logged-in user: StartupLogin with and
 * without a dialog, the growing wait after failures, and the creation of a first administrator
 * when nobody may manage users. Dialogs block their caller, so a test hands its steps to a
 * ModalDriver before the call and the steps act on the dialogs as they open. The logged-in user
 * and the security switch are global; each StartupLogin test sets the switch first, since it
 * decides whether the table's rights and passwords count at all.
 */
#include "core/windows/velLogin.h"

#include "components/data/mxPassword.h"
#include "components/tables/velComponentTables.h"
#include "core/windows/velFirstAdministratorForm.h"
#include "core/windows/velLoginForm.h"
#include "tests/core/velLoginTestSupport.h"

#include "platform/base/DateTime.h"
#include "platform/ui/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <stdexcept>

namespace {

using vtest::ModalDriver;
using vtest::SecretStored;

// A millisecond as a fraction of a day, the unit of the date-times.
constexpr double Millisecond = 1.0 / 86400000.0;

class StartupLoginFlowTest : public vtest::LoginFixture {
protected:
    // Someone who may administer users, so that the log-in asks for no first administrator.
    void AddAdministrator()
    {
        // Level 2 on "User List" is the lowest that makes an administrator; level 1 does not, as a
        // test further down shows.
        AddUser({.username = "boss", .name = "Boss", .password = SecretStored, .rights = Rights({{"User List", 2}})});
    }
};

TEST(LoginThrottle, EachFailureDoublesTheWaitUpToThirtySeconds)
{
    const vbase::TDateTime start = vbase::EncodeDate(2026, 3, 2) + vbase::EncodeTime(9, 0);
    vbase::FixedClock clock(start);
    TLoginThrottle throttle;
    EXPECT_TRUE(throttle.Ready());

    vbase::TDateTime now = start;
    // The wait starts at 1000 ms and doubles. After 16000 the next would be 32000, which is cut to
    // 30000 and stays there.
    for (int expected : {1000, 2000, 4000, 8000, 16000, 30000, 30000}) {
        throttle.Failed();
        EXPECT_EQ(throttle.RemainingMs(), expected);
        // One millisecond before the end the throttle still refuses; exactly at the end it is
        // ready. The next failure is then counted from that moment.
        clock.SetNow(now + (expected - 1) * Millisecond);
        EXPECT_FALSE(throttle.Ready()) << expected;
        now += expected * Millisecond;
        clock.SetNow(now);
        EXPECT_TRUE(throttle.Ready()) << expected;
    }

    // Success forgets the failures, so the next wait is 1000 ms again and not 30000.
    throttle.Succeeded();
    EXPECT_EQ(throttle.Failures(), 0);
    throttle.Failed();
    EXPECT_EQ(throttle.RemainingMs(), 1000);
}

// The account "jsmith"; the table's row, when there is one, spells it "JSmith".
struct StartupCase {
    const char* name;
    // When false no row is added, and the two optionals below have no effect.
    bool found;
    std::optional<bool> allowLogin;
    std::optional<bool> requirePassword;
    bool dialogShown; // the test closes it
    bool loggedIn;
};

class StartupLoginTest : public StartupLoginFlowTest, public ::testing::WithParamInterface<StartupCase> {};

TEST_P(StartupLoginTest, FollowsTheRowAndTheSiteSwitch)
{
    const StartupCase& c = GetParam();
    VelmoraGlobals::Instance().UseSecurity = true;
    // Without an administrator in the table StartupLogin would offer to create one instead of
    // following the row.
    AddAdministrator();
    AddUser({.username = "ann", .name = "Ann", .password = SecretStored});
    if (c.found) {
        AddUser({.username = "JSmith",
                 .name = "John Smith",
                 .allowLogin = c.allowLogin,
                 .requirePassword = c.requirePassword,
                 .password = SecretStored,
                 .rights = Rights({{"Clients", 2}})});
    }

    bool shown = false;
    // Stays empty when no dialog is expected, so the driver then has nothing to play.
    std::vector<ModalDriver::Step> steps;
    if (c.dialogShown) {
        steps.push_back([&](vui::Form& form) {
            auto* login = qobject_cast<TLoginForm*>(&form);
            ASSERT_NE(login, nullptr);
            shown = true;
            // The dialog offers the name as the row spells it, and the account name as given when
            // there is no row.
            EXPECT_EQ(login->edtUsername->text(), c.found ? "JSmith" : "jsmith");
            // Closing without a password ends the dialog as a failed login, which is why the cases
            // with a dialog expect no user.
            form.close();
        });
    }
    ModalDriver driver(std::move(steps));

    EXPECT_EQ(StartupLogin(*m_users, "jsmith"), c.loggedIn);
    EXPECT_EQ(shown, c.dialogShown);
    if (c.loggedIn) {
        EXPECT_EQ(CurrentUserName(), "JSmith");
        EXPECT_EQ(CurrentUserFullName(), "John Smith");
        // The row grants level 2 on "Clients". A right holds for its own level and those below, so
        // 2 is granted and 3 is not.
        EXPECT_TRUE(UserHasRight("Clients", 2));
        EXPECT_FALSE(UserHasRight("Clients", 3));
    } else {
        EXPECT_TRUE(LoggedInUser().Username.isEmpty());
        EXPECT_FALSE(UserHasRight("Clients", 1));
    }
}

// Allow Login false refuses at once, without a dialog, whatever Require Password says. An empty
// Allow Login opens the dialog even where no password is required. With Allow Login true, Require
// Password must be explicitly false to skip the dialog; empty is treated like true.
INSTANTIATE_TEST_SUITE_P(Cases, StartupLoginTest,
                         ::testing::Values(StartupCase{"NotFound", false, true, true, true, false},
                                           StartupCase{"AllowLoginEmpty", true, std::nullopt, false, true, false},
                                           StartupCase{"AllowLoginFalse", true, false, false, false, false},
                                           StartupCase{"AllowLoginFalseRequirePassword", true, false, true, false,
                                                       false},
                                           StartupCase{"NoPasswordRequired", true, true, false, false, true},
                                           StartupCase{"RequirePasswordEmpty", true, true, std::nullopt, true, false},
                                           StartupCase{"RequirePassword", true, true, true, true, false}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(StartupLoginFlowTest, StartupLoginThroughTheDialogTakesTheStoredName)
{
    VelmoraGlobals::Instance().UseSecurity = true;
    AddAdministrator();
    AddUser({.username = "JSmith", .name = "", .password = SecretStored, .rights = Rights({{"Quotes", 3}})});
    ModalDriver driver({[](vui::Form& form) {
        auto* login = qobject_cast<TLoginForm*>(&form);
        ASSERT_NE(login, nullptr);
        // The password matches regardless of letter case, here typed in capitals where other tests
        // type it in small letters.
        QTest::keyClicks(login->edtPassword, "SECRET");
        QTest::keyClick(login->edtPassword, Qt::Key_Return);
    }});

    ASSERT_TRUE(StartupLogin(*m_users, "jsmith"));
    EXPECT_EQ(driver.Played(), 1u);
    EXPECT_EQ(CurrentUserName(), "JSmith");
    // The row's name is empty, and the full name then reads "<unknown>" instead of staying blank.
    EXPECT_EQ(CurrentUserFullName(), "<unknown>");
    EXPECT_TRUE(UserHasRight("Quotes", 3));
    EXPECT_EQ(m_db->UserName(), "JSmith") << "record locks name the user logged in";
}

TEST_F(StartupLoginFlowTest, StartupLoginAsAnotherUserThanTheAccount)
{
    VelmoraGlobals::Instance().UseSecurity = true;
    AddAdministrator();
    AddUser({.username = "ann", .name = "Ann Lee", .password = SecretStored, .rights = Rights({{"Rooms", 1}})});
    ModalDriver driver({[](vui::Form& form) {
        auto* login = qobject_cast<TLoginForm*>(&form);
        ASSERT_NE(login, nullptr);
        // Replaces the offered "visitor", which has no row. The user logged in is the one typed
        // here, under the stored spelling "ann".
        login->edtUsername->setText("ANN");
        QTest::keyClicks(login->edtPassword, "secret");
        // Enter must log in even when the focus is on the Change Password button. Key_Enter is the
        // keypad key, where the other tests send Key_Return.
        login->btnChangePassword->setFocus();
        QTest::keyClick(login->btnChangePassword, Qt::Key_Enter);
    }});

    ASSERT_TRUE(StartupLogin(*m_users, "visitor"));
    EXPECT_EQ(CurrentUserName(), "ann");
    EXPECT_EQ(CurrentUserFullName(), "Ann Lee");
    EXPECT_TRUE(UserHasRight("Rooms", 1));
}

TEST_F(StartupLoginFlowTest, WithSecurityOffTheAccountIsLoggedInWithoutADialog)
{
    VelmoraGlobals::Instance().UseSecurity = false;
    AddUser({.username = "JSmith", .name = "John Smith", .password = SecretStored});
    // No steps, as no dialog is expected with security off.
    ModalDriver driver({});

    ASSERT_TRUE(StartupLogin(*m_users, "jsmith"));
    // With security off the name stays as the account gives it, "jsmith" and not the row's
    // "JSmith"; the row supplies the full name alone.
    EXPECT_EQ(CurrentUserName(), "jsmith");
    EXPECT_EQ(CurrentUserFullName(), "John Smith");

    // Emptied by hand, because "John Smith" was set by the login above and "nobody" has no row to
    // take a full name from.
    SetCurrentUserFullName(QString());
    ASSERT_TRUE(StartupLogin(*m_users, "nobody"));
    EXPECT_EQ(CurrentUserName(), "nobody");
    EXPECT_EQ(CurrentUserFullName(), "");

    // Without an account argument the name of the operating system's user is taken.
    ASSERT_TRUE(StartupLogin(*m_users));
    EXPECT_EQ(CurrentUserName(), vos::CurrentUserName());
}

TEST_F(StartupLoginFlowTest, AnAccountWithoutANameLogsInOnlyWithSecurityOff)
{
    // This user needs no password. An empty account name must still not end up as a login of this
    // row.
    AddUser({.username = "ann", .name = "Ann", .requirePassword = false});
    ModalDriver driver({});

    VelmoraGlobals::Instance().UseSecurity = true;
    EXPECT_FALSE(StartupLogin(*m_users, ""));
    EXPECT_EQ(CurrentUserName(), "<<NO ONE>>");

    VelmoraGlobals::Instance().UseSecurity = false;
    EXPECT_TRUE(StartupLogin(*m_users, ""));
    // With security off the start may go on, but nobody is logged in and the placeholder name
    // remains.
    EXPECT_EQ(CurrentUserName(), "<<NO ONE>>");
}

TEST_F(StartupLoginFlowTest, AnErrorInsideTheDialogIsAFailedLogin)
{
    VelmoraGlobals::Instance().UseSecurity = true;
    AddUser({.username = "ann", .name = "Ann", .password = SecretStored});
    vui::ScriptedMessageBoxes boxes;
    ModalDriver driver({[this](vui::Form& form) {
        auto* login = qobject_cast<TLoginForm*>(&form);
        ASSERT_NE(login, nullptr);
        // Closing the table under the open dialog makes the check of the password fail with an
        // error instead of a plain refusal.
        m_users->Close();
        QTest::keyClicks(login->edtPassword, "secret");
        QTest::keyClick(login->edtPassword, Qt::Key_Return);
    }});

    // The error must not leave the dialog as an exception: it is shown in one message box and the
    // result is false. RunLoginDialog is called directly, so the table needs no administrator.
    EXPECT_FALSE(RunLoginDialog(*m_users, "ann"));
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(LoggedInUser().Username.isEmpty());
}

TEST_F(StartupLoginFlowTest, AdministratorsAreUsersWhoMayLogInAndChangeUsers)
{
    EXPECT_FALSE(HasUserAdministrator(*m_users));
    // Neither of these two counts: the first may only view the user list, and the second has the
    // highest level used here but may not log in.
    AddUser({.username = "viewer", .rights = Rights({{"User List", 1}})});
    AddUser({.username = "barred", .allowLogin = false, .rights = Rights({{"User List", 3}})});
    EXPECT_FALSE(HasUserAdministrator(*m_users));
    AddUser({.username = "keeper", .rights = Rights({{"User List", 2}})});
    EXPECT_TRUE(HasUserAdministrator(*m_users));
}

TEST_F(StartupLoginFlowTest, WithoutAnAdministratorTheFirstOneIsCreatedAndLoggedIn)
{
    VelmoraGlobals::Instance().UseSecurity = true;
    m_db->EnsureTables(ComponentTables()); // the counters give the transaction number
    ModalDriver driver({[](vui::Form& form) {
        auto* create = qobject_cast<TFirstAdministratorForm*>(&form);
        ASSERT_NE(create, nullptr);
        EXPECT_FALSE(create->lblExplanation->text().isEmpty());
        EXPECT_EQ(create->edtUsername->text(), "jsmith");
        EXPECT_EQ(create->focusWidget(), create->edtPassword);
        // The confirmation is mistyped on purpose. The dialog must stay open, which the modal
        // result None shows, name the problem and empty the confirmation. The password itself is
        // kept, so typing the confirmation again is enough.
        QTest::keyClicks(create->edtPassword, "first");
        QTest::keyClicks(create->edtConfirm, "frist");
        QTest::keyClick(create->edtConfirm, Qt::Key_Return);
        EXPECT_EQ(create->GetModalResult(), vui::ModalResult::None);
        EXPECT_EQ(create->lblProblem->text(), "The two passwords differ.");
        EXPECT_TRUE(create->edtConfirm->text().isEmpty());
        QTest::keyClicks(create->edtConfirm, "first");
        QTest::keyClick(create->edtConfirm, Qt::Key_Return);
    }});

    ASSERT_TRUE(StartupLogin(*m_users, "jsmith"));
    // One dialog was played: creating the administrator also logs that user in, without asking for
    // the password again.
    EXPECT_EQ(driver.Played(), 1u);
    EXPECT_EQ(CurrentUserName(), "jsmith");
    EXPECT_TRUE(UserHasRight("User List", 3));
    EXPECT_TRUE(HasUserAdministrator(*m_users));
    // The stored form has a fixed size whatever the length of the password, so the test checks it
    // through SamePassword and not against the text.
    const QByteArray stored = StoredPassword("jsmith");
    EXPECT_EQ(stored.size(), moxStoredPasswordSize);
    EXPECT_TRUE(SamePassword("first", stored));
}

TEST_F(StartupLoginFlowTest, TheFirstAdministratorNeedsANewNameAndAPassword)
{
    AddUser({.username = "Ann", .name = "Ann"});
    // A name of blanks counts as empty, and "ANN" collides with "Ann" because names are compared
    // without regard to letter case.
    const struct {
        const char* name;
        const char* password;
        const char* problem;
    } cases[] = {
        {"  ", "pw", "Please enter a user name."},
        {"carl", "", "Please enter a password."},
        {"ANN", "pw", "The user name is already on file."},
    };
    for (const auto& c : cases) {
        try {
            CreateFirstAdministrator(*m_users, c.name, c.password);
            // Reached if no exception came, which would mean that a bad name or password was
            // accepted.
            ADD_FAILURE() << c.name;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.problem);
        }
    }
    // The refused attempts must not leave an administrator behind.
    EXPECT_FALSE(HasUserAdministrator(*m_users));
}

TEST_F(StartupLoginFlowTest, CancellingTheFirstAdministratorEndsTheLogIn)
{
    VelmoraGlobals::Instance().UseSecurity = true;
    ModalDriver driver({[](vui::Form& form) {
        ASSERT_NE(qobject_cast<TFirstAdministratorForm*>(&form), nullptr);
        // The key goes to the widget with the focus, so the step does not depend on which field
        // that is.
        QTest::keyClick(form.focusWidget(), Qt::Key_Escape);
    }});
    EXPECT_FALSE(StartupLogin(*m_users, "jsmith"));
    EXPECT_FALSE(HasUserAdministrator(*m_users));
    EXPECT_TRUE(LoggedInUser().Username.isEmpty());
}

} // namespace

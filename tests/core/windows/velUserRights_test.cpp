/*
 * Checks the answers of UserHasRight, which depend on the area name, the level asked for, the
 * logged-in user's rights bytes and the site's security switch. A parameterized test runs one user
 * through a table of cases, and the plain tests cover missing or short rights, the code list that
 * defines the areas, and the copy made at login. Switch and user are global, so a test sets the
 * ones it relies on before asking.
 */
#include "core/engine/velUserRights.h"

#include "tests/core/velLoginTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. The level is narrowed to a byte for the call and has to stay within 0 to 255.
struct AreaRightCase {
    const char* name;
    bool useSecurity;
    const char* area;
    int level;
    bool expected;
};

// The logged-in user holds "Clients" at 2, "User List" at 3 and "Quotes" at 200 (an unsigned byte).
class UserRightsTest : public vtest::LoginFixture {};

class UserHasRightTest : public vtest::LoginFixture, public ::testing::WithParamInterface<AreaRightCase> {};

TEST_P(UserHasRightTest, AnswersForTheLoggedInUser)
{
    const AreaRightCase& c = GetParam();
    SetLoggedInUser({.TransactionNumber = 1,
                     .Username = "ann",
                     .FullName = "Ann",
                     .Rights = Rights({{"Clients", 2}, {"User List", 3}, {"Quotes", 200}})});
    VelmoraGlobals::Instance().UseSecurity = c.useSecurity;
    EXPECT_EQ(UserHasRight(QString::fromLatin1(c.area), static_cast<quint8>(c.level)), c.expected);
}

// A right is granted when the held level is at least the one asked for: "Clients" at 2 passes 1
// and 2 but not 3, and "Rooms" at 0 passes 0. "Payroll" is no area and fails even at level 0 with
// security off. "Quotes" passes 150 only if its 200 is read unsigned; as a signed byte it would be
// -56.
INSTANTIATE_TEST_SUITE_P(Cases, UserHasRightTest,
                         ::testing::Values(AreaRightCase{"UnknownAreaSecurityOff", false, "Payroll", 0, false},
                                           AreaRightCase{"UnknownAreaSecurityOn", true, "Payroll", 0, false},
                                           AreaRightCase{"EmptyAreaSecurityOff", false, "", 0, false},
                                           AreaRightCase{"SecurityOffGrantsEveryLevel", false, "Rooms", 255, true},
                                           AreaRightCase{"SecurityOffGrantsHeldArea", false, "Clients", 3, true},
                                           AreaRightCase{"LevelOne", true, "Clients", 1, true},
                                           AreaRightCase{"LevelTwo", true, "Clients", 2, true},
                                           AreaRightCase{"LevelThreeAboveHeld", true, "Clients", 3, false},
                                           AreaRightCase{"LevelThreeHeld", true, "User List", 3, true},
                                           AreaRightCase{"LetterCaseIgnored", true, "cLIENTS", 2, true},
                                           AreaRightCase{"AreaAtLevelZero", true, "Rooms", 1, false},
                                           AreaRightCase{"LevelZeroOfAnArea", true, "Rooms", 0, true},
                                           AreaRightCase{"UnsignedByte", true, "Quotes", 150, true}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(UserRightsTest, AUserWithoutRightsHasNone)
{
    VelmoraGlobals::Instance().UseSecurity = true;
    SetLoggedInUser({.TransactionNumber = 1, .Username = "bob", .FullName = "Bob", .Rights = {}});
    // No rights bytes at all refuse even level 0, unlike an area that is held at 0.
    EXPECT_FALSE(UserHasRight("Clients", 0));
    EXPECT_FALSE(UserHasRight("Clients", 1));

    // Fewer bytes than the area's code: refused.
    const int code = AreaCode("User List");
    ASSERT_GT(code, 5);
    // The bytes end at index code - 1, just short of the one for "User List". "Account Hold" lies
    // within them and is granted at 3.
    SetLoggedInUser({.TransactionNumber = 1, .Username = "bob", .FullName = "Bob", .Rights = QByteArray(code, 3)});
    EXPECT_FALSE(UserHasRight("User List", 1));
    EXPECT_TRUE(UserHasRight("Account Hold", 3));

    // With security off the rights bytes are not consulted, so the same short array no longer
    // refuses.
    VelmoraGlobals::Instance().UseSecurity = false;
    EXPECT_TRUE(UserHasRight("User List", 3));
}

TEST_F(UserRightsTest, OnlyUsedEntriesOfTheSecurityFlagsAreAreas)
{
    VelmoraGlobals::Instance().UseSecurity = false;
    moxCodeList& flags = m_lists->clSecurityFlags;
    const int used = flags.UsedEntries();
    EXPECT_TRUE(UserHasRight("Wait List", 1));
    EXPECT_FALSE(UserHasRight("Local Reports", 1));
    // Fills the first entry behind the used ones. From then on the name counts as an area, in
    // either letter case.
    flags.SetEntry(used, {used, {}, "Local Reports"});
    EXPECT_TRUE(UserHasRight("Local Reports", 1));
    EXPECT_TRUE(UserHasRight("local reports", 1));
}

TEST_F(UserRightsTest, WithoutTheCodeListsNothingIsGranted)
{
    VelmoraGlobals::Instance().UseSecurity = false;
    // Without the lists no name can be recognized as an area, so the answer is no even with
    // security off.
    m_lists.reset();
    EXPECT_FALSE(UserHasRight("Clients", 1));
}

TEST_F(UserRightsTest, TheRowIsCopiedSoACursorMoveChangesNothing)
{
    VelmoraGlobals::Instance().UseSecurity = true;
    AddUser({.username = "ann", .name = "Ann", .rights = Rights({{"Clients", 3}})});
    AddUser({.username = "bob", .name = "Bob", .rights = Rights({{"Clients", 1}})});
    ASSERT_TRUE(m_users->Locate("Username", "ann"));
    SetLoggedInUser(TLoggedInUser::FromRow(*m_users));
    EXPECT_EQ(LoggedInUser().Username, "ann");
    EXPECT_EQ(LoggedInUser().FullName, "Ann");
    EXPECT_EQ(LoggedInUser().TransactionNumber, 1);

    // The cursor now stands on bob, whose "Clients" level of 1 would refuse 3. The grant below
    // must therefore come from ann's copied rights.
    m_users->Last();
    ASSERT_EQ(m_users->FieldByName("Username").AsString(), "bob");
    EXPECT_TRUE(UserHasRight("Clients", 3));
}

} // namespace

/*
 * Checks that CurrentUserName gives the account database's name for the effective user, even when
 * the usual environment variables say otherwise.
 */
#include "platform/os/UserName.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

TEST(CurrentUserName, ComesFromTheAccountDatabaseNotTheEnvironment)
{
    const passwd* entry = getpwuid(geteuid());
    ASSERT_NE(entry, nullptr);
    setenv("USER", "impostor", 1);
    setenv("LOGNAME", "impostor", 1);
    setenv("USERNAME", "impostor", 1);
    EXPECT_EQ(vos::CurrentUserName(), QString::fromLocal8Bit(entry->pw_name));
}

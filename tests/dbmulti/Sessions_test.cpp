/*
 * Runs forked copies of the program against one database, on each storage under test, and checks
 * what they see of each other: the number of distinct connected user names, and the numbered
 * private directories of their sessions. The database location is shared by the copies through
 * StartProgramCopy, while the private directories follow the environment. Each command is answered
 * before the test goes on, so the steps of different copies have a fixed order.
 */
#include "ProgramCopy.h"

#include "tests/support/ScopedEnv.h"

#include "platform/db/Database.h"
#include "tests/support/TestStorage.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// The per-user base directory follows XDG_RUNTIME_DIR: each test gets a fresh one, and the copies
// inherit it.
class SessionsTest : public ::testing::TestWithParam<vtest::Storage> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid() && m_runtime.isValid());
        const std::optional<vdb::DatabaseLocation> location = vtest::NewTestDatabase(GetParam(), m_dir.path());
        // No location means the storage cannot be reached here; the skip leaves SetUp before any
        // table is created, and the test body does not run.
        if (!location)
            GTEST_SKIP() << vtest::PgTestServer::UnavailableReason().toStdString();
        m_location = *location;
        CreateTestTables(m_location);
    }

    const vdb::DatabaseLocation& Dir() const { return m_location; }
    std::string Private(const char* name) const
    {
        return (m_runtime.path() + QStringLiteral("/velmora/") + QLatin1String(name)).toStdString();
    }

    QTemporaryDir m_dir;
    vdb::DatabaseLocation m_location;
    QTemporaryDir m_runtime;
    ScopedEnv m_env{"XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()).toStdString()};
};

TEST_P(SessionsTest, ConnectedUsersCountDistinctNamesAndDropWhenAProcessIsKilled)
{
    // The three copies are forked before db is opened, because an open SQLite connection must not
    // be carried across a fork.
    ForkedProcess first = StartProgramCopy(Dir());
    ForkedProcess second = StartProgramCopy(Dir());
    ForkedProcess bob = StartProgramCopy(Dir());
    vdb::Database db(Dir(), QStringLiteral("Work"), QStringLiteral("MainSession_1"));
    db.SetUserName(QStringLiteral("alice"));
    // The copies are running but have not opened the database yet, so only alice counts.
    EXPECT_EQ(db.CountDatabaseUsers(), 1);

    ASSERT_EQ(first.Ask("open alice"), "ok");
    ASSERT_EQ(second.Ask("open alice"), "ok");
    EXPECT_EQ(db.CountDatabaseUsers(), 1); // one user running three copies
    ASSERT_EQ(bob.Ask("open bob"), "ok");
    EXPECT_EQ(db.CountDatabaseUsers(), 2);
    EXPECT_EQ(first.Ask("users"), "2");

    bob.Kill();
    EXPECT_TRUE(SettlesAt(1, [&] { return db.CountDatabaseUsers(); }));
    db.SetUserName(QStringLiteral("carol")); // the logged-in user, named after opening
    // The copies are still alice and db is now carol, which makes two names.
    EXPECT_EQ(first.Ask("users"), "2");
    first.Kill();
    // Killing first alone would leave the count at 2, since second is alice as well; only when
    // both are gone does carol remain.
    EXPECT_EQ(second.Wait(), 0);
    EXPECT_TRUE(SettlesAt(1, [&] { return db.CountDatabaseUsers(); }));
}

TEST_P(SessionsTest, PrivateDirectoriesOfTwoCopiesGetDifferentNumbersAndGoAtClose)
{
    ForkedProcess first = StartProgramCopy(Dir());
    ForkedProcess second = StartProgramCopy(Dir());
    EXPECT_EQ(first.Ask("session MainSession_1"), "1 " + Private("MainSession_1-1"));
    EXPECT_EQ(second.Ask("session MainSession_1"), "2 " + Private("MainSession_1-2"));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(Private("MainSession_1-2"))).isDir());

    ASSERT_EQ(first.Ask("endsession"), "ok");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Private("MainSession_1-1"))));
    // The reports session searches from the main session's number on.
    EXPECT_EQ(first.Ask("session sessReports 2"), "2 " + Private("sessReports-2"));

    // This copy was never told to end its session, so its ordinary exit has to remove the
    // directory.
    EXPECT_EQ(second.Wait(), 0);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Private("MainSession_1-2"))));
    EXPECT_EQ(first.Wait(), 0);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Private("sessReports-2"))));
}

// Runs each TEST_P above once per storage, which SetUp reads through GetParam().
INSTANTIATE_TEST_SUITE_P(Storages, SessionsTest, vtest::Storages(), vtest::CaseName());

} // namespace

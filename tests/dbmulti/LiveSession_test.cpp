#include "platform/db/LiveSession.h"

#include "tests/support/ForkedProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using vdb::LiveSession;

namespace {

class LiveSessionTest : public ::testing::Test {
protected:
    QString Dir() const { return m_dir.path(); }

    // A copy of the program: a session under the given user name, alive until the test ends it.
    ForkedProcess StartCopy(const QString& userName) const
    {
        const QString dir = Dir();
        return ForkedProcess([dir, userName](ForkedProcess::Channel& channel) {
            LiveSession session(dir, QStringLiteral("MainSession_1"), userName);
            channel.Send(session.Id().toStdString());
            channel.Receive();
            return 0;
        });
    }

    QTemporaryDir m_dir;
};

TEST_F(LiveSessionTest, SessionFileDescribesTheSessionAndGoesWithIt)
{
    QString id;
    {
        const LiveSession session(Dir(), QStringLiteral("sessReports"), QStringLiteral("alice"));
        id = session.Id();
        EXPECT_TRUE(LiveSession::IsAlive(Dir(), id));
        const std::vector<vdb::SessionInfo> live = LiveSession::LiveSessions(Dir());
        ASSERT_EQ(live.size(), 1u);
        EXPECT_EQ(live[0].id, id);
        EXPECT_EQ(live[0].userName, QStringLiteral("alice"));
        EXPECT_EQ(live[0].sessionName, QStringLiteral("sessReports"));
        EXPECT_EQ(live[0].processId, getpid());
        EXPECT_FALSE(live[0].hostName.isEmpty());
    }
    EXPECT_FALSE(LiveSession::IsAlive(Dir(), id));
    EXPECT_TRUE(
        QDir(Dir() + QStringLiteral("/.sessions")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(LiveSessionTest, TwoSessionsOfOneProcessAreDistinct)
{
    auto first = std::make_unique<LiveSession>(Dir(), QStringLiteral("MainSession_1"));
    const LiveSession second(Dir(), QStringLiteral("sessReports"));
    EXPECT_NE(first->Id(), second.Id());
    const QString firstId = first->Id();
    first.reset();
    // Closing one descriptor of the process must not drop the other session's lock.
    EXPECT_FALSE(LiveSession::IsAlive(Dir(), firstId));
    EXPECT_TRUE(LiveSession::IsAlive(Dir(), second.Id()));
    EXPECT_EQ(LiveSession::LiveSessions(Dir()).size(), 1u);
}

TEST_F(LiveSessionTest, KilledSessionIsDeadAndItsUserNoLongerCounted)
{
    const LiveSession mine(Dir(), QStringLiteral("MainSession_1"), QStringLiteral("alice"));
    ForkedProcess copy = StartCopy(QStringLiteral("bob"));
    const QString id = QString::fromStdString(copy.Receive());
    EXPECT_TRUE(LiveSession::IsAlive(Dir(), id));
    EXPECT_EQ(LiveSession::CountDatabaseUsers(Dir()), 2);

    copy.Kill();
    EXPECT_FALSE(LiveSession::IsAlive(Dir(), id));
    EXPECT_EQ(LiveSession::CountDatabaseUsers(Dir()), 1);
    // The listing cleared the dead session's file.
    EXPECT_FALSE(QFile::exists(Dir() + QStringLiteral("/.sessions/") + id + QStringLiteral(".session")));
    EXPECT_TRUE(LiveSession::IsAlive(Dir(), mine.Id()));
}

TEST_F(LiveSessionTest, CountsDistinctUserNames)
{
    struct Case {
        const char* otherUser;
        int expected;
    };
    for (const Case& c : {Case{"alice", 1}, Case{"bob", 2}}) {
        SCOPED_TRACE(c.otherUser);
        const LiveSession mine(Dir(), QStringLiteral("MainSession_1"), QStringLiteral("alice"));
        ForkedProcess copy = StartCopy(QString::fromLatin1(c.otherUser));
        copy.Receive();
        EXPECT_EQ(LiveSession::CountDatabaseUsers(Dir()), c.expected);
        EXPECT_EQ(copy.Wait(), 0);
        EXPECT_EQ(LiveSession::CountDatabaseUsers(Dir()), 1);
    }
}

TEST_F(LiveSessionTest, RenamedUserIsWhatOthersSeeAndTheSessionStaysAlive)
{
    LiveSession mine(Dir(), QStringLiteral("MainSession_1"), QStringLiteral("alice"));
    const LiveSession other(Dir(), QStringLiteral("MainSession_1"), QStringLiteral("alice"));
    EXPECT_EQ(LiveSession::CountDatabaseUsers(Dir()), 1);
    mine.SetUserName(QStringLiteral("bob"));
    EXPECT_EQ(mine.UserName(), QStringLiteral("bob"));
    EXPECT_TRUE(LiveSession::IsAlive(Dir(), mine.Id()));
    EXPECT_EQ(LiveSession::CountDatabaseUsers(Dir()), 2);
    // Only the session file itself is left: the draft it was written under is gone.
    EXPECT_EQ(QDir(Dir() + QStringLiteral("/.sessions")).entryList(QDir::Files | QDir::Hidden).size(), 2);
    ForkedProcess copy([dir = Dir(), id = mine.Id()](ForkedProcess::Channel& channel) {
        channel.Send(LiveSession::IsAlive(dir, id) ? "alive" : "dead");
        return 0;
    });
    EXPECT_EQ(copy.Receive(), "alive");
}

TEST_F(LiveSessionTest, OnlyLockedSessionFilesOfOurOwnFormCountAsAlive)
{
    const LiveSession mine(Dir(), QStringLiteral("MainSession_1"));
    // A session file nobody holds, as a crash between writing and locking could never leave one.
    const QString staleId = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QString stalePath = Dir() + QStringLiteral("/.sessions/") + staleId + QStringLiteral(".session");
    QFile stale(stalePath);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(R"({"user":"ghost"})");
    stale.close();

    EXPECT_FALSE(LiveSession::IsAlive(Dir(), staleId));
    // Ids come back from shared tables: one that walks out of the folder names no session, even
    // when it leads to a locked file.
    EXPECT_FALSE(LiveSession::IsAlive(Dir(), QStringLiteral("../.sessions/") + mine.Id()));
    EXPECT_FALSE(LiveSession::IsAlive(Dir(), QString()));
    EXPECT_EQ(LiveSession::CountDatabaseUsers(Dir()), 1);
    EXPECT_FALSE(QFile::exists(stalePath));
}

TEST_F(LiveSessionTest, SessionFilesOpenToEveryUserOfTheDatabaseDirectory)
{
    // A group of users shares the directory; the umask of whoever comes first must not lock the
    // others out of the session folder.
    ASSERT_EQ(chmod(QFile::encodeName(Dir()).constData(), 0770), 0);
    const mode_t previous = umask(077);
    const LiveSession session(Dir(), QStringLiteral("MainSession_1"));
    umask(previous);
    struct stat folder {};
    struct stat file {};
    ASSERT_EQ(stat(QFile::encodeName(Dir() + QStringLiteral("/.sessions")).constData(), &folder), 0);
    ASSERT_EQ(stat(QFile::encodeName(Dir() + QStringLiteral("/.sessions/") + session.Id() + QStringLiteral(".session"))
                       .constData(),
                   &file),
              0);
    EXPECT_EQ(folder.st_mode & 07777, 0770u);
    EXPECT_EQ(file.st_mode & 07777, 0640u);
}

} // namespace

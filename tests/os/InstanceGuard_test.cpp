/*
 * Checks a named lock that has one holder at a time, using rival guards in this process and in
 * forked children. The fixture points XDG_RUNTIME_DIR at a fresh directory, so the tests do not
 * meet locks held elsewhere. Children answer through a pipe, because a test failure recorded in a
 * child would not reach the parent.
 */
#include "platform/os/InstanceGuard.h"

#include "platform/os/PrivateDirectory.h"
#include "tests/support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class InstanceGuardTest : public ::testing::Test {
protected:
    QTemporaryDir m_runtime;
    // Reads m_runtime, so it must be declared after it.
    ScopedEnv m_env{"XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()).toStdString()};
};

// Runs TryAcquire in a child process and returns what it answered.
bool AcquiresInAnotherProcess(const QString& name)
{
    int result[2];
    if (pipe(result) != 0)
        ADD_FAILURE() << "pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(result[0]);
        vos::InstanceGuard guard;
        const char answer = guard.TryAcquire(name) ? '1' : '0';
        (void)!write(result[1], &answer, 1);
        _exit(0);
    }
    // With the parent's write end closed, read returns 0 if the child dies without answering,
    // instead of blocking forever.
    close(result[1]);
    char answer = '?';
    EXPECT_EQ(read(result[0], &answer, 1), 1);
    close(result[0]);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return answer == '1';
}

TEST_F(InstanceGuardTest, SecondHolderIsRefusedInThisAndAnotherProcess)
{
    vos::InstanceGuard first;
    ASSERT_TRUE(first.TryAcquire(QStringLiteral("VELMORA")));
    EXPECT_TRUE(first.Held());

    vos::InstanceGuard second;
    EXPECT_FALSE(second.TryAcquire(QStringLiteral("VELMORA")));
    EXPECT_FALSE(second.Held());
    EXPECT_FALSE(AcquiresInAnotherProcess(QStringLiteral("VELMORA")));
    EXPECT_TRUE(AcquiresInAnotherProcess(QStringLiteral("KTQ")));

    first.Release();
    EXPECT_FALSE(first.Held());
    // A guard that was refused can try again once the holder has released.
    EXPECT_TRUE(second.TryAcquire(QStringLiteral("VELMORA")));
}

TEST_F(InstanceGuardTest, DestructorReleases)
{
    {
        vos::InstanceGuard guard;
        ASSERT_TRUE(guard.TryAcquire(QStringLiteral("VELMORA")));
    }
    EXPECT_TRUE(AcquiresInAnotherProcess(QStringLiteral("VELMORA")));
}

TEST_F(InstanceGuardTest, LockOfAKilledHolderIsFree)
{
    int ready[2];
    // The parent keeps the write end open and sends nothing, which blocks the child in read while
    // it holds the lock.
    int hold[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(hold), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        // Without this the child would keep its own pipe open and never see its end if the parent
        // died.
        close(hold[1]);
        vos::InstanceGuard guard;
        const char answer = guard.TryAcquire(QStringLiteral("VELMORA")) ? '1' : '0';
        (void)!write(ready[1], &answer, 1);
        char never;
        (void)!read(hold[0], &never, 1); // holds the lock until killed
        _exit(0);
    }
    close(ready[1]);
    close(hold[0]);
    char answer = '?';
    // Waits until the child has the lock, so the attempt below cannot come first.
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, '1');

    vos::InstanceGuard guard;
    EXPECT_FALSE(guard.TryAcquire(QStringLiteral("VELMORA")));

    // SIGKILL lets no destructor run, so the lock must become free through the end of the process
    // alone.
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    close(ready[0]);
    close(hold[1]);
    EXPECT_TRUE(guard.TryAcquire(QStringLiteral("VELMORA")));
}

TEST_F(InstanceGuardTest, NameCannotLeaveTheRuntimeDirectory)
{
    vos::InstanceGuard guard;
    ASSERT_TRUE(guard.TryAcquire(QStringLiteral("../../escape/..")));
    const QStringList files = QDir(vos::RuntimeDirectory()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(files.size(), 1);
    EXPECT_FALSE(files.front().contains(QLatin1String("..")));
    // The lock file belongs in the private subdirectory; nothing may appear beside it.
    EXPECT_EQ(QDir(m_runtime.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    vos::InstanceGuard other;
    // Succeeds while the first guard is held, so the altered name must not collide with a plain
    // "escape".
    EXPECT_TRUE(other.TryAcquire(QStringLiteral("escape")));
}

} // namespace

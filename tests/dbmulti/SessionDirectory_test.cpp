/*
 * Checks that a session name becomes a numbered private directory, that the lowest free number is
 * taken, and that the directory goes when its owner closes. Rival owners are real forked
 * processes: each takes a directory, reports its number over the channel and then waits, so the
 * test decides when it closes or dies. A number received therefore means that the directory
 * already exists and is still held.
 */
#include "platform/db/SessionDirectory.h"

#include "tests/support/ForkedProcess.h"
#include "tests/support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <set>
#include <vector>

using vdb::SessionDirectory;

namespace {

// The per-user base directory follows XDG_RUNTIME_DIR, so each test gets a fresh one; the forked
// copies inherit it.
class SessionDirectoryTest : public ::testing::Test {
protected:
    QString Base() const { return m_runtime.path() + QStringLiteral("/velmora"); }
    QString Candidate(const char* name) const { return Base() + QLatin1Char('/') + QLatin1String(name); }

    // ASSERT_TRUE returns only from Touch itself, so a failed open marks the test as failed but
    // does not stop the caller.
    static void Touch(const QString& path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    }

    // A copy of the program holding "MainSession_1-<n>"; it reports n and keeps the directory
    // until it is told to close it.
    static ForkedProcess StartCopy()
    {
        return ForkedProcess([](ForkedProcess::Channel& channel) {
            auto directory = std::make_unique<SessionDirectory>(QStringLiteral("MainSession_1"));
            QFile work(directory->Path() + QStringLiteral("/work.tmp"));
            work.open(QIODevice::WriteOnly);
            work.close();
            // Sent only after work.tmp is written, so the parent may look for the file as soon as
            // it has the number.
            channel.Send(std::to_string(directory->Number()));
            // The directory is destroyed before "closed" is sent, so the parent can check at once
            // that it is gone. Any other message leaves it to the unique_ptr when the lambda
            // returns.
            if (channel.Receive() == "close") {
                directory.reset();
                channel.Send("closed");
            }
            return 0;
        });
    }

    QTemporaryDir m_runtime;
    // Must stay below m_runtime: members are initialized in declaration order, and this one reads
    // the path.
    ScopedEnv m_env{"XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()).toStdString()};
};

TEST_F(SessionDirectoryTest, TwoCopiesGetDifferentNumbersAndRemoveTheirDirectoriesAtClose)
{
    auto mine = std::make_unique<SessionDirectory>(QStringLiteral("MainSession_1"));
    EXPECT_EQ(mine->Number(), 1);
    EXPECT_EQ(mine->Path(), Candidate("MainSession_1-1"));
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(mine->Path()).constData(), &info), 0);
    // The mask 07777 also covers the setuid, setgid and sticky bits, so the mode must be exactly
    // owner-only.
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    ForkedProcess copy = StartCopy();
    EXPECT_EQ(copy.Receive(), "2");
    EXPECT_TRUE(QFileInfo::exists(Candidate("MainSession_1-2/work.tmp")));
    EXPECT_EQ(copy.Ask("close"), "closed");
    EXPECT_FALSE(QFileInfo::exists(Candidate("MainSession_1-2")));
    EXPECT_EQ(copy.Wait(), 0);

    Touch(mine->Path() + QStringLiteral("/work.tmp"));
    // A nested tree makes the removal at close prove itself recursive.
    QDir().mkpath(mine->Path() + QStringLiteral("/nested/deeper"));
    mine.reset();
    EXPECT_FALSE(QFileInfo::exists(Candidate("MainSession_1-1")));
}

TEST_F(SessionDirectoryTest, ReportsSessionSearchesOnFromTheMainSessionsNumber)
{
    ForkedProcess copy = StartCopy();
    ASSERT_EQ(copy.Receive(), "1");
    const SessionDirectory main(QStringLiteral("MainSession_1"));
    // Number 1 is free for sessReports, but the search starts at main's 2, so both sessions of one
    // program end up with the same number.
    const SessionDirectory reports(QStringLiteral("sessReports"), main.Number());
    EXPECT_EQ(main.Path(), Candidate("MainSession_1-2"));
    EXPECT_EQ(reports.Path(), Candidate("sessReports-2"));
}

TEST_F(SessionDirectoryTest, DeadCopysDirectoryIsEmptiedAndItsNumberReused)
{
    {
        ForkedProcess copy = StartCopy();
        ASSERT_EQ(copy.Receive(), "1");
        // The kill skips the copy's destructors, so its directory and work.tmp stay behind for the
        // next owner.
        copy.Kill();
    }
    ASSERT_TRUE(QFileInfo::exists(Candidate("MainSession_1-1/work.tmp")));
    const SessionDirectory mine(QStringLiteral("MainSession_1"));
    EXPECT_EQ(mine.Number(), 1);
    EXPECT_FALSE(QFileInfo::exists(Candidate("MainSession_1-1/work.tmp")));
}

TEST_F(SessionDirectoryTest, LeftoversWithoutAnOwnerAreTakenOverAndOtherFilesSkipped)
{
    ASSERT_TRUE(QDir().mkpath(Candidate("MainSession_1-1")));
    Touch(Candidate("MainSession_1-1/old.tmp"));
    Touch(Candidate("MainSession_1-2")); // a plain file where a directory would go

    const SessionDirectory first(QStringLiteral("MainSession_1"));
    // Number 1 is held by first, although in the same process, and 2 is a plain file, so the
    // search ends at 3.
    const SessionDirectory second(QStringLiteral("MainSession_1"));
    EXPECT_EQ(first.Number(), 1);
    EXPECT_FALSE(QFileInfo::exists(Candidate("MainSession_1-1/old.tmp")));
    EXPECT_EQ(second.Number(), 3);
    EXPECT_TRUE(QFileInfo(Candidate("MainSession_1-2")).isFile());
}

TEST_F(SessionDirectoryTest, CopiesStartingTogetherGetDistinctNumbers)
{
    constexpr int kCopies = 6;
    std::vector<std::unique_ptr<ForkedProcess>> copies;
    for (int i = 0; i < kCopies; ++i) {
        copies.push_back(std::make_unique<ForkedProcess>([](ForkedProcess::Channel& channel) {
            channel.Receive(); // go
            const SessionDirectory directory(QStringLiteral("MainSession_1"));
            channel.Send(std::to_string(directory.Number()));
            // Keeps the directory until the parent has collected all numbers; a copy that finished
            // early would free its number for a later one to reuse.
            channel.Receive();
            return 0;
        }));
    }
    for (auto& copy : copies)
        copy->Send("go");
    // A set drops duplicates, so equality with "1" to "6" proves the numbers both distinct and
    // without gaps.
    std::set<std::string> numbers;
    for (auto& copy : copies)
        numbers.insert(copy->Receive());
    EXPECT_EQ(numbers, (std::set<std::string>{"1", "2", "3", "4", "5", "6"}));
    for (auto& copy : copies)
        EXPECT_EQ(copy->Wait(), 0);
    EXPECT_TRUE(QDir(Base()).entryList({QStringLiteral("MainSession_1-*")}, QDir::AllEntries).isEmpty());
}

} // namespace

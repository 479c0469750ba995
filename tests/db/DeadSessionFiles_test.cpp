#include "platform/db/LiveSession.h"
#include "tests/support/ForkedProcess.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList SessionFiles(const QString& directory)
{
    return QDir(directory + QStringLiteral("/.sessions")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

TEST(DeadSessionFilesTest, AProgramThatStartsRemovesTheFilesOfKilledOnes)
{
    QTemporaryDir dir;
    for (int k = 0; k < 2; ++k) {
        // Ended without its destructor, as a killed program ends.
        ForkedProcess killed([&](ForkedProcess::Channel& channel) {
            new vdb::LiveSession(dir.path(), QStringLiteral("Killed"));
            channel.Send("started");
            return 0;
        });
        ASSERT_EQ(killed.Receive(), "started");
        ASSERT_EQ(killed.Wait(), 0);
    }
    ASSERT_EQ(SessionFiles(dir.path()).size(), 2);

    const vdb::LiveSession later(dir.path(), QStringLiteral("Later"));
    EXPECT_EQ(SessionFiles(dir.path()), QStringList{later.Id() + QStringLiteral(".session")});
}

} // namespace

/*
 * Checks, through the files in the .sessions directory, that a starting vdb::LiveSession clears
 * away those left by processes that ended without destroying theirs, so that only its own file
 * remains.
 */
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
    // Ended without its destructor, as a killed program ends; its id comes back.
    const auto startAndKill = [&] {
        ForkedProcess killed([&](ForkedProcess::Channel& channel) {
            // The object is never deleted, so its file is still there once the child has ended;
            // only the id crosses the channel, and the parent builds the file name from it.
            channel.Send((new vdb::LiveSession(dir.path(), QStringLiteral("Killed")))->Id().toStdString());
            return 0;
        });
        const QString id = QString::fromStdString(killed.Receive());
        EXPECT_EQ(killed.Wait(), 0);
        return id + QStringLiteral(".session");
    };
    const QString first = startAndKill();
    EXPECT_EQ(SessionFiles(dir.path()), QStringList{first});
    const QString second = startAndKill();
    EXPECT_EQ(SessionFiles(dir.path()), QStringList{second});

    const vdb::LiveSession later(dir.path(), QStringLiteral("Later"));
    EXPECT_EQ(SessionFiles(dir.path()), QStringList{later.Id() + QStringLiteral(".session")});
}

} // namespace

/*
 * Starts the program with a plain file standing where its cache directory should be, and expects a
 * single message box that names the path, together with the exit status 1.
 */
#include "app/velMainStartup.h"

#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/support/ScopedEnv.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(MainStartupPrivateDirectoryTest, NoPrivatePlaceEndsTheProgramWithItsMessageAndAFailure)
{
    QTemporaryDir dir;
    const QString cache = dir.filePath(QStringLiteral("cache"));
    // An existing file can neither serve as a directory nor be replaced by making one of that
    // name, which leads to the expected message.
    QFile blocker(cache);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const ScopedEnv runtime("XDG_RUNTIME_DIR", "");
    const ScopedEnv cacheHome("XDG_CACHE_HOME", QFile::encodeName(cache).toStdString());

    vui::ScriptedMessageBoxes boxes;
    TStartupEnvironment environment;
    environment.Parameters = {QStringLiteral("NoPrivatePlace")};
    environment.AliasFileName = dir.filePath(QStringLiteral("aliases.ini"));
    EXPECT_EQ(MainStartup(environment), 1);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.LastText(),
              QStringLiteral("The private directory %1 cannot be used: it is not a directory").arg(cache));
}

} // namespace

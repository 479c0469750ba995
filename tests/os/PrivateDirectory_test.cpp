/*
 * Checks how the private directory is made and vetted when XDG_RUNTIME_DIR is usable. A missing
 * one is created with mode 0700, and one of our own that is too open is tightened. A link, a plain
 * file or another user's directory raises an error. Each test sets up what stands at Base() before
 * the first call, because that call creates the directory.
 */
#include "platform/os/PrivateDirectory.h"

#include "tests/os/FileMode.h"
#include "tests/support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace {

using vtest::ModeOf;

class PrivateDirectoryTest : public ::testing::Test {
protected:
    QString Base() const { return m_runtime.filePath(QStringLiteral("velmora")); }

    QTemporaryDir m_runtime; // mode 0700, as a real runtime directory
    // Reads m_runtime, so it must be declared after it.
    ScopedEnv m_env{"XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()).toStdString()};
};

TEST_F(PrivateDirectoryTest, IsCreatedPrivateInTheRuntimeDirectory)
{
    EXPECT_EQ(vos::PerUserBaseDirectory(), Base());
    EXPECT_EQ(ModeOf(Base()), 0700u);
    EXPECT_EQ(vos::RuntimeDirectory(), Base() + QStringLiteral("/locks"));
    EXPECT_EQ(ModeOf(vos::RuntimeDirectory()), 0700u);
}

TEST_F(PrivateDirectoryTest, OpenPermissionsOfOurOwnDirectoryAreRestricted)
{
    ASSERT_TRUE(QDir().mkdir(Base()));
    // Set explicitly, because the mode mkdir gives depends on the umask.
    ASSERT_EQ(chmod(QFile::encodeName(Base()).constData(), 0755), 0);
    EXPECT_EQ(vos::PerUserBaseDirectory(), Base());
    EXPECT_EQ(ModeOf(Base()), 0700u);
}

TEST_F(PrivateDirectoryTest, SymbolicLinkOrFileInItsPlaceIsRefused)
{
    QTemporaryDir elsewhere;
    // The target is a private directory of our own, so the link itself is the only ground for
    // refusal.
    ASSERT_TRUE(QFile::link(elsewhere.path(), Base()));
    try {
        vos::PerUserBaseDirectory();
        FAIL() << "a symbolic link was accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("symbolic link"), std::string::npos) << error.what();
    }
    // The locks directory lies inside the base, so the refusal carries over to it.
    EXPECT_THROW(vos::RuntimeDirectory(), std::runtime_error);

    // Removes the link and not its target, making room for a plain file.
    ASSERT_TRUE(QFile::remove(Base()));
    QFile file(Base());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_THROW(vos::PerUserBaseDirectory(), std::runtime_error);
}

TEST_F(PrivateDirectoryTest, DirectoryOfAnotherUserIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can hand a directory to another user";
    ASSERT_TRUE(QDir().mkdir(Base()));
    ASSERT_EQ(chown(QFile::encodeName(Base()).constData(), 65534, 65534), 0);
    try {
        vos::PerUserBaseDirectory();
        FAIL() << "another user's directory was accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("another user"), std::string::npos) << error.what();
    }
}

} // namespace

/*
 * Checks where per-user files go when XDG_RUNTIME_DIR is empty, relative, open to others or owned
 * by another account. Each case must lead to a velmora directory with mode 0700 in the cache,
 * which the fixture places in a temporary directory. If the cache cannot be used either, the error
 * must name the path at fault. Cases that change ownership need root.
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

#include <iostream>
#include <stdexcept>
#include <string>

namespace {

// The account need not exist, since chown takes the bare number.
constexpr uid_t Nobody = 65534;

using vtest::ModeOf;

std::string Native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// Without a usable runtime directory the private directory goes in the user's own cache directory.
class PrivateDirectoryFallbackTest : public ::testing::Test {
protected:
    QString Cache() const { return m_dir.filePath(QStringLiteral("cache")); }
    QString Runtime() const { return m_dir.filePath(QStringLiteral("runtime")); }

    // The error PerUserBaseDirectory gives, or "accepted".
    static std::string Refusal()
    {
        try {
            vos::PerUserBaseDirectory();
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return "accepted";
    }

    QTemporaryDir m_dir;
    // Calls Cache(), which reads m_dir, so m_dir must be declared first. The cache directory
    // itself is not created here.
    ScopedEnv m_cache{"XDG_CACHE_HOME", Native(Cache())};
};

TEST_F(PrivateDirectoryFallbackTest, AnUnusableRuntimeDirectoryGivesAPrivateDirectoryInTheCache)
{
    ASSERT_TRUE(QDir().mkdir(Runtime()));
    const bool root = geteuid() == 0;
    const struct {
        const char* what;
        std::string value;
        mode_t mode;
        bool chownToNobody;
    } cases[] = {
        {"empty", "", 0700, false},
        {"relative", "runtime", 0700, false},
        {"open to others", Native(Runtime()), 0755, false},
        {"another account's", Native(Runtime()), 0700, true},
    };
    for (const auto& c : cases) {
        if (c.chownToNobody && !root) {
            std::cout << "[ SKIPPED  ] " << c.what << ": only root can hand a directory to another account\n";
            continue;
        }
        // Every row shares one directory, so mode and owner are set afresh each time; a group of
        // -1 leaves the group alone.
        ASSERT_EQ(chmod(QFile::encodeName(Runtime()).constData(), c.mode), 0);
        ASSERT_EQ(chown(QFile::encodeName(Runtime()).constData(), c.chownToNobody ? Nobody : geteuid(), -1), 0);
        const ScopedEnv runtime("XDG_RUNTIME_DIR", c.value);
        EXPECT_EQ(vos::PerUserBaseDirectory(), Cache() + QStringLiteral("/velmora")) << c.what;
        // ModeOf gives 0 for a missing path, so this also proves that the directory was created.
        EXPECT_EQ(ModeOf(Cache()), 0700u) << c.what;
        EXPECT_EQ(ModeOf(Cache() + QStringLiteral("/velmora")), 0700u) << c.what;
        EXPECT_EQ(vos::RuntimeDirectory(), Cache() + QStringLiteral("/velmora/locks")) << c.what;
    }
}

TEST_F(PrivateDirectoryFallbackTest, NoPrivatePlaceIsAClearErrorAtOnce)
{
    const ScopedEnv runtime("XDG_RUNTIME_DIR", "");
    QFile file(Cache());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(Refusal(), "The private directory " + Native(Cache()) + " cannot be used: it is not a directory");
    // The plain file must go before mkpath can create a directory of the same name.
    ASSERT_TRUE(QFile::remove(Cache()));

    if (geteuid() != 0)
        GTEST_SKIP() << "only root can make a directory for another account";
    // Made first by another account, as in a shared directory: refused, never waited on.
    ASSERT_TRUE(QDir().mkpath(Cache() + QStringLiteral("/velmora")));
    ASSERT_EQ(chown(QFile::encodeName(Cache() + QStringLiteral("/velmora")).constData(), Nobody, Nobody), 0);
    EXPECT_EQ(Refusal(),
              "The private directory " + Native(Cache()) + "/velmora cannot be used: it belongs to another user");
    // Now both levels belong to the other account, and the message names the outer one, so the
    // cache is checked before what lies in it.
    ASSERT_EQ(chown(QFile::encodeName(Cache()).constData(), Nobody, Nobody), 0);
    EXPECT_EQ(Refusal(), "The private directory " + Native(Cache()) + " cannot be used: it belongs to another user");
}

} // namespace

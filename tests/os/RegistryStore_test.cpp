/*
 * Checks a store of keys and typed values that keeps one registry.json per root. The current
 * user's file lies below XDG_CONFIG_HOME and the machine's below the prefix given to the
 * constructor, both temporary here. Keys are paths separated by backslashes, matched without
 * regard to case but listed as first spelled. Missing or mistyped values read as the caller's
 * default, whereas a damaged file raises an error.
 */
#include "platform/os/RegistryStore.h"

#include "tests/support/ScopedEnv.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using vos::RegistryRoot;

class RegistryStoreTest : public ::testing::Test {
protected:
    QTemporaryDir m_config;
    QTemporaryDir m_prefix;
    // Set before m_store is built, so the store cannot pick up the real configuration directory;
    // it reads m_config, which must therefore come first.
    ScopedEnv m_env{"XDG_CONFIG_HOME", QFile::encodeName(m_config.path()).toStdString()};
    vos::RegistryStore m_store{m_prefix.path()};
};

TEST_F(RegistryStoreTest, ValuesRoundTripThroughTheFile)
{
    // The length is given because the data starts with a zero byte, which would otherwise end it
    // at once. FF and 80 are not valid UTF-8, so the bytes cannot be stored as plain text.
    const QByteArray binary("\x00\x01\xFF\x80 tail", 9);
    // The quotes and the backslash in the value must survive the escaping that JSON needs.
    m_store.WriteString(RegistryRoot::CurrentUser, QStringLiteral("Software\\Velmora\\Reprinta"),
                        QStringLiteral("Printer"), QStringLiteral("Caf\u00e9 \"laser\"\\1"));
    m_store.WriteInteger(RegistryRoot::CurrentUser, QStringLiteral("Software\\Velmora\\Reprinta"),
                         QStringLiteral("Copies"), -3);
    m_store.WriteBinary(RegistryRoot::CurrentUser, QStringLiteral("Software\\Velmora\\Reprinta"),
                        QStringLiteral("Layout"), binary);
    // An empty name is a value in its own right, and ValueNames lists it like the others.
    m_store.WriteString(RegistryRoot::CurrentUser, QStringLiteral("Software\\Velmora\\Reprinta"), QString(),
                        QStringLiteral("default"));

    EXPECT_EQ(m_store.StoreFile(RegistryRoot::CurrentUser), m_config.filePath(QStringLiteral("velmora/registry.json")));
    EXPECT_TRUE(QFile::exists(m_store.StoreFile(RegistryRoot::CurrentUser)));

    // A second store on the same prefix must get its answers from the file, not from the memory of
    // the first.
    const vos::RegistryStore reopened(m_prefix.path());
    // Backslashes at either end are ignored, as is the case of each part.
    const QString key = QStringLiteral("\\SOFTWARE\\velmora\\REPRINTA\\");
    EXPECT_EQ(reopened.ReadString(RegistryRoot::CurrentUser, key, QStringLiteral("printer"), {}),
              QStringLiteral("Caf\u00e9 \"laser\"\\1"));
    EXPECT_EQ(reopened.ReadInteger(RegistryRoot::CurrentUser, key, QStringLiteral("COPIES"), 0), -3);
    EXPECT_EQ(reopened.ReadBinary(RegistryRoot::CurrentUser, key, QStringLiteral("layout"), {}), binary);
    EXPECT_EQ(reopened.ReadString(RegistryRoot::CurrentUser, key, QString(), {}), QStringLiteral("default"));
    // Names come back in the order they were written and in their original spelling.
    EXPECT_EQ(reopened.ValueNames(RegistryRoot::CurrentUser, key),
              (QStringList{"Printer", "Copies", "Layout", QString()}));
}

TEST_F(RegistryStoreTest, MissingOrMistypedValuesReadAsTheDefault)
{
    const QString key = QStringLiteral("Software\\Velmora");
    m_store.WriteString(RegistryRoot::CurrentUser, key, QStringLiteral("Text"), QStringLiteral("12"));
    // The text "12" is not converted: a value of another type counts as missing, so the default 7
    // comes back.
    EXPECT_EQ(m_store.ReadInteger(RegistryRoot::CurrentUser, key, QStringLiteral("Text"), 7), 7);
    EXPECT_EQ(m_store.ReadString(RegistryRoot::CurrentUser, key, QStringLiteral("Absent"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(m_store.ReadString(RegistryRoot::CurrentUser, QStringLiteral("No\\Such\\Key"), QStringLiteral("Text"),
                                 QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(m_store.ReadBinary(RegistryRoot::CurrentUser, key, QStringLiteral("Text"), "dflt"), QByteArray("dflt"));
    EXPECT_FALSE(m_store.ValueExists(RegistryRoot::CurrentUser, key, QStringLiteral("Absent")));
    EXPECT_TRUE(m_store.ValueExists(RegistryRoot::CurrentUser, key, QStringLiteral("TEXT")));
}

TEST_F(RegistryStoreTest, RootsAreSeparateStores)
{
    const QString key = QStringLiteral("SOFTWARE\\Cobbleway\\Install");
    m_store.WriteInteger(RegistryRoot::LocalMachine, key, QStringLiteral("Runs"), 1);
    EXPECT_EQ(m_store.StoreFile(RegistryRoot::LocalMachine),
              m_prefix.filePath(QStringLiteral("etc/velmora/registry.json")));
    EXPECT_TRUE(m_store.KeyExists(RegistryRoot::LocalMachine, key));
    EXPECT_FALSE(m_store.KeyExists(RegistryRoot::CurrentUser, key));
    EXPECT_EQ(m_store.ReadInteger(RegistryRoot::CurrentUser, key, QStringLiteral("Runs"), 0), 0);
}

TEST_F(RegistryStoreTest, KeysKeepTheirFirstCaseAndDeleteAsTrees)
{
    const RegistryRoot root = RegistryRoot::LocalMachine;
    // Creates the missing parent keys too, and fixes their spelling for the calls that follow.
    m_store.CreateKey(root, QStringLiteral("SOFTWARE\\Cobbleway\\Install\\Install0"));
    // Joins the existing keys in spite of the lower case, adding only Install1 and Unfinished.
    m_store.WriteString(root, QStringLiteral("software\\cobbleway\\install\\Install1\\Unfinished"),
                        QStringLiteral("a.exe"), QStringLiteral("1"));
    m_store.CreateKey(root, QStringLiteral("Software\\Other"));

    EXPECT_TRUE(m_store.KeyExists(root, QStringLiteral("software\\COBBLEWAY")));
    EXPECT_EQ(m_store.SubKeys(root, QString()), QStringList{"SOFTWARE"});
    // "Software\Other" was added to SOFTWARE without renaming it, and subkeys are listed in order
    // of creation.
    EXPECT_EQ(m_store.SubKeys(root, QStringLiteral("Software")), (QStringList{"Cobbleway", "Other"}));
    EXPECT_EQ(m_store.SubKeys(root, QStringLiteral("SOFTWARE\\Cobbleway\\Install")),
              (QStringList{"Install0", "Install1"}));

    EXPECT_TRUE(m_store.DeleteValue(root, QStringLiteral("SOFTWARE\\Cobbleway\\Install\\Install1\\Unfinished"),
                                    QStringLiteral("A.EXE")));
    // False means there was nothing left to delete; it is not an error.
    EXPECT_FALSE(m_store.DeleteValue(root, QStringLiteral("SOFTWARE\\Cobbleway\\Install\\Install1\\Unfinished"),
                                     QStringLiteral("a.exe")));

    // The key goes with everything below it, while its parent and its siblings stay.
    EXPECT_TRUE(m_store.DeleteKey(root, QStringLiteral("software\\cobbleway\\INSTALL")));
    EXPECT_FALSE(m_store.DeleteKey(root, QStringLiteral("software\\cobbleway\\INSTALL")));
    EXPECT_FALSE(m_store.KeyExists(root, QStringLiteral("SOFTWARE\\Cobbleway\\Install\\Install1\\Unfinished")));
    EXPECT_TRUE(m_store.KeyExists(root, QStringLiteral("SOFTWARE\\Cobbleway")));
    EXPECT_EQ(m_store.SubKeys(root, QStringLiteral("Software")), (QStringList{"Cobbleway", "Other"}));
    // A path made only of separators names the root itself, so deleting it would empty the whole
    // store.
    EXPECT_THROW(m_store.DeleteKey(root, QStringLiteral("\\")), std::invalid_argument);
}

TEST_F(RegistryStoreTest, DamagedStoreIsReportedNotOverwritten)
{
    const QString file = m_store.StoreFile(RegistryRoot::CurrentUser);
    // Creates the file and its directory, so that there is something to damage.
    m_store.CreateKey(RegistryRoot::CurrentUser, QStringLiteral("Software"));
    {
        // The inner scope closes the file, so the damaged text is on disk before the store reads
        // it.
        QFile damaged(file);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("{ not json");
    }
    // This same store used the file when it was intact, so the error shows that the file is read
    // again.
    EXPECT_THROW(m_store.ReadString(RegistryRoot::CurrentUser, QStringLiteral("Software"), QStringLiteral("x"), {}),
                 std::runtime_error);
    // A write must fail before it touches the file, or the damaged text, which might still be
    // repaired by hand, would be lost.
    EXPECT_THROW(m_store.WriteString(RegistryRoot::CurrentUser, QStringLiteral("Software"), QStringLiteral("x"), {}),
                 std::runtime_error);
    QFile check(file);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("{ not json"));
}

} // namespace

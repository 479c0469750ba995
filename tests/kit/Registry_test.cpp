/*
 * Registry components and the free registry routines are run against the registry store of
 * m_platform, and the results are read back from that store. A test creates components in
 * m_script, fills in their entries and processes them inside Run, so the install has been
 * processed and is still marked as running when they write. Two small readers return a marker for
 * a missing value, so a check can tell "not written" from "written empty". Refusals are checked
 * through the exact error text.
 */
#include "tests/kit/ScriptFixture.h"

namespace {

using vkit::TRootKeys;
using vos::RegistryRoot;

class RegistryEntries : public ScriptFixture {
protected:
    QString Value(RegistryRoot root, const QString& key, const QString& name)
    {
        return m_platform.Registry().ReadString(root, key, name, QStringLiteral("<none>"));
    }
    // Reads from the LocalMachine root alone; -1 stands for a missing number, which the tests
    // never write.
    int Number(const QString& key, const QString& name)
    {
        return m_platform.Registry().ReadInteger(RegistryRoot::LocalMachine, key, name, -1);
    }
};

TEST_F(RegistryEntries, EntriesAreWrittenAsTheScriptStatesThem)
{
    auto& registry = m_script.Create<vkit::TInstallRegistry>(QStringLiteral("Shell"));
    registry.SetKeySpecifierType(vkit::TKeySpecifier::ksVersion);
    // Choosing a key specifier leaves Key() empty. The full path comes from GetKeyPath, which
    // builds it from the install's information.
    EXPECT_TRUE(registry.Key().isEmpty());
    auto& command = registry.AddEntry();
    command.Ident = QStringLiteral("Open");
    // The specifier on its own fills the text with "%p". The text set next replaces that, but the
    // specifier still decides which folder "%p" turns into.
    command.SetPathSpecifier(&vkit::FindStandardSpecifier<vkit::TpsProgramFiles>());
    EXPECT_EQ(command.Text(), QStringLiteral("%p"));
    // Two replacements happen on writing: "%p" becomes the program files folder, and "%%1" comes
    // out as a literal "%1".
    command.SetText(QStringLiteral("\"%p\\Velmora\\velmora\" \"%%1\""));
    auto& count = registry.AddEntry();
    count.Ident = QStringLiteral("Copies");
    count.SetInteger(3);
    auto& skipped = registry.AddEntry();
    skipped.Ident = QStringLiteral("Skipped");
    skipped.SetText(QStringLiteral("never"));
    auto& flag = registry.AddEntry();
    flag.Ident = QStringLiteral("Shared");
    flag.SetBoolean(true);
    // An entry with no Ident is written as the key's default value, which is read back below with
    // an empty name.
    auto& byDefault = registry.AddEntry();
    byDefault.SetText(QStringLiteral("the default value"));
    // The handler runs for each entry before it is written, and what it leaves in proceed decides
    // whether the entry reaches the registry. Only the entry named Skipped is turned down here.
    registry.OnBeforeWriteEntry = [](vkit::TInstallRegistry&, vkit::TRegistryEntry& entry, bool& proceed) {
        proceed = entry.Ident != QLatin1String("Skipped");
    };
    Run([&] { registry.Process(); });

    // With ksVersion the path runs company, product, version: Cobbleway, Velmora and 2.1 from the
    // fixture's install information.
    const QString key = QStringLiteral("\\SOFTWARE\\Cobbleway\\Velmora\\2.1");
    EXPECT_EQ(registry.GetKeyPath(), key);
    EXPECT_EQ(Value(RegistryRoot::LocalMachine, key, QStringLiteral("Open")),
              u'"' + vkit::ProgramFilesFolder() + QStringLiteral("\\Velmora\\velmora\" \"%1\""));
    EXPECT_EQ(Number(key, QStringLiteral("Copies")), 3);
    EXPECT_EQ(Number(key, QStringLiteral("Shared")), 1);
    EXPECT_EQ(Value(RegistryRoot::LocalMachine, key, QStringLiteral("Skipped")), QStringLiteral("<none>"));
    EXPECT_EQ(Value(RegistryRoot::LocalMachine, key, QString()), QStringLiteral("the default value"));

    // The uninstaller's record, as the uninstall key lays it out.
    const QString records =
        QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velmora\\RegistryKeys");
    EXPECT_EQ(Value(RegistryRoot::LocalMachine, records, QStringLiteral("Entries")), QStringLiteral("1"));
    EXPECT_EQ(Value(RegistryRoot::LocalMachine, records + QStringLiteral("\\RegistryKey1"), QStringLiteral("Key")),
              key);
    // The record keeps the root as a number next to the key path, since the path alone does not
    // say which root it belongs to.
    EXPECT_EQ(Number(records + QStringLiteral("\\RegistryKey1"), QStringLiteral("Root")), 4);
    const QString entries = records + QStringLiteral("\\RegistryKey1\\Entries");
    // Numbers and booleans are recorded as text: 3 becomes "3" and true becomes "1", although the
    // key itself holds them as integers.
    EXPECT_EQ(Value(RegistryRoot::LocalMachine, entries, QStringLiteral("Copies")), QStringLiteral("3"));
    EXPECT_EQ(Value(RegistryRoot::LocalMachine, entries, QStringLiteral("Shared")), QStringLiteral("1"));
    EXPECT_EQ(Value(RegistryRoot::LocalMachine, entries, QStringLiteral("Open")),
              Value(RegistryRoot::LocalMachine, key, QStringLiteral("Open")));

    // Processing the same component again adds a second record instead of reusing the first, so
    // the count goes from 1 to 2.
    Run([&] { registry.Process(); });
    EXPECT_EQ(Value(RegistryRoot::LocalMachine, records, QStringLiteral("Entries")), QStringLiteral("2"));
}

TEST_F(RegistryEntries, RootsMapOntoTheStoreOrAreRefused)
{
    auto& classes = m_script.Create<vkit::TInstallRegistry>(QStringLiteral("Classes"));
    classes.RootKey = TRootKeys::hkClassesRoot;
    classes.SetKey(QStringLiteral("\\.vmenu"));
    classes.AddEntry().SetText(QStringLiteral("Velmora.Menu"));
    classes.Uninstall = false;
    auto& user = m_script.Create<vkit::TInstallRegistry>(QStringLiteral("User"));
    user.RootKey = TRootKeys::hkCurrentUser;
    // The trailing backslash is dropped on the way: the value is read back below from
    // "Software\Velmora".
    user.SetKey(QStringLiteral("\\Software\\Velmora\\"));
    user.AddEntry().SetText(QStringLiteral("yes"));
    Run([&] {
        classes.Process();
        user.Process();
    });
    // The store is asked for LocalMachine here, because hkClassesRoot is kept under
    // Software\Classes of that root. The key is found without its leading backslash too.
    EXPECT_EQ(Value(RegistryRoot::LocalMachine, QStringLiteral("Software\\Classes\\.vmenu"), QString()),
              QStringLiteral("Velmora.Menu"));
    EXPECT_EQ(Value(RegistryRoot::CurrentUser, QStringLiteral("Software\\Velmora"), QString()), QStringLiteral("yes"));

    // These three roots have no place in the store. Writing through a component or a routine
    // throws, while reading quietly gives the caller's default.
    for (const TRootKeys root : {TRootKeys::hkUsers, TRootKeys::hkCurrentConfig, TRootKeys::hkDynData}) {
        auto& refused = m_script.Create<vkit::TInstallRegistry>(QStringLiteral("Refused"));
        refused.RootKey = root;
        refused.AddEntry().SetText(QStringLiteral("x"));
        // No key was set, so the message shows the fallback path \SOFTWARE\MyStuff.
        EXPECT_EQ(KitErrorOf([&] { refused.Execute(); }),
                  QStringLiteral("Refused cannot create the key \\SOFTWARE\\MyStuff in the registry"));
        EXPECT_EQ(KitErrorOf([&] {
                      vkit::WriteRegistryString(root, QStringLiteral("\\K"), QStringLiteral("N"), QStringLiteral("V"));
                  }),
                  QStringLiteral("Cannot install into registry. Key: \\K Ident: N Value V"));
        EXPECT_EQ(vkit::ReadRegistryString(root, QStringLiteral("\\K"), QStringLiteral("N"), QStringLiteral("d")),
                  QStringLiteral("d"));
        // The next round creates another component under the same name, so this one is removed
        // first.
        m_script.Free(refused);
    }
}

TEST_F(RegistryEntries, RoutinesRunOnceTreesAndNames)
{
    const QString runOnce = QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce");
    EXPECT_TRUE(vkit::AddRunOnce(QStringLiteral("Finish"), QStringLiteral("first"), true));
    EXPECT_TRUE(vkit::AddRunOnce(QStringLiteral("Finish1"), QStringLiteral("second"), false));
    // With true as the last argument an existing value is kept and a free name is looked for:
    // Finish and Finish1 are taken, so "third" lands in Finish2. With false the named value is
    // simply overwritten, as "over" shows below.
    EXPECT_TRUE(vkit::AddRunOnce(QStringLiteral("Finish"), QStringLiteral("third"), true));
    EXPECT_EQ(Value(RegistryRoot::LocalMachine, runOnce, QStringLiteral("Finish2")), QStringLiteral("third"));
    EXPECT_TRUE(vkit::AddRunOnce(QStringLiteral("Finish"), QStringLiteral("over"), false));
    EXPECT_EQ(Value(RegistryRoot::LocalMachine, runOnce, QStringLiteral("Finish")), QStringLiteral("over"));

    vkit::WriteRegistryInteger(TRootKeys::hkLocalMachine, QStringLiteral("\\Tree\\A\\B"), QStringLiteral("n"), 7);
    EXPECT_EQ(
        vkit::ReadRegistryInteger(TRootKeys::hkLocalMachine, QStringLiteral("\\Tree\\A\\B"), QStringLiteral("n"), 0),
        7);
    vkit::DeleteRegistryTree(TRootKeys::hkLocalMachine, QStringLiteral("\\Tree"));
    // The second call finds no tree and must pass without an error.
    vkit::DeleteRegistryTree(TRootKeys::hkLocalMachine, QStringLiteral("\\Tree"));
    EXPECT_FALSE(m_platform.Registry().KeyExists(RegistryRoot::LocalMachine, QStringLiteral("Tree")));

    auto& first = m_script.Create<vkit::TGrabCall>(QStringLiteral("Grab"));
    auto& second = m_script.Create<vkit::TGrabCall>(QStringLiteral("Other"));
    // The wanted name already belongs to the first component, so a number is added to the second;
    // the first keeps its name.
    vkit::SetUniqueName(second, QStringLiteral("Grab"));
    EXPECT_EQ(second.Name(), QStringLiteral("Grab1"));
    EXPECT_EQ(first.Name(), QStringLiteral("Grab"));

    const QString ini = MakeFile(QStringLiteral("setup.ini"), "[Setup]\nDisk=2\n");
    EXPECT_EQ(vkit::ReadIniString(ini, QStringLiteral("Setup"), QStringLiteral("Disk")), QStringLiteral("2"));
    // A key missing from an existing section reads as an empty string, not as an error.
    EXPECT_EQ(vkit::ReadIniString(ini, QStringLiteral("Setup"), QStringLiteral("None")), QString());
}

} // namespace

/*
 * Runs the alias pass of the install against an alias file on disk and checks what it writes there
 * and in the uninstall registry. MakeAlias sets up one Paradox alias, WriteAliases puts an earlier
 * state of the file in place, and RunAliasPass runs order code 3000 alone. The tests then read the
 * file through vdb::AliasFile, a fresh object each time, so that they see what was saved.
 */
#include "installers/kit/cmp_TInstallAlias.h"
#include "installers/kit/cmp_TInstallBDE.h"
#include "platform/db/Aliases.h"
#include "tests/kit/ScriptFixture.h"

namespace {

using vkit::TAliasOptions;

class InstallAlias : public ScriptFixture {
protected:
    vkit::TInstallAlias& MakeAlias()
    {
        auto& alias = m_script.Create<vkit::TInstallAlias>(QStringLiteral("Alias"));
        alias.AliasName = QStringLiteral("Velmora");
        alias.Driver = QStringLiteral("Paradox");
        // A parameter with a specifier has %p replaced by that specifier's path; one with a null
        // specifier is taken as it is.
        alias.SetParams(
            {{QStringLiteral("Path"), &vkit::FindStandardSpecifier<vkit::TpsMainInstall>(), QStringLiteral("%p\\Play")},
             {QStringLiteral("Shared"), nullptr, QStringLiteral("TRUE")}});
        return alias;
    }
    QString AliasFile() const { return m_platform.AliasFileName(); }
    // Returns void because ASSERT_TRUE leaves the function with a plain return. A failed open ends
    // this helper, not the calling test.
    void WriteAliases(const QByteArray& text) const
    {
        QDir().mkpath(QFileInfo(AliasFile()).absolutePath());
        QFile file(AliasFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    void RunAliasPass()
    {
        Run([this] { m_install.ProcessOrderCode(3000, QString()); });
    }
};

TEST_F(InstallAlias, TheParameterText)
{
    auto& alias = MakeAlias();
    alias.SetParams(
        {{QStringLiteral("PATH"), &vkit::FindStandardSpecifier<vkit::TpsMainInstall>(), QStringLiteral("%p\\Play")},
         {QStringLiteral("default driver"), nullptr, QStringLiteral("PARADOX")}});
    // Names come out in upper case, values unchanged, joined as NAME:value with semicolons. The
    // backslash of the script stays in this text.
    EXPECT_EQ(alias.ParameterText(),
              QStringLiteral("PATH:%1\\Play;DEFAULT DRIVER:PARADOX").arg(Path(QStringLiteral("target"))));
    alias.SetParams({});
    EXPECT_EQ(alias.ParameterText(), QString());
    // A new alias already carries a placeholder path, which is not the same as one whose
    // parameters were set to nothing.
    EXPECT_EQ(m_script.Create<vkit::TInstallAlias>(QStringLiteral("Fresh")).ParameterText(),
              QStringLiteral("PATH:ChangeThis"));
}

TEST_F(InstallAlias, TheAliasPassWritesTheFileAndItsUninstallEntry)
{
    MakeAlias();
    RunAliasPass();
    const vdb::AliasFile written(AliasFile());
    // The file stores the name in upper case, yet the lookups below find it as Velmora. The
    // uninstall key keeps the spelling of the script.
    EXPECT_EQ(written.Aliases(), QStringList{QStringLiteral("VELMORA")});
    EXPECT_EQ(written.Resolve(QStringLiteral("Velmora")), Target(QStringLiteral("Play")));
    EXPECT_TRUE(written.IsShared(QStringLiteral("Velmora")));
    EXPECT_EQ(written.Parameters(QStringLiteral("Velmora")).at(QStringLiteral("TYPE")), QStringLiteral("PARADOX"));
    const QString key = m_install.UninstallKey() + QStringLiteral("\\Aliases\\Velmora");
    EXPECT_EQ(m_platform.Registry().ReadString(vos::RegistryRoot::LocalMachine, key, QStringLiteral("Name"), {}),
              QStringLiteral("Velmora"));
    EXPECT_EQ(m_platform.Registry().ReadString(vos::RegistryRoot::LocalMachine, key, QStringLiteral("File"), {}),
              AliasFile());
}

TEST_F(InstallAlias, AnExistingAliasIsReplacedKeptOrRefused)
{
    struct Case {
        bool replace;
        bool raiseOnDuplicate;
        // An empty path stands for the folder the alias itself asks for, target's Play.
        QString path;  // after the pass
        QString error; // of the pass
    } const cases[] = {
        {true, false, {}, {}},
        {false, false, QStringLiteral("/srv/old"), {}},
        {false, true, QStringLiteral("/srv/old"),
         QStringLiteral("An alias with the name Velmora already exists in the Borland Database Engine. To overwrite "
                        "aliases, set the Overwrite property of the TInstallAlias component to True")},
    };
    auto& alias = MakeAlias();
    QStringList seen;
    alias.OnAliasExists = [&](vkit::TInstallAlias&, const QString& path, const QStringList& parameters) {
        seen.append(path);
        seen.append(parameters);
    };
    for (const Case& c : cases) {
        seen.clear();
        // Written anew for each case, since a replacing pass changes it. The section in lower case
        // must still count as the same alias, and Other must come through untouched.
        WriteAliases("[velmora]\nPATH=/srv/old\n[Other]\nPATH=/srv/other\n");
        alias.ReplaceExisting = c.replace;
        // Assigned, not added to, so that aoRaiseOnDuplicate from one case cannot reach the next.
        alias.Options = {TAliasOptions::aoRaiseExceptions};
        if (c.raiseOnDuplicate)
            alias.Options.insert(TAliasOptions::aoRaiseOnDuplicate);
        EXPECT_EQ(KitErrorOf([&] { RunAliasPass(); }), c.error.isEmpty() ? QStringLiteral("no error") : c.error);
        // The handler hears of the old alias once per pass, whether it is then replaced, kept or
        // refused.
        EXPECT_EQ(seen, (QStringList{QStringLiteral("/srv/old"), QStringLiteral("PATH:/srv/old")}));
        const vdb::AliasFile after(AliasFile());
        EXPECT_EQ(after.Resolve(QStringLiteral("Velmora")), c.path.isEmpty() ? Target(QStringLiteral("Play")) : c.path);
        EXPECT_EQ(after.Resolve(QStringLiteral("Other")), QStringLiteral("/srv/other"));
    }

    // A failure the handler lets go leaves the alias out and the run goes on.
    alias.OnCannotOpenBDE = [](vkit::TInstallAlias&, bool& proceed) { proceed = true; };
    // The alias still has the settings of the last case, so this pass meets the same duplicate
    // error; the handler's proceed is what stops it from coming out.
    WriteAliases("[velmora]\nPATH=/srv/old\n");
    EXPECT_EQ(KitErrorOf([&] { RunAliasPass(); }), QStringLiteral("no error"));
    EXPECT_EQ(vdb::AliasFile(AliasFile()).Resolve(QStringLiteral("Velmora")), QStringLiteral("/srv/old"));
}

TEST_F(InstallAlias, TheEngineInstallerIsNoContainer)
{
    auto& engine = m_script.Create<vkit::TInstallBDE>(QStringLiteral("Engine"));
    auto& alias = MakeAlias();
    EXPECT_EQ(KitErrorOf([&] { alias.SetContainer(&engine); }),
              QStringLiteral("Cannot have the BDE as the container for an alias"));
    // The refused call must leave the former container in place.
    EXPECT_EQ(alias.Container(), &m_install);
}

} // namespace

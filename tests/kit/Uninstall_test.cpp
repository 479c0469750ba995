/*
 * Installs a small product through the kit, uninstalls it, and checks what goes, what stays and
 * what is reported. The fixture's constructor describes the product, and Install carries it out
 * and records its database folder. ReadUninstallPlan then gathers the records into a plan, which
 * RunUninstall works through. A test has to install before it reads a plan, because without
 * records the plan is empty.
 */
#include "installers/kit/KitUninstall.h"
#include "installers/kit/cmp_TInstallAlias.h"
#include "installers/kit/cmp_TInstallShellLink.h"
#include "platform/db/Aliases.h"
#include "tests/kit/ScriptFixture.h"

namespace {

// An installed product (files, a shared file, a menu entry, an alias, settings and a database
// folder) and its uninstall.
class Uninstall : public ScriptFixture {
protected:
    Uninstall()
    {
        auto& dir = m_script.Create<vkit::TInstallDirectory>(QStringLiteral("Programs"));
        dir.SetDestDir(QStringLiteral("bin"));
        dir.SetDestDirType(&vkit::FindStandardSpecifier<vkit::TpsMainInstall>());
        auto& program = AddFile(dir, QStringLiteral("velmora"), "#!/bin/sh\n");
        auto& shared = AddFile(dir, QStringLiteral("libshared.so"), "shared");
        // This makes installs of the file counted, and an uninstall then takes one off the count
        // instead of simply deleting the file.
        shared.UpdateDLLCounter = true;
        auto& data = m_script.Create<vkit::TInstallDirectory>(QStringLiteral("Play"));
        data.SetDestDir(QStringLiteral("Play"));
        data.SetDestDirType(&vkit::FindStandardSpecifier<vkit::TpsMainInstall>());
        auto& table = AddFile(data, QStringLiteral("CLIENTS.DB"), "the clients");
        Ship({&program, &shared, &table});
        auto& group = m_script.Create<vkit::TMainLinkGroup>(QStringLiteral("Group"));
        group.SetDestDir(QStringLiteral("\\Velmora"));
        m_script.Create<vkit::TInstallMainLink>(QStringLiteral("Main")).SetObjectLink(&program);
        auto& alias = m_script.Create<vkit::TInstallAlias>(QStringLiteral("Alias"));
        alias.AliasName = QStringLiteral("Velmora");
        alias.SetParams({{QStringLiteral("PATH"), &vkit::FindStandardSpecifier<vkit::TpsMainInstall>(),
                          QStringLiteral("%p\\Play")}});
        auto& keys = m_script.Create<vkit::TInstallRegistry>(QStringLiteral("Keys"));
        keys.SetKey(QStringLiteral("\\Software\\Velmora\\Setup"));
        auto& country = keys.AddEntry();
        country.Ident = QStringLiteral("Country");
        country.SetText(QStringLiteral("DE"));
    }

    void Install()
    {
        Run([this] {
            for (int code : {3000, 7000, 8000, 8500})
                m_install.ProcessOrderCode(code, QString());
            // The folder is recorded after the files are in place. The plan lists it as a
            // database, apart from the ordinary files, so its fate depends on the flag given to
            // RunUninstall.
            m_install.RecordDatabaseFolder(Target(QStringLiteral("Play")));
        });
    }
};

TEST_F(Uninstall, RemovesWhatWasRecordedKeepsTheDatabaseAndLeavesNothingToFind)
{
    Install();
    Install(); // a reinstall records nothing twice
    const vkit::TUninstallPlan plan = vkit::ReadUninstallPlan(QStringLiteral("Velmora"));
    ASSERT_FALSE(plan.Empty());
    // Target of an empty name ends in a separator that the recorded location does not have, so one
    // character is cut off before comparing.
    EXPECT_EQ(plan.InstallLocation, Target({}).chopped(1));
    EXPECT_EQ(plan.Files.count(Target(QStringLiteral("bin/velmora"))), 1);
    // The flag has the same meaning as in RunUninstall: false keeps the database, and the
    // description says so.
    const QStringList listed = plan.Describe(false);
    EXPECT_TRUE(listed.contains(QStringLiteral("File %1").arg(Target(QStringLiteral("bin/velmora")))));
    EXPECT_FALSE(listed.contains(QStringLiteral("File %1").arg(Target(QStringLiteral("Play/CLIENTS.DB")))));
    EXPECT_TRUE(listed.contains(QStringLiteral("Database %1 is kept").arg(Target(QStringLiteral("Play")))));

    // The shared file counts two installs: the first release keeps it.
    const vkit::TUninstallResult result = vkit::RunUninstall(plan, false);
    EXPECT_TRUE(result.Failures.isEmpty()) << result.Failures.join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(Target(QStringLiteral("bin/velmora"))));
    EXPECT_TRUE(QFile::exists(Target(QStringLiteral("bin/libshared.so"))));
    EXPECT_EQ(vkit::SharedFileCount(Target(QStringLiteral("bin/libshared.so"))), 1);
    EXPECT_EQ(Read(Target(QStringLiteral("Play/CLIENTS.DB"))), QByteArray("the clients"));
    EXPECT_FALSE(vdb::AliasFile(m_platform.AliasFileName()).Contains(QStringLiteral("Velmora")));
    EXPECT_FALSE(
        m_platform.Registry().KeyExists(vos::RegistryRoot::LocalMachine, QStringLiteral("\\Software\\Velmora\\Setup")));
    // The uninstall removes its own records too, so a second read finds nothing. Running that
    // empty plan does nothing, even with the database chosen.
    EXPECT_TRUE(vkit::ReadUninstallPlan(QStringLiteral("Velmora")).Empty());
    EXPECT_TRUE(vkit::RunUninstall(vkit::ReadUninstallPlan(QStringLiteral("Velmora")), true).Removed.isEmpty());
}

TEST_F(Uninstall, TheDatabaseGoesWhenChosen)
{
    // One install only, so the count of the shared file is 1 and this uninstall brings it to 0.
    Install();
    const vkit::TUninstallResult result = vkit::RunUninstall(vkit::ReadUninstallPlan(QStringLiteral("Velmora")), true);
    EXPECT_TRUE(result.Failures.isEmpty()) << result.Failures.join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(Target(QStringLiteral("Play"))));
    // The root can be gone only if everything below it went, libshared.so and the database folder
    // included.
    EXPECT_FALSE(QFileInfo::exists(Target({})));
}

} // namespace

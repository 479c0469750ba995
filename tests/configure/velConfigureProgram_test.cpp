/*
 * Runs ConfigureMain against a temporary site and checks its return value, the message boxes it
 * shows and whether it reaches the configuration window. SetUp copies a new site and writes the
 * alias file, and Environment hands both to the program with a RunWindow that merely counts, so a
 * call returns without a real window. Users and security settings have to be written into the site
 * before ConfigureMain is called, and log-ins are played by a ModalDriver that must already exist
 * by then. VelmoraGlobals is shared by the whole process, so the fixture saves and restores it.
 * The last test forks instead and looks at exit statuses.
 */
#include "components/data/mxPassword.h"
#include "components/data/mxTypSupUser.h"
#include "configure/engine/velConfigureStartup.h"
#include "configure/windows/velConfigureForm.h"
#include "configure/windows/velConfigureProgram.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velLoginForm.h"
#include "platform/db/Aliases.h"
#include "platform/os/InstanceGuard.h"
#include "platform/os/IniFile.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/core/velLoginTestSupport.h"
#include "tests/core/velMainDatabaseFixture.h"
#include "tests/support/ForkedProcess.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A site named by the alias "Velmora" of its own alias file, with the configuration program's
// settings file when the test writes one. The program runs in this process, or forked for its
// exit status.
class ConfigureProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_saved = VelmoraGlobals::Instance();
        m_site = m_dir.filePath("site");
        ASSERT_TRUE(QDir().mkdir(m_site));
        for (const QString& file : QDir(vtest::NewSiteDirectory()).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(vtest::NewSiteDirectory() + "/" + file, m_site + "/" + file));
        // ConfigureMain is given just the path of this file, so the alias has to be saved to disk
        // before a test runs the program.
        vdb::AliasFile aliases(AliasFile());
        aliases.SetAlias("Velmora", vdb::DatabaseLocation(m_site));
        aliases.Save();
    }
    void TearDown() override
    {
        VelmoraGlobals::Instance() = m_saved;
        SetLoggedInUser({});
    }

    QString AliasFile() const { return m_dir.filePath("aliases.ini"); }
    QString SettingsFile() const { return m_site + "/VELMORA.INI"; }

    void UseSecurity()
    {
        // A local object, not Instance(), so the setting reaches the program through the file
        // alone and the globals of this process stay as they were.
        VelmoraGlobals settings;
        settings.DatabaseDirectory = m_site;
        settings.SettingsFileName = "VELMORA.INI";
        settings.UseSecurity = true;
        settings.SaveSettings();
    }

    void AddUser(const QString& name, char level)
    {
        vdb::Database db{vdb::DatabaseLocation(m_site)};
        vdb::Table users(db, "UserList.DB");
        users.Open();
        users.Append();
        users.FieldByName("Transaction Number").SetAsInteger(++m_lastNumber);
        users.FieldByName("Username").SetAsString(name);
        users.FieldByName("Allow Login").SetAsBoolean(true);
        users.FieldByName("Require Password").SetAsBoolean(true);
        // The stored form that has to match "Secret", which the tests type for each user added
        // here.
        users.FieldByName("Password").SetAsBytes(vtest::SecretStored);
        // The level is a raw byte, 3 and not '3', repeated over all RightsSize positions, so a
        // user has the same level for every right.
        users.FieldByName("Rights").SetAsBytes(QByteArray(RightsSize, level));
        users.Post();
    }

    TConfigureEnvironment Environment(QStringList parameters = {})
    {
        TConfigureEnvironment environment;
        environment.Parameters = std::move(parameters);
        environment.ExecutablePath = "/opt/velmora/bin/ConfigureVelmora";
        environment.AliasFileName = AliasFile();
        environment.AccountName = "clerk";
        // Called in place of showing the window. It captures the fixture, so the environment must
        // not outlive the test.
        environment.RunWindow = [this](TConfigureForm& form) {
            ++m_windows;
            m_caption = form.windowTitle();
        };
        return environment;
    }

    static vtest::ModalDriver::Step LogIn(const char* name, const char* password)
    {
        // The ASSERT leaves just this lambda when another dialog comes up, and the fields are then
        // not touched. Return in the password field submits the log-in.
        return [=](vui::Form& dialog) {
            auto* login = qobject_cast<TLoginForm*>(&dialog);
            ASSERT_NE(login, nullptr);
            login->edtUsername->setText(name);
            QTest::keyClicks(login->edtPassword, password);
            QTest::keyClick(login->edtPassword, Qt::Key_Return);
        };
    }

    QTemporaryDir m_dir;
    QString m_site;
    VelmoraGlobals m_saved;
    int m_lastNumber = 0;
    // Counts over a whole test and is not reset between calls of ConfigureMain.
    int m_windows = 0;
    QString m_caption;
};

TEST_F(ConfigureProgramTest, AMissingSettingsFileIsMadeWithDefaultsWithoutAMessage)
{
    // Without this the check for the file further down would prove nothing, as the copied site
    // might have brought one along.
    ASSERT_FALSE(QFile::exists(SettingsFile()));
    vui::ScriptedMessageBoxes boxes;
    EXPECT_EQ(ConfigureMain(Environment()), 0);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(m_windows, 1);
    EXPECT_EQ(m_caption, "Configure VELMORA");
    EXPECT_TRUE(QFile::exists(SettingsFile()));
    EXPECT_EQ(VelmoraGlobals::Instance().DatabaseDirectory, m_site) << "the directory of the same alias";
}

TEST_F(ConfigureProgramTest, AnUnknownAliasOrAnUnreadableSettingsFileEndsWithTheMessage)
{
    {
        vui::ScriptedMessageBoxes boxes;
        EXPECT_EQ(ConfigureMain(Environment({"Branch"})), 1);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_TRUE(boxes.LastText().contains("Branch")) << boxes.LastText().toStdString();
        EXPECT_EQ(m_windows, 0);
    }
    // The first call ran in this process and may have changed the globals, so the second starts
    // again from the saved ones.
    VelmoraGlobals::Instance() = m_saved;
    QFile file(SettingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Site]\nCurrency Decimals=9\n");
    file.close();
    vui::ScriptedMessageBoxes boxes;
    // The alias is "Velmora" in the file. The message below names the directory of the site, so
    // the lower-case spelling was resolved and it is the settings file that failed.
    EXPECT_EQ(ConfigureMain(Environment({"velmora"})), 1);
    EXPECT_EQ(boxes.LastText(), "Unable to locate or load file \"" + m_site + "/VELMORA.INI\".");
    EXPECT_EQ(m_windows, 0);
}

TEST_F(ConfigureProgramTest, WithSecurityOnOnlyAUserAdministratorGetsIn)
{
    UseSecurity();
    AddUser("Chef", 3);
    AddUser("Clerk", 1);
    {
        SCOPED_TRACE("a user who may not administer users");
        vtest::ModalDriver driver({LogIn("Clerk", "Secret")});
        vui::ScriptedMessageBoxes boxes;
        EXPECT_EQ(ConfigureMain(Environment()), 1);
        EXPECT_EQ(driver.Played(), 1u);
        EXPECT_TRUE(boxes.LastText().contains("\"User List\" level 3")) << boxes.LastText().toStdString();
        EXPECT_EQ(m_windows, 0);
    }
    {
        SCOPED_TRACE("Cancel");
        vtest::ModalDriver driver({[](vui::Form& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }});
        EXPECT_EQ(ConfigureMain(Environment()), 1);
        EXPECT_EQ(m_windows, 0);
    }
    {
        SCOPED_TRACE("an administrator");
        vtest::ModalDriver driver({LogIn("Chef", "Secret")});
        EXPECT_EQ(ConfigureMain(Environment()), 0);
        EXPECT_EQ(driver.Played(), 1u);
        // The refused and the cancelled log-in left the count at 0, so this one window belongs to
        // the administrator.
        EXPECT_EQ(m_windows, 1);
    }
}

TEST_F(ConfigureProgramTest, WithSecurityOffNoLogInIsAsked)
{
    // With a user in the table, the missing log-in comes from the security setting and not from an
    // empty user list.
    AddUser("Chef", 3);
    vtest::ModalDriver driver({});
    EXPECT_EQ(ConfigureMain(Environment()), 0);
    EXPECT_EQ(driver.Played(), 0u);
    EXPECT_EQ(m_windows, 1);
}

TEST_F(ConfigureProgramTest, ASecondCopyOnTheSameDatabaseIsRefused)
{
    vos::InstanceGuard running;
    // Held by this process in place of a first copy. The name is built from "VELMORA" while the
    // program is started with "Velmora", so the refusal also shows that case does not matter.
    ASSERT_TRUE(running.TryAcquire(ConfigureInstanceName("VELMORA")));
    vui::ScriptedMessageBoxes boxes;
    EXPECT_EQ(ConfigureMain(Environment({"Velmora"})), 1);
    EXPECT_EQ(boxes.LastText(), AlreadyRunningMessage("Velmora"));
    EXPECT_EQ(m_windows, 0);
    // The same call succeeds once the guard is free, which ties the refusal to the guard.
    running.Release();
    EXPECT_EQ(ConfigureMain(Environment({"Velmora"})), 0);
}

TEST_F(ConfigureProgramTest, TheExitStatusOfTheProgramAsAProcess)
{
    UseSecurity();
    AddUser("Chef", 3);
    AddUser("Clerk", 1);
    struct Case {
        const char* name;
        QStringList parameters;
        const char* user; // nullptr: Cancel at the log-in
        int status;
    };
    // Chef would be admitted, so status 1 in the first case can come from the alias alone.
    for (const Case& c : {Case{"unknown alias", {"Nowhere"}, "Chef", 1}, Case{"refused", {}, "Clerk", 1},
                          Case{"cancelled", {}, nullptr, 1}, Case{"admitted", {"Velmora"}, "Chef", 0}}) {
        SCOPED_TRACE(c.name);
        const TConfigureEnvironment environment = Environment(c.parameters);
        // The boxes and the driver are made in the child, where the dialogs appear. What the
        // lambda returns is the status Wait reports, and m_windows would change in the child's
        // memory only, so it is not checked here.
        ForkedProcess program([&](ForkedProcess::Channel&) {
            vui::ScriptedMessageBoxes boxes;
            vtest::ModalDriver driver(
                {c.user ? LogIn(c.user, "Secret") : vtest::ModalDriver::Step([](vui::Form& dialog) {
                    QTest::keyClick(&dialog, Qt::Key_Escape);
                })});
            return ConfigureMain(environment);
        });
        EXPECT_EQ(program.Wait(), c.status);
    }
}

} // namespace

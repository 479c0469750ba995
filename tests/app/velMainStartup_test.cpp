/*
 * Runs complete program starts inside the test process, on a throwaway site directory reached
 * through an alias file of its own. The fixture's Start hands MainStartup an environment whose
 * message loop is a lambda: it notes the state of the running program, ends the splash, runs the
 * test's extra step and closes the panel. Afterwards the tests compare those notes with the exit
 * status, the message boxes, the wait windows and the rows in the lock table. Settings and
 * application state are shared by the process, so they are reset between starts. A derived fixture
 * repeats the start with its tables on a PostgreSQL server.
 */
#include "app/velMainStartup.h"

#include "components/forms/mxTypSup.h"
#include "components/toolbar/mxToolBarLinks.h"
#include "components/toolbar/mxToolBarStatusBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velLogin.h"
#include "core/windows/velMainControlPanel.h"
#include "core/windows/velMainControlPanelMenus.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velMainStatusBar.h"
#include "core/engine/NamedLocks.h"
#include "core/windows/velStartUpDisplay.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"
#include "platform/os/IniFile.h"
#include "platform/os/InstanceGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/core/velMainDatabaseFixture.h"
#include "tests/support/TestStorage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

namespace {

using vui::ModalResult;

// Everything one start saw from inside its message loop.
struct SeenInLoop {
    // Stays false when a start ends before its message loop, which is how the tests recognise a
    // refusal.
    bool ran = false;
    QString userName;
    QString statusBarUser;
    // The application's tag on entering the loop: 1 while the panel still waits for the splash, 2
    // when the splash was over first.
    int tag = 0;
    bool showMainForm = true;
    bool panelVisibleBeforeSplashEnded = false;
    bool panelVisibleAfterSplashEnded = false;
    QStringList privateDirectoryMarks;
};

TStartUpDisplay* OpenSplash()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // A closed window can still be among the top-level widgets until it is deleted, so one
        // that is not visible does not count.
        if (auto* splash = qobject_cast<TStartUpDisplay*>(widget); splash && splash->isVisible())
            return splash;
    }
    return nullptr;
}

// The wait for a held system: records the window it would show and gives up at once, as a user
// pressing "Stop Waiting" would.
class GiveUpWaiting final : public TLockWaiter {
public:
    explicit GiveUpWaiting(QStringList& windows) : m_windows(windows) {}
    void ProcessMessages() override {}
    void ShowWaitWindow(const QString& waitText, const QString& userText) override
    {
        // Both texts go into one entry, such as "EXCLUSIVE SYSTEM | User someone", so a test can
        // compare what is waited for and who holds it in one step.
        m_windows << waitText + QStringLiteral(" | ") + userText;
    }
    // Asks to stop at the first question, and Pause does nothing, so a held lock costs the test no
    // waiting time.
    bool StopRequested() override { return true; }
    void Pause() override {}
    void CloseWaitWindow() override {}

private:
    // Refers to the fixture's list, because the waiter belongs to the start while the entries are
    // read after it has ended.
    QStringList& m_windows;
};

// A site on an alias of its own, started in-process with an injected message loop that looks
// around and then closes the control panel as the user would.
class MainStartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Must come before MakeSite, which overwrites the global settings with fresh ones;
        // TearDown puts this copy back.
        m_savedSettings = VelmoraGlobals::Instance();
        vdb::AliasFile aliases(AliasFileName());
        aliases.SetAlias(m_alias, SiteDirectory());
        aliases.Save();
        MakeSite();
    }

    // A new site, as no program has seen it yet.
    void MakeSite()
    {
        // QFile::copy does not overwrite, so a second call in the same test would fail on the
        // files of the first. It also means that settings written before this call are lost.
        QDir(SiteDirectory()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(SiteDirectory()));
        const QDir site(vtest::NewSiteDirectory());
        for (const QString& file : site.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(site.filePath(file), QDir(SiteDirectory()).filePath(file)));
        // A real start begins in a new process, but these starts share one. Settings, tag, main
        // form flag and user name would otherwise carry over from the start before.
        VelmoraGlobals::Instance() = VelmoraGlobals{};
        vui::Application::Current()->SetTag(0);
        vui::Application::Current()->SetShowMainForm(true);
        SetCurrentUserName(QStringLiteral("<<NO ONE>>"));
        m_seen = {};
    }

    void TearDown() override
    {
        VelmoraGlobals::Instance() = m_savedSettings;
        vui::Application::Current()->SetTag(0);
        vui::Application::Current()->SetShowMainForm(true);
    }

    QString SiteDirectory() const { return m_dir.filePath(QStringLiteral("site")); }
    QString AliasFileName() const { return m_dir.filePath(QStringLiteral("aliases.ini")); }

    void WriteSetting(const QString& section, const QString& key, const QString& value)
    {
        vos::IniFile ini(QDir(SiteDirectory()).filePath(QStringLiteral("VELMORA.INI")));
        ini.WriteString(section, key, value);
        ini.Save();
    }

    // Starts the program on the alias (or on the given parameters); the loop records what it sees,
    // runs the test's extra look, and closes the panel.
    void Start(const QStringList& parameters, const std::function<void()>& inLoop = {})
    {
        TStartupEnvironment environment;
        environment.Parameters = parameters;
        environment.ExecutablePath = QStringLiteral("/opt/velmora/bin/Velmora");
        environment.AliasFileName = AliasFileName();
        environment.AccountName = QStringLiteral("tester");
        // The entries pile up over several starts, as Start does not clear the list; tests that
        // start more than once clear it themselves.
        environment.MakeLockWaiter = [this] { return std::make_unique<GiveUpWaiting>(m_waitWindows); };
        environment.RunMessageLoop = [this, inLoop] {
            m_seen.ran = true;
            m_seen.userName = CurrentUserName();
            m_seen.tag = vui::Application::Current()->Tag();
            m_seen.showMainForm = vui::Application::Current()->ShowMainForm();
            // The module and the panel can be reached only while the program runs. Both are gone
            // once MainStartup returns, so whatever a test wants from them has to be taken inside
            // this loop.
            TMainDatabase* module = MainDatabase();
            // A mark in each private directory: another program may reuse a freed number, but
            // not this directory's content.
            for (const QString& directory :
                 {module->MainSession_1().PrivateDirectory(), module->ReportsSession().PrivateDirectory()}) {
                QFile mark(QDir(directory).filePath(QStringLiteral("startup-test.mark")));
                if (mark.open(QIODevice::WriteOnly))
                    m_seen.privateDirectoryMarks << mark.fileName();
            }
            TMainControlPanelForm* panel = MainControlPanel();
            m_seen.panelVisibleBeforeSplashEnded = panel->isVisible();
            if (TStartUpDisplay* splash = OpenSplash())
                splash->ShowTimerTimer();
            m_seen.panelVisibleAfterSplashEnded = panel->isVisible();
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* statusBar = qobject_cast<TMainStatusBarForm*>(widget))
                    m_seen.statusBarUser = statusBar->MainStatusBar->UserText();
            }
            // Calling an empty std::function throws, hence the check. The extra step runs before
            // the panel closes, since it may use the panel and the windows opened from it.
            if (inLoop)
                inLoop();
            panel->close();
        };
        // Returns only after the loop above has ended or the start was refused, so the tests can
        // read the results straight after Start.
        m_status = MainStartup(environment);
    }

    void Start(const std::function<void()>& inLoop = {}) { Start({m_alias}, inLoop); }

    // Another program's session on the site holds "EXCLUSIVE SYSTEM"; sessionId overrides the
    // holder's proof of life (a dead one when it names no live session).
    void HoldExclusiveSystem(vdb::Database& holder, const QString& sessionId = {})
    {
        // The row is written straight into the table, without the program's own locking code. For
        // a lock that should count as held, the caller keeps the holder's session open during the
        // start.
        vdb::Table locks(holder, QStringLiteral("Locks.db"));
        locks.Open();
        locks.Append();
        locks.FieldByName(QStringLiteral("Key")).SetAsString(QStringLiteral("EXCLUSIVE SYSTEM"));
        locks.FieldByName(QStringLiteral("Session Id"))
            .SetAsString(sessionId.isEmpty() ? holder.SessionId() : sessionId);
        locks.FieldByName(QStringLiteral("Created By")).SetAsString(QStringLiteral("someone"));
        locks.Post();
    }

    int LockRows()
    {
        // Opens a connection of its own at m_location, so the count works for local and server
        // tables alike. It closes on return and does not add to a later count of users.
        vdb::Database db(m_location, QStringLiteral("Check"));
        vdb::Table locks(db, QStringLiteral("Locks.db"));
        locks.Open();
        return locks.RecordCount();
    }

    QTemporaryDir m_dir;
    // Built from SiteDirectory(), which reads m_dir, so it must stay below that member.
    vdb::DatabaseLocation m_location{SiteDirectory()}; // where the alias keeps the tables
    // The program allows one running copy per alias, so the process number keeps parallel test
    // runs from shutting each other out.
    const QString m_alias = QStringLiteral("StartupTest%1").arg(getpid());
    VelmoraGlobals m_savedSettings;
    SeenInLoop m_seen;
    // Begins at -1, which is neither the 0 of a good start nor the 1 of a refused one.
    int m_status = -1; // what the last start returned
    QStringList m_waitWindows;
};

TEST_F(MainStartupTest, StartsAsTheAccountUserAndLeavesNothingBehind)
{
    vui::ScriptedMessageBoxes boxes;
    Start();

    ASSERT_TRUE(m_seen.ran);
    EXPECT_EQ(m_status, 0);
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.LastText().toStdString();
    EXPECT_EQ(m_seen.userName, QStringLiteral("tester"));
    EXPECT_EQ(m_seen.statusBarUser, QStringLiteral("tester"));
    // The default splash time outlasts this start: the panel waits for the splash's end.
    EXPECT_EQ(m_seen.tag, 1);
    EXPECT_FALSE(m_seen.showMainForm);
    EXPECT_FALSE(m_seen.panelVisibleBeforeSplashEnded);
    EXPECT_TRUE(m_seen.panelVisibleAfterSplashEnded);

    EXPECT_EQ(MainDatabase(), nullptr);
    EXPECT_EQ(MainControlPanel(), nullptr);
    EXPECT_EQ(LockRows(), 0);
    // Two marks prove that both directories could be written to; with an empty list the loop below
    // would pass without checking anything.
    EXPECT_EQ(m_seen.privateDirectoryMarks.size(), 2);
    for (const QString& mark : m_seen.privateDirectoryMarks)
        EXPECT_FALSE(QFile::exists(mark)) << mark.toStdString();
    vdb::Database db(SiteDirectory(), QStringLiteral("Check"));
    EXPECT_EQ(CountDatabaseUsers(db), 1); // the check itself
}

TEST_F(MainStartupTest, ASplashThatEndedFirstLetsTheLoopShowThePanel)
{
    // With no delay the splash is over before the loop begins. The tag is then 2 instead of 1, and
    // showing the main form is left to the loop.
    WriteSetting(QStringLiteral("System"), QStringLiteral("Copyright Delay"), QStringLiteral("0"));
    vui::ScriptedMessageBoxes boxes;
    Start();

    ASSERT_TRUE(m_seen.ran);
    EXPECT_EQ(m_seen.tag, 2);
    EXPECT_TRUE(m_seen.showMainForm);
}

TEST_F(MainStartupTest, ASecondCopyOnTheSameAliasInAnyCaseEndsSilently)
{
    vos::InstanceGuard running;
    // The guard holds the name in upper case while the start uses lower case, so the start ends
    // early only if both count as the same alias.
    ASSERT_TRUE(running.TryAcquire(m_alias.toUpper()));
    vui::ScriptedMessageBoxes boxes;

    Start({m_alias.toLower()});

    EXPECT_FALSE(m_seen.ran);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(MainDatabase(), nullptr);
}

TEST_F(MainStartupTest, RefusalsEndTheStartWithTheirMessage)
{
    struct Case {
        const char* name;
        // Runs after MakeSite, which would wipe its changes; empty when a new site is enough to
        // bring about the refusal.
        std::function<void()> arrange;
        QStringList parameters; // empty: the test's alias
        QString message;        // the box's text begins with it
        vui::MessageIcon icon;
    };
    const Case cases[] = {
        {"unknown alias",
         {},
         {QStringLiteral("NoSuchSite")},
         QStringLiteral("Unable to open database, cannot continue."),
         vui::MessageIcon::None},
        {"settings of another version",
         [this] { WriteSetting(QStringLiteral("System"), QStringLiteral("EXE Version"), QStringLiteral("123")); },
         {},
         QStringLiteral("Incompatible program version, unable to continue . . ."),
         vui::MessageIcon::Information},
        {"log-in refused",
         [this] {
             WriteSetting(QStringLiteral("Site"), QStringLiteral("Use Security"), QStringLiteral("1"));
             // This connection closes when the lambda returns, so it is no longer a user of the
             // database when the start begins.
             vdb::Database db(SiteDirectory(), QStringLiteral("Users"));
             vdb::Table users(db, QStringLiteral("UserList.DB"));
             users.Open();
             // An administrator on file, so the log-in asks rather than offering to make one.
             CreateFirstAdministrator(users, QStringLiteral("admin"), QStringLiteral("secret"));
             users.Append();
             // The same name that Start passes as AccountName, so the log-in meets an account that
             // exists but may not log in.
             users.FieldByName(QStringLiteral("Username")).SetAsString(QStringLiteral("tester"));
             users.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(2);
             users.FieldByName(QStringLiteral("Allow Login")).SetAsBoolean(false);
             users.Post();
         },
         {},
         QStringLiteral("Invalid login"),
         vui::MessageIcon::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeSite();
        if (c.arrange)
            c.arrange();
        // New for each round, so the count of one box below belongs to this case alone.
        vui::ScriptedMessageBoxes boxes;

        Start(c.parameters.isEmpty() ? QStringList{m_alias} : c.parameters);

        EXPECT_FALSE(m_seen.ran);
        EXPECT_EQ(m_status, 1) << "a failed start ends with a failure status";
        ASSERT_EQ(boxes.Shown().size(), 1u);
        // Only the beginning is compared, as the box may go on with details of the failure.
        EXPECT_TRUE(boxes.Shown().front().Text.startsWith(c.message)) << boxes.LastText().toStdString();
        EXPECT_EQ(boxes.Shown().front().Icon, c.icon);
        EXPECT_EQ(MainDatabase(), nullptr);
        EXPECT_EQ(MainControlPanel(), nullptr);
        EXPECT_EQ(LockRows(), 0);
    }
}

TEST_F(MainStartupTest, TheClientImportIsOfferedOnlyToAUserAloneOnTheSystem)
{
    const QString memberFile = m_dir.filePath(QStringLiteral("members.dat"));
    {
        // Creates an empty file and closes it; being there is enough for the import to be offered.
        QFile file(memberFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    WriteSetting(QStringLiteral("Import/Export"), QStringLiteral("Client Import Auto Run"), QStringLiteral("1"));
    WriteSetting(QStringLiteral("Import/Export"), QStringLiteral("Client Import File Name"), memberFile);

    {
        vui::ScriptedMessageBoxes boxes;
        // The answer is lined up before the start, because the box is asked and answered inside
        // the call.
        boxes.Answer(ModalResult::No);
        Start();
        ASSERT_TRUE(m_seen.ran);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown().front().Text, QStringLiteral("Updates to client list are available. Load them now?"));
        EXPECT_EQ(boxes.Shown().front().Buttons, vui::MessageButtons::YesNo);
        // Declining leaves the file in place, so the second start has the same reason to make the
        // offer. That it stays silent is then due to the other user alone.
        EXPECT_TRUE(QFile::exists(memberFile));
    }

    // Another user's program on the same database.
    vdb::Session other(QStringLiteral("OtherUser"));
    other.SetUserName(QStringLiteral("someone"));
    other.OpenDatabase(QStringLiteral("Other"), SiteDirectory());
    m_seen = {};
    // Reset by hand instead of through MakeSite, which would delete the import settings and the
    // directory the other session has open.
    VelmoraGlobals::Instance() = VelmoraGlobals{};
    vui::Application::Current()->SetTag(0);
    vui::ScriptedMessageBoxes boxes;
    Start();
    ASSERT_TRUE(m_seen.ran);
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.LastText().toStdString();
}

} // namespace

namespace {

TEST_F(MainStartupTest, TheExclusivePhaseStopsOnlyWhenAnotherUserReallyHoldsTheSystem)
{
    {
        SCOPED_TRACE("a row left by a program that ended");
        {
            // The connection ends with this block but its row stays in the table, under a session
            // id that belongs to nobody. The start must clear it without a wait window, leaving no
            // rows.
            vdb::Database gone(SiteDirectory(), QStringLiteral("Gone"));
            HoldExclusiveSystem(gone, QStringLiteral("no-such-session"));
        }
        vui::ScriptedMessageBoxes boxes;
        Start();
        EXPECT_TRUE(m_seen.ran);
        EXPECT_TRUE(m_waitWindows.isEmpty()) << m_waitWindows.join(';').toStdString();
        EXPECT_EQ(LockRows(), 0);
    }
    {
        SCOPED_TRACE("held by another user's running program");
        MakeSite();
        m_waitWindows.clear();
        // Declared in the block that starts the program, so the session is alive for the whole
        // start and its lock counts as held.
        vdb::Session other(QStringLiteral("OtherUser"));
        other.SetUserName(QStringLiteral("someone"));
        HoldExclusiveSystem(other.OpenDatabase(QStringLiteral("Other"), SiteDirectory()));
        vui::ScriptedMessageBoxes boxes;
        Start();
        EXPECT_FALSE(m_seen.ran);
        EXPECT_EQ(m_waitWindows, QStringList{QStringLiteral("EXCLUSIVE SYSTEM | User someone")});
        EXPECT_EQ(boxes.LastText(), QStringLiteral("System is busy, try again later."));
        EXPECT_EQ(m_status, 1);
        EXPECT_EQ(LockRows(), 1); // the holder's, never ours to delete
        EXPECT_EQ(MainDatabase(), nullptr);
    }
    {
        SCOPED_TRACE("held by a running utility of the same user");
        MakeSite();
        m_waitWindows.clear();
        vdb::Session utility(QStringLiteral("Utility"));
        utility.SetUserName(vos::CurrentUserName()); // the name our own sessions register
        HoldExclusiveSystem(utility.OpenDatabase(QStringLiteral("Utility"), SiteDirectory()));
        vui::ScriptedMessageBoxes boxes;
        Start();
        EXPECT_TRUE(m_seen.ran);
        // The wait window is shown once here too, but giving up does not refuse the start when the
        // holder is the same user. The start goes on, and the utility's row is left alone.
        EXPECT_EQ(m_waitWindows.size(), 1);
        EXPECT_TRUE(boxes.Shown().empty()) << boxes.LastText().toStdString();
        EXPECT_EQ(LockRows(), 1);
    }
}

} // namespace

namespace {

const TPanelCommand& CommandOpening(const char* windowClass)
{
    for (const TPanelCommand& command : PanelCommands()) {
        if (QLatin1String(command.Target) == QLatin1String(windowClass))
            return command;
    }
    // A reference cannot stand for "none", so a class without a command throws, and callers need
    // no check. If several commands had the same target, the first would be returned.
    throw std::logic_error(std::string("no command opens ") + windowClass);
}

// Opens, from the panel, every window the program has; their titles.
QStringList OpenEveryWindow()
{
    QStringList opened;
    TMainControlPanelForm* panel = MainControlPanel();
    // The order matters: the titles are collected as the windows open and compared with
    // EveryWindow entry by entry.
    for (const char* windowClass :
         {"TCodeListForm", "TLockMonitor", "TUserListForm", "TClientListForm", "TMailingListForm"}) {
        const TPanelCommand& command = CommandOpening(windowClass);
        EXPECT_TRUE(PrepareCommand(command, WindowRegistry()).Available) << windowClass;
        panel->ChooseCommand(command);
        // A window that did not open is left out of the titles, so the test fails on the
        // comparison and the remaining windows are still tried.
        if (vui::Form* window = panel->SingleWindows().Window(QString::fromLatin1(windowClass)))
            opened << window->windowTitle();
    }
    // The notes list is opened by its own button on the panel and not through a command, so it
    // comes last and outside the loop.
    EXPECT_TRUE(panel->btnNotes->isEnabled());
    panel->btnNotes->click();
    if (vui::Form* notes = panel->SingleWindows().Window(QStringLiteral("TViewNotesList")))
        opened << notes->windowTitle();
    return opened;
}

// Holds the titles in the order OpenEveryWindow opens them: the five commands first, then the
// notes. A window added there needs its title at the same place here.
const QStringList EveryWindow{QStringLiteral("Site Defined Types"), QStringLiteral("Lock Monitor"),
                              QStringLiteral("List Of Users"),      QStringLiteral("Customer List"),
                              QStringLiteral("Mailing Lists"),      QStringLiteral("Stick-On Notes")};

TEST_F(MainStartupTest, ThePanelOpensTheWindowsTheProgramHas)
{
    vui::ScriptedMessageBoxes boxes;
    QStringList opened;
    Start([&] { opened = OpenEveryWindow(); });
    ASSERT_TRUE(m_seen.ran);
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.LastText().toStdString();
    EXPECT_EQ(opened, EveryWindow);
    EXPECT_TRUE(static_cast<bool>(NoteEditor()));
    EXPECT_EQ(LockRows(), 0);
}

// A site whose alias keeps the tables on a PostgreSQL server: the directory holds the settings
// and code lists alone, and the program makes the tables at its first start.
class MainStartupOnServerTest : public MainStartupTest {
protected:
    void SetUp() override
    {
        // The base makes a local site and a local alias first; the steps below then turn both into
        // a site on the server.
        MainStartupTest::SetUp();
        const std::optional<vdb::DatabaseLocation> location =
            vtest::NewTestDatabase(vtest::Storage::Postgres, SiteDirectory());
        // Without a server the test is skipped, not failed, and the reason is given.
        if (!location)
            GTEST_SKIP() << vtest::PgTestServer::UnavailableReason().toStdString();
        // LockRows and the checks of the test read this member, so from here on they look at the
        // server's tables.
        m_location = *location;
        const QDir site(SiteDirectory());
        // The trailing star also takes files such as those ending in -wal and -shm. With no local
        // database left, a start that works must have used the server, and the test later checks
        // that none was made again.
        for (const QString& file : site.entryList({QLatin1String(vdb::Database::FileName) + QLatin1Char('*')}))
            ASSERT_TRUE(QFile::remove(site.filePath(file)));
        vdb::AliasFile aliases(AliasFileName());
        aliases.SetAlias(m_alias, m_location);
        aliases.Save();
    }
};

TEST_F(MainStartupOnServerTest, TheProgramStartsOnAServerAliasAndOpensItsWindows)
{
    vui::ScriptedMessageBoxes boxes;
    QStringList opened;
    QString programSession;
    bool aliveInLoop = false;
    Start([&] {
        opened = OpenEveryWindow();
        // Kept for the check after the start, when MainDatabase() is null and can no longer be
        // asked.
        programSession = MainDatabase()->db().SessionId();
        vdb::Database check(m_location, QStringLiteral("Check"));
        // Seeing the session alive here gives meaning to the later check that it is not; a lookup
        // that always said no would pass that one.
        aliveInLoop = check.IsSessionAlive(programSession);
    });

    ASSERT_TRUE(m_seen.ran);
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.LastText().toStdString();
    EXPECT_EQ(m_seen.statusBarUser, QStringLiteral("tester"));
    EXPECT_EQ(opened, EveryWindow);
    EXPECT_TRUE(aliveInLoop);
    EXPECT_EQ(MainDatabase(), nullptr);
    EXPECT_EQ(LockRows(), 0);
    EXPECT_TRUE(QDir(SiteDirectory()).entryList({QLatin1String(vdb::Database::FileName) + QLatin1Char('*')}).isEmpty());
    vdb::Database db(m_location, QStringLiteral("Check"));
    EXPECT_TRUE(db.TableExists(QStringLiteral("Locks.db")));
    EXPECT_FALSE(db.IsSessionAlive(programSession));
    // The one user left is the check's own connection, so the program's session has left the
    // server.
    EXPECT_EQ(CountDatabaseUsers(db), 1);
}

} // namespace

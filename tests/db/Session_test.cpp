/*
 * Checks named sessions against the fixture's database: their numbered private directories, the
 * independence of two sessions in one process, the counting of their users and what a connection
 * says about encryption. SetUp writes rows 1 to 3 to People.DB through the fixture's connection,
 * which stays open and so counts as a user beside those a test adds. The tests open further
 * databases on the same Location(), so their tables meet the same rows and each other's locks.
 */
#include "DbFixture.h"

#include "tests/support/ScopedEnv.h"

#include "platform/db/Errors.h"
#include "platform/db/Session.h"
#include "platform/os/UserName.h"

#include <QFile>
#include <QFileInfo>

namespace vdbtest {
namespace {

// Private directories go below a per-test XDG_RUNTIME_DIR.
class SessionTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for here
        // before Db() is used.
        if (IsSkipped())
            return;
        Db().EnsureTables({PeopleTable()});
        auto people = OpenTable(QStringLiteral("People.DB"));
        // Three rows let two cursors stand apart: Last gives record 3, First and Next give record
        // 2.
        for (int id = 1; id <= 3; ++id)
            AddRow(*people, {{QStringLiteral("Id"), id}});
    }

    QString Private(const QString& name) const { return m_runtime.path() + QStringLiteral("/velmora/") + name; }

    QTemporaryDir m_runtime;
    // Must stay declared after m_runtime: members are built in declaration order and this
    // initialiser reads its path.
    ScopedEnv m_env{"XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()).toStdString()};
};

TEST_P(SessionTest, NamedSessionsHaveNumberedPrivateDirectoriesRemovedWithThem)
{
    EXPECT_TRUE(vdb::Session::Default().PrivateDirectory().isEmpty());
    QString mainDirectory;
    {
        vdb::Session main(QStringLiteral("MainSession_1"));
        // No number was asked for and the directory ends in -1; the explicit 2 below gives
        // sessReports-2.
        EXPECT_EQ(main.PrivateDirectory(), Private(QStringLiteral("MainSession_1-1")));
        EXPECT_TRUE(QFileInfo(main.PrivateDirectory()).isDir());
        vdb::Session reports(QStringLiteral("sessReports"), 2);
        EXPECT_EQ(reports.PrivateDirectoryNumber(), 2);
        EXPECT_EQ(reports.PrivateDirectory(), Private(QStringLiteral("sessReports-2")));
        EXPECT_EQ(vdb::Session::Find(QStringLiteral("SESSREPORTS")), &reports);
        // Names are compared without regard to case, so this one is already taken while main
        // exists.
        EXPECT_THROW(vdb::Session{QStringLiteral("mainsession_1")}, vdb::DatabaseError);
        // Copied out because main is gone when its removed directory is checked.
        mainDirectory = main.PrivateDirectory();
    }
    EXPECT_FALSE(QFileInfo::exists(mainDirectory));
    EXPECT_FALSE(QFileInfo::exists(Private(QStringLiteral("sessReports-2"))));
}

TEST_P(SessionTest, TwoSessionsOnOneDirectoryAreIndependent)
{
    vdb::Session main(QStringLiteral("MainSession_1"));
    vdb::Session reports(QStringLiteral("sessReports"), main.PrivateDirectoryNumber());
    reports.SetUserName(QStringLiteral("alice")); // before and after opening alike
    vdb::Database& work = main.OpenDatabase(QStringLiteral("Work"), Location());
    vdb::Database& workReports = reports.OpenDatabase(QStringLiteral("WorkReports"), Location());
    main.SetUserName(QStringLiteral("alice"));
    EXPECT_EQ(work.UserName(), QStringLiteral("alice"));
    // Two sessions of one process still have ids of their own, and either connection can ask
    // whether the other is alive.
    EXPECT_NE(work.SessionId(), workReports.SessionId());
    EXPECT_TRUE(work.IsSessionAlive(workReports.SessionId()));
    EXPECT_EQ(work.CountDatabaseUsers(), 2); // alice, and the fixture's own connection
    // Renaming the two sessions leaves the fixture's connection under the system user's name.
    EXPECT_EQ(Db().UserName(), vos::CurrentUserName());

    vdb::Table form(work, QStringLiteral("People.DB"));
    vdb::Table report(workReports, QStringLiteral("People.DB"));
    form.Open();
    report.Open();
    form.Last();
    report.First();
    report.Next();
    EXPECT_EQ(form.RecNo(), 3);
    EXPECT_EQ(report.RecNo(), 2);

    form.Edit();
    try {
        // Last moves the report to record 3, the row the form is editing, so Edit must be refused
        // although both tables belong to one process.
        report.Last();
        report.Edit();
        ADD_FAILURE() << "the report session edited the form's row";
    } catch (const vdb::RecordLocked& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Record locked by alice."));
    }
    form.FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Posted"));
    form.Post();
    report.Refresh();
    EXPECT_EQ(report.FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("Posted"));
    EXPECT_EQ(form.RecNo(), 3);

    // The id is copied before the close, so the check below needs nothing from workReports.
    const QString reportSession = workReports.SessionId();
    report.Close();
    reports.CloseDatabase(QStringLiteral("workreports"));
    EXPECT_FALSE(work.IsSessionAlive(reportSession));
    form.Close();
}

// The log-in names every connection of the program, and names are counted as the log-in compares
// them, so the rebuilds that need a single user are not refused for one program.
TEST_P(SessionTest, AProgramsConnectionsCountAsOneUserWhateverTheLetterCase)
{
    vdb::Session main(QStringLiteral("MainSession_1"));
    vdb::Session reports(QStringLiteral("sessReports"), main.PrivateDirectoryNumber());
    vdb::Database& work = main.OpenDatabase(QStringLiteral("Work"), Location());
    vdb::Database& workReports = reports.OpenDatabase(QStringLiteral("WorkReports"), Location());
    // Set once both databases are open, the name has to reach the connections of both sessions.
    vdb::Session::SetProgramUserName(QStringLiteral("alice"));
    EXPECT_EQ(work.UserName(), QStringLiteral("alice"));
    EXPECT_EQ(workReports.UserName(), QStringLiteral("alice"));
    EXPECT_EQ(work.CountDatabaseUsers(), 2); // alice, and the fixture's own connection
    reports.SetUserName(QStringLiteral("ALICE"));
    EXPECT_EQ(work.CountDatabaseUsers(), 2) << "one user, whatever the letter case";
    // The program now bears the fixture's own name in capitals, so the two users counted above
    // fall to one.
    vdb::Session::SetProgramUserName(Db().UserName().toUpper());
    EXPECT_EQ(work.CountDatabaseUsers(), 1);
}

// The About window shows how the server connection is protected: what the server itself says.
TEST_P(SessionTest, TheConnectionSaysWhetherTheServerEncryptsIt)
{
    if (Kind() == Storage::Sqlite) {
        EXPECT_EQ(Db().ConnectionSecurity(), QString()) << "a local database has no connection";
        return;
    }
    // pg_backend_pid() narrows the view to this connection's own row, and the cast makes the
    // answer the text "true" or "false".
    std::unique_ptr<vdb::Statement> ssl =
        Db().Storage().Prepare(QStringLiteral("SELECT ssl::text FROM pg_stat_ssl WHERE pid = pg_backend_pid()"));
    ASSERT_TRUE(ssl->Step());
    const bool encrypted = std::get<QString>(ssl->Column(0)) == QLatin1String("true");
    // "not encrypted" does not start with "encrypted", so the prefix tells the two answers apart
    // whatever detail follows it.
    EXPECT_EQ(Db().ConnectionSecurity().startsWith(QLatin1String("encrypted")), encrypted)
        << Db().ConnectionSecurity().toStdString();
    EXPECT_EQ(Db().ConnectionSecurity() == QLatin1String("not encrypted"), !encrypted);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Storages, SessionTest, Storages(), CaseName());

} // namespace vdbtest

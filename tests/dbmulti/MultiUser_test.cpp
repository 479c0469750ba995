/*
 * Plays several users of one database against each other: forked copies of the program take
 * commands over a channel while the test works through a connection of its own. SetUp creates the
 * tables, each test forks its copies, and Open then connects the test's process. Ask sends a
 * command and waits for the reply, which keeps the steps of a test in a fixed order; Send and
 * Receive are used apart where processes must really overlap. The cases cover row locks, the
 * storage's write lock, a shared counter, queries that meet a held row, and exclusive opens.
 */
#include "ProgramCopy.h"

#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "tests/support/TestStorage.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

// Copies of the program are forked first; the test's own connection opens after them.
class MultiUserTest : public ::testing::TestWithParam<vtest::Storage> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const std::optional<vdb::DatabaseLocation> location = vtest::NewTestDatabase(GetParam(), m_dir.path());
        // Without a location this storage cannot be tested here; the skip leaves SetUp before
        // m_location is used, and the test body does not run.
        if (!location)
            GTEST_SKIP() << vtest::PgTestServer::UnavailableReason().toStdString();
        m_location = *location;
        // The connection this opens is closed again on return, so this process holds none when a
        // test forks its copies.
        CreateTestTables(m_location);
    }

    const vdb::DatabaseLocation& Dir() const { return m_location; }

    // Connects the test's process under the given user name. The fixture owns the database, so the
    // reference holds until the next Open or the end of the test.
    vdb::Database& Open(const QString& user)
    {
        m_db = std::make_unique<vdb::Database>(Dir(), QStringLiteral("Work"), QStringLiteral("MainSession_1"));
        m_db->SetUserName(user);
        return *m_db;
    }

    // Opens People.DB with the cursor on the given row. A missing row fails the test but still
    // returns the table, which must not outlive db.
    static std::unique_ptr<vdb::Table> OnRow(vdb::Database& db, int id)
    {
        auto people = std::make_unique<vdb::Table>(db, QStringLiteral("People.DB"));
        people->Open();
        EXPECT_TRUE(people->Locate(QStringLiteral("Id"), id));
        return people;
    }

    // Sums Score over the whole table, so a single changed row shows: the rows start at 0, and
    // three rows at 7 give 21.
    static int Scores(vdb::Database& db)
    {
        vdb::Query sum(db);
        sum.SetSql(QStringLiteral("SELECT SUM(Score) AS Total FROM People"));
        sum.Open();
        return int(sum.Value(QStringLiteral("Total")).AsInteger());
    }

    // Declared first so that it is destroyed last, after m_db has closed the database.
    QTemporaryDir m_dir;
    vdb::DatabaseLocation m_location;
    std::unique_ptr<vdb::Database> m_db;
};

TEST_P(MultiUserTest, RowHeldInEditByAnotherProcessIsRefusedUntilPostedCancelledOrTheHolderDies)
{
    ForkedProcess alice = StartProgramCopy(Dir());
    ForkedProcess carol = StartProgramCopy(Dir());
    // Leaves alice holding row 1 with a changed name she has not posted.
    for (const char* command : {"open alice", "table People.DB", "edit 1", "set Alice"})
        ASSERT_EQ(alice.Ask(command), "ok") << command;
    ASSERT_EQ(carol.Ask("open carol"), "ok");
    ASSERT_EQ(carol.Ask("table People.DB"), "ok");
    vdb::Database& db = Open(QStringLiteral("bob"));
    auto bob = OnRow(db, 1);

    EXPECT_EQ(Outcome([&] { bob->Edit(); }), "Record locked by alice.");
    // A refused Edit leaves the table browsing, so bob can simply try again later.
    EXPECT_EQ(bob->State(), vdb::DataSetState::Browse);
    EXPECT_EQ(Outcome([&] { bob->Delete(); }), "Record locked by alice.");
    EXPECT_EQ(carol.Ask("edit 1"), "Record locked by alice.");
    EXPECT_EQ(carol.Ask("edit 2"), "ok"); // another row is free
    EXPECT_EQ(carol.Ask("cancel"), "ok");

    ASSERT_EQ(alice.Ask("post"), "ok");
    bob->Edit(); // re-read under the lock: the posted name without a refresh
    EXPECT_EQ(bob->FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("Alice"));
    EXPECT_EQ(alice.Ask("edit 1"), "Record locked by bob.");
    bob->Cancel();

    // Cancel must free the row just as Post does.
    ASSERT_EQ(alice.Ask("edit 1"), "ok");
    ASSERT_EQ(alice.Ask("cancel"), "ok");
    // Called without Outcome: a lock left behind would throw here and fail the test.
    bob->Edit();
    bob->Cancel();

    ASSERT_EQ(alice.Ask("edit 1"), "ok");
    alice.Kill();
    bob->Edit(); // a dead holder's lock is taken over
    bob->FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Bob"));
    bob->Post();
    // Shows that bob's Post also released the lock he took over from the dead holder.
    EXPECT_EQ(carol.Ask("edit 1"), "ok");
}

// The storage's own write lock is waited for, never reported.
TEST_P(MultiUserTest, WriterHoldingTheDatabaseMakesOthersWaitRatherThanFail)
{
    ForkedProcess alice = StartProgramCopy(Dir());
    // The post lies inside an open transaction, so alice keeps the storage's write lock until her
    // commit.
    for (const char* command : {"open alice", "table People.DB", "begin", "edit 3", "set Alice", "post"})
        ASSERT_EQ(alice.Ask(command), "ok") << command;
    // Opening reads only: the tables are there as declared.
    vdb::Database& db = Open(QStringLiteral("bob"));
    db.EnsureTables(TestTables());
    // Bob takes row 1 and alice row 3, so no row lock stands between them, only the storage's own.
    auto bob = OnRow(db, 1);
    // Sent without waiting for the reply: Ask would let the commit finish first and leave bob
    // nothing to wait for.
    alice.Send("commit");
    bob->Edit();
    bob->FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Bob"));
    bob->Post();
    // The reply to the commit is still in the channel and is collected here.
    EXPECT_EQ(alice.Receive(), "ok");
    bob->Refresh();
    bob->Last();
    EXPECT_EQ(bob->FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("Alice"));
}

TEST_P(MultiUserTest, TwoProcessesDrawingFromOneCounterNeverHandOutANumberTwice)
{
    constexpr int PerCopy = 1000;
    ForkedProcess first = StartProgramCopy(Dir());
    ForkedProcess second = StartProgramCopy(Dir());
    ASSERT_EQ(first.Ask("open alice"), "ok");
    ASSERT_EQ(second.Ask("open bob"), "ok");
    // In rounds that both copies draw at once, so each reply waited for covers a round's draws and
    // a loaded machine slows the case without failing it.
    constexpr int Rounds = 10;
    // A multiset keeps repeated numbers, so a difference in size from the set below reveals a
    // duplicate.
    std::multiset<int> numbers;
    for (int round = 0; round < Rounds; ++round) {
        // Both copies get their command before either reply is read, so that their draws overlap:
        // 100 each per round, 2000 in all.
        first.Send("draw " + std::to_string(PerCopy / Rounds));
        second.Send("draw " + std::to_string(PerCopy / Rounds));
        for (ForkedProcess* copy : {&first, &second}) {
            std::istringstream drawn(copy->Receive());
            int count = 0;
            // Reading stops at the first word that is no number, so an error message sent in place
            // of the draws gives too low a count.
            for (int number = 0; drawn >> number; ++count)
                numbers.insert(number);
            EXPECT_EQ(count, PerCopy / Rounds);
        }
    }
    const std::set<int> distinct(numbers.begin(), numbers.end());
    EXPECT_EQ(distinct.size(), numbers.size()) << "a number was handed out twice";
    ASSERT_FALSE(distinct.empty());
    EXPECT_EQ(*distinct.begin(), 1);
    // 2000 distinct numbers running from 1 to 2000 leave no gap, so no draw was lost either.
    EXPECT_EQ(*distinct.rbegin(), 2 * PerCopy);

    vdb::Database& db = Open(QStringLiteral("carol"));
    vdb::Table counters(db, QStringLiteral("Counters.DB"));
    counters.Open();
    // The stored value is the next number to hand out, here 2001.
    EXPECT_EQ(DrawCounter(counters, QStringLiteral("Order Number")), 2 * PerCopy + 1);
}

TEST_P(MultiUserTest, QueryChangingARowHeldByAnotherProcessFailsNamingTheHolderAndChangesNothing)
{
    ForkedProcess alice = StartProgramCopy(Dir());
    for (const char* command : {"open alice", "table People.DB", "edit 2"})
        ASSERT_EQ(alice.Ask(command), "ok") << command;
    vdb::Database& db = Open(QStringLiteral("bob"));
    vdb::Table people(db, QStringLiteral("People.DB"));
    people.Open();

    vdb::Query update(db);
    update.SetSql(QStringLiteral("UPDATE People SET Score = :Score WHERE Id >= :From"));
    update.SetParam(QStringLiteral("Score"), 7);
    update.SetParam(QStringLiteral("From"), 1);
    // The statement covers rows 1 to 3 and alice holds only row 2. The sum of 0 below shows that
    // the free rows were not changed either.
    EXPECT_EQ(Outcome([&] { update.ExecSql(); }), "Record locked by alice.");
    EXPECT_EQ(Scores(db), 0);

    vdb::Query remove(db);
    remove.SetSql(QStringLiteral("DELETE FROM \"People.DB\" WHERE \"Id\" = ?"));
    // Positional parameters count from 1, so this binds Id 2, the row alice holds.
    remove.SetParam(1, 2);
    EXPECT_THROW(remove.ExecSql(), vdb::RecordLocked);

    // Only row 3 matches now.
    update.SetParam(QStringLiteral("From"), 3); // rows the holder does not hold
    update.ExecSql();
    EXPECT_EQ(update.RowsAffected(), 1);

    ASSERT_EQ(alice.Ask("cancel"), "ok");
    update.SetParam(QStringLiteral("From"), 1);
    update.ExecSql();
    EXPECT_EQ(update.RowsAffected(), 3);
    EXPECT_EQ(Scores(db), 21);
    EXPECT_EQ(alice.Ask("edit 2"), "ok"); // a query holds no lock afterwards

    // An open cursor sees the statement's rows after Refresh.
    people.Refresh();
    people.Last();
    EXPECT_EQ(people.FieldByName(QStringLiteral("Score")).AsInteger(), 7);
}

TEST_P(MultiUserTest, ExclusiveOpenIsRefusedWhileAnotherProcessHasTheTableOpen)
{
    ForkedProcess alice = StartProgramCopy(Dir());
    ASSERT_EQ(alice.Ask("open alice"), "ok");
    ASSERT_EQ(alice.Ask("table People.DB"), "ok");
    vdb::Database& db = Open(QStringLiteral("bob"));
    vdb::Table alone(db, QStringLiteral("People.DB"));
    // Has to be set before Open, which is where the exclusive claim is made.
    alone.SetExclusive(true);
    const std::string inUse = "Table People.DB is in use by another user.";
    EXPECT_EQ(Outcome([&] { alone.Open(); }), inUse);
    EXPECT_FALSE(alone.Active());
    // The table is not open at this point, and emptying it is refused for the same reason.
    EXPECT_EQ(Outcome([&] { alone.EmptyTable(); }), inUse);

    ASSERT_EQ(alice.Ask("close"), "ok");
    alone.Open();
    // The refusal works the other way round too, with a message of its own.
    EXPECT_EQ(alice.Ask("table People.DB"), "Table People.DB is opened exclusively by another user.");
    alone.EmptyTable();
    EXPECT_EQ(alone.RecordCount(), 0);
    alone.Close();
    EXPECT_EQ(alice.Ask("table People.DB"), "ok");

    // A killed copy's exclusive open goes with it.
    ASSERT_EQ(alice.Ask("close"), "ok");
    ASSERT_EQ(alice.Ask("table People.DB exclusive"), "ok");
    // Not set to exclusive: even an ordinary open is refused while alice has the table to herself.
    vdb::Table shared(db, QStringLiteral("People.DB"));
    EXPECT_EQ(Outcome([&] { shared.Open(); }), "Table People.DB is opened exclusively by another user.");
    alice.Kill();
    shared.Open();
    EXPECT_TRUE(shared.Active());
}

INSTANTIATE_TEST_SUITE_P(Storages, MultiUserTest, vtest::Storages(), vtest::CaseName());

} // namespace

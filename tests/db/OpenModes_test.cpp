/*
 * Checks who may open or empty a table while others are using it. Cursors of one Database share a
 * session and do not block each other's opens, while OtherConnection stands for another user. Row
 * locks are finer: they count between cursors of the same session too. Outcome turns a refusal
 * into its message, so the tests can tell the reasons apart.
 */
#include "DbFixture.h"

#include "platform/db/Errors.h"

namespace vdbtest {
namespace {

class OpenModesTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        Db().EnsureTables({PeopleTable()});
        auto people = OpenTable(QStringLiteral("People.DB"));
        for (int id = 1; id <= 3; ++id)
            AddRow(*people, {{QStringLiteral("Id"), id}, {QStringLiteral("Name"), QStringLiteral("P%1").arg(id)}});
    }

    // Other exception types pass through and fail the test.
    static std::string Outcome(const std::function<void()>& action)
    {
        try {
            action();
            return "ok";
        } catch (const vdb::DatabaseError& error) {
            return error.what();
        }
    }
};

TEST_P(OpenModesTest, ExclusiveOpenHoldsTheTableAgainstOtherSessionsOnly)
{
    auto otherProgram = OtherConnection();
    vdb::Table alone(Db(), QStringLiteral("people.db"));
    alone.SetExclusive(true);
    alone.Open();
    auto mine = OpenTable(QStringLiteral("People.DB")); // the same session shares its opens
    EXPECT_TRUE(mine->Active());
    // The mode cannot be changed while the table is open.
    EXPECT_THROW(alone.SetExclusive(false), vdb::DatabaseError);

    vdb::Table theirs(*otherProgram, QStringLiteral("People.DB"));
    EXPECT_EQ(Outcome([&] { theirs.Open(); }), "Table People.DB is opened exclusively by another user.");
    alone.Close();
    EXPECT_EQ(Outcome([&] { theirs.Open(); }), "ok");

    vdb::Table again(Db(), QStringLiteral("People.DB"));
    again.SetExclusive(true);
    // The other session still has its cursor open from the step above, so exclusive use is refused
    // and the new cursor stays closed.
    EXPECT_EQ(Outcome([&] { again.Open(); }), "Table People.DB is in use by another user.");
    EXPECT_FALSE(again.Active());
}

TEST_P(OpenModesTest, EmptyTableIsRefusedWhileAnotherSessionHasTheTableOpenOrARowInEdit)
{
    auto mine = OpenTable(QStringLiteral("People.DB"));
    auto editor = OpenTable(QStringLiteral("People.DB"));
    auto otherProgram = OtherConnection();
    {
        // The inner block closes this cursor at its end; left open, it would also refuse the
        // EmptyTable calls further down.
        vdb::Table theirs(*otherProgram, QStringLiteral("People.DB"));
        theirs.Open();
        EXPECT_EQ(Outcome([&] { mine->EmptyTable(); }), "Table People.DB is in use by another user.");
    }
    editor->Edit();
    EXPECT_THROW(mine->EmptyTable(), vdb::RecordLocked);
    editor->Cancel();
    EXPECT_EQ(mine->RecordCount(), 3);

    // Moving off the first row makes EmptyTable drop a position in the middle of the table.
    mine->Next();
    mine->EmptyTable();
    EXPECT_TRUE(mine->IsEmpty());
    EXPECT_TRUE(mine->Eof());
    EXPECT_EQ(mine->RecNo(), -1);
    editor->Refresh();
    EXPECT_EQ(editor->RecordCount(), 0);

    // A closed cursor empties the table as well.
    AddRow(*mine, {{QStringLiteral("Id"), 9}});
    vdb::Table closed(Db(), QStringLiteral("People.DB"));
    closed.EmptyTable();
    mine->Refresh();
    EXPECT_TRUE(mine->IsEmpty());
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Storages, OpenModesTest, Storages(), CaseName());

} // namespace vdbtest

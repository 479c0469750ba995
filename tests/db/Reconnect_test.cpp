#include "tests/db/DbFixture.h"

#include "platform/db/Errors.h"
#include "platform/db/LostRecords.h"
#include "tests/support/PgCutProxy.h"

#include <QTemporaryDir>

namespace vdbtest {
namespace {

// A program whose server connection was cut while it held record locks, and another program that
// locked some of those records before the first reconnected.
class ReconnectTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        Db().EnsureTables({PeopleTable()});
        Db().SetUserName(QStringLiteral("ALICE"));
        auto people = OpenTable(QStringLiteral("People.DB"));
        for (int id = 1; id <= 3; ++id)
            AddRow(*people,
                   {{QStringLiteral("Id"), id}, {QStringLiteral("Name"), QStringLiteral("Person %1").arg(id)}});
    }

    // A cursor of the other program on that person.
    static std::unique_ptr<vdb::Table> OnPerson(vdb::Database& db, int id)
    {
        auto table = std::make_unique<vdb::Table>(db, QStringLiteral("People.DB"));
        table->Open();
        EXPECT_TRUE(table->FindKey({id}));
        return table;
    }
};

TEST_P(ReconnectTest, NamesTheRecordsTakenMeanwhileAndRefusesTheirPosts)
{
    auto editing = OpenTable(QStringLiteral("People.DB"));
    ASSERT_TRUE(editing->FindKey({1}));
    editing->Edit();
    editing->FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Alice's change"));
    auto holding = OpenTable(QStringLiteral("People.DB"));
    ASSERT_TRUE(holding->FindKey({2}));
    holding->HoldRecord();
    auto kept = OpenTable(QStringLiteral("People.DB"));
    ASSERT_TRUE(kept->FindKey({3}));
    kept->Edit();

    vtest::CutConnections(Location());
    auto other = OtherConnection();
    other->SetUserName(QStringLiteral("BOB"));
    auto bobOnFirst = OnPerson(*other, 1);
    bobOnFirst->Edit();
    bobOnFirst->FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Bob's change"));
    bobOnFirst->Post();
    bobOnFirst->Edit(); // and holds it on
    auto bobOnSecond = OnPerson(*other, 2);
    bobOnSecond->Edit();

    Db().Reconnect();
    const std::vector<vdb::LostRecord> lost = vdb::TakeLostRecords(Db());
    ASSERT_EQ(lost.size(), 2u);
    for (std::size_t i = 0; i < lost.size(); ++i) {
        EXPECT_EQ(lost[i].tableName, QStringLiteral("People.DB"));
        EXPECT_EQ(lost[i].key, QStringLiteral("Id %1").arg(i + 1));
        EXPECT_EQ(lost[i].userName, QStringLiteral("BOB"));
    }

    // The edit begun before the loss would overwrite Bob's change: refused, and kept for a cancel.
    try {
        editing->Post();
        ADD_FAILURE() << "a post went through on a record another program holds";
    } catch (const vdb::RecordLocked& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Record locked by BOB."));
    }
    EXPECT_EQ(editing->State(), vdb::DataSetState::Edit);
    EXPECT_TRUE(vdb::TakeLostRecords(Db()).empty()) << "told once";
    EXPECT_THROW(holding->Edit(), vdb::RecordLocked);
    EXPECT_EQ(OnPerson(*other, 1)->FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("Bob's change"));

    // The lock no one took is ours again.
    EXPECT_THROW(OnPerson(*other, 3)->Edit(), vdb::RecordLocked);
    kept->Post();

    // Let go and opened again, the records are locked as usual once Bob is done.
    editing->Cancel();
    holding->Cancel();
    bobOnFirst->Cancel();
    bobOnSecond->Cancel();
    editing->Refresh();
    editing->Edit();
    EXPECT_EQ(editing->FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("Bob's change"));
    editing->FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Alice's change"));
    editing->Post();
    EXPECT_EQ(OnPerson(*other, 1)->FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("Alice's change"));
    holding->HoldRecord();
    EXPECT_TRUE(holding->HoldsRecord());
}

// A cancel sent into the lost connection fails and leaves the record in edit: the reconnect takes
// its lock back, so another program cannot change the record under the edit.
TEST_P(ReconnectTest, AnEditWhoseCancelFailedKeepsItsLockThroughTheReconnect)
{
    auto editing = OpenTable(QStringLiteral("People.DB"));
    ASSERT_TRUE(editing->FindKey({1}));
    editing->Edit();
    editing->FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Alice's change"));

    vtest::CutConnections(Location());
    EXPECT_THROW(editing->Cancel(), vdb::ConnectionLost);
    ASSERT_EQ(editing->State(), vdb::DataSetState::Edit);
    Db().Reconnect();
    EXPECT_TRUE(vdb::TakeLostRecords(Db()).empty());

    auto other = OtherConnection();
    other->SetUserName(QStringLiteral("BOB"));
    try {
        OnPerson(*other, 1)->Edit();
        ADD_FAILURE() << "another program edits a record still in edit here";
    } catch (const vdb::RecordLocked& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Record locked by ALICE."));
    }
    editing->Post();
    EXPECT_EQ(OnPerson(*other, 1)->FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("Alice's change"));
    auto bobs = OnPerson(*other, 1);
    bobs->Edit();
    bobs->Cancel();
}

// A post whose connection is cut at its commit: before the server has it, or once it has stored
// it and before the answer arrives. Either way the program cannot tell until it reconnects; then
// the post is settled, and posting again stores the record once.
TEST_P(ReconnectTest, APostCutAtItsCommitIsSettledAtTheReconnectAndStoredOnce)
{
    using Cut = vtest::PgCutProxy::Cut;
    struct Case {
        Cut cut;
        bool editing;
        vdb::CommitOutcome outcome;
    };
    for (const Case& c : {Case{Cut::AfterTheCommit, false, vdb::CommitOutcome::Stored},
                          Case{Cut::BeforeTheCommit, false, vdb::CommitOutcome::NotStored},
                          Case{Cut::AfterTheCommit, true, vdb::CommitOutcome::Stored},
                          Case{Cut::BeforeTheCommit, true, vdb::CommitOutcome::NotStored}}) {
        SCOPED_TRACE(testing::Message() << "cut " << int(c.cut) << (c.editing ? ", editing" : ", inserting"));
        QTemporaryDir socketDir;
        vtest::PgCutProxy proxy(Location().server, socketDir.path());
        vdb::Database program(vdb::DatabaseLocation(Location().directory, proxy.Connection()), QStringLiteral("A"));
        program.SetUserName(QStringLiteral("ALICE"));
        vdb::Table people(program, QStringLiteral("People.DB"));
        people.Open();
        if (c.editing) {
            ASSERT_TRUE(people.FindKey({1}));
            people.Edit();
            people.FieldByName(QStringLiteral("State"))
                .SetAsInteger(people.FieldByName(QStringLiteral("State")).AsInteger() + 1);
        } else {
            people.Append();
            people.FieldByName(QStringLiteral("Id")).SetAsInteger(4);
        }
        people.FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Stored once"));

        proxy.CutAtTheNextCommit(c.cut);
        EXPECT_THROW(people.Post(), vdb::CommitInDoubt);
        ASSERT_TRUE(proxy.HasCut());
        EXPECT_FALSE(program.TakeLostCommitNews()) << "nothing is known before the reconnect";
        program.Reconnect();
        EXPECT_EQ(program.TakeLostCommitNews(), c.outcome);
        EXPECT_FALSE(program.TakeLostCommitNews()) << "told once";

        // Still in edit, and its record stays locked against another program.
        auto other = OtherConnection();
        other->SetUserName(QStringLiteral("BOB"));
        if (c.editing) {
            EXPECT_THROW(OnPerson(*other, 1)->Edit(), vdb::RecordLocked);
        }
        people.Post();
        EXPECT_EQ(people.State(), vdb::DataSetState::Browse);
        EXPECT_EQ(people.FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("Stored once"));

        const int id = c.editing ? 1 : 4;
        auto seen = OnPerson(*other, id);
        EXPECT_EQ(seen->FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("Stored once"));
        EXPECT_EQ(seen->FieldByName(QStringLiteral("State")).AsInteger(), c.editing ? 1 : 0);
        EXPECT_EQ(seen->RecordCount(), 4 - (c.editing ? 1 : 0)) << "no record twice";
        seen->Edit(); // let go by the post
        if (c.editing) {
            seen->FieldByName(QStringLiteral("State")).SetAsInteger(0);
            seen->Post();
        } else {
            seen->Cancel();
            seen->Delete();
        }
    }
}

// Only a server connection can be lost.
INSTANTIATE_TEST_SUITE_P(Storages, ReconnectTest, ::testing::Values(Storage::Postgres), CaseName());

} // namespace
} // namespace vdbtest

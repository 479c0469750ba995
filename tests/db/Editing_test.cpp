/*
 * Checks how a vdb::Table cursor behaves while rows are inserted, edited, posted, cancelled and
 * deleted: which events it fires, what state a failure leaves, and when a record's lock is taken
 * and given up. The fixture fills People.DB with three rows in a fresh database, and the tests
 * open their own cursors on it, adding a second connection where a lock has to reach another
 * program. Expected counts and positions therefore start from Ids 1 to 3. The last test counts
 * statement compilations and runs on SQLite alone.
 */
#include "DbFixture.h"

#include "platform/base/Abort.h"
#include "platform/os/UserName.h"

#include <functional>

namespace vdbtest {
namespace {

// A table whose events write their names into a log.
class LoggedTable final : public vdb::Table {
public:
    // The handlers keep a reference to the caller's list, so the list must outlive the table; the
    // test declares it first for that order. The event names are string literals, so holding only
    // their pointers is enough.
    LoggedTable(vdb::Database& db, const QString& name, QStringList& log) : vdb::Table(db, name)
    {
        const auto logTo = [&log](const char* what) {
            return [&log, what](vdb::Table&) { log << QLatin1String(what); };
        };
        BeforeInsert = logTo("BeforeInsert");
        AfterInsert = logTo("AfterInsert");
        BeforeEdit = logTo("BeforeEdit");
        BeforePost = logTo("BeforePost");
        AfterPost = logTo("AfterPost");
        AfterCancel = logTo("AfterCancel");
        BeforeDelete = logTo("BeforeDelete");
        AfterDelete = logTo("AfterDelete");
        AfterScroll = logTo("AfterScroll");
        AfterOpen = logTo("AfterOpen");
        AfterClose = logTo("AfterClose");
        OnNewRecord = logTo("OnNewRecord");
    }
};

// Starts every test with Ids 1, 2 and 3, named P1, P2 and P3; Age, Joined and State are left
// unset.
class EditingTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The skip in the base SetUp returns from that function only. Without this check the code
        // below would go on to use a database that was never created.
        if (IsSkipped())
            return;
        Db().EnsureTables({PeopleTable()});
        auto people = OpenTable(QStringLiteral("People.DB"));
        vdb::Transaction transaction(Db()); // one sync for the fixture's rows
        for (int id = 1; id <= 3; ++id)
            AddRow(*people, {{"Id", id}, {"Name", QStringLiteral("P%1").arg(id)}});
        // A transaction destroyed without a commit rolls back, so leaving this out would give
        // every test an empty table.
        transaction.Commit();
    }
};

// The steps share one table and run in order, each starting from the state the one before left:
// "cancel" ends the edit begun by "edit", and "edit again" finds the row already in edit and so
// fires nothing. Adding or moving a step changes what the later ones see.
TEST_P(EditingTest, EventsComeInTheOrderOfTheDataAccessClasses)
{
    QStringList log;
    LoggedTable table(Db(), QStringLiteral("People.DB"), log);
    struct Step {
        const char* name;
        std::function<void()> action;
        QStringList events;
    };
    const std::vector<Step> steps = {
        {"open", [&] { table.Open(); }, {"AfterOpen", "AfterScroll"}},
        {"insert", [&] { table.Insert(); }, {"BeforeInsert", "OnNewRecord", "AfterInsert", "AfterScroll"}},
        {"post insert",
         [&] {
             table.FieldByName(QStringLiteral("Id")).SetAsInteger(10);
             table.Post();
         },
         {"BeforePost", "AfterPost"}},
        {"edit", [&] { table.Edit(); }, {"BeforeEdit"}},
        {"edit again", [&] { table.Edit(); }, {}},
        {"cancel", [&] { table.Cancel(); }, {"AfterCancel"}},
        {"append and cancel",
         [&] {
             table.Append();
             table.Cancel();
         },
         {"BeforeInsert", "OnNewRecord", "AfterInsert", "AfterScroll", "AfterCancel"}},
        {"delete", [&] { table.Delete(); }, {"BeforeDelete", "AfterDelete", "AfterScroll"}},
        {"post unmodified edit by moving",
         [&] {
             // No field is assigned between Edit and Next, so the move drops the edit: AfterCancel
             // comes and neither post event does. The next step assigns Name first, and there the
             // same kind of move posts the row before it scrolls.
             table.Edit();
             table.Next();
         },
         {"BeforeEdit", "AfterCancel", "AfterScroll"}},
        {"post modified edit by moving",
         [&] {
             table.Edit();
             table.FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("moved"));
             table.First();
         },
         {"BeforeEdit", "BeforePost", "AfterPost", "AfterScroll"}},
        {"post in browse state", [&] { table.Post(); }, {}},
        {"close", [&] { table.Close(); }, {"AfterClose"}},
    };
    for (const Step& step : steps) {
        // Cleared before each action, so that a step is compared with its own events and a wrong
        // step does not spoil the comparison of the later ones.
        log.clear();
        step.action();
        EXPECT_EQ(log, step.events) << step.name;
    }
}

// A refused post must not lose what was typed. Id 2 is taken, so the post throws, but the cursor
// stays in Insert with Name still "dup"; changing only the Id to 4 lets the same row through. It
// is then the fourth of four rows in key order, and RecNo counts from 1.
TEST_P(EditingTest, KeyViolationAtPostLeavesTheRowInInsertState)
{
    auto people = OpenTable(QStringLiteral("People.DB"));
    people->Insert();
    people->FieldByName(QStringLiteral("Id")).SetAsInteger(2);
    people->FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("dup"));
    try {
        people->Post();
        FAIL() << "a duplicate key posted";
    } catch (const vdb::KeyViolation& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Key violation."));
    }
    EXPECT_EQ(people->State(), vdb::DataSetState::Insert);
    EXPECT_EQ(people->FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("dup"));
    people->FieldByName(QStringLiteral("Id")).SetAsInteger(4);
    people->Post();
    EXPECT_EQ(people->State(), vdb::DataSetState::Browse);
    EXPECT_EQ(people->RecordCount(), 4);
    EXPECT_EQ(people->RecNo(), 4);
}

// Two rules meet here. A required field left blank refuses the post, as Id does in People.DB; a
// key field that is not required may be blank, but blank then counts as a value like any other, so
// only one row may have it.
TEST_P(EditingTest, ABlankKeyIsAValueForUniqueness)
{
    auto people = OpenTable(QStringLiteral("People.DB"));
    people->Insert();
    EXPECT_THROW(people->Post(), vdb::DatabaseError) << "Id is required";

    vdb::TableDef codes;
    codes.fileName = QStringLiteral("Codes.DB");
    codes.fields = {{QStringLiteral("Code"), FieldType::String, 4, false},
                    {QStringLiteral("N"), FieldType::Integer, 0, false}};
    codes.primaryKey = {QStringLiteral("Code")};
    Db().EnsureTables({codes});
    auto table = OpenTable(QStringLiteral("Codes.DB"));
    // Code is not set, so this row takes the blank key. The next append leaves it unset too and
    // collides with this row.
    AddRow(*table, {{"N", 1}});
    table->Append();
    table->FieldByName(QStringLiteral("N")).SetAsInteger(2);
    EXPECT_THROW(table->Post(), vdb::KeyViolation);
    table->Cancel();
    // The uniqueness check has to leave out the record being posted, or a row could never be saved
    // again under its own key.
    table->Edit(); // posting the blank-keyed row itself again is fine
    table->FieldByName(QStringLiteral("N")).SetAsInteger(3);
    table->Post();
    EXPECT_EQ(table->FieldByName(QStringLiteral("N")).AsInteger(), 3);
}

// The handler decides what follows a failed post through its action argument. Retry posts again
// with whatever the handler changed in the row; Abort replaces the key violation with vbase::Abort
// and leaves the row in Insert.
TEST_P(EditingTest, PostErrorHandlerCanRetryOrAbort)
{
    auto people = OpenTable(QStringLiteral("People.DB"));
    int calls = 0;
    people->OnPostError = [&](vdb::Table& table, const vdb::DatabaseError& error, vdb::PostErrorAction& action) {
        ++calls;
        EXPECT_NE(dynamic_cast<const vdb::KeyViolation*>(&error), nullptr);
        // Asks for a retry once only, so a second failure would not loop here. Id 1 is taken, the
        // handler changes it to 9, and the second attempt succeeds without another call, which
        // leaves calls at 1.
        if (calls == 1) {
            table.FieldByName(QStringLiteral("Id")).SetAsInteger(9);
            action = vdb::PostErrorAction::Retry;
        }
    };
    people->Insert();
    people->FieldByName(QStringLiteral("Id")).SetAsInteger(1);
    people->Post();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(people->FieldByName(QStringLiteral("Id")).AsInteger(), 9);

    people->OnPostError = [](vdb::Table&, const vdb::DatabaseError&, vdb::PostErrorAction& action) {
        action = vdb::PostErrorAction::Abort;
    };
    people->Insert();
    people->FieldByName(QStringLiteral("Id")).SetAsInteger(1);
    EXPECT_THROW(people->Post(), vbase::Abort);
    EXPECT_EQ(people->State(), vdb::DataSetState::Insert);
}

// An exception thrown by BeforePost passes through Post to the caller before anything is stored.
// The row stays in Insert, and after the cancel the count is still the fixture's three.
TEST_P(EditingTest, SilentAbortInBeforePostWritesNothing)
{
    auto people = OpenTable(QStringLiteral("People.DB"));
    people->BeforePost = [](vdb::Table&) { throw vbase::Abort(); };
    people->Append();
    people->FieldByName(QStringLiteral("Id")).SetAsInteger(50);
    EXPECT_THROW(people->Post(), vbase::Abort);
    EXPECT_EQ(people->State(), vdb::DataSetState::Insert);
    people->Cancel();
    EXPECT_EQ(people->RecordCount(), 3);
}

// The lock belongs to the cursor that edits, not to its connection or user: a second cursor of the
// same program is refused just like one on another connection, and both get the same message.
// Deleting a locked row is refused as well. All three cursors start on row 1, so they compete for
// the same record.
TEST_P(EditingTest, EditLocksTheRowUntilPostOrCancelAndReReadsIt)
{
    auto first = OpenTable(QStringLiteral("People.DB"));
    auto second = OpenTable(QStringLiteral("People.DB"));
    auto otherProgram = OtherConnection();
    vdb::Table third(*otherProgram, QStringLiteral("People.DB"));
    third.Open();

    first->Edit();
    first->FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("First"));
    const QString expected = QStringLiteral("Record locked by %1.").arg(vos::CurrentUserName());
    for (vdb::Table* other : {second.get(), &third}) {
        try {
            other->Edit();
            ADD_FAILURE() << "a locked row was edited";
        } catch (const vdb::RecordLocked& error) {
            EXPECT_EQ(error.Message(), expected);
        }
        EXPECT_EQ(other->State(), vdb::DataSetState::Browse);
        EXPECT_THROW(other->Delete(), vdb::RecordLocked);
    }
    // Moves off row 1, which the first cursor still has in edit, to show that the lock covers one
    // record and not the table.
    second->Next();
    second->Edit(); // another row is free
    second->Cancel();

    first->Post();
    second->First();
    second->Edit(); // re-read on edit: sees the posted name without a refresh
    EXPECT_EQ(second->FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("First"));
    second->Cancel();
    third.Edit();
    third.Cancel();

    first->Edit();
    // The edit is still open at this point, with neither a post nor a cancel, so the close alone
    // has to free the row.
    first->Close(); // closing releases the lock
    second->Edit();
    second->Cancel();
}

TEST_P(EditingTest, EditOnAnEmptyTableInsertsAndDeleteWhileInsertingCancels)
{
    auto people = OpenTable(QStringLiteral("People.DB"));
    // No Id lies between 100 and 200, so the cursor sees an empty set although the table still has
    // its three rows. Edit then has no record to work on and starts an insert, and Delete gives up
    // that insert without removing a stored row.
    people->SetRange({100}, {200});
    people->Edit();
    EXPECT_EQ(people->State(), vdb::DataSetState::Insert);
    people->Delete();
    EXPECT_EQ(people->State(), vdb::DataSetState::Browse);
    EXPECT_EQ(people->RecordCount(), 0);
}

// Starting on Id 2 of 1, 2, 3: the first delete lands on the following row, 3. That one is last,
// so deleting it falls back to 1, and deleting 1 leaves the table empty with Eof set.
TEST_P(EditingTest, DeleteMovesToTheNextRowOrThePreviousAtTheEnd)
{
    auto people = OpenTable(QStringLiteral("People.DB"));
    people->SetRecNo(2);
    people->Delete();
    EXPECT_EQ(people->FieldByName(QStringLiteral("Id")).AsInteger(), 3);
    people->Delete();
    EXPECT_EQ(people->FieldByName(QStringLiteral("Id")).AsInteger(), 1);
    people->Delete();
    EXPECT_TRUE(people->IsEmpty());
    EXPECT_TRUE(people->Eof());
}

// The cursor follows the record, not the position. Renaming P1 to Zed changes the index order from
// P1, P2, P3 to P2, P3, Zed, so the cursor is still on Id 1 but now at RecNo 3, with P3 just
// before it.
TEST_P(EditingTest, APostedKeyChangeMovesTheRecordInIndexOrder)
{
    auto people = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by Name"));
    people->First();
    ASSERT_EQ(people->FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("P1"));
    people->Edit();
    people->FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Zed"));
    people->Post();
    EXPECT_EQ(people->FieldByName(QStringLiteral("Id")).AsInteger(), 1);
    EXPECT_EQ(people->RecNo(), 3);
    people->Prior();
    EXPECT_EQ(people->FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("P3"));
}

// Leaving the scope without Commit undoes Ids 40 and 41. In the nested case the inner rollback
// takes back Id 43 alone, and the outer commit still keeps 42, which was added before the inner
// transaction began.
TEST_P(EditingTest, TransactionsCommitOrRollBackManyRows)
{
    auto people = OpenTable(QStringLiteral("People.DB"));
    {
        vdb::Transaction transaction(Db());
        AddRow(*people, {{"Id", 40}});
        AddRow(*people, {{"Id", 41}});
    } // rolled back
    people->Refresh();
    EXPECT_EQ(people->RecordCount(), 3);
    {
        vdb::Transaction outer(Db());
        AddRow(*people, {{"Id", 42}});
        {
            vdb::Transaction inner(Db());
            AddRow(*people, {{"Id", 43}});
            inner.Rollback();
        }
        outer.Commit();
    }
    // Reads through a new cursor, so the result comes from the database and not from what the
    // writing cursor remembers.
    auto reread = OpenTable(QStringLiteral("People.DB"));
    EXPECT_EQ(Column(*reread, QStringLiteral("Id")), (QStringList{"1", "2", "3", "42"}));
}

// Inside a transaction a lock given up stays given up for the program, as a lock row deleted in
// the transaction would be: another of its cursors edits the row before the commit (a routine
// drawing several numbers from one counter row), and other programs take it once the transaction
// has ended either way, with no lock left behind.
TEST_P(EditingTest, ARowPostedInsideATransactionIsFreeAtOnceToTheSameProgram)
{
    auto first = OpenTable(QStringLiteral("People.DB"));
    auto second = OpenTable(QStringLiteral("People.DB"));
    auto otherProgram = OtherConnection();
    vdb::Table third(*otherProgram, QStringLiteral("People.DB"));
    third.Open();
    // Refreshes and returns to the first row before editing, so either cursor can take its turn on
    // the same record after the other has changed it.
    const auto rename = [](vdb::Table& table, const char* name) {
        table.Refresh();
        table.First();
        table.Edit();
        table.FieldByName(QStringLiteral("Name")).SetAsString(QString::fromLatin1(name));
        table.Post();
    };
    {
        // The two cursors take turns on one row before the commit, which works only if each post
        // frees the row at once for the other. The last name written, "three", is the one that
        // must survive the rolled-back "four" and "five" below.
        vdb::Transaction transaction(Db());
        rename(*first, "one");
        rename(*second, "two");
        rename(*first, "three");
        transaction.Commit();
    }
    {
        vdb::Transaction transaction(Db());
        rename(*first, "four");
        rename(*second, "five");
    } // rolled back
    third.Refresh();
    third.Edit();
    EXPECT_EQ(third.FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("three"));
    third.Cancel();

    // The committed pass has to come first: it stores "Second", and the rolled-back pass then
    // expects to find that same name.
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        {
            vdb::Transaction transaction(Db());
            first->Edit();
            first->Post();
            second->Edit();
            // Freed by its own post, the row now belongs to the other cursor, and sharing a
            // transaction gives the first one no way round that lock.
            EXPECT_THROW(first->Edit(), vdb::RecordLocked) << "the second cursor holds it now";
            second->FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Second"));
            second->Post();
            first->Edit();
            first->Cancel();
            if (commit)
                transaction.Commit();
        }
        third.Refresh();
        third.Edit();
        EXPECT_EQ(third.FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("Second"));
        third.Cancel();
        // The program's own cursor must get the row as well, since a lock left behind by the
        // transaction would refuse it here.
        first->Edit();
        first->Cancel();
    }
}

// A transaction that edits row after row holds the storage's locks of its open records only, so
// that a long one (a rebuild, an import) fits PostgreSQL's bounded lock table; the rows are free to
// other programs once it ends either way, and a record left open keeps its lock.
TEST_P(EditingTest, ALongTransactionHoldsTheLocksOfItsOpenRecordsOnly)
{
    auto people = OpenTable(QStringLiteral("People.DB"));
    {
        vdb::Transaction transaction(Db());
        // Adds 37 rows to the fixture's three, so each pass below edits 40 records in a single
        // transaction.
        for (int id = 4; id <= 40; ++id)
            AddRow(*people, {{"Id", id}, {"Name", QStringLiteral("P%1").arg(id)}});
        transaction.Commit();
    }
    // The session's own advisory locks on PostgreSQL; nothing to count on SQLite.
    const auto storageLocks = [&]() -> qint64 {
        if (Kind() != Storage::Postgres)
            return 0;
        // pg_backend_pid() is the session that runs the query, so it must go through Db(), whose
        // locks are being counted; on OtherConnection() it would count the other program's.
        const std::unique_ptr<vdb::Statement> count = Db().Storage().Prepare(
            QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid()"));
        count->Step();
        return count->ColumnInt64(0);
    };
    // Taken before any edit, so the later checks compare against what the session holds at rest
    // and do not assume that this is zero.
    const qint64 idle = storageLocks();
    auto otherProgram = OtherConnection();
    vdb::Table other(*otherProgram, QStringLiteral("People.DB"));
    other.Open();

    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        {
            vdb::Transaction transaction(Db());
            people->Refresh();
            // The table is open without a named index and the loop changes Name only, so a post
            // does not move the record within the walk and Next reaches every row once.
            for (people->First(); !people->Eof(); people->Next()) {
                people->Edit();
                people->FieldByName(QStringLiteral("Name"))
                    .SetAsString(commit ? QStringLiteral("kept") : QStringLiteral("undone"));
                people->Post();
            }
            // The write lock of the transaction and nothing of the rows posted; then the open record.
            const bool counted = Kind() == Storage::Postgres;
            EXPECT_EQ(storageLocks(), counted ? idle + 1 : idle);
            people->First();
            people->Edit();
            EXPECT_EQ(storageLocks(), counted ? idle + 2 : idle);
            people->Cancel();
            if (commit)
                transaction.Commit();
        }
        EXPECT_EQ(storageLocks(), idle);
        other.Refresh();
        // Editing each row shows that none is still locked. The name is "kept" in both passes: the
        // first commits it, and the second writes "undone" but rolls it back.
        for (other.First(); !other.Eof(); other.Next()) {
            other.Edit();
            EXPECT_EQ(other.FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("kept"));
            other.Cancel();
        }
    }
}

} // namespace

// A record held ahead of an edit keeps the browse state, refuses the others as an edit does, and
// is given up by every way of leaving it.
TEST_P(EditingTest, AHeldRecordRefusesOthersUntilItsHolderEditsMovesCancelsOrCloses)
{
    auto holder = OpenTable(QStringLiteral("People.DB"));
    auto otherProgram = OtherConnection();
    vdb::Table other(*otherProgram, QStringLiteral("People.DB"));
    other.Open();
    // Tries for the record from the other connection and says whether it was refused. A hold that
    // succeeds is cancelled at once, so the probe leaves nothing locked for the next check. The
    // other cursor stays on its first row throughout, the same row that hold() takes.
    const auto refusedToOther = [&] {
        try {
            other.HoldRecord();
        } catch (const vdb::RecordLocked& error) {
            EXPECT_EQ(error.Message(), QStringLiteral("Record locked by %1.").arg(vos::CurrentUserName()));
            return true;
        }
        other.Cancel();
        return false;
    };
    // Goes back to the first row each time, because the checks in between may have moved the
    // holder. It needs an open table.
    const auto hold = [&] {
        holder->First();
        holder->HoldRecord();
        EXPECT_TRUE(holder->HoldsRecord());
        EXPECT_EQ(holder->State(), vdb::DataSetState::Browse);
    };

    hold();
    EXPECT_TRUE(refusedToOther());
    EXPECT_THROW(other.Edit(), vdb::RecordLocked);
    holder->HoldRecord(); // held already: nothing happens
    holder->Edit();       // the hold becomes the edit's lock
    holder->FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Held"));
    holder->Post();
    EXPECT_FALSE(refusedToOther()) << "the post gave it up";

    hold();
    holder->Next();
    EXPECT_FALSE(holder->HoldsRecord());
    EXPECT_FALSE(refusedToOther()) << "moving on gave it up";

    hold();
    holder->Cancel();
    EXPECT_FALSE(refusedToOther()) << "a cancel in browse gave it up";

    hold();
    holder->Close();
    EXPECT_FALSE(refusedToOther()) << "closing gave it up";

    // The roles are swapped: a refused hold must leave the cursor holding nothing and still in
    // Browse, with no half-taken state to clean up.
    other.First();
    other.HoldRecord();
    holder->Open();
    EXPECT_THROW(holder->HoldRecord(), vdb::RecordLocked);
    EXPECT_FALSE(holder->HoldsRecord());
    EXPECT_EQ(holder->State(), vdb::DataSetState::Browse);
}

// Runs the tests above once for each storage that Storages() gives.
INSTANTIATE_TEST_SUITE_P(Storages, EditingTest, Storages(), CaseName());

// SQLite compiles every text it is given, which cost a durable edit more than its writes; a record
// lock's own commit needs no pragma either, as its file is never synced. The server keeps its own
// plans, so this is SQLite's alone.
using CompiledTest = EditingTest;

// Runs each write twice and counts compilations over the second run only, as the first may still
// have to prepare its statements. The values differ between runs (Age 10 then 11, Id 100 then
// 101), so a statement with its values written into the text would be compiled again and fail the
// check.
TEST_P(CompiledTest, WritesOnceWarmCompileNothing)
{
    auto people = OpenTable(QStringLiteral("People.DB"));
    int age = 10;
    int id = 100;
    const auto edit = [&](int key) {
        // ASSERT_TRUE returns from this lambda only, so a missing key fails the test but the rest
        // of it still runs.
        ASSERT_TRUE(people->FindKey({key}));
        people->Edit();
        people->FieldByName(QStringLiteral("Age")).SetAsInteger(age++);
        people->Post();
    };
    const struct {
        const char* name;
        std::function<void()> write;
    } writes[] = {
        {"durable edit", [&] { edit(2); }},
        {"durable append",
         [&] {
             AddRow(*people, {{"Id", id++}, {"Name", QStringLiteral("New")}});
         }},
        {"edit inside a transaction",
         [&] {
             vdb::Transaction transaction(Db());
             edit(3);
             transaction.Commit();
         }},
        {"hold and cancel",
         [&] {
             people->HoldRecord();
             people->Cancel();
         }},
        {"delete",
         [&] {
             // Depends on the append entry having run first. Its two runs leave id at 102, so the
             // deletes here take 101 and then 100 and bring the table back to three rows.
             ASSERT_TRUE(people->FindKey({--id}));
             people->Delete();
         }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        write();
        const quint64 before = Db().Storage().Compilations();
        write();
        EXPECT_EQ(Db().Storage().Compilations() - before, 0u);
    }
    // The two edits of Id 2 use ages 10 and 11, the two of Id 3 use 12 and 13, and age ends at 14.
    // The last value written, age - 1, is therefore 13 and belongs to Id 3, which shows that the
    // uncompiled writes did reach the table.
    ASSERT_TRUE(people->FindKey({3}));
    EXPECT_EQ(people->FieldByName(QStringLiteral("Age")).AsInteger(), age - 1);
    EXPECT_EQ(people->RecordCount(), 3);
}

// The test macros go by the name as written, so the alias makes a suite of its own: the
// instantiation for Storages() does not reach it, and this one gives it SQLite alone.
INSTANTIATE_TEST_SUITE_P(Sqlite, CompiledTest, ::testing::Values(Storage::Sqlite), CaseName());

} // namespace vdbtest

/*
 * Checks how sticky notes follow the record they belong to: they go with a deleted owner, stay
 * when the delete is refused, and move when they are reassigned. The tests seed StickOnNotes.DB
 * through AddNote, act on an owner table or on the note functions, and then read the stored rows
 * back with NotesOf. NotesOf matches the owner number alone and ignores the owner table, which
 * lets the delete test see notes filed under another table name.
 */
#include "mxTableTestSupport.h"

#include "platform/db/Errors.h"

namespace mxtabletest {
namespace {

class PostItNotesTest : public TableTest {
protected:
    void AddNote(int owner, const QString& ownerTable, const QString& subject)
    {
        AddRow(QStringLiteral("StickOnNotes.DB"), {{QStringLiteral("Transaction Number"), ++m_lastNote},
                                                   {QStringLiteral("Owner Transaction Number"), owner},
                                                   {QStringLiteral("Owner Table"), ownerTable},
                                                   {QStringLiteral("Subject"), subject}});
    }

    // Subjects of the notes of one owner, sorted.
    QStringList NotesOf(int owner)
    {
        // A new table object is opened for every call, so the result is what the database holds
        // now and not the view of a table opened earlier.
        vdb::Table notes(Db(), QStringLiteral("StickOnNotes.DB"));
        notes.Open();
        QStringList subjects;
        for (notes.First(); !notes.Eof(); notes.Next()) {
            if (notes.FieldByName(QStringLiteral("Owner Transaction Number")).AsInteger() == owner)
                subjects << notes.FieldByName(QStringLiteral("Subject")).AsString();
        }
        // Sorting makes the expected lists independent of the order in which the table returns its
        // rows.
        subjects.sort();
        return subjects;
    }

    // An item with its own transaction number, current in the returned table.
    std::unique_ptr<moxTable> ItemWithNotes(int& number)
    {
        auto items = OpenTable(QStringLiteral("Items.DB"));
        items->Insert();
        items->Post();
        // The test assigns no number itself. It is read after the post, while the new record is
        // still current.
        number = items->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
        AddNote(number, QStringLiteral("Items.DB"), QStringLiteral("call back"));
        AddNote(number, QStringLiteral("OrderHeaders.DB"), QStringLiteral("other table"));
        // This note has a different owner number and must survive the delete, which shows that the
        // deletion is not too wide.
        AddNote(number + 100, QStringLiteral("Items.DB"), QStringLiteral("someone else"));
        return items;
    }

    // AddNote increments before use, so the first note of a test is number 1001.
    int m_lastNote = 1000;
};

TEST_F(PostItNotesTest, DeletingARecordDeletesItsNotesWhateverTheirOwnerTable)
{
    int number = 0;
    auto items = ItemWithNotes(number);
    items->Delete();
    EXPECT_TRUE(NotesOf(number).isEmpty());
    EXPECT_EQ(NotesOf(number + 100), (QStringList{"someone else"}));
}

TEST_F(PostItNotesTest, NotesStayWhenTheDeleteIsRefused)
{
    int number = 0;
    auto items = ItemWithNotes(number);
    auto central = OpenTable(QStringLiteral("Items.DB"));
    items->SetMonitor(central.get());
    // The handler sits on the monitor table, yet its exception must stop the delete of the table
    // it monitors and reach that caller.
    central->BeforeDelete = [](vdb::Table&) { throw std::runtime_error("Cannot void a client with open orders."); };
    EXPECT_THROW(items->Delete(), std::runtime_error);
    EXPECT_EQ(NotesOf(number), (QStringList{"call back", "other table"}));

    // Refused by the engine: another workstation is editing the record.
    central->BeforeDelete = nullptr;
    ASSERT_TRUE(central->Locate(QStringLiteral("Transaction Number"), number));
    central->Edit();
    EXPECT_THROW(items->Delete(), vdb::RecordLocked);
    EXPECT_EQ(NotesOf(number), (QStringList{"call back", "other table"}));

    // Cancel releases the lock. The same delete then succeeds on the same table object, so the two
    // refusals left it on its record and usable.
    central->Cancel();
    items->Delete();
    EXPECT_TRUE(NotesOf(number).isEmpty());
}

TEST_F(PostItNotesTest, ReassignMovesEveryNoteOnceAndStampsIt)
{
    AddNote(10, QStringLiteral("QuoteHeaders.DB"), QStringLiteral("first"));
    // Two notes are needed here: moving the first changes the very field that selects the notes,
    // and a loop that lost its place would leave the second behind.
    AddNote(10, QStringLiteral("QuoteHeaders.DB"), QStringLiteral("second"));
    AddNote(11, QStringLiteral("QuoteHeaders.DB"), QStringLiteral("not this one"));
    SetCurrentUserName(QStringLiteral("converter"));
    ReassignNotes(Db(), 10, 20, QStringLiteral("OrderHeaders.DB"));
    EXPECT_TRUE(NotesOf(10).isEmpty());
    EXPECT_EQ(NotesOf(20), (QStringList{"first", "second"}));
    EXPECT_EQ(NotesOf(11), (QStringList{"not this one"}));

    vdb::Table notes(Db(), QStringLiteral("StickOnNotes.DB"));
    notes.Open();
    ASSERT_TRUE(notes.Locate(QStringLiteral("Subject"), "first"));
    EXPECT_EQ(notes.FieldByName(QStringLiteral("Owner Table")).AsString(), QStringLiteral("OrderHeaders.DB"));
    EXPECT_EQ(notes.FieldByName(QStringLiteral("Last Modified By")).AsString(), QStringLiteral("converter"));
    EXPECT_EQ(notes.FieldByName(QStringLiteral("Last Modified On")).AsDateTime(), Noon);
}

TEST_F(PostItNotesTest, ReassignToTheSameOwnerEnds)
{
    AddNote(10, QStringLiteral("QuoteHeaders.DB"), QStringLiteral("first"));
    AddNote(10, QStringLiteral("QuoteHeaders.DB"), QStringLiteral("second"));
    // With equal owners a moved note still matches the old number, so a loop that runs until no
    // match is left would not end.
    ReassignNotes(Db(), 10, 10, QStringLiteral("QuoteHeaders.DB"));
    EXPECT_EQ(NotesOf(10), (QStringList{"first", "second"}));
}

TEST_F(PostItNotesTest, SharedNotesTableBelongsToOneDatabaseAndSeesTheChanges)
{
    AddNote(10, QStringLiteral("Items.DB"), QStringLiteral("a"));
    AddNote(11, QStringLiteral("Items.DB"), QStringLiteral("b"));
    moxTable& shared = NotesTable(Db());
    EXPECT_EQ(&NotesTable(Db()), &shared);
    EXPECT_EQ(shared.IndexName(), QStringLiteral("by Desc Owner and Date"));
    shared.SetRange({11}, {11});
    ASSERT_EQ(shared.RecordCount(), 1);

    // The rows are deleted through the function and not through the shared table, whose count must
    // follow without being reopened.
    DeleteNotesOfOwner(Db(), 11);
    EXPECT_EQ(shared.RecordCount(), 0);
    shared.CancelRange();
    EXPECT_EQ(shared.RecordCount(), 1);

    QTemporaryDir dir;
    vdb::Database other(dir.path());
    // The second database has the same tables, so the error comes from the shared table being tied
    // to the first one.
    other.EnsureTables(ComponentTables());
    EXPECT_THROW(NotesTable(other), vdb::DatabaseError);
}

} // namespace
} // namespace mxtabletest

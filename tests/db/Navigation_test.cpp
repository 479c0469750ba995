/*
 * Exercises how a table cursor moves, counts and keeps its place, using twelve People rows that
 * SetUp writes before each test. The tests compare RecNo, the position, with Id, the row's
 * identity, so a row pushed along by inserts can be told apart from a cursor that went to another
 * row. Changes arrive from a second cursor, from another connection and from a forked process, and
 * the watching cursor calls Refresh before its new count and position are checked. The fixture is
 * a template so that the same rows serve tests run per storage and tests run per storage and case.
 */
#include "DbFixture.h"

#include <sys/wait.h>
#include <unistd.h>

namespace vdbtest {
namespace {

template <typename Param = Storage>
class NavigationOn : public DbTestOn<Param> {
protected:
    void SetUp() override
    {
        DbTestOn<Param>::SetUp();
        // A skip raised in the base SetUp ends just that function, so without this check the rows
        // would be written with nothing set up to hold them.
        if (this->IsSkipped())
            return;
        this->Db().EnsureTables({PeopleTable()});
        auto people = this->OpenTable(QStringLiteral("People.DB"));
        // Ids 1..12, State = id % 3, names "N01".."N12".
        vdb::Transaction transaction(this->Db()); // one sync for the fixture's rows
        // The two-digit padding makes name order equal id order: N02 sorts before N11, which an
        // unpadded N2 would not. The expected positions on the name indexes rely on it.
        for (int id = 1; id <= 12; ++id)
            this->AddRow(
                *people,
                {{"Id", id}, {"Name", QStringLiteral("N%1").arg(id, 2, 10, QLatin1Char('0'))}, {"State", id % 3}});
        transaction.Commit();
    }

    static int Id(vdb::Table& table) { return table.FieldByName(QStringLiteral("Id")).AsInteger(); }
};

using NavigationTest = NavigationOn<>;

TEST_P(NavigationTest, FirstNextLastPriorAndTheEnds)
{
    auto people = OpenTable(QStringLiteral("People.DB"));
    EXPECT_TRUE(people->Bof());
    EXPECT_FALSE(people->Eof());
    EXPECT_EQ(Id(*people), 1);
    // Prior on the first row is a harmless no-op: the cursor keeps Bof and stays on Id 1 instead
    // of throwing.
    people->Prior();
    EXPECT_TRUE(people->Bof());
    EXPECT_EQ(Id(*people), 1);
    people->Next();
    EXPECT_FALSE(people->Bof());
    EXPECT_EQ(Id(*people), 2);
    // MoveBy returns the rows really moved, not those asked for. From Id 2 there are 10 rows left
    // up to Id 12, so 20 is cut to 10; the move back by 3 fits and returns -3.
    EXPECT_EQ(people->MoveBy(20), 10);
    EXPECT_TRUE(people->Eof());
    EXPECT_EQ(Id(*people), 12);
    EXPECT_EQ(people->MoveBy(-3), -3);
    EXPECT_EQ(Id(*people), 9);
    people->Last();
    EXPECT_TRUE(people->Eof());
    EXPECT_EQ(people->RecNo(), 12);
    EXPECT_EQ(people->RecordCount(), 12);
}

TEST_P(NavigationTest, EmptyTableHasBothEndsAndNoRecord)
{
    auto people = OpenTable(QStringLiteral("People.DB"));
    // No row has Id 99, so the range leaves the cursor with nothing to stand on although the table
    // itself is full.
    people->SetRange({99}, {99});
    EXPECT_TRUE(people->IsEmpty());
    EXPECT_TRUE(people->Eof());
    EXPECT_TRUE(people->Bof());
    EXPECT_EQ(people->RecNo(), -1);
    EXPECT_EQ(people->RecordCount(), 0);
    EXPECT_THROW(people->Delete(), vdb::DatabaseError);
}

// One way of narrowing the rows, with the ids expected in index order. State is id % 3, so the
// index lists 3, 6, 9, 12, then 1, 4, 7, 10, then 2, 5, 8, 11. The range 1 to 2 drops the first
// group, 'Id' > 4 leaves 7, 10, 5, 8, 11, and the odd-id callback leaves 7, 5, 11.
struct RecNoCase {
    const char* name;
    bool range; // State from 1 to 2 on "by State & Name"
    const char* filterText;
    bool oddIdsOnly; // record-filter callback
    std::vector<int> ids;
};

class RecNoMapping : public NavigationOn<std::tuple<Storage, RecNoCase>> {};

TEST_P(RecNoMapping, RecNoIsThePositionWithinRangeAndFilter)
{
    const RecNoCase& c = Case();
    auto people = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by State & Name"));
    if (c.range)
        people->SetRange({1}, {2});
    people->SetFilter(QString::fromUtf8(c.filterText));
    if (c.oddIdsOnly) {
        // Runs per candidate row, reading the fields through the table it is given; a row with
        // accept set to false gets no position at all.
        people->SetOnFilterRecord([](vdb::Table& table, bool& accept) {
            accept = table.FieldByName(QStringLiteral("Id")).AsInteger() % 2 == 1;
        });
    }
    // One switch turns on the filter text and the callback together, and a row has to pass both.
    people->SetFiltered(true);
    // Fatal on purpose: with a wrong count the loops below would compare rows that do not line up
    // with the expected ids.
    ASSERT_EQ(people->RecordCount(), int(c.ids.size()));
    // Walking forward, each row's RecNo is its position.
    people->First();
    for (std::size_t i = 0; i < c.ids.size(); ++i) {
        EXPECT_EQ(Id(*people), c.ids[i]);
        EXPECT_EQ(people->RecNo(), int(i) + 1);
        people->Next();
    }
    // Setting RecNo in any order reaches the same rows.
    for (int r = int(c.ids.size()); r >= 1; --r) {
        people->SetRecNo(r);
        EXPECT_EQ(Id(*people), c.ids[std::size_t(r - 1)]);
        EXPECT_EQ(people->RecNo(), r);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RecNoMapping,
    ::testing::Combine(Storages(),
                       ::testing::Values(RecNoCase{"all", false, "", false, {3, 6, 9, 12, 1, 4, 7, 10, 2, 5, 8, 11}},
                                         RecNoCase{"range", true, "", false, {1, 4, 7, 10, 2, 5, 8, 11}},
                                         RecNoCase{"rangeAndText", true, "'Id' > 4", false, {7, 10, 5, 8, 11}},
                                         RecNoCase{"rangeTextCallback", true, "'Id' > 4", true, {7, 5, 11}},
                                         RecNoCase{"callbackOnly", false, "", true, {3, 9, 1, 7, 5, 11}})),
    CaseName());

TEST_P(NavigationTest, BookmarkSurvivesPostsOfAnotherCursor)
{
    auto list = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by Name"));
    ASSERT_TRUE(list->Locate(QStringLiteral("Id"), 6));
    const vdb::Bookmark mark = list->GetBookmark();
    EXPECT_EQ(list->RecNo(), 6);

    auto other = OpenTable(QStringLiteral("People.DB"));
    // Both names sort before N01, so they push the marked row back by two, while renaming Id 2 to
    // "Z last" takes one row from in front of it: 6 + 2 - 1 = 7.
    AddRow(*other, {{"Id", 20}, {"Name", "A first"}});
    AddRow(*other, {{"Id", 21}, {"Name", "A second"}});
    ASSERT_TRUE(other->Locate(QStringLiteral("Id"), 2));
    other->Edit();
    other->FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Z last"));
    other->Post();

    list->Refresh();
    // Leaves the marked row first, so that GotoBookmark has to find it again rather than stay
    // where the cursor already was.
    list->Last();
    ASSERT_TRUE(list->BookmarkValid(mark));
    list->GotoBookmark(mark);
    EXPECT_EQ(Id(*list), 6);
    EXPECT_EQ(list->RecNo(), 7); // two rows before it now, one moved behind it

    ASSERT_TRUE(other->Locate(QStringLiteral("Id"), 6));
    other->Delete();
    // The list is not refreshed after the delete: the bookmark is already reported as invalid, and
    // going to it throws.
    EXPECT_FALSE(list->BookmarkValid(mark));
    EXPECT_THROW(list->GotoBookmark(mark), vdb::DatabaseError);
}

TEST_P(NavigationTest, RefreshSeesOtherCursorsAndProgramsAndKeepsThePosition)
{
    auto list = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by Name"));
    list->SetRecNo(5);
    EXPECT_EQ(Id(*list), 5);

    auto sameProcess = OpenTable(QStringLiteral("People.DB"));
    // A0 sorts before the N names, so Id 5 moves from position 5 to 6 once the list is refreshed;
    // A1 from the other connection later moves it to 7.
    AddRow(*sameProcess, {{"Id", 30}, {"Name", "A0"}});
    EXPECT_EQ(list->RecordCount(), 12); // not until refreshed
    list->Refresh();
    EXPECT_EQ(list->RecordCount(), 13);
    EXPECT_EQ(Id(*list), 5);
    EXPECT_EQ(list->RecNo(), 6);

    auto otherProgram = OtherConnection();
    vdb::Table remote(*otherProgram, QStringLiteral("People.DB"));
    remote.Open();
    AddRow(remote, {{"Id", 31}, {"Name", "A1"}});
    list->Refresh();
    EXPECT_EQ(list->RecordCount(), 14);
    EXPECT_EQ(Id(*list), 5);
    EXPECT_EQ(list->RecNo(), 7);

    // A changed value of the current row is read again.
    ASSERT_TRUE(remote.Locate(QStringLiteral("Id"), 5));
    remote.Edit();
    remote.FieldByName(QStringLiteral("State")).SetAsInteger(77);
    remote.Post();
    list->Refresh();
    EXPECT_EQ(list->FieldByName(QStringLiteral("State")).AsInteger(), 77);
}

TEST_P(NavigationTest, RefreshSeesARowCommittedByAnotherProcess)
{
    auto list = OpenTable(QStringLiteral("People.DB"));
    list->SetRecNo(3);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int status = 1;
        try {
            // The child opens a database of its own, because a connection inherited through fork
            // must not be used by two processes. The objects live inside the try block, so they
            // are destroyed before the process ends.
            vdb::Database own(Location());
            vdb::Table people(own, QStringLiteral("People.DB"));
            people.Open();
            AddRow(people, {{"Id", 0}, {"Name", "From the child"}});
            status = 0;
        } catch (...) {
        }
        // Ends the child without returning into the test runner, which would otherwise go on
        // running and reporting tests in two processes. Status stays 1 if anything was thrown.
        _exit(status);
    }
    int status = -1;
    // Waiting for the child guarantees that its row is written before the Refresh. Id 0 sorts
    // first, so Id 3 goes from position 3 to 4.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    list->Refresh();
    EXPECT_EQ(list->RecordCount(), 13);
    EXPECT_EQ(Id(*list), 3);
    EXPECT_EQ(list->RecNo(), 4);
}

TEST_P(NavigationTest, RefreshOnADeletedRowStandsOnItsNeighbour)
{
    auto list = OpenTable(QStringLiteral("People.DB"));
    list->SetRecNo(12);
    auto other = OpenTable(QStringLiteral("People.DB"));
    other->Last();
    other->Delete();
    // The row under the cursor is gone and none follows it, so the cursor falls back to the one
    // before, Id 11.
    list->Refresh();
    EXPECT_EQ(list->RecordCount(), 11);
    EXPECT_EQ(Id(*list), 11);
}

TEST_P(NavigationTest, ObserversAreSuspendedWhileControlsAreDisabled)
{
    auto people = OpenTable(QStringLiteral("People.DB"));
    std::vector<vdb::DataChange> seen;
    const int id = people->AddObserver([&](vdb::Table&, vdb::DataChange change) { seen.push_back(change); });
    people->Next();
    ASSERT_EQ(seen, std::vector<vdb::DataChange>{vdb::DataChange::Scrolled});
    seen.clear();
    // Disabling nests: two calls need two EnableControls. The first lowers the count to 1 and
    // stays silent; the second reaches 0 and reports the two suppressed scrolls as a single
    // DataSetChanged.
    people->DisableControls();
    people->DisableControls();
    people->Next();
    people->Next();
    people->EnableControls();
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(people->ControlsDisabled());
    people->EnableControls();
    EXPECT_EQ(seen, std::vector<vdb::DataChange>{vdb::DataChange::DataSetChanged});
    people->EnableControls(); // unmatched: stays at 0
    EXPECT_FALSE(people->ControlsDisabled());
    people->RemoveObserver(id);
    seen.clear();
    people->Next();
    EXPECT_TRUE(seen.empty());
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Storages, NavigationTest, Storages(), CaseName());

} // namespace vdbtest

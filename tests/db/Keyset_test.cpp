#include "DbFixture.h"

#include <cmath>
#include <random>
#include <set>

namespace vdbtest {
namespace {

// How the watched cursor is set up: an index, a range on it, a filter text, a record filter.
struct CursorCase {
    const char* name;
    const char* index;
    std::vector<Variant> rangeStart;
    std::vector<Variant> rangeEnd;
    const char* filter;
    bool oddIdsOnly;
};

enum class Writer { ThisCursor, OtherCursor, OtherProgram };

void PrintTo(const CursorCase& c, std::ostream* os)
{
    *os << c.name;
}

void PrintTo(Writer writer, std::ostream* os)
{
    *os << int(writer);
}

const char* const Names[] = {"apple", "Apple",  "ÄPFEL", "banana", "Éclair", "eclair",
                             "zebra", "Zebra~", "",      "mango",  "Mañana", "kiwi"};

QString NameOf(unsigned number)
{
    return QString::fromUtf8(Names[number % std::size(Names)]);
}

void SetUpCursor(vdb::Table& table, const CursorCase& c)
{
    table.SetIndexName(QString::fromUtf8(c.index));
    table.Open();
    if (!c.rangeStart.empty())
        table.SetRange(c.rangeStart, c.rangeEnd);
    if (*c.filter)
        table.SetFilter(QString::fromUtf8(c.filter));
    if (c.oddIdsOnly) {
        table.SetOnFilterRecord(
            [](vdb::Table& t, bool& accept) { accept = t.FieldByName(QStringLiteral("Id")).AsInteger() % 2 == 1; });
    }
    if (*c.filter || c.oddIdsOnly)
        table.SetFiltered(true);
}

using KeysetParam = std::tuple<Storage, CursorCase, Writer>;

class KeysetTest : public DbTestOn<KeysetParam> {
protected:
    void SetUp() override
    {
        DbTestOn::SetUp();
        if (IsSkipped())
            return;
        Db().EnsureTables({PeopleTable()});
        auto people = OpenTable(QStringLiteral("People.DB"));
        vdb::Transaction transaction(Db());
        for (int id = 1; id <= 40; ++id) {
            AddRow(*people,
                   {{"Id", id}, {"Name", NameOf(unsigned(id))}, {"State", id % 3}, {"Joined", 40000 + id % 7}});
            m_ids.insert(id);
        }
        transaction.Commit();
    }

    // The order, record numbers and bookmarks of the watched cursor equal a fresh cursor's, and it
    // stands on the same record as before at that record's place.
    void ExpectSameAsFresh(vdb::Table& watched, const std::string& step)
    {
        SCOPED_TRACE(step);
        vdb::Table fresh(Db(), QStringLiteral("People.DB"));
        SetUpCursor(fresh, std::get<1>(GetParam()));
        ASSERT_EQ(watched.RecordCount(), fresh.RecordCount());
        if (watched.RecordCount() == 0)
            return;
        const vdb::Bookmark here = watched.GetBookmark();
        const int recNo = watched.RecNo();
        if (fresh.BookmarkValid(here)) {
            fresh.GotoBookmark(here);
            EXPECT_EQ(recNo, fresh.RecNo());
        }
        std::vector<int> watchedIds, freshIds;
        std::vector<vdb::Bookmark> watchedMarks, freshMarks;
        for (int recNumber = 1; recNumber <= fresh.RecordCount(); ++recNumber) {
            watched.SetRecNo(recNumber);
            watchedIds.push_back(watched.FieldByName(QStringLiteral("Id")).AsInteger());
            watchedMarks.push_back(watched.GetBookmark());
        }
        for (fresh.First(); !fresh.Eof(); fresh.Next()) {
            freshIds.push_back(fresh.FieldByName(QStringLiteral("Id")).AsInteger());
            freshMarks.push_back(fresh.GetBookmark());
        }
        EXPECT_EQ(watchedIds, freshIds);
        EXPECT_TRUE(watchedMarks == freshMarks);
        if (watched.BookmarkValid(here))
            watched.GotoBookmark(here);
    }

    std::set<int> m_ids;
};

// Renames, moves in and out of range and filter, appends, deletes and a rolled-back edit, by the
// watched cursor itself, by another cursor of its connection and by another program.
TEST_P(KeysetTest, AfterEveryWriteTheKeysetEqualsAFreshOne)
{
    const CursorCase& c = std::get<1>(GetParam());
    const Writer writer = std::get<2>(GetParam());
    vdb::Table watched(Db(), QStringLiteral("People.DB"));
    SetUpCursor(watched, c);
    watched.RecordCount();

    std::unique_ptr<vdb::Database> other = writer == Writer::OtherProgram ? OtherConnection() : nullptr;
    vdb::Database& writerDb = other ? *other : Db();
    std::unique_ptr<vdb::Table> otherCursor;
    if (writer != Writer::ThisCursor) {
        otherCursor = std::make_unique<vdb::Table>(writerDb, QStringLiteral("People.DB"));
        otherCursor->Open();
        otherCursor->RecordCount();
    }
    vdb::Table& target = otherCursor ? *otherCursor : watched;

    vdb::WorkCounts counts;
    Db().SetWorkCounts(&counts);
    std::mt19937 random(7);
    int nextId = 100;
    unsigned rollbacks = 0;
    for (int step = 0; step < 30; ++step) {
        const unsigned kind = random() % 5;
        auto pick = m_ids.begin();
        std::advance(pick, random() % m_ids.size());
        const int id = *pick;
        const unsigned value = random();
        if (kind == 2) {
            AddRow(target, {{"Id", nextId},
                            {"Name", NameOf(value)},
                            {"State", int(value % 3)},
                            {"Joined", 40000 + int(value % 7)}});
            m_ids.insert(nextId++);
        } else if (target.Locate(QStringLiteral("Id"), id)) {
            if (kind == 3) {
                target.Delete();
                m_ids.erase(id);
            } else {
                std::optional<vdb::Transaction> undone;
                if (kind == 4)
                    undone.emplace(writerDb);
                target.Edit();
                if (kind == 1) {
                    target.FieldByName(QStringLiteral("State")).SetAsInteger(int(value % 3));
                    target.FieldByName(QStringLiteral("Joined")).SetAsDateTime(40000 + int(value % 7));
                } else {
                    target.FieldByName(QStringLiteral("Name")).SetAsString(NameOf(value));
                }
                target.Post();
                if (undone) {
                    undone->Rollback();
                    ++rollbacks;
                }
            }
        }
        watched.Refresh();
        watched.RecNo();
        const quint64 rebuilt = counts.keysetReads;
        ExpectSameAsFresh(watched, "step " + std::to_string(step));
        counts.keysetReads = rebuilt;
    }
    Db().SetWorkCounts(nullptr);
    // Only a rollback makes the cursors read their keysets again: another program's writes are
    // patched in from the change log.
    EXPECT_LE(counts.keysetReads, 2 * rollbacks);
}

std::string KeysetCaseName(const ::testing::TestParamInfo<KeysetParam>& info)
{
    static const char* const writers[] = {"this", "otherCursor", "otherProgram"};
    return std::string(std::get<1>(info.param).name) + '_' + writers[int(std::get<2>(info.param))] + '_' +
           vtest::StorageName(std::get<0>(info.param));
}

INSTANTIATE_TEST_SUITE_P(
    Storages, KeysetTest,
    ::testing::Combine(Storages(),
                       ::testing::Values(CursorCase{"primary", "", {}, {}, "", false},
                                         CursorCase{"name", "by Name", {}, {}, "", false},
                                         CursorCase{"nameNoCase", "by Name NoCase", {}, {}, "", false},
                                         CursorCase{"nameDescending", "by Name Desc", {}, {}, "", false},
                                         CursorCase{"ranged", "by State & Name", {1, "b"}, {2, "m"}, "", false},
                                         CursorCase{"filtered", "by Name NoCase", {}, {}, "'State' = 1", false},
                                         CursorCase{"recordFilter", "by Reverse Joined", {}, {}, "", true}),
                       ::testing::Values(Writer::ThisCursor, Writer::OtherCursor, Writer::OtherProgram)),
    KeysetCaseName);

using KeysetWorkTest = DbTest;

// A form edits rows by record number while a grid's cursor shows the table: neither reads its
// keyset again, and a post costs a few statements per doubling of the rows, not per row.
TEST_P(KeysetWorkTest, EditPostAndMoveReadNoKeysetAgain)
{
    constexpr int Rows = 1000;
    constexpr int Steps = 20;
    Db().EnsureTables({PeopleTable()});
    {
        auto people = OpenTable(QStringLiteral("People.DB"));
        vdb::Transaction transaction(Db());
        for (int id = 1; id <= Rows; ++id)
            AddRow(*people,
                   {{"Id", id}, {"Name", QStringLiteral("%1 %2").arg(NameOf(unsigned(id))).arg(id * 7919 % Rows)}});
        transaction.Commit();
    }
    auto form = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by Name NoCase"));
    auto grid = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by Name NoCase"));
    ASSERT_EQ(form->RecordCount(), Rows);
    ASSERT_EQ(grid->RecordCount(), Rows);

    vdb::WorkCounts counts;
    Db().SetWorkCounts(&counts);
    for (int step = 0; step < Steps; ++step) {
        form->SetRecNo(1 + step * 37 % Rows);
        form->Edit();
        form->FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Moved %1").arg(step * 311 % 97));
        form->Post();
        form->Next();
        grid->Refresh();
        grid->RecNo();
    }
    Db().SetWorkCounts(nullptr);
    EXPECT_EQ(counts.keysetReads, 0u);
    // Two binary searches per cursor and post, and the reads and writes of the row itself.
    const double perStep = double(counts.statements) / Steps;
    EXPECT_LE(perStep, 4 * std::log2(double(Rows)) + 24);
    EXPECT_EQ(form->RecordCount(), Rows);

    vdb::Table fresh(Db(), QStringLiteral("People.DB"));
    fresh.SetIndexName(QStringLiteral("by Name NoCase"));
    fresh.Open();
    QStringList expected, shown;
    for (int recNo = 1; recNo <= Rows; ++recNo) {
        fresh.SetRecNo(recNo);
        grid->SetRecNo(recNo);
        expected << fresh.FieldByName(QStringLiteral("Id")).AsString();
        shown << grid->FieldByName(QStringLiteral("Id")).AsString();
    }
    EXPECT_EQ(shown, expected);
}

INSTANTIATE_TEST_SUITE_P(Storages, KeysetWorkTest, Storages(), CaseName());

using WalkTest = DbTest;

// A cursor walked row by row, either way, gives a fresh cursor's order without reading its keyset
// again, and shows what this program's other cursors and another program wrote meanwhile.
TEST_P(WalkTest, EitherWayGivesTheIndexOrderAndShowsEveryWriteMeanwhile)
{
    constexpr int Rows = 200;
    Db().EnsureTables({PeopleTable()});
    {
        auto people = OpenTable(QStringLiteral("People.DB"));
        vdb::Transaction transaction(Db());
        for (int id = 1; id <= Rows; ++id)
            AddRow(*people,
                   {{"Id", id}, {"Name", QStringLiteral("%1 %2").arg(NameOf(unsigned(id))).arg(id)}, {"Age", id % 90}});
        transaction.Commit();
    }
    auto fresh = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by Name Desc"));
    std::vector<int> expected;
    for (fresh->First(); !fresh->Eof(); fresh->Next())
        expected.push_back(fresh->FieldByName(QStringLiteral("Id")).AsInteger());
    ASSERT_EQ(int(expected.size()), Rows);

    auto walker = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by Name Desc"));
    ASSERT_EQ(walker->RecordCount(), Rows);
    for (const bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "forward" : "backward");
        vdb::WorkCounts counts;
        Db().SetWorkCounts(&counts);
        std::vector<int> walked;
        if (forward) {
            for (walker->First(); !walker->Eof(); walker->Next())
                walked.push_back(walker->FieldByName(QStringLiteral("Id")).AsInteger());
        } else {
            for (walker->Last(); !walker->Bof(); walker->Prior())
                walked.insert(walked.begin(), walker->FieldByName(QStringLiteral("Id")).AsInteger());
        }
        Db().SetWorkCounts(nullptr);
        EXPECT_EQ(walked, expected);
        EXPECT_EQ(counts.keysetReads, 0u);
    }

    std::unique_ptr<vdb::Database> other = OtherConnection();
    vdb::Table otherPeople(*other, QStringLiteral("People.DB"));
    otherPeople.Open();
    auto sibling = OpenTable(QStringLiteral("People.DB"));
    walker->First();
    walker->Next();
    ASSERT_TRUE(otherPeople.Locate(QStringLiteral("Id"), expected[2]));
    otherPeople.Edit();
    otherPeople.FieldByName(QStringLiteral("Age")).SetAsInteger(101);
    otherPeople.Post();
    ASSERT_TRUE(sibling->Locate(QStringLiteral("Id"), expected[3]));
    sibling->Edit();
    sibling->FieldByName(QStringLiteral("Age")).SetAsInteger(102);
    sibling->Post();
    walker->Next();
    EXPECT_EQ(walker->FieldByName(QStringLiteral("Id")).AsInteger(), expected[2]);
    EXPECT_EQ(walker->FieldByName(QStringLiteral("Age")).AsInteger(), 101);
    walker->Next();
    EXPECT_EQ(walker->FieldByName(QStringLiteral("Id")).AsInteger(), expected[3]);
    EXPECT_EQ(walker->FieldByName(QStringLiteral("Age")).AsInteger(), 102);
}

INSTANTIATE_TEST_SUITE_P(Storages, WalkTest, Storages(), CaseName());

} // namespace
} // namespace vdbtest

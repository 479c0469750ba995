/*
 * Checks the ways a cursor finds a row: Locate by field values, whatever the index, and FindKey,
 * FindNearest and GotoKey by the key of the current index. Six people are stored, with names that
 * differ by case alone and a repeated date, so the row expected depends on index order and on how
 * ties fall. The last test counts the statements each seek sends to the storage.
 */
#include "DbFixture.h"

#include "platform/base/DateTime.h"

#include <functional>

namespace vdbtest {
namespace {

class SearchTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        Db().EnsureTables({PeopleTable()});
        auto people = OpenTable(QStringLiteral("People.DB"));
        struct Row {
            int id;
            const char* name;
            int year;
            int month;
            int state;
        };
        // Ids 1 and 5, and 2 and 4, share a name but for its case; 2 and 6 share a date. These
        // pairs decide the expected ids below, so a changed row can upset several tests.
        const Row rows[] = {{1, "Baker", 2024, 1, 1}, {2, "adams", 2024, 7, 2}, {3, "Carter", 2023, 3, 1},
                            {4, "Adams", 2022, 5, 2}, {5, "baker", 2025, 2, 1}, {6, "Abbott", 2024, 7, 3}};
        vdb::Transaction transaction(Db()); // one sync for the fixture's rows
        for (const Row& r : rows) {
            AddRow(*people, {{"Id", r.id},
                             {"Name", r.name},
                             {"Joined", Variant::FromDateTime(vbase::EncodeDate(r.year, r.month, 1))},
                             {"State", r.state}});
        }
        transaction.Commit();
    }

    static int Id(vdb::Table& table) { return table.FieldByName(QStringLiteral("Id")).AsInteger(); }
};

TEST_P(SearchTest, LocateExactOrCaseInsensitiveLandsOnTheFirstMatchInIndexOrder)
{
    // The two options are case-insensitive, then partial: {false, true} finds "bak" in "baker" but
    // not in "Baker". An empty index name gives primary key order, so there "bak" with both
    // options finds Id 1 before Id 5.
    struct Case {
        const char* index;
        const char* value;
        vdb::LocateOptions options;
        int id; // 0: not found
    };
    const Case cases[] = {
        {"", "adams", {}, 2},
        {"", "ADAMS", {}, 0},
        {"", "ADAMS", {true, false}, 2},
        {"by Name", "ADAMS", {true, false}, 4},      // "Adams" sorts before "adams"
        {"by Name Desc", "adams", {true, false}, 4}, // descending: ties reversed too
        {"by Name NoCase", "adams", {}, 2},          // exact on a case-insensitive index: "Adams" is no match
        {"by Name NoCase", "ADAMS", {}, 0},
        {"by State & Name", "baker", {}, 5},
        {"", "bak", {true, true}, 1},
        {"by Name", "bak", {false, true}, 5},
        {"by Name", "bak", {true, true}, 1},
        {"by Reverse Joined", "bak", {true, true}, 5},
        {"", "", {false, true}, 1},
        {"", "Bakers", {true, true}, 0},
    };
    for (const Case& c : cases) {
        auto people = OpenTable(QStringLiteral("People.DB"), QString::fromUtf8(c.index));
        // Starting on the last row shows that Locate searches from the top and not onward from the
        // cursor, and gives a known position, 6, to check after a miss.
        people->Last();
        const bool found = people->Locate(QStringLiteral("Name"), QString::fromUtf8(c.value), c.options);
        EXPECT_EQ(found, c.id != 0) << c.index << " / " << c.value;
        if (found)
            EXPECT_EQ(Id(*people), c.id) << c.index << " / " << c.value;
        else
            EXPECT_EQ(people->RecNo(), 6) << "a failed locate does not move";
    }
}

TEST_P(SearchTest, LocateOnSeveralFieldsAndOnBlank)
{
    auto people = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by Name"));
    EXPECT_TRUE(people->Locate(QStringLiteral("Name;State"), {QStringLiteral("baker"), 1}, {true, false}));
    EXPECT_EQ(Id(*people), 1);
    // The space after the semicolon is accepted: an unknown field would throw, as the last line
    // shows, while this returns false because no baker has state 2.
    EXPECT_FALSE(people->Locate(QStringLiteral("Name; State"), {QStringLiteral("baker"), 2}, {true, false}));
    EXPECT_FALSE(people->Locate(QStringLiteral("Name"), Variant()));
    AddRow(*people, {{"Id", 9}});
    // An empty string finds the null name of the row just added; the null search above failed
    // since no name was blank yet.
    EXPECT_TRUE(people->Locate(QStringLiteral("Name"), QString()));
    EXPECT_EQ(Id(*people), 9);
    EXPECT_THROW(people->Locate(QStringLiteral("Nmae"), 1), vdb::FieldNotFound);
}

TEST_P(SearchTest, FindKeyAndFindNearestOnFullAndPartialKeys)
{
    // Index order here is Ids 1, 5, 3 (state 1), 2, 4 (state 2), 6 (state 3). Equal keys such as
    // "adams" and "Adams" follow in Id order, so FindKey lands on 2.
    auto people = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by State & Name"));
    EXPECT_TRUE(people->FindKey({2, QStringLiteral("ADAMS")})); // case-insensitive index
    EXPECT_EQ(Id(*people), 2);
    EXPECT_TRUE(people->FindKey({1}));
    EXPECT_EQ(Id(*people), 1);
    // A key may leave out trailing fields, but a value given must match whole: "Bak" does not find
    // "Baker", and the cursor stays where it was.
    EXPECT_FALSE(people->FindKey({1, QStringLiteral("Bak")}));
    EXPECT_EQ(Id(*people), 1);

    people->FindNearest({1, QStringLiteral("Bz")});
    EXPECT_EQ(Id(*people), 3);
    EXPECT_FALSE(people->Eof());
    // Nothing in state 2 sorts at or after "B", so the search runs on into state 3 and stops at
    // Abbott.
    people->FindNearest({2, QStringLiteral("B")});
    EXPECT_EQ(Id(*people), 6);
    people->FindNearest({3, QStringLiteral("B")}); // past the last row
    EXPECT_TRUE(people->Eof());
    EXPECT_EQ(people->RecNo(), 6);
    people->FindNearest({9});
    EXPECT_TRUE(people->Eof());

    people->SetKey();
    // Only State is entered, so GotoKey matches on that field and takes the first row of state 2.
    people->FieldByName(QStringLiteral("State")).SetAsInteger(2);
    EXPECT_EQ(people->State(), vdb::DataSetState::SetKey);
    EXPECT_TRUE(people->GotoKey());
    EXPECT_EQ(people->State(), vdb::DataSetState::Browse);
    EXPECT_EQ(Id(*people), 2);
    EXPECT_THROW(people->FindKey({1, QStringLiteral("x"), 3}), vdb::DatabaseError);
}

TEST_P(SearchTest, FindNearestOnADescendingDateIndexFindsTheLatestOnOrBefore)
{
    auto people = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by Reverse Joined"));
    struct Case {
        int year, month, day;
        int id; // 0: past the last row
    };
    // The order is Ids 5, 6, 2, 1, 3, 4, with ties reversed as well, so 1 July 2024 gives 6 and
    // not 2. For 30 June the first row not later is Id 1, of 1 January; 30 April 2022 is before
    // them all and runs off the end.
    const Case cases[] = {{2024, 6, 30, 1}, {2024, 7, 1, 6}, {2030, 1, 1, 5}, {2022, 5, 1, 4}, {2022, 4, 30, 0}};
    for (const Case& c : cases) {
        people->FindNearest({Variant::FromDateTime(vbase::EncodeDate(c.year, c.month, c.day))});
        if (c.id == 0) {
            EXPECT_TRUE(people->Eof()) << c.year << "-" << c.month << "-" << c.day;
        } else {
            EXPECT_FALSE(people->Eof());
            EXPECT_EQ(Id(*people), c.id) << c.year << "-" << c.month << "-" << c.day;
        }
    }
}

} // namespace

// A seek reads the row it lands on in the statement that finds it.
TEST_P(SearchTest, EverySeekIsOneStatement)
{
    auto people = OpenTable(QStringLiteral("People.DB"), QStringLiteral("by Name NoCase"));
    // The seeks run in this order on one shared cursor, each starting where the one before left
    // it.
    const std::vector<std::pair<const char*, std::function<void()>>> seeks = {
        {"FindKey", [&] { EXPECT_TRUE(people->FindKey({"carter"})); }},
        {"FindNearest", [&] { people->FindNearest({"b"}); }},
        {"Locate", [&] { EXPECT_TRUE(people->Locate(QStringLiteral("State"), 3)); }},
        {"First", [&] { people->First(); }},
        {"Open",
         [&] {
             people->Close();
             people->Open();
         }},
    };
    for (const auto& [name, seek] : seeks) {
        SCOPED_TRACE(name);
        vdb::WorkCounts counts;
        Db().SetWorkCounts(&counts);
        seek();
        // The database holds a pointer to counts, a local of this pass, so it must be taken back
        // before the pass ends.
        Db().SetWorkCounts(nullptr);
        EXPECT_EQ(counts.statements, 1u);
        EXPECT_FALSE(people->FieldByName(QStringLiteral("Name")).IsNull());
    }
    people->FindNearest({"c"});
    EXPECT_EQ(Id(*people), 3);
    EXPECT_EQ(people->FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("Carter"));
}

INSTANTIATE_TEST_SUITE_P(Storages, SearchTest, Storages(), CaseName());

} // namespace vdbtest

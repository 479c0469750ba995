#include "DbFixture.h"
#include "platform/db/Backend.h"

namespace vdbtest {
namespace {

template <typename Param = Storage>
class IndexOrderOn : public DbTestOn<Param> {
protected:
    void SetUp() override
    {
        DbTestOn<Param>::SetUp();
        if (this->IsSkipped())
            return;
        this->Db().EnsureTables({PeopleTable()});
        auto people = this->OpenTable(QStringLiteral("people.db"));
        const std::vector<std::pair<int, const char*>> rows = {{1, "bravo"}, {2, "Émile"}, {3, "alpha"}, {4, "Bravo"},
                                                               {5, "Eric"},  {6, "ALPHA"}, {7, "Zoë"}};
        vdb::Transaction transaction(this->Db()); // one sync for the fixture's rows
        for (const auto& [id, name] : rows)
            this->AddRow(*people, {{"Id", id}, {"Name", QString::fromUtf8(name)}});
        this->AddRow(*people, {{"Id", 8}}); // blank name
        transaction.Commit();
    }
};

using IndexOrderTest = IndexOrderOn<>;

struct OrderCase {
    const char* name;
    const char* index;
    QStringList ids;
};

class IndexOrders : public IndexOrderOn<std::tuple<Storage, OrderCase>> {};

TEST_P(IndexOrders, RowsComeInIndexOrder)
{
    auto people = OpenTable(QStringLiteral("People.DB"), QString::fromUtf8(Case().index));
    EXPECT_EQ(Column(*people, QStringLiteral("Id")), Case().ids);
}

// Case-sensitive: upper case first among equal letters; case-insensitive ties go by primary key.
INSTANTIATE_TEST_SUITE_P(
    Table, IndexOrders,
    ::testing::Combine(
        Storages(),
        ::testing::Values(OrderCase{"primary", "", {"1", "2", "3", "4", "5", "6", "7", "8"}},
                          OrderCase{"byName", "by Name", {"8", "6", "3", "4", "1", "2", "5", "7"}},
                          OrderCase{"byNameNoCase", "by Name NoCase", {"8", "3", "6", "1", "4", "2", "5", "7"}},
                          OrderCase{"byNameDesc", "by Name Desc", {"7", "5", "2", "4", "1", "6", "3", "8"}})),
    CaseName());

struct RangeCase {
    const char* name;
    const char* index;
    std::vector<Variant> start;
    std::vector<Variant> end;
    QStringList ids;
};

class IndexRanges : public IndexOrderOn<std::tuple<Storage, RangeCase>> {};

// The blank name sorts first (last when descending): only an open or blank end on that side takes
// it in.
TEST_P(IndexRanges, RangesTakeInBlanksOnlyFromTheirEnd)
{
    auto people = OpenTable(QStringLiteral("People.DB"), QString::fromUtf8(Case().index));
    people->SetRange(Case().start, Case().end);
    EXPECT_EQ(Column(*people, QStringLiteral("Id")), Case().ids);
}

INSTANTIATE_TEST_SUITE_P(
    Table, IndexRanges,
    ::testing::Combine(Storages(),
                       ::testing::Values(RangeCase{"bothEnds", "by Name NoCase", {"b"}, {"f"}, {"1", "4", "2", "5"}},
                                         RangeCase{"openStart", "by Name NoCase", {}, {"b"}, {"8", "3", "6"}},
                                         RangeCase{
                                             "blankStart", "by Name NoCase", {Variant()}, {"alpha"}, {"8", "3", "6"}},
                                         RangeCase{"blankEnd", "by Name NoCase", {"a"}, {Variant()}, {}},
                                         RangeCase{"openEnd", "by Name NoCase", {"e"}, {}, {"2", "5", "7"}},
                                         RangeCase{"descBothEnds", "by Name Desc", {"f"}, {"b"}, {"5", "2", "4", "1"}},
                                         RangeCase{"descOpenEnd", "by Name Desc", {"b"}, {}, {"6", "3", "8"}},
                                         RangeCase{"descOpenStart", "by Name Desc", {}, {"e"}, {"7", "5", "2"}})),
    CaseName());

TEST_P(IndexOrderTest, IndexSwitchesAtRunTimeAndKeepsTheRecord)
{
    auto people = OpenTable(QStringLiteral("People.DB"));
    ASSERT_TRUE(people->Locate(QStringLiteral("Id"), 5));
    EXPECT_EQ(people->RecNo(), 5);
    people->SetIndexName(QStringLiteral("BY NAME"));
    EXPECT_EQ(people->FieldByName(QStringLiteral("Id")).AsInteger(), 5);
    EXPECT_EQ(people->RecNo(), 7);
    people->SetIndexName(QString());
    EXPECT_EQ(people->RecNo(), 5);
    EXPECT_THROW(people->SetIndexName(QStringLiteral("by Nothing")), vdb::IndexNotFound);
}

TEST_P(IndexOrderTest, IndexListStartsWithThePrimaryIndex)
{
    auto people = OpenTable(QStringLiteral("People.DB"));
    const std::vector<vdb::IndexDef> indexes = people->Indexes();
    ASSERT_EQ(indexes.size(), 6u);
    EXPECT_TRUE(indexes[0].name.isEmpty());
    EXPECT_EQ(indexes[0].fields, QStringList{QStringLiteral("Id")});
    EXPECT_EQ(indexes[3].name, QStringLiteral("by Name Desc"));
    EXPECT_TRUE(indexes[3].descending);
    EXPECT_TRUE(indexes[3].caseInsensitive);
    people->SetIndexName(QStringLiteral("by State & Name"));
    ASSERT_EQ(people->IndexFieldCount(), 2);
    EXPECT_EQ(people->IndexFields(1).FieldName(), QStringLiteral("Name"));
}

// The storage's own order of texts, which a cursor's keyset patches compare rows by on the client.
TEST_P(IndexOrderTest, TheClientsTextComparisonAgreesWithTheStoragesOrder)
{
    const char* const names[] = {"~", "a~", "á",  "Á",   "äb",  "ab",     "zoe",         "Zoe~",
                                 "ß", "ss", "SS", "Ærø", "æro", "Straße", "x\U0001D400", "x\U0001D401"};
    {
        auto people = OpenTable(QStringLiteral("People.DB"));
        vdb::Transaction transaction(Db());
        int id = 20;
        for (const char* name : names)
            AddRow(*people, {{"Id", id++}, {"Name", QString::fromUtf8(name)}});
        transaction.Commit();
    }
    for (const bool caseInsensitive : {false, true}) {
        SCOPED_TRACE(caseInsensitive ? "case-insensitive" : "case-sensitive");
        auto people = OpenTable(QStringLiteral("People.DB"),
                                caseInsensitive ? QStringLiteral("by Name NoCase") : QStringLiteral("by Name"));
        QStringList ordered = Column(*people, QStringLiteral("Name"));
        ordered.removeAll(QString()); // the blank name
        for (qsizetype i = 0; i < ordered.size(); ++i) {
            for (qsizetype j = i + 1; j < ordered.size(); ++j) {
                const int cmp = Db().Storage().CompareOrdered(ordered[i], ordered[j], caseInsensitive);
                EXPECT_TRUE(caseInsensitive ? cmp <= 0 : cmp < 0)
                    << ordered[i].toStdString() << " before " << ordered[j].toStdString();
                EXPECT_EQ(Db().Storage().CompareOrdered(ordered[j], ordered[i], caseInsensitive), -cmp);
            }
        }
    }
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Storages, IndexOrderTest, Storages(), CaseName());

} // namespace vdbtest

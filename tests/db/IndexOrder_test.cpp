/*
 * Checks that rows come in the order of the chosen index, that ranges and record numbers follow
 * that order, and that the client's own text comparison and bound keys agree with the storage. The
 * fixture fills a people table with names that differ in case and accents, plus one blank name.
 * Order and range tests are driven by tables of cases combined with the storages. The later tests
 * go below the cursor and question the backend and the index order directly.
 */
#include "DbFixture.h"
#include "platform/db/Backend.h"
#include "platform/db/IndexOrder.h"

namespace vdbtest {
namespace {

// Param is what the test is instantiated with: a bare storage for the plain tests, or a tuple of
// storage and case for the table-driven ones. As the base class depends on it, inherited members
// have to be reached through this->.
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
        // The names hold pairs that differ in case alone, alpha with ALPHA and bravo with Bravo,
        // so a case-insensitive index has ties to break. Émile must sort between bravo and Eric,
        // which ordering by character code would not do.
        const std::vector<std::pair<int, const char*>> rows = {{1, "bravo"}, {2, "Émile"}, {3, "alpha"}, {4, "Bravo"},
                                                               {5, "Eric"},  {6, "ALPHA"}, {7, "Zoë"}};
        vdb::Transaction transaction(this->Db()); // one sync for the fixture's rows
        for (const auto& [id, name] : rows)
            this->AddRow(*people, {{"Id", id}, {"Name", QString::fromUtf8(name)}});
        // Name is left unset and not given as an empty text; the row with Id 8 is the blank one in
        // the expected lists below.
        this->AddRow(*people, {{"Id", 8}}); // blank name
        transaction.Commit();
    }
};

using IndexOrderTest = IndexOrderOn<>;

// ids lists the Id values in the order expected; an empty index name stands for the primary index.
struct OrderCase {
    const char* name;
    const char* index;
    QStringList ids;
};

class IndexOrders : public IndexOrderOn<std::tuple<Storage, OrderCase>> {};

TEST_P(IndexOrders, RowsComeInIndexOrder)
{
    auto people = OpenTable(QStringLiteral("People.DB"), QString::fromUtf8(Case().index));
    // For "by Name" the blank row 8 comes first, then ALPHA, alpha, Bravo, bravo, Émile, Eric and
    // Zoë, so 8, 6, 3, 4, 1, 2, 5, 7. The descending index is the exact reverse of the
    // case-insensitive one, ties included: alpha (3) and ALPHA (6) come as 6, 3.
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

// An empty start or end vector leaves that side open, while a vector holding an empty Variant sets
// a blank as the bound. The two differ at the end of an ascending range: open reaches to the last
// name, blank stops before the first one.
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
    // Start and end follow the direction of the index, so a descending range starts at the greater
    // text: from "f" to "b" gives Eric, Émile, Bravo, bravo. A bound is a whole text and not a
    // prefix, so a range ending at "b" leaves bravo out.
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
    // Index names match without regard to case. The cursor stays on Eric, who is fifth by Id and
    // seventh by name, so the record number changes while the record does not.
    people->SetIndexName(QStringLiteral("BY NAME"));
    EXPECT_EQ(people->FieldByName(QStringLiteral("Id")).AsInteger(), 5);
    EXPECT_EQ(people->RecNo(), 7);
    // The empty name leads back to the primary index, and the same record is number 5 again.
    people->SetIndexName(QString());
    EXPECT_EQ(people->RecNo(), 5);
    EXPECT_THROW(people->SetIndexName(QStringLiteral("by Nothing")), vdb::IndexNotFound);
}

TEST_P(IndexOrderTest, IndexListStartsWithThePrimaryIndex)
{
    auto people = OpenTable(QStringLiteral("People.DB"));
    const std::vector<vdb::IndexDef> indexes = people->Indexes();
    // The count includes the primary index, which has an empty name, the same one that selects it
    // in SetIndexName.
    ASSERT_EQ(indexes.size(), 6u);
    EXPECT_TRUE(indexes[0].name.isEmpty());
    EXPECT_EQ(indexes[0].fields, QStringList{QStringLiteral("Id")});
    EXPECT_EQ(indexes[3].name, QStringLiteral("by Name Desc"));
    EXPECT_TRUE(indexes[3].descending);
    EXPECT_TRUE(indexes[3].caseInsensitive);
    people->SetIndexName(QStringLiteral("by State & Name"));
    ASSERT_EQ(people->IndexFieldCount(), 2);
    // Index fields are counted from zero, so 1 is the second field, Name after State.
    EXPECT_EQ(people->IndexFields(1).FieldName(), QStringLiteral("Name"));
}

// The storage's own order of texts, which a cursor's keyset patches compare rows by on the client.
TEST_P(IndexOrderTest, TheClientsTextComparisonAgreesWithTheStoragesOrder)
{
    // Chosen for the places where text orders tend to disagree: punctuation, accents, ß against
    // ss, ligatures, and characters beyond 16 bits, which a QString holds as two units.
    const char* const names[] = {"~", "a~", "á",  "Á",   "äb",  "ab",     "zoe",         "Zoe~",
                                 "ß", "ss", "SS", "Ærø", "æro", "Straße", "x\U0001D400", "x\U0001D401"};
    {
        auto people = OpenTable(QStringLiteral("People.DB"));
        vdb::Transaction transaction(Db());
        // Starts well above the fixture's Ids 1 to 8, so no row clashes with an existing one.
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
        // Compares all pairs and not just neighbours, since a comparison may agree on adjacent
        // texts and still be inconsistent over a distance. The fixture's own names take part too.
        for (qsizetype i = 0; i < ordered.size(); ++i) {
            for (qsizetype j = i + 1; j < ordered.size(); ++j) {
                const int cmp = Db().Storage().CompareOrdered(ordered[i], ordered[j], caseInsensitive);
                // Different names must not compare equal when case counts, so the result has to be
                // below zero. Without case, names such as ss and SS may tie, and the index then
                // orders them by primary key.
                EXPECT_TRUE(caseInsensitive ? cmp <= 0 : cmp < 0)
                    << ordered[i].toStdString() << " before " << ordered[j].toStdString();
                // Swapping the arguments must turn the sign around exactly, which also requires
                // equal texts to give 0 both ways.
                EXPECT_EQ(Db().Storage().CompareOrdered(ordered[j], ordered[i], caseInsensitive), -cmp);
            }
        }
    }
}

// A text bound for a comparison with an ordered column is what the storage orders that text by:
// on PostgreSQL the key the client makes equals the server's, for plain ASCII (the server's quick
// way) and for every other kind of text.
TEST_P(IndexOrderTest, ABoundTextOrdersAsTheStorageOrdersIt)
{
    QStringList texts;
    for (const char* text : {"", "~", "Zoe~", "ABC xyz 019", "Straße", "ÆRØ æro", "Ελλάδα", "Москва", "x\U0001D400",
                             "ｆｕｌｌ", "mixed Café ~ end"})
        texts << QString::fromUtf8(text);
    // Half of a surrogate pair on its own has no valid UTF-8 form, so both sides must treat it in
    // the same way for the keys to match.
    texts << QString(QChar(0xD800)) + QStringLiteral("lone");
    vdb::Backend& storage = Db().Storage();
    for (const bool caseInsensitive : {false, true}) {
        // The first placeholder goes through the storage's ordering expression, the second
        // receives a key already made by OrderedArgument. The query gives 1 when both come out
        // equal, and one prepared statement serves all texts of a round.
        std::unique_ptr<vdb::Statement> same = storage.Prepare(
            QStringLiteral("SELECT CASE WHEN %1 = %2 THEN 1 ELSE 0 END")
                .arg(storage.Ordered(QStringLiteral("?"), caseInsensitive), storage.OrderedParameter(caseInsensitive)));
        for (const QString& text : texts) {
            // Parameters are numbered from 1, whereas the result column read below is number 0.
            same->Bind(1, text);
            same->Bind(2, storage.OrderedArgument(text, caseInsensitive));
            ASSERT_TRUE(same->Step());
            EXPECT_EQ(same->ColumnInt64(0), 1) << text.toStdString() << (caseInsensitive ? " case-insensitive" : "");
            // Takes the statement back to its start so that the next text can be bound and run.
            same->Reset();
        }
    }
}

// The rows after one row: one text for every row whose order fields are null in the same places,
// each bound value the row's own at its place in the order (by State & Name: State, Name, Id,
// row id, the first field's bound ahead of them).
TEST_P(IndexOrderTest, TheRowsAfterARowBindThatRowsValuesInTheTextOfItsNulls)
{
    vdb::TableDef def = PeopleTable();
    const vdb::IndexOrder order(Db().Storage(), def, &def.indexes[4]);
    // Builds a row by field position: Id at 0, Name at 1 and State at 4. Positions 2 and 3 stay
    // null, which has no effect on the SQL because the index doesn't use them.
    const auto row = [](vdb::StoredValue state, vdb::StoredValue name, qint64 id) {
        std::vector<vdb::StoredValue> values(5);
        values[0] = vdb::StoredValue(id);
        values[1] = std::move(name);
        values[4] = std::move(state);
        return values;
    };
    using V = vdb::StoredValue;
    const V none;
    // A name is bound as the storage orders it.
    const auto name = [&](const char* text) {
        // Uses the index's own case setting; a key made with the other setting could differ from
        // the one that After() binds.
        return Db().Storage().OrderedArgument(QString::fromLatin1(text), def.indexes[4].caseInsensitive);
    };
    // The row id, 9, is deliberately different from the Id, 5, so that binding one in place of the
    // other would show.
    const vdb::SqlFragment first = order.After(row(V(qint64(1)), V(QStringLiteral("b")), 5), 9);
    const vdb::SqlFragment again = order.After(row(V(qint64(2)), V(QStringLiteral("c")), 6), 10);
    const vdb::SqlFragment nullName = order.After(row(V(qint64(3)), none, 7), 11);
    const vdb::SqlFragment nullState = order.After(row(none, V(QStringLiteral("d")), 8), 12);
    const vdb::SqlFragment nullNameAgain = order.After(row(V(qint64(4)), none, 13), 14);

    EXPECT_EQ(again.Sql(), first.Sql());
    // State is bound three times, Name twice, Id twice and the row id once, eight values in all.
    // They come from the second row, although the SQL text is the same as for the first.
    EXPECT_EQ(again.Params(), (std::vector<V>{V(qint64(2)), V(qint64(2)), V(qint64(2)), name("c"), name("c"),
                                              V(qint64(6)), V(qint64(6)), V(qint64(10))}));
    EXPECT_NE(nullName.Sql(), first.Sql());
    EXPECT_EQ(nullNameAgain.Sql(), nullName.Sql());
    // A null Name contributes no bound values, which leaves six: State three times, Id twice and
    // the row id.
    EXPECT_EQ(nullNameAgain.Params(),
              (std::vector<V>{V(qint64(4)), V(qint64(4)), V(qint64(4)), V(qint64(13)), V(qint64(13)), V(qint64(14))}));
    // With State null, its three values drop out, including the one bound ahead of the others, and
    // five remain.
    EXPECT_EQ(nullState.Params(), (std::vector<V>{name("d"), name("d"), V(qint64(8)), V(qint64(8)), V(qint64(12))}));
    // Placeholders and values have to match in number for every pattern of nulls, otherwise the
    // later values would be bound in the wrong places.
    for (const vdb::SqlFragment* fragment : {&first, &again, &nullName, &nullState, &nullNameAgain})
        EXPECT_EQ(fragment->Sql().count(QLatin1Char('?')), qsizetype(fragment->Params().size())) << fragment->Sql().toStdString();
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Storages, IndexOrderTest, Storages(), CaseName());

} // namespace vdbtest

/*
 * Checks what filter texts mean, how they combine with a filter callback, and that their content
 * can't change the SQL made from them. The fixture stores five rows chosen for their blanks,
 * letter case and quotes; most checks set a text on a new cursor and compare the transaction
 * numbers it lets through. The last test calls the parser directly to look at the SQL and its
 * bound values.
 */
#include "DbFixture.h"

#include "platform/db/Backend.h"
#include "platform/db/FilterExpression.h"

namespace vdbtest {
namespace {

// Several names contain a space, so a filter has to write them in quotes or square brackets; State
// and Title can also stand bare.
vdb::TableDef LinesDef()
{
    vdb::TableDef def;
    def.fileName = QStringLiteral("DetailLines.DB");
    def.fields = {
        {QStringLiteral("Transaction Number"), FieldType::Integer, 0, false},
        {QStringLiteral("State"), FieldType::Integer, 0, false},
        {QStringLiteral("Contract Category"), FieldType::Integer, 0, false},
        {QStringLiteral("Title"), FieldType::String, 60, false},
        {QStringLiteral("Active Entry"), FieldType::Boolean, 0, false},
    };
    return def;
}

class FilterTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        Db().EnsureTables({LinesDef()});
        auto lines = OpenTable(QStringLiteral("DetailLines.DB"));
        struct Row {
            int tno;
            Variant state;
            int category;
            Variant title;
            Variant active;
        };
        // Row 3 has no State and row 4 has neither Title nor Active Entry, which is what the blank
        // rules are tested on. "Soup" and "soup" differ in case alone, and "O'Brien" needs its
        // quote doubled in a filter.
        const Row rows[] = {
            {1, 1, 3, "Soup", true},         {2, 0, 3, "O'Brien", false}, {3, Variant(), 2, "soup", true},
            {4, 1, 2, Variant(), Variant()}, {5, 2, 3, "Salad", true},
        };
        vdb::Transaction transaction(Db()); // one sync for the fixture's rows
        for (const Row& r : rows) {
            AddRow(*lines, {{"Transaction Number", r.tno},
                            {"State", r.state},
                            {"Contract Category", r.category},
                            {"Title", r.title},
                            {"Active Entry", r.active}});
        }
        transaction.Commit();
    }

    // A new cursor for each text, so no filter or position carries over from the previous one.
    QStringList Filtered(const QString& text)
    {
        auto lines = OpenTable(QStringLiteral("DetailLines.DB"));
        lines->SetFilter(text);
        lines->SetFiltered(true);
        return Column(*lines, QStringLiteral("Transaction Number"));
    }
};

TEST_P(FilterTest, FilterTextsSelectTheirRows)
{
    struct Case {
        const char* text;
        QStringList rows;
    };
    // Comparisons with a blank give true or false, not SQL's unknown. For "not 'State' > 0" the
    // blank State of row 3 is not greater than 0, so the negation takes the row in; plain SQL
    // would drop it. In the same way row 4 with its blank Title passes "not 'Title' = 'soup'",
    // while row 3 fails it.
    const Case cases[] = {
        {"'State' = 1", {"1", "4"}},
        {"'Contract Category'=3", {"1", "2", "5"}},
        {"[Active Entry] = TRUE", {"1", "3", "5"}},
        {"'State' <> 1", {"2", "3", "5"}}, // a blank State is not 1
        {"'State' < 1", {"2", "3"}},       // blank is the smallest value
        {"'State' >= 1 and 'Contract Category' = 3", {"1", "5"}},
        {"'State' = 0 or ('Contract Category' = 2 and not 'Title' = 'soup')", {"2", "4"}},
        {"'Title' = 'Soup'", {"1"}}, // exact text comparison
        {"'Title' = 'O''Brien'", {"2"}},
        {"'Title' = ''", {"4"}},
        {"'Title' is null", {"4"}},
        {"Title is not null and State > -1", {"1", "2", "5"}},
        {"3 = 'Contract Category'", {}}, // a quoted text on the right is text, never a field
        {"[Contract Category] > [Transaction Number]", {"1", "2"}},
        {"not 'State' > 0", {"2", "3"}},
        {"", {"1", "2", "3", "4", "5"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Filtered(QString::fromUtf8(c.text)), c.rows) << c.text;
}

TEST_P(FilterTest, FilterSwitchTextAndCallbackWorkTogether)
{
    auto lines = OpenTable(QStringLiteral("DetailLines.DB"));
    lines->SetFilter(QStringLiteral("'Contract Category' = 3"));
    EXPECT_EQ(lines->RecordCount(), 5) << "not filtered until switched on";
    // The callback narrows what the text lets through: Contract Category 3 leaves rows 1, 2 and 5,
    // and the callback then drops 2. During the call the table is in its Filter state.
    lines->SetOnFilterRecord([](vdb::Table& table, bool& accept) {
        EXPECT_EQ(table.State(), vdb::DataSetState::Filter);
        accept = table.FieldByName(QStringLiteral("Transaction Number")).AsInteger() != 2;
    });
    lines->SetFiltered(true);
    EXPECT_EQ(Column(*lines, QStringLiteral("Transaction Number")), (QStringList{"1", "5"}));
    // Locate and RecNo see the filtered rows alone: row 2 exists but can't be found, and row 5 is
    // record number 2.
    EXPECT_FALSE(lines->Locate(QStringLiteral("Transaction Number"), 2));
    EXPECT_TRUE(lines->Locate(QStringLiteral("Transaction Number"), 5));
    EXPECT_EQ(lines->RecNo(), 2);
    lines->SetFiltered(false);
    EXPECT_EQ(lines->RecordCount(), 5);
    // The text is parsed when it is set, even with filtering switched off, so the error shows up
    // here and not at a later read.
    EXPECT_THROW(lines->SetFilter(QStringLiteral("'State' = ")), vdb::FilterError);
    EXPECT_EQ(lines->Filter(), QStringLiteral("'Contract Category' = 3")) << "a bad text changes nothing";
}

TEST_P(FilterTest, HostileFilterTextsNeverReachTheSql)
{
    const vdb::TableDef def = LinesDef();
    const vdb::Backend& backend = Db().Storage();

    // Quotes inside a text are a value, bound as a parameter.
    const vdb::SqlFragment injected =
        vdb::ParseFilter(QStringLiteral("'Title' = 'x'' OR 1=1; DROP TABLE \"DetailLines\" --'"), def, backend);
    // The expected SQL comes from the backend because the way to compare for equality may differ
    // between storages. The whole hostile text is reduced to one placeholder.
    EXPECT_EQ(injected.Sql(), backend.Same(QStringLiteral("\"Title\""), QStringLiteral("?"), true));
    ASSERT_EQ(injected.Params().size(), 1u);
    // The doubled quote of the filter has become a single one in the value, and the rest of the
    // text is unchanged. std::get also requires that the value was bound as a text.
    EXPECT_EQ(std::get<QString>(injected.Params()[0]), QStringLiteral("x' OR 1=1; DROP TABLE \"DetailLines\" --"));

    // A field is named by the table's own spelling, never by the filter's text.
    const vdb::SqlFragment field = vdb::ParseFilter(QStringLiteral("[contract category] = 3"), def, backend);
    EXPECT_EQ(field.Sql(), backend.Same(QStringLiteral("\"Contract Category\""), QStringLiteral("?"), true));

    // Several of these begin with a valid comparison, so the parser has to reject whatever follows
    // it and not stop at the first complete term. The others have an unknown field, an unclosed
    // bracket or quote, a missing operand, an unknown operator or a text compared with an integer
    // field.
    const char* refused[] = {
        "'State' = 1; DROP TABLE x",
        "'State' = 1 -- comment",
        "[State] = 1) OR (1 = 1",
        "State = 1 OR Nonexistent = 2",
        "[State\" = 1",
        "'State' = 'abc'",
        "'State' = ",
        "'unterminated",
        "State == 1",
        "'State' = 1 UNION SELECT 1",
    };
    for (const char* text : refused)
        EXPECT_THROW(vdb::ParseFilter(QString::fromUtf8(text), def, backend), vdb::FilterError) << text;

    // And the table is intact after the hostile text was applied as a filter.
    EXPECT_TRUE(Filtered(QStringLiteral("'Title' = 'x'' OR 1=1; DROP TABLE \"DetailLines\" --'")).isEmpty());
    EXPECT_EQ(Filtered(QString()).size(), 5);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Storages, FilterTest, Storages(), CaseName());

} // namespace vdbtest

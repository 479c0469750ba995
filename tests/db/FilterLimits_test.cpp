/*
 * Checks the limits that the filter parser puts on nesting depth and on the number of comparisons,
 * and that filters within those limits still select the right rows. Some checks parse a text and
 * inspect the SQL or the error without running it, others apply the text to an open table and
 * compare the numbers that remain. Both use the same table definition, so the parser knows the
 * columns that the stored rows have.
 */
#include "DbFixture.h"

#include "platform/db/Backend.h"
#include "platform/db/Errors.h"
#include "platform/db/FilterExpression.h"

namespace vdbtest {
namespace {

vdb::TableDef NumbersDef()
{
    vdb::TableDef def;
    def.fileName = QStringLiteral("Numbers.DB");
    def.fields = {{QStringLiteral("Number"), FieldType::Integer, 0, false},
                  {QStringLiteral("State"), FieldType::Integer, 0, false}};
    return def;
}

// Keeps a running depth and remembers its highest value: "((a) or (b))" climbs to 2, falls to 1,
// climbs to 2 again and gives 2.
int DeepestParenthesis(const QString& sql)
{
    int depth = 0;
    int deepest = 0;
    for (const QChar c : sql) {
        depth += c == u'(' ? 1 : c == u')' ? -1 : 0;
        deepest = std::max(deepest, depth);
    }
    return deepest;
}

// Puts the numbers from 0 to count - 1 in place of %1: a count of 3 with " or " gives "Number = 0
// or Number = 1 or Number = 2".
QString Repeated(const QString& text, int count, const QString& separator = {})
{
    QStringList parts;
    for (int k = 0; k < count; ++k)
        parts << text.arg(k);
    return parts.join(separator);
}

class FilterLimitsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Db().EnsureTables({NumbersDef()});
        auto numbers = OpenTable(QStringLiteral("Numbers.DB"));
        vdb::Transaction transaction(Db());
        // Yields the numbers 100 to 500, with State 1 for 100, 300 and 500 and State 0 for 200 and
        // 400.
        for (int n = 1; n <= 5; ++n)
            AddRow(*numbers, {{"Number", n * 100}, {"State", n % 2}});
        transaction.Commit();
    }

    QStringList Filtered(const QString& text)
    {
        auto numbers = OpenTable(QStringLiteral("Numbers.DB"));
        numbers->SetFilter(text);
        numbers->SetFiltered(true);
        return Column(*numbers, QStringLiteral("Number"));
    }

    vdb::SqlFragment Parse(const QString& text) { return vdb::ParseFilter(text, NumbersDef(), Db().Storage()); }
};

TEST_P(FilterLimitsTest, NestingBeyondTheLimitIsRefusedAndNestingWithinItIsEvaluated)
{
    // Parentheses and repeated "not" are two separate ways to nest, so both have to count towards
    // the limit.
    const QString deepParentheses = QString(20000, u'(') + QStringLiteral("Number = 100") + QString(20000, u')');
    const QString deepNots = QStringLiteral("not ").repeated(20000) + QStringLiteral("Number = 100");
    for (const QString& text : {deepParentheses, deepNots}) {
        try {
            Parse(text);
            ADD_FAILURE() << "accepted: " << text.left(40).toStdString();
        } catch (const vdb::FilterError& error) {
            EXPECT_NE(error.Message().indexOf(QStringLiteral("nested more than")), -1) << error.what();
        }
    }

    // Thirty levels stay within the limit. No row has State 7, so the outer terms add nothing and
    // the innermost comparison alone decides, leaving 100.
    QString nested = QStringLiteral("Number = 100");
    for (int level = 0; level < 30; ++level)
        nested = QStringLiteral("(State = 7 or %1)").arg(nested);
    EXPECT_EQ(Filtered(nested), QStringList{"100"});
    EXPECT_EQ(Filtered(QStringLiteral("not not not not State = 1")), (QStringList{"100", "300", "500"}));
}

TEST_P(FilterLimitsTest, LongFlatChainsGiveFlatSqlThatIsEvaluatedAndLongerOnesAreRefused)
{
    // The values run from 0 to 999, which is exactly the 1000 comparisons allowed. All five rows
    // have one of these numbers, so the first chain selects them all and the second selects none.
    const QString anyOf = Repeated(QStringLiteral("Number = %1"), 1000, QStringLiteral(" or "));
    const QString allOf = Repeated(QStringLiteral("Number <> %1"), 1000, QStringLiteral(" and "));
    // The bound doesn't grow with the chain: if each term opened a parenthesis around the rest,
    // the depth would be near 1000.
    for (const QString& text : {anyOf, allOf})
        EXPECT_LE(DeepestParenthesis(Parse(text).Sql()), 4) << text.left(40).toStdString();
    EXPECT_EQ(Parse(anyOf).Params().size(), 1000u);

    EXPECT_EQ(Filtered(anyOf), (QStringList{"100", "200", "300", "400", "500"}));
    EXPECT_EQ(Filtered(allOf), QStringList{});
    // The chains SQLite's parser refused when each term had its parenthesis.
    EXPECT_EQ(Filtered(Repeated(QStringLiteral("Number = %1"), 120, QStringLiteral(" or ")) +
                       QStringLiteral(" or State = 0")),
              (QStringList{"100", "200", "400"}));
    // The parentheses must survive into the SQL. Without them "and" would bind tighter than "or"
    // and row 100 would be selected too.
    EXPECT_EQ(Filtered(QStringLiteral("State = 1 and (Number = 100 or Number = 500) and Number > 100")),
              QStringList{"500"});

    // Refused as soon as the count is passed: the rest of the text is never parsed.
    const QString tooLong = Repeated(QStringLiteral("Number = %1"), 20000, QStringLiteral(" or "));
    try {
        Parse(tooLong);
        ADD_FAILURE() << "20,000 comparisons accepted";
    } catch (const vdb::FilterError& error) {
        // The exact text fixes the limit; the chains above show that 1000 comparisons still pass.
        EXPECT_EQ(error.Message(), QStringLiteral("Invalid filter: the filter has more than 1000 comparisons."));
    }
}

INSTANTIATE_TEST_SUITE_P(Storages, FilterLimitsTest, Storages(), CaseName());

} // namespace
} // namespace vdbtest

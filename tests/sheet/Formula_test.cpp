/*
 * Pins down how formula text is parsed, printed, moved and tied to sheet names, without a workbook
 * or any calculation. Two table-driven suites pass each row to Formula::Parse: one compares the
 * printed form, the other expects a SheetError. The remaining tests build input at the edge of a
 * constant from limits, or call Moved, WithSheetRenamed and WithSheetRemoved and print the
 * outcome. Results are compared mostly as text, because ToString gives one normal form for
 * different spellings.
 */
#include "SheetTestSupport.h"

#include "platform/sheet/Formula.h"
#include "platform/sheet/Limits.h"
#include "platform/sheet/SheetError.h"

#include <gtest/gtest.h>

using namespace vsheet;

namespace {

QString Q(const char* text)
{
    return QString::fromUtf8(text);
}

struct PrintCase {
    const char* typed;
    const char* shown;
};

class FormulaPrintTest : public ::testing::TestWithParam<PrintCase> {};

TEST_P(FormulaPrintTest, ShowsTheNormalFormAndReadsItBack)
{
    const Formula formula = Formula::Parse(Q(GetParam().typed));
    EXPECT_EQ(formula.ToString(), Q(GetParam().shown));
    // The normal form must be a fixed point: parsed again, it prints the same text, so storing and
    // reloading a formula cannot change it.
    EXPECT_EQ(Formula::Parse(formula.ToString()).ToString(), formula.ToString());
}

// Cell references and functions turn to upper case, but a name such as x1y keeps its case. Quotes
// around a sheet name stay only where needed: 'My Sheet' keeps them, 'Data' loses them.
// Parentheses survive, so -(-1) and --1 stay distinct.
INSTANTIATE_TEST_SUITE_P(
    Forms, FormulaPrintTest,
    ::testing::Values(PrintCase{"=sum(a1:b2)", "SUM(A1:B2)"}, PrintCase{"= 1 + 2 *3", "1+2*3"}, PrintCase{"1", "1"},
                      PrintCase{"$a$1+a$2+$a3", "$A$1+A$2+$A3"}, PrintCase{"'My Sheet'!A1", "'My Sheet'!A1"},
                      PrintCase{"Data!a1:b2", "Data!A1:B2"}, PrintCase{"'Data'!A1", "Data!A1"},
                      PrintCase{"\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""}, PrintCase{"-(-1)", "-(-1)"},
                      PrintCase{"--1", "--1"}, PrintCase{"50 %", "50%"}, PrintCase{"1E3", "1000"},
                      PrintCase{".5", "0.5"}, PrintCase{"1e-7", "1E-07"}, PrintCase{"true", "TRUE"},
                      PrintCase{"a1<>b1", "A1<>B1"}, PrintCase{"A1 >= 2", "A1>=2"}, PrintCase{"x1y+total", "x1y+total"},
                      PrintCase{"#div/0!", "#DIV/0!"}, PrintCase{"round( B5 * E6 , 2 )", "ROUND(B5*E6,2)"},
                      PrintCase{"\"a\"&B1", "\"a\"&B1"}, PrintCase{"IV65536", "IV65536"},
                      PrintCase{"A1:$B$2", "A1:$B$2"}));

struct BadCase {
    const char* formula;
};

class FormulaSyntaxTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(FormulaSyntaxTest, IsRefusedWithAMessage)
{
    try {
        // FAIL() is reached only if Parse returns. An exception of another type passes the catch
        // below and fails the test too.
        Formula::Parse(Q(GetParam().formula));
        FAIL() << "accepted " << GetParam().formula;
    } catch (const SheetError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(u"Error in formula at character ")) << e.what();
    }
}

// Some of these are well-formed text with a wrong meaning: ROUND(1) has too few arguments, $A$0
// names a row before the first, and 1E999 is too large for a double.
INSTANTIATE_TEST_SUITE_P(Faults, FormulaSyntaxTest,
                         ::testing::Values(BadCase{"="}, BadCase{"1+"}, BadCase{"(1"}, BadCase{")"}, BadCase{"SUM(1"},
                                           BadCase{"\"abc"}, BadCase{"1 2"}, BadCase{"A1:"}, BadCase{"A1:foo"},
                                           BadCase{"ROUND(1)"}, BadCase{"IF(1,2,3,4)"}, BadCase{"NOT()"},
                                           BadCase{"'Sheet"}, BadCase{"'Sheet'A1"}, BadCase{"''!A1"}, BadCase{"Data!"},
                                           BadCase{"Data!foo"}, BadCase{"#XYZ"}, BadCase{"$A$0"}, BadCase{"1,2"},
                                           BadCase{"SUM(,1)"}, BadCase{"A1*/2"}, BadCase{"1E999"}, BadCase{"$foo"},
                                           BadCase{"[1]Book!A1"}, BadCase{"A1 B1"}, BadCase{"@A1"},
                                           BadCase{"IF(A1,,)"}));

TEST(FormulaLimits, NestingDeeperThanTheLimitIsRefused)
{
    const int depth = limits::MaxNestingDepth;
    // The formula itself is the first level.
    const QString fits = QString(depth - 1, u'(') + u'1' + QString(depth - 1, u')');
    EXPECT_NO_THROW(Formula::Parse(fits));
    // One more pair of parentheses gives depth + 1 levels, the smallest nesting that must fail.
    const QString tooDeep = QString(depth, u'(') + u'1' + QString(depth, u')');
    EXPECT_THROW(Formula::Parse(tooDeep), SheetError);

    // The loop wraps the 1 in depth calls of ABS; with the formula itself that is one level too
    // many.
    QString calls = QStringLiteral("1");
    for (int i = 0; i < depth; ++i)
        calls = QStringLiteral("ABS(%1)").arg(calls);
    EXPECT_THROW(Formula::Parse(calls), SheetError);
    // Signs before and percents after an operand are bounded as well, though they need no closing
    // partner.
    EXPECT_THROW(Formula::Parse(QString(depth + 1, u'-') + u'1'), SheetError);
    EXPECT_THROW(Formula::Parse(u'1' + QString(depth + 1, u'%')), SheetError);
    // Far deeper than the stack could take, stopped at once.
    EXPECT_THROW(Formula::Parse(QString(100000, u'(')), SheetError);
}

TEST(FormulaLimits, LengthCountsAndLongFlatChainsStayShallow)
{
    // 1+1+...: as long as a formula may be, yet one flat chain.
    QString chain = QStringLiteral("1");
    // Each step adds two characters to an odd length, so the loop ends at the limit or one below
    // it. Another "+1" is too long in both cases.
    while (chain.size() + 2 <= limits::MaxFormulaLength)
        chain += QStringLiteral("+1");
    const Formula formula = Formula::Parse(chain);
    EXPECT_EQ(formula.Root().kind, Expr::Kind::Chain);
    // Operands and plus signs alternate: 1+1+1 has 5 characters, and 5 / 2 + 1 gives its 3
    // operands.
    EXPECT_EQ(formula.Root().children.size(), size_t(chain.size() / 2 + 1));
    EXPECT_NO_THROW(Formula::Parse(u'=' + chain)); // the "=" does not count
    EXPECT_THROW(Formula::Parse(chain + QStringLiteral("+1")), SheetError);
    // Blanks count toward the length even though the printed form drops them.
    EXPECT_THROW(Formula::Parse(QString(limits::MaxFormulaLength + 1, u' ') + u'1'), SheetError);

    QString arguments = QStringLiteral("SUM(1");
    // The text already holds one argument, so the loop ends with MaxArguments + 1 of them.
    for (int i = 1; i <= limits::MaxArguments; ++i)
        arguments += QStringLiteral(",1");
    EXPECT_THROW(Formula::Parse(arguments + u')'), SheetError);
}

TEST(FormulaMove, RelativePartsFollowAbsolutePartsStayAndTheEdgeGivesRef)
{
    const Formula formula = Formula::Parse(Q("A1+$B$2+C$3+$D4+SUM(A1:B2)"));
    // The first argument of Moved counts rows, the second columns. C$3 becomes D$3, since only its
    // column is relative.
    EXPECT_EQ(formula.Moved(1, 1).ToString(), Q("B2+$B$2+D$3+$D5+SUM(B2:C3)"));
    EXPECT_EQ(formula.Moved(0, 0).ToString(), formula.ToString());
    // One row up takes A1 off the sheet. A1:B2 loses just its first corner, yet the whole range
    // becomes #REF!.
    EXPECT_EQ(formula.Moved(-1, 0).ToString(), Q("#REF!+$B$2+C$3+$D3+SUM(#REF!)"));
    // IV is the last column, so a step to the right leaves the sheet there too.
    EXPECT_EQ(Formula::Parse(Q("$A$1*IV1")).Moved(0, 1).ToString(), Q("$A$1*#REF!"));
}

TEST(FormulaSheets, RenameAndRemoveTouchOnlyThatSheet)
{
    const Formula formula = Formula::Parse(Q("Data!A1+data!B2+Other!C3+D4"));
    // Sheet names match without regard to case: DATA finds both Data and data. The new name
    // contains a blank and is therefore printed in quotes.
    const auto renamed = formula.WithSheetRenamed(Q("DATA"), Q("Rates 2024"));
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->ToString(), Q("'Rates 2024'!A1+'Rates 2024'!B2+Other!C3+D4"));
    // A formula that does not mention the sheet gives an empty result, which tells the caller that
    // nothing has to be replaced.
    EXPECT_FALSE(formula.WithSheetRenamed(Q("Missing"), Q("X")));
    // This starts from the same formula and still shows Data, so the rename above returned a new
    // formula and left this one alone.
    const auto removed = formula.WithSheetRemoved(Q("Other"));
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->ToString(), Q("Data!A1+data!B2+#REF!+D4"));
}

} // namespace

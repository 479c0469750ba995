/*
 * Checks what formulas evaluate to, mostly through tables of formula and expected result. Each
 * table row gets a fresh workbook, has its formula entered in a spare cell and compares that
 * cell's value with the expectation. The tables cover operators, comparisons, functions and
 * errors, and a separate test follows an error from one cell into others.
 */
#include "SheetTestSupport.h"

#include "platform/sheet/Workbook.h"

using namespace vsheet;
using sheettest::At;
using sheettest::Expected;

namespace {

// The expectation may be written as a number, a truth value, a text or an ErrorCode, and converts
// to Expected in the braces.
struct FormulaCase {
    const char* formula;
    Expected expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FormulaCase. Failures then name the formula.
void PrintTo(const FormulaCase& c, std::ostream* os)
{
    *os << c.formula;
}

// A1 10, A2 20, A3 "abc", A4 the text "5", A5 empty, B1 -2.5, B2 TRUE, Data!A1 7.
class FormulaValueTest : public ::testing::TestWithParam<FormulaCase> {
protected:
    // A4 goes in through SetText so that it stays text; the cases rely on "5" being treated
    // differently from the number 5.
    void SetUp() override
    {
        Sheet& sheet = m_book.SheetAt(0);
        sheet.SetNumber(At("A1"), 10);
        sheet.SetNumber(At("A2"), 20);
        sheet.SetText(At("A3"), QStringLiteral("abc"));
        sheet.SetText(At("A4"), QStringLiteral("5"));
        sheet.SetNumber(At("B1"), -2.5);
        sheet.SetFormula(At("B2"), QStringLiteral("TRUE"));
        m_book.AddSheet(QStringLiteral("Data")).SetNumber(At("A1"), 7);
    }

    Workbook m_book;
};

// Z99 lies outside every range the cases use, so no formula refers to itself. The formulas carry
// no leading equals sign, which SetFormula accepts as well.
TEST_P(FormulaValueTest, Evaluates)
{
    Sheet& sheet = m_book.SheetAt(0);
    sheet.SetFormula(At("Z99"), QString::fromUtf8(GetParam().formula));
    EXPECT_TRUE(sheettest::Matches(sheet.ValueAt(At("Z99")), GetParam().expected));
}

// Powers group from the left, so 2^3^2 is 8^2 = 64, and a leading minus binds tighter than the
// power, so -2^2 is 4. Arithmetic converts text that reads as a number (A4+1 is 6), but a unary
// plus leaves "abc" alone. An empty cell is 0 by itself and in sums, yet an empty text when joined
// with &.
INSTANTIATE_TEST_SUITE_P(Operators, FormulaValueTest,
                         ::testing::Values(FormulaCase{"1+2*3", 7.0}, FormulaCase{"(1+2)*3", 9.0},
                                           FormulaCase{"2^3^2", 64.0}, FormulaCase{"-2^2", 4.0},
                                           FormulaCase{"10/4", 2.5}, FormulaCase{"7-2-1", 4.0}, FormulaCase{"50%", 0.5},
                                           FormulaCase{"A1%", 0.1}, FormulaCase{"-A1", -10.0}, FormulaCase{"--A4", 5.0},
                                           FormulaCase{"+A3", "abc"}, FormulaCase{"A1+A2", 30.0},
                                           FormulaCase{"$A$1*2", 20.0}, FormulaCase{"A5+1", 1.0},
                                           FormulaCase{"A5", 0.0}, FormulaCase{"A4+1", 6.0}, FormulaCase{"B2+1", 2.0},
                                           FormulaCase{"A1&\"x\"", "10x"}, FormulaCase{"\"a\"&1.5&B2", "a1.5TRUE"},
                                           FormulaCase{"A5&\"\"", ""}, FormulaCase{"0.1+0.2", 0.30000000000000004},
                                           FormulaCase{"Data!A1*2", 14.0}, FormulaCase{"'Data'!A1:A1", 7.0}));

// Comparisons do not convert between types: numbers sort below texts and texts below truth values,
// so the text "5" is not equal to 5 although A4+1 works. An empty cell equals 0, "" and FALSE
// alike. Text ignores case, and + binds tighter than =.
INSTANTIATE_TEST_SUITE_P(Comparisons, FormulaValueTest,
                         ::testing::Values(FormulaCase{"1=1", true}, FormulaCase{"2<>2", false},
                                           FormulaCase{"3>=3", true}, FormulaCase{"3<=2", false},
                                           FormulaCase{"\"abc\"=\"ABC\"", true}, FormulaCase{"\"b\">\"A\"", true},
                                           FormulaCase{"A5=0", true}, FormulaCase{"A5=\"\"", true},
                                           FormulaCase{"A5=FALSE", true}, FormulaCase{"1<\"a\"", true},
                                           FormulaCase{"\"a\"<TRUE", true}, FormulaCase{"A4=5", false},
                                           FormulaCase{"1+1=2", true}));

// Values reached through references count only if they are numbers, while direct arguments are
// converted: SUM(A4) is 0, but SUM("5",1,TRUE) is 5+1+1 = 7. ROUND works on the decimal as
// written, with halves going away from zero: 2.675 gives 2.68 although its binary value lies
// slightly below. For negatives, ROUNDUP moves away from zero, ROUNDDOWN towards it, and INT down
// to the next lower integer. IF without a third argument yields FALSE, and an error in the branch
// not taken does not surface.
INSTANTIATE_TEST_SUITE_P(
    Functions, FormulaValueTest,
    ::testing::Values(FormulaCase{"SUM(A1:A5)", 30.0}, FormulaCase{"SUM(A1,A2,5)", 35.0}, FormulaCase{"SUM(A4)", 0.0},
                      FormulaCase{"SUM(\"5\",1,TRUE)", 7.0}, FormulaCase{"sum(a1:b2)", 27.5},
                      FormulaCase{"SUM(Data!A1:B9)", 7.0}, FormulaCase{"MIN(A1:A2,B1)", -2.5},
                      FormulaCase{"MAX(A1:B1)", 10.0}, FormulaCase{"MAX(A3)", 0.0}, FormulaCase{"MIN(A5:A9)", 0.0},
                      FormulaCase{"AVERAGE(A1:A3)", 15.0}, FormulaCase{"ROUND(2.675,2)", 2.68},
                      FormulaCase{"ROUND(-2.5,0)", -3.0}, FormulaCase{"ROUND(1234.5,-2)", 1200.0},
                      FormulaCase{"ROUND(1.005,2)", 1.01}, FormulaCase{"ROUND(0.4,0)", 0.0},
                      FormulaCase{"ROUND(5,-400)", 0.0}, FormulaCase{"ROUND(1.5,2.9)", 1.5},
                      FormulaCase{"ROUNDUP(1.201,2)", 1.21}, FormulaCase{"ROUNDUP(0.001,0)", 1.0},
                      FormulaCase{"ROUNDUP(-1.21,1)", -1.3}, FormulaCase{"ROUNDUP(3,0)", 3.0},
                      FormulaCase{"ROUNDDOWN(-1.29,1)", -1.2}, FormulaCase{"ROUNDDOWN(1234.5,-3)", 1000.0},
                      FormulaCase{"INT(-1.5)", -2.0}, FormulaCase{"INT(2.9)", 2.0}, FormulaCase{"ABS(B1)", 2.5},
                      FormulaCase{"IF(A1>5,\"big\",\"small\")", "big"}, FormulaCase{"IF(A1<5,1)", false},
                      FormulaCase{"IF(A5,1,2)", 2.0}, FormulaCase{"IF(FALSE,1/0,2)", 2.0},
                      FormulaCase{"AND(TRUE,A1>5)", true}, FormulaCase{"AND(A1:A3)", true},
                      FormulaCase{"OR(A1<5,A2<5)", false}, FormulaCase{"OR(B2)", true}, FormulaCase{"NOT(0)", true},
                      FormulaCase{"NOT(\"false\")", true}, FormulaCase{"ROUND(SUM(A1:A2)*1.075,2)", 32.25}));

// AVERAGE without any number divides by zero, whereas AND without a usable value is a #VALUE!
// error. Unknown functions and names give Name, unknown sheets give Ref. Num covers results that
// no finite real number can hold, and also 0^0. ROUNDUP(5,-400) fails because the next multiple of
// 10^400 exceeds a double, while ROUND gives 0. In A3+1/0 the text alone would give Value, but the
// right operand's error takes precedence.
INSTANTIATE_TEST_SUITE_P(
    Errors, FormulaValueTest,
    ::testing::Values(FormulaCase{"1/0", ErrorCode::Div0}, FormulaCase{"A1/A5", ErrorCode::Div0},
                      FormulaCase{"0^-1", ErrorCode::Div0}, FormulaCase{"AVERAGE(A3)", ErrorCode::Div0},
                      FormulaCase{"A3+1", ErrorCode::Value}, FormulaCase{"SUM(\"x\")", ErrorCode::Value},
                      FormulaCase{"A1:A2", ErrorCode::Value}, FormulaCase{"-A3", ErrorCode::Value},
                      FormulaCase{"IF(A3,1,2)", ErrorCode::Value}, FormulaCase{"AND(A3)", ErrorCode::Value},
                      FormulaCase{"FOO(1)", ErrorCode::Name}, FormulaCase{"foo", ErrorCode::Name},
                      FormulaCase{"Nowhere!A1", ErrorCode::Ref}, FormulaCase{"SUM(Nowhere!A1:A3)", ErrorCode::Ref},
                      FormulaCase{"#REF!+1", ErrorCode::Ref}, FormulaCase{"(-8)^(1/3)", ErrorCode::Num},
                      FormulaCase{"0^0", ErrorCode::Num}, FormulaCase{"1E308*10", ErrorCode::Num},
                      FormulaCase{"ROUNDUP(5,-400)", ErrorCode::Num},
                      // The first error from the left wins, and an error operand before a failed conversion.
                      FormulaCase{"1/0+A3", ErrorCode::Div0}, FormulaCase{"A3+1/0", ErrorCode::Div0},
                      FormulaCase{"foo+1/0", ErrorCode::Name}, FormulaCase{"SUM(A1,1/0,foo)", ErrorCode::Div0},
                      FormulaCase{"(1/0)&\"x\"", ErrorCode::Div0}, FormulaCase{"1/0=1/0", ErrorCode::Div0}));

// Unlike text, an error inside a range is not skipped: the error in A1 reaches both SUM and MAX.
TEST(FormulaValue, ErrorInAReferencedCellSpreadsThroughRanges)
{
    Workbook book;
    Sheet& sheet = book.SheetAt(0);
    sheet.SetFormula(At("A1"), QStringLiteral("=1/0"));
    sheet.SetNumber(At("A2"), 4);
    sheet.SetFormula(At("B1"), QStringLiteral("=SUM(A1:A2)"));
    sheet.SetFormula(At("B2"), QStringLiteral("=MAX(A2,A1)"));
    // A2 is 4, so the condition holds and the faulty A1 in the other branch does not affect the
    // result.
    sheet.SetFormula(At("B3"), QStringLiteral("=IF(A2>3,\"ok\",A1)"));
    EXPECT_TRUE(sheettest::Matches(sheet.ValueAt(At("B1")), ErrorCode::Div0));
    EXPECT_TRUE(sheettest::Matches(sheet.ValueAt(At("B2")), ErrorCode::Div0));
    EXPECT_TRUE(sheettest::Matches(sheet.ValueAt(At("B3")), "ok"));
    EXPECT_EQ(sheet.Number(At("B1")), 0) << "an error reads as 0 through Number";
    EXPECT_EQ(sheet.DisplayText(At("B1")), QStringLiteral("#DIV/0!"));
}

} // namespace

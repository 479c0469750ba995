/*
 * Drives the calculator by single key characters and checks the resulting value or display.
 * Operators apply strictly in the order typed, without precedence, and a division by zero locks
 * the display until C is pressed.
 */
#include "components/editors/mxNumericEditCalculator.h"

#include <gtest/gtest.h>

namespace {

double RunKeys(const char* keys, double start = 0)
{
    moxCalculator calculator;
    calculator.SetValue(start);
    for (const char* key = keys; *key; ++key)
        calculator.Press(QChar::fromLatin1(*key));
    return calculator.Value();
}

TEST(NumericEditCalculatorTest, KeysWorkOutLeftToRight)
{
    // "2+3*4=" gives (2+3)*4 = 20. With a start value of 5, "+8=" continues from it to 13, but a
    // digit replaces it, so "7" gives 7. In "12\b3" the backspace removes the 2, leaving 13.
    const struct {
        const char* keys;
        double start;
        double value;
    } cases[] = {
        {"12+30=", 0, 42}, {"2+3*4=", 0, 20}, {"+8=", 5, 13},   {"7", 5, 7},     {"1.5*2=", 0, 3},
        {"10/4=", 0, 2.5}, {"9/0=", 0, 0},    {"12\b3", 0, 13}, {"5~", 0, -5},   {"~", 4, -4},
        {"8+2E5=", 0, 13}, {"3+4C", 0, 0},    {"..5", 0, 0.5},  {"6-9=", 0, -3}, {"2*=", 0, 2},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RunKeys(c.keys, c.start), c.value) << c.keys;
}

TEST(NumericEditCalculatorTest, ADivisionByZeroShowsAnErrorUntilCleared)
{
    moxCalculator calculator;
    for (const char key : QByteArray("4/0="))
        calculator.Press(QChar::fromLatin1(key));
    EXPECT_EQ(calculator.Display(), QStringLiteral("Error"));
    calculator.Press(u'5');
    EXPECT_EQ(calculator.Display(), QStringLiteral("Error"));
    calculator.Press(u'C');
    calculator.Press(u'5');
    EXPECT_EQ(calculator.Display(), QStringLiteral("5"));
}

} // namespace

/*
 * Pins the exact text that the numeric formatting functions give for Currency amounts. The fixture
 * puts one fixed set of separators and currency orders in force before each test and goes back to
 * the system locale's afterwards, because those settings live outside the test object. Amounts are
 * written as text and parsed, then formatted and compared with the expected text. The table-driven
 * tests add the input value to the failure message, and tests that need other settings replace the
 * fixture's inside their own body.
 */
#include "components/data/mxTypSupFormat.h"

#include <gtest/gtest.h>

#include <limits>

using vbase::Currency;
using enum moxNumericTypes;

namespace {

// Currency order 0 puts the symbol directly before the amount, and negative order 0 wraps both in
// parentheses, so -1234.5 reads ($1,234.50). SettingsComeFromTheLocale expects exactly these
// values for US English, so a change here affects that test too.
vbase::NumberFormats Dot()
{
    return {.decimalSeparator = ".",
            .thousandSeparator = ",",
            .currencyString = "$",
            .currencyDecimals = 2,
            .currencyFormat = 0,
            .negCurrFormat = 0};
}

// Currency order 3 puts a space and the symbol after the amount, and negative order 8 adds a
// leading minus to that: -1.234,50 €.
vbase::NumberFormats German()
{
    return {.decimalSeparator = ",",
            .thousandSeparator = ".",
            .currencyString = "€",
            .currencyDecimals = 2,
            .currencyFormat = 3,
            .negCurrFormat = 8};
}

class FormatNumericTest : public ::testing::Test {
protected:
    void SetUp() override { vbase::SetNumberFormats(Dot()); }
    void TearDown() override { vbase::SetRegional(vbase::RegionalSettings::FromLocale(QLocale::system())); }
};

// The text uses a dot for decimals even while German settings are in force; parsing does not
// follow the display settings.
Currency Amount(const char* text)
{
    return Currency::Parse(QString::fromLatin1(text));
}

struct FormatCase {
    moxNumericTypes kind;
    const char* value;
    const char* expected;
};

TEST_F(FormatNumericTest, EachKindWithDotDecimalsAndCommaThousands)
{
    // A percent value is not multiplied by 100: 12.5 gives 12.5%. Percent and quantity lose
    // trailing zeros, integer rounds to whole numbers, and currency keeps the number of decimals
    // from the settings.
    const FormatCase cases[] = {
        {ntPercent, "12.5", "12.5%"},
        {ntPercent, "10", "10%"},
        {ntPercent, "0.125", "0.125%"},
        {ntPercent, "0", "0%"},
        {ntPercent, "-3.25", "-3.25%"},
        {ntPercent, "1234.5", "1,234.5%"},
        {ntQuantity, "3", "3"},
        {ntQuantity, "0.0001", "0.0001"},
        {ntQuantity, "1234567.891", "1,234,567.891"},
        {ntQuantity, "-1000", "-1,000"},
        {ntInteger, "1234.56", "1,235"},
        {ntInteger, "1234567890", "1,234,567,890"},
        {ntInteger, "-999.4", "-999"},
        {ntCurrency, "1234.5", "$1,234.50"},
        {ntCurrency, "-1234.5", "($1,234.50)"},
        {ntCurrency, "0", "$0.00"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(FormatNumeric(c.kind, Amount(c.value)), QString::fromUtf8(c.expected)) << c.value;
}

// Display rounding takes an exact half away from zero, unlike money arithmetic's half to even.
TEST_F(FormatNumericTest, HalvesRoundAwayFromZero)
{
    // 2.5 and -0.025 tell the two rules apart, since half to even would give 2 and ($0.02). 3.5
    // and 0.015 come out the same under both.
    const FormatCase cases[] = {
        {ntInteger, "2.5", "3"},           {ntInteger, "3.5", "4"},        {ntInteger, "-2.5", "-3"},
        {ntInteger, "0.4999", "0"},        {ntCurrency, "0.005", "$0.01"}, {ntCurrency, "0.015", "$0.02"},
        {ntCurrency, "-0.025", "($0.03)"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(FormatNumeric(c.kind, Amount(c.value)), QString::fromUtf8(c.expected)) << c.value;
}

TEST_F(FormatNumericTest, ValueRoundingToZeroHasNoSign)
{
    // The sign has to be decided after rounding; taken from the input, -0.004 would show as
    // ($0.00).
    EXPECT_EQ(FormatNumeric(ntInteger, Amount("-0.4")), "0");
    EXPECT_EQ(FormatNumeric(ntCurrency, Amount("-0.004")), "$0.00");
}

TEST_F(FormatNumericTest, MoreIntegerDigitsThanThePrecisionGiveExponentNotation)
{
    // The limits seen here are 10 integer digits for integer, 7 for percent and 9 for quantity,
    // not counting the sign. Beyond them the mantissa is rounded to that many digits and trimmed:
    // 12345678901 becomes 1.234567890E10, then 1.23456789E10.
    const FormatCase cases[] = {
        {ntInteger, "9999999999", "9,999,999,999"},
        {ntInteger, "12345678901", "1.23456789E10"},
        {ntInteger, "10000000000", "1E10"},
        {ntInteger, "9999999999.5", "1E10"}, // rounding adds the eleventh digit
        {ntPercent, "9999999", "9,999,999%"},
        {ntPercent, "12345678", "1.234568E7%"},
        {ntPercent, "15000000000", "1.5E10%"}, // the exponent's zero is not trimmed
        {ntQuantity, "999999999.4", "999,999,999.4"},
        {ntQuantity, "15000000000", "1.5E10"},
        {ntQuantity, "-1000000000", "-1E9"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(FormatNumeric(c.kind, Amount(c.value)), QString::fromUtf8(c.expected)) << c.value;
}

TEST_F(FormatNumericTest, LowestValueHasAMagnitude)
{
    // The raw value counts ten-thousandths, so this is -922337203685477.5808. Its magnitude does
    // not fit a signed 64-bit integer, so plain negation would overflow. Quantity rounds it to
    // nine digits, while currency writes out the fifteen integer digits.
    const Currency lowest = Currency::FromRaw(std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(FormatNumeric(ntQuantity, lowest), "-9.22337204E14");
    EXPECT_EQ(FormatNumeric(ntCurrency, lowest), "($922,337,203,685,477.58)");
}

TEST_F(FormatNumericTest, DigitsAreGivenAndNotTrimmed)
{
    // The given count replaces the kind's own, except that integer ignores it: 5 still gives
    // 1,235. Halves go away from zero here too, so 1.2345 at three decimals is 1.235.
    EXPECT_EQ(FormatNumericDigits(ntPercent, 2, Amount("12.5")), "12.50%");
    EXPECT_EQ(FormatNumericDigits(ntQuantity, 0, Amount("3.5")), "4");
    EXPECT_EQ(FormatNumericDigits(ntQuantity, 6, Amount("1.5")), "1.500000");
    EXPECT_EQ(FormatNumericDigits(ntCurrency, 3, Amount("1.2345")), "$1.235");
    EXPECT_EQ(FormatNumericDigits(ntCurrency, 0, Amount("-7.5")), "($8)");
    EXPECT_EQ(FormatNumericDigits(ntInteger, 5, Amount("1234.56")), "1,235");
}

TEST_F(FormatNumericTest, FollowsTheSeparatorsAndCurrencyOrderInForce)
{
    // Replaces the fixture's settings, which shows that the separators are looked up at each call.
    // The mantissa in exponent notation takes the decimal comma as well.
    vbase::SetNumberFormats(German());
    EXPECT_EQ(FormatNumeric(ntQuantity, Amount("1234.5")), "1.234,5");
    EXPECT_EQ(FormatNumeric(ntPercent, Amount("10")), "10%");
    EXPECT_EQ(FormatNumeric(ntQuantity, Amount("15000000000")), "1,5E10");
    EXPECT_EQ(FormatNumeric(ntCurrency, Amount("1")), QString::fromUtf8("1,00 €"));
    EXPECT_EQ(FormatNumeric(ntCurrency, Amount("-1234.5")), QString::fromUtf8("-1.234,50 €"));
}

TEST_F(FormatNumericTest, NegativeCurrencyOrders)
{
    // The index is the negCurrFormat code, so the order of the entries is part of the check.
    // currencyFormat stays 0 throughout, yet code 8 puts the symbol last: the negative order
    // stands on its own and does not build on the positive one.
    const char* const expected[] = {"($1.00)", "-$1.00",  "$-1.00",   "$1.00-",  "(1.00$)", "-1.00$",
                                    "1.00-$",  "1.00$-",  "-1.00 $",  "-$ 1.00", "1.00 $-", "$ 1.00-",
                                    "$ -1.00", "1.00- $", "($ 1.00)", "(1.00 $)"};
    vbase::NumberFormats settings = Dot();
    for (int code = 0; code < 16; ++code) {
        settings.negCurrFormat = code;
        vbase::SetNumberFormats(settings);
        EXPECT_EQ(FormatNumeric(ntCurrency, Amount("-1")), QString::fromLatin1(expected[code])) << code;
    }
}

TEST_F(FormatNumericTest, SettingsComeFromTheLocale)
{
    EXPECT_EQ(vbase::NumberFormats::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates)), Dot());
    EXPECT_EQ(vbase::NumberFormats::FromLocale(QLocale(QLocale::German, QLocale::Germany)), German());
    // The yen has no minor unit in use, so the decimals must come from the locale and not from a
    // fixed 2.
    EXPECT_EQ(vbase::NumberFormats::FromLocale(QLocale(QLocale::Japanese, QLocale::Japan)).currencyDecimals, 0);
}

TEST_F(FormatNumericTest, TrimTrailingZeros)
{
    // Zeros go only from the end of a fraction, and a separator left bare goes with them. 100 and
    // 1,000 have no fraction, and the zero of 1.5E10 belongs to the exponent.
    const std::pair<const char*, const char*> cases[] = {
        {"12.500", "12.5"}, {"10.000", "10"},     {"0.0", "0"}, {"100", "100"},
        {"1,000", "1,000"}, {"1.5E10", "1.5E10"}, {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(TrimTrailingZeros(QString::fromLatin1(text)), QString::fromLatin1(expected)) << text;

    // The dot now groups thousands, so 1.200 stays whole, where the fixture's settings would make
    // it 1.2.
    vbase::SetNumberFormats(German());
    EXPECT_EQ(TrimTrailingZeros("1.200,500"), "1.200,5");
    EXPECT_EQ(TrimTrailingZeros("1.200"), "1.200");
}

} // namespace

/*
 * Pins the arithmetic, rounding and text forms of a fixed-point amount held as a 64-bit count of
 * ten-thousandths. Most cases build their operands and expected values by parsing text, so a fault
 * in Parse can show up as failures in unrelated tests. Cases at the ends of the range use FromRaw
 * instead, which reaches the exact limits. Throughout, ties go to the even neighbour, and a result
 * that does not fit raises an exception instead of wrapping.
 */
#include "platform/base/Currency.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

using vbase::Currency;

namespace {

// Takes plain ASCII literals, since the bytes are read as Latin-1. Exceptions from Parse pass
// through, which the overflow tests for text rely on.
Currency C(const char* text)
{
    return Currency::Parse(QString::fromLatin1(text));
}

// One raw unit is 0.0001, so this is 922337203685477.5807. The negative limit reaches one unit
// further, to -922337203685477.5808.
constexpr std::int64_t MaxRaw = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t MinRaw = std::numeric_limits<std::int64_t>::min();

// An input and its expected result, both as text so that no binary fraction blurs a half-cent
// case.
struct RoundCase {
    const char* amount;
    const char* cents;
};

class RoundToCentsTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundToCentsTest, HalfGoesToEvenCent)
{
    // The amount is streamed as well, because the generated test name alone does not tell which
    // case failed.
    EXPECT_EQ(vbase::RoundToCents(C(GetParam().amount)), C(GetParam().cents)) << GetParam().amount;
}

// 0.125 lies midway between 12 and 13 cents and goes to 12; 0.135 lies midway between 13 and 14
// and goes to 14. 0.1251 is past the half, so it goes up to 0.13 whatever the parity. Negative
// amounts mirror the positive ones, and the 99999999.995 case carries through every digit.
INSTANTIATE_TEST_SUITE_P(
    Amounts, RoundToCentsTest,
    ::testing::Values(RoundCase{"0", "0"}, RoundCase{"0.125", "0.12"}, RoundCase{"0.135", "0.14"},
                      RoundCase{"0.025", "0.02"}, RoundCase{"0.0250", "0.02"}, RoundCase{"0.1251", "0.13"},
                      RoundCase{"0.1249", "0.12"}, RoundCase{"-0.125", "-0.12"}, RoundCase{"-0.135", "-0.14"},
                      RoundCase{"-0.1251", "-0.13"}, RoundCase{"21474836.485", "21474836.48"},
                      RoundCase{"21474836.475", "21474836.48"}, RoundCase{"99999999.995", "100000000.00"},
                      RoundCase{"9999999999.9999", "10000000000.00"}, RoundCase{"-9999999999.995", "-10000000000.00"}));

TEST(CurrencyRound, DecimalsZeroToFourAndLimits)
{
    EXPECT_EQ(vbase::RoundToDecimals(C("2.5"), 0), C("2"));
    EXPECT_EQ(vbase::RoundToDecimals(C("3.5"), 0), C("4"));
    EXPECT_EQ(vbase::RoundToDecimals(C("1.2345"), 3), C("1.234"));
    EXPECT_EQ(vbase::RoundToDecimals(C("1.2355"), 3), C("1.236"));
    EXPECT_EQ(vbase::RoundToDecimals(C("1.2345"), 4), C("1.2345"));
    // Four decimals is all the type stores, so a request for five is refused as a bad argument and
    // not treated as a no-op.
    EXPECT_THROW(vbase::RoundToDecimals(C("1"), 5), std::invalid_argument);
    // Rounding up at the very top of the range has nowhere to go.
    EXPECT_THROW(vbase::RoundToDecimals(Currency::FromRaw(MaxRaw), 0), std::overflow_error);
    // The raw maximum ends in 5807 and the nearest whole cent ends in 5800, hence minus 7. The
    // minimum ends in 5808 and moves 8 towards zero.
    EXPECT_EQ(vbase::RoundToCents(Currency::FromRaw(MaxRaw)), Currency::FromRaw(MaxRaw - 7));
    EXPECT_EQ(vbase::RoundToCents(Currency::FromRaw(MinRaw)), Currency::FromRaw(MinRaw + 8));
}

TEST(CurrencyArithmetic, AddSubtractExactAndOverflowRaises)
{
    EXPECT_EQ(C("0.1") + C("0.2"), C("0.3"));
    EXPECT_EQ(C("10") - C("10.0001"), C("-0.0001"));
    EXPECT_EQ(-C("5"), C("-5"));
    EXPECT_THROW(Currency::FromRaw(MaxRaw) + Currency::FromRaw(1), std::overflow_error);
    EXPECT_THROW(Currency::FromRaw(MinRaw) - Currency::FromRaw(1), std::overflow_error);
    // The minimum has no positive counterpart in 64 bits, so negating it must raise.
    EXPECT_THROW(-Currency::FromRaw(MinRaw), std::overflow_error);
    Currency sum = C("1");
    sum += C("2");
    sum -= C("0.5");
    EXPECT_EQ(sum, C("2.5"));
}

TEST(CurrencyArithmetic, ProductsRoundHalfEvenAtFourthDecimal)
{
    // The double and the integer overload must agree when the factor is a whole number.
    EXPECT_EQ(C("19.99") * 3.0, C("59.97"));
    EXPECT_EQ(C("19.99") * 3, C("59.97"));
    EXPECT_EQ(C("0.1") * 0.1, C("0.01"));
    // 1.1 has no exact binary form, yet the result must be the decimal one: 11500 raw times 1.1 is
    // 12650, or 1.265.
    EXPECT_EQ(C("1.15") * 1.1, C("1.265"));
    EXPECT_EQ(C("0.0001") * 0.5, C("0")); // half of the smallest unit: to even
    EXPECT_EQ(C("0.0003") * 0.5, C("0.0002"));
    EXPECT_EQ(C("-0.0003") * 0.5, C("-0.0002"));
    EXPECT_EQ(C("100") * -2.5, C("-250"));
    // In raw units 10001 * 10001 / 10000 = 10002.0001, which rounds to 10002.
    EXPECT_EQ(C("1.0001") * C("1.0001"), C("1.0002")); // 1.00020001
    // 50 * 100 / 10000 = 0.5 raw, a tie that goes to 0. The next line gives 1.5, a tie that goes
    // to 2.
    EXPECT_EQ(C("0.0050") * C("0.0100"), C("0"));      // 0.00005 exactly
    EXPECT_EQ(C("0.0150") * C("0.0100"), C("0.0002")); // 0.00015 exactly
    EXPECT_EQ(C("-12.34") * C("-2"), C("24.68"));
    EXPECT_EQ(C("1234.5678") * qint64(1000), C("1234567.8"));
    EXPECT_EQ(C("1") * 1e-30, C("0"));
}

TEST(CurrencyArithmetic, ProductOverflowRaises)
{
    // Half the maximum plus one, doubled, is 2^63, exactly one past the largest raw value.
    EXPECT_THROW(Currency::FromRaw(MaxRaw / 2 + 1) * 2, std::overflow_error);
    EXPECT_THROW(C("1000000000") * C("1000000000"), std::overflow_error);
    EXPECT_THROW(C("1") * 1e300, std::overflow_error);
    EXPECT_THROW(C("1") * std::numeric_limits<double>::infinity(), std::overflow_error);
    // The lower limit itself is a valid result, so the overflow check must not treat both signs
    // alike.
    EXPECT_EQ(Currency::FromRaw(MinRaw / 2) * 2, Currency::FromRaw(MinRaw));
}

TEST(CurrencyArithmetic, AtPercentRoundsOnceHalfEvenAtFourthDecimal)
{
    // The raw result is amount * percent / 1000000, because both operands carry four decimals and
    // the percentage divides by another 100. For 0.0150 at 1 percent that is 150 * 10000 / 1000000
    // = 1.5, which goes to 2.
    EXPECT_EQ(C("100").AtPercent(C("8.875")), C("8.875"));
    EXPECT_EQ(C("-80").AtPercent(C("12.5")), C("-10"));
    EXPECT_EQ(C("0.0150").AtPercent(C("1")), C("0.0002")); // 0.00015 exactly
    EXPECT_EQ(C("0.0050").AtPercent(C("1")), C("0"));      // 0.00005 exactly
    // 0.000149999: a product rounded first (0.015) would land on a half and go up to 0.0002.
    EXPECT_EQ(C("149.9999").AtPercent(C("0.0001")), C("0.0001"));
    // 1499999 * 1 / 1000000 = 1.499999 raw, just short of the tie, so the magnitude is 1 for
    // either sign.
    EXPECT_EQ(C("-149.9999").AtPercent(C("0.0001")), C("-0.0001"));
    // The result fits although the raw product before the division is far beyond 64 bits; only the
    // final value may decide whether to raise.
    EXPECT_EQ(Currency::FromRaw(MaxRaw).AtPercent(C("100")), Currency::FromRaw(MaxRaw));
    EXPECT_THROW(Currency::FromRaw(MaxRaw).AtPercent(C("200")), std::overflow_error);
}

TEST(CurrencyArithmetic, DivisionRoundsHalfEvenAndRejectsZero)
{
    // 100000 / 3 = 33333.33 raw rounds down, while 200000 / 3 = 66666.67 on the next line rounds
    // up.
    EXPECT_EQ(C("10") / 3, C("3.3333"));
    EXPECT_EQ(C("20") / 3, C("6.6667"));
    EXPECT_EQ(C("0.0001") / 2, C("0"));
    EXPECT_EQ(C("0.0003") / 2, C("0.0002"));
    EXPECT_EQ(C("-0.0003") / 2, C("-0.0002"));
    EXPECT_EQ(C("1") / C("8"), C("0.125"));
    EXPECT_EQ(C("1") / C("-3"), C("-0.3333"));
    EXPECT_EQ(C("59.97") / 3.0, C("19.99"));
    EXPECT_EQ(C("1") / 0.0003, C("3333.3333"));
    EXPECT_EQ(C("1") / 1e25, C("0"));
    // A tiny divisor is fine while the quotient fits: 1 / 1.5e-12 is about 666666666666.67 raw.
    // The 1e-20 case below needs 1e20 raw, above the limit of about 9.22e18.
    EXPECT_EQ(C("0.0001") / 1.5e-12, C("66666666.6667"));
    EXPECT_THROW(C("0.0001") / 1e-20, std::overflow_error);
    EXPECT_THROW(C("1") / 1e-300, std::overflow_error);
    // A zero divisor raises domain_error for all three divisor types, including double, where
    // plain floating-point division would give infinity.
    EXPECT_THROW(C("1") / C("0"), std::domain_error);
    EXPECT_THROW(C("1") / 0.0, std::domain_error);
    EXPECT_THROW(C("1") / 0, std::domain_error);
    // The quotient would be 2^63. Plain 64-bit division has undefined behaviour for this pair, so
    // it has to be caught before dividing.
    EXPECT_THROW(Currency::FromRaw(MinRaw) / -1, std::overflow_error);
    EXPECT_THROW(C("900000000000000") / C("0.01"), std::overflow_error);
}

TEST(CurrencyConversion, FromDoubleHalfEvenAtFourthDecimal)
{
    // These fractions are not exact in binary, but ties are judged on the decimal as written:
    // 0.12345 is 1234.5 raw and goes to 1234, 0.12355 is 1235.5 and goes to 1236.
    EXPECT_EQ(Currency::FromDouble(0.12345), C("0.1234"));
    EXPECT_EQ(Currency::FromDouble(0.12355), C("0.1236"));
    EXPECT_EQ(Currency::FromDouble(-0.12345), C("-0.1234"));
    EXPECT_EQ(Currency::FromDouble(0.00005), C("0"));
    EXPECT_EQ(Currency::FromDouble(0.00015), C("0.0002"));
    EXPECT_EQ(Currency::FromDouble(59.97), C("59.97"));
    EXPECT_EQ(Currency::FromDouble(0.1 + 0.2), C("0.3"));
    EXPECT_EQ(Currency::FromDouble(1e-300), C("0"));
    // The largest whole amount in range. The next one, 922337203685478, exceeds the maximum of
    // 922337203685477.5807.
    EXPECT_EQ(Currency::FromDouble(922337203685477.0), Currency::FromInt(922337203685477));
    EXPECT_THROW(Currency::FromDouble(922337203685478.0), std::overflow_error);
    EXPECT_THROW(Currency::FromDouble(1e15), std::overflow_error);
    // NaN counts as a bad argument, not as an overflow, so callers catching only overflow_error
    // will not see it.
    EXPECT_THROW(Currency::FromDouble(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
    EXPECT_DOUBLE_EQ(C("12.3456").ToDouble(), 12.3456);
    EXPECT_EQ(Currency::FromInt(-7), C("-7"));
    EXPECT_THROW(Currency::FromInt(922337203685478), std::overflow_error);
}

TEST(CurrencyText, ToStringFormats)
{
    // Without arguments the text has two decimals and no group separators.
    EXPECT_EQ(C("1234567.891").ToString(), QStringLiteral("1234567.89"));
    EXPECT_EQ(C("1234567.891").ToString(2, true), QStringLiteral("1,234,567.89"));
    EXPECT_EQ(C("-1234.5").ToString(2, true), QStringLiteral("-1,234.50"));
    EXPECT_EQ(C("123").ToString(2, true), QStringLiteral("123.00"));
    EXPECT_EQ(C("0.125").ToString(), QStringLiteral("0.12"));
    // Rounding comes before the sign is chosen, so an amount that rounds to zero shows no minus.
    EXPECT_EQ(C("-0.004").ToString(), QStringLiteral("0.00"));
    EXPECT_EQ(C("2.5").ToString(0), QStringLiteral("2"));
    EXPECT_EQ(C("-0.0001").ToString(4), QStringLiteral("-0.0001"));
    // Formatting cannot simply negate the raw value here, as its magnitude does not fit in a
    // signed 64-bit integer.
    EXPECT_EQ(Currency::FromRaw(MinRaw).ToString(4, true), QStringLiteral("-922,337,203,685,477.5808"));
    EXPECT_EQ(Currency::FromRaw(MaxRaw).ToString(4), QStringLiteral("922337203685477.5807"));
}

TEST(CurrencyText, ParseAcceptsTheUsualForms)
{
    EXPECT_EQ(C("1234.5").Raw(), 12345000);
    EXPECT_EQ(C("-1,234.56").Raw(), -12345600);
    EXPECT_EQ(C("$12.00").Raw(), 120000);
    // Parentheses mean a negative amount, with or without a currency sign inside.
    EXPECT_EQ(C("(12.00)").Raw(), -120000);
    EXPECT_EQ(C("($1,000)").Raw(), -10000000);
    EXPECT_EQ(C("-$3").Raw(), -30000);
    EXPECT_EQ(C("  7  ").Raw(), 70000);
    EXPECT_EQ(C(".5").Raw(), 5000);
    EXPECT_EQ(C("0.12345").Raw(), 1234); // beyond the fourth decimal: half to even
    EXPECT_EQ(C("0.12355").Raw(), 1236);
    // Far more decimals than an integer could accumulate; the excess may affect rounding but must
    // not overflow.
    EXPECT_EQ(C("0.000000000000000000000000000000000000000001").Raw(), 0);
    EXPECT_EQ(C("-922337203685477.5808").Raw(), MinRaw);
}

TEST(CurrencyText, ParseRejectsMalformedText)
{
    // Commas are accepted only between complete groups of three, which rules out "1,23", "12,34.5"
    // and "1,2345". Parentheses must be paired, and only one sign may appear.
    for (const char* text : {"", " ", "-", "$", ".", "abc", "12a", "1.2.3", "1,23", "12,34.5", ",123", "1,2345", "(12",
                             "12)", "--1", "1.000,5", "1 000", "+-1", "١٢"}) {
        // Reads the text as UTF-8, not through the Latin-1 helper, because the last entry consists
        // of non-ASCII digits, which must be refused.
        EXPECT_THROW(Currency::Parse(QString::fromUtf8(text)), std::invalid_argument) << text;
    }
    // Well-formed text that is too large gives overflow_error, unlike malformed text. This value
    // is one raw unit above the maximum.
    EXPECT_THROW(C("922337203685477.5808"), std::overflow_error);
    EXPECT_THROW(C("99999999999999999999999999999999999"), std::overflow_error);
}

TEST(CurrencyText, ToStringParseRoundTrip)
{
    for (const std::int64_t raw : {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}, std::int64_t{12345678},
                                   std::int64_t{-99999999999999}, std::int64_t{10000000}, MaxRaw, MinRaw}) {
        const Currency value = Currency::FromRaw(raw);
        // Four decimals lose nothing, so the comparison can be exact even at both limits.
        EXPECT_EQ(Currency::Parse(value.ToString(4)), value) << raw;
        EXPECT_EQ(Currency::Parse(value.ToString(4, true)), value) << raw;
        const Currency cents = vbase::RoundToCents(raw == MaxRaw ? Currency::FromRaw(raw - 100) : value);
        const QString text = cents.ToString(2, true);
        // Rewrites the text in accounting form, so "-1,234.50" becomes "($1,234.50)", and checks
        // that Parse reads it back.
        const QString accounting = text.startsWith(u'-') ? "($" + text.mid(1) + ")" : "$" + text;
        EXPECT_EQ(Currency::Parse(accounting), cents) << raw;
    }
}

TEST(CurrencyCompare, OrdersBySignedValue)
{
    EXPECT_LT(C("-1"), C("0"));
    EXPECT_LT(C("0.0001"), C("0.0002"));
    EXPECT_GT(C("100"), C("99.9999"));
    // Trailing zeros leave no trace in the value; both texts are 15000 raw.
    EXPECT_EQ(C("1.50"), C("1.5"));
    EXPECT_TRUE(C("0").IsZero());
    EXPECT_FALSE(C("0.0001").IsZero());
}

} // namespace

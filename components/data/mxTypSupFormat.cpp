/*
 * Turns fixed-point Currency values, held as whole ten-thousandths, into display text for the
 * numeric editor kinds. NumberText does the common work on an unsigned magnitude: it rounds,
 * compares the integer digits with the kind's precision, and writes either grouped digits or
 * exponent text. The sign travels beside the text, so Signed can put a minus in front while
 * CurrencyText leaves its placing to PlaceCurrency. Separators and currency settings are read from
 * vbase::Regional() at each call and nothing is kept between calls.
 */
#include "components/data/mxTypSupFormat.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

using Magnitude = std::uint64_t;

constexpr std::array<Magnitude, 5> Pow10 = {1, 10, 100, 1000, 10000};
constexpr int StoredDecimals = 4;

constexpr int IntegerPrecision = 10;
constexpr int PercentPrecision = 7;
constexpr int CurrencyPrecision = 18;
constexpr int QuantityPrecision = 9;
constexpr int FractionDecimals = 4;

// Also right for the lowest raw value, whose magnitude has no signed form.
Magnitude Abs(std::int64_t raw)
{
    // Unsigned subtraction wraps modulo 2^64, so -5 gives 5; negating the signed value first would
    // overflow for the lowest one.
    return raw < 0 ? Magnitude(0) - static_cast<Magnitude>(raw) : static_cast<Magnitude>(raw);
}

// Ten-thousandths to the given decimals (0..4); an exact half goes away from zero, as the
// number-to-text conversion always did (unlike the half-to-even of money arithmetic).
Magnitude RoundTo(Magnitude tenThousandths, int decimals)
{
    // With 2 decimals the unit is 100: 12350 (1.2350) gives 123 and a rest of 50, which rounds up
    // to 124 (1.24). With 4 decimals the unit is 1, the rest is 0 and the value stays as it is.
    const Magnitude unit = Pow10[StoredDecimals - decimals];
    return tenThousandths / unit + (tenThousandths % unit * 2 >= unit ? 1 : 0);
}

QString Grouped(Magnitude whole, const QString& separator)
{
    QString digits = QString::number(whole);
    // Working from the right keeps the positions still to come valid: 1234567 gets separators at
    // 4, then at 1. Stopping at 0 avoids a leading separator for 123.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, separator);
    return digits;
}

// "1.5E10": the magnitude to `precision` significant digits, trailing zeros dropped.
QString ExponentText(Magnitude tenThousandths, int precision, const vbase::NumberFormats& settings)
{
    const QString digits = QString::number(tenThousandths);
    // The last four digits are decimals: 15000000000 is stored with 15 digits, so the exponent is
    // 15 - 4 - 1 = 10.
    int exponent = static_cast<int>(digits.size()) - StoredDecimals - 1;
    Magnitude significant = digits.left(precision).toULongLong();
    // This digit exists because NumberText comes here only when the whole part has more than
    // `precision` digits, and four decimals follow it.
    if (digits.at(precision) >= u'5')
        ++significant;
    QString mantissa = QString::number(significant);
    // Rounding up can carry into a new digit: 9999999999.9999 at precision 10 becomes 10000000000,
    // so the exponent goes from 9 to 10 and the text ends as "1E10".
    if (mantissa.size() > precision) {
        ++exponent;
        mantissa.chop(1);
    }
    while (mantissa.size() > 1 && mantissa.endsWith(u'0'))
        mantissa.chop(1);
    if (mantissa.size() > 1)
        mantissa.insert(1, settings.decimalSeparator);
    return mantissa + u'E' + QString::number(exponent);
}

struct Unsigned {
    QString text;
    bool negative = false; // false also for a negative value that rounds to zero
};

Unsigned NumberText(vbase::Currency value, int decimals, int precision, const vbase::NumberFormats& settings)
{
    const Magnitude magnitude = Abs(value.Raw());
    // Only four decimals are stored, and Pow10 reaches no further. Decimals asked for beyond that
    // are filled with zeros below: 1.5 with 6 decimals is "5000" plus "00".
    const int kept = std::min(decimals, StoredDecimals);
    const Magnitude rounded = RoundTo(magnitude, kept);
    const Magnitude whole = rounded / Pow10[kept];
    const int integerDigits = whole == 0 ? 0 : static_cast<int>(QString::number(whole).size());
    // The exponent text starts from the unrounded magnitude, so the value is not rounded twice.
    if (integerDigits > precision)
        return {ExponentText(magnitude, precision, settings), value.Raw() < 0};

    QString text = Grouped(whole, settings.thousandSeparator);
    if (decimals > 0) {
        text += settings.decimalSeparator;
        // Padding restores the leading zeros the number lost: 1.05 leaves 500, which must read
        // "0500".
        if (kept > 0)
            text += QString::number(rounded % Pow10[kept]).rightJustified(kept, u'0');
        text += QString(decimals - kept, u'0');
    }
    // -0.4 as an integer rounds to 0 and shows as "0", not "-0".
    return {text, value.Raw() < 0 && rounded != 0};
}

QString Signed(const Unsigned& number)
{
    return number.negative ? u'-' + number.text : number.text;
}

QString CurrencyText(vbase::Currency value, int decimals, const vbase::NumberFormats& settings)
{
    const Unsigned number = NumberText(value, decimals, CurrencyPrecision, settings);
    return settings.PlaceCurrency(number.text, number.negative);
}

} // namespace

QString FormatNumeric(moxNumericTypes kind, vbase::Currency value)
{
    const vbase::NumberFormats& settings = vbase::Regional().numbers;
    switch (kind) {
    case moxNumericTypes::ntInteger: return Signed(NumberText(value, 0, IntegerPrecision, settings));
    case moxNumericTypes::ntPercent:
        // The sign "%" must come after the trimming, which only looks at zeros at the very end:
        // "12.5000" becomes "12.5", then "12.5%".
        return TrimTrailingZeros(Signed(NumberText(value, FractionDecimals, PercentPrecision, settings))) + u'%';
    case moxNumericTypes::ntCurrency: return CurrencyText(value, settings.currencyDecimals, settings);
    case moxNumericTypes::ntQuantity:
        return TrimTrailingZeros(Signed(NumberText(value, FractionDecimals, QuantityPrecision, settings)));
    }
    return {};
}

QString FormatNumericDigits(moxNumericTypes kind, int decimals, vbase::Currency value)
{
    const vbase::NumberFormats& settings = vbase::Regional().numbers;
    // A negative count would make RoundTo index past the end of Pow10.
    decimals = std::max(decimals, 0);
    switch (kind) {
    case moxNumericTypes::ntInteger: return Signed(NumberText(value, 0, IntegerPrecision, settings));
    case moxNumericTypes::ntPercent: return Signed(NumberText(value, decimals, PercentPrecision, settings)) + u'%';
    case moxNumericTypes::ntCurrency: return CurrencyText(value, decimals, settings);
    case moxNumericTypes::ntQuantity: return Signed(NumberText(value, decimals, QuantityPrecision, settings));
    }
    return {};
}

QString TrimTrailingZeros(const QString& text)
{
    const QString& separator = vbase::Regional().numbers.decimalSeparator;
    // Trimming "1.5E10" would change the exponent.
    if (!text.contains(separator) || text.contains(u'E'))
        return text;
    QString trimmed = text;
    while (trimmed.endsWith(u'0'))
        trimmed.chop(1);
    // "10.0000" is now "10."; the loop stopped at the separator, so the zero of the 10 is kept.
    if (trimmed.endsWith(separator))
        trimmed.chop(separator.size());
    return trimmed;
}

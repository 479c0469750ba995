/*
 * Implements fixed-point money on a 64-bit count of ten-thousandths. Operations split a value into
 * sign and 128-bit magnitude, compute exactly, round once in DivideRounded where digits must go,
 * and return through Signed, which enforces the 64-bit range. Doubles first pass through
 * ToDecimal, so they count as the decimal they print as and not as their binary expansion. Parse
 * and ToString do the same work on digits of text, without a double in between.
 */
#include "platform/base/Currency.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace vbase {
namespace {

using Int128 = __int128;
using UInt128 = unsigned __int128;

constexpr UInt128 MaxPositive = static_cast<UInt128>(std::numeric_limits<std::int64_t>::max());
// The negative side of a 64-bit integer reaches one further than the positive side.
constexpr UInt128 MaxNegative = MaxPositive + 1;

UInt128 Magnitude(Int128 value)
{
    // Negates in unsigned arithmetic, which is defined for the lowest value too; negating that as
    // a signed number would overflow.
    return value < 0 ? static_cast<UInt128>(0) - static_cast<UInt128>(value) : static_cast<UInt128>(value);
}

std::int64_t Signed(UInt128 magnitude, bool negative)
{
    if (magnitude > (negative ? MaxNegative : MaxPositive))
        ThrowCurrencyOverflow();
    // A magnitude of 2^63 has no positive 64-bit form to negate, so the minimum is returned
    // directly.
    if (negative)
        return magnitude == MaxNegative ? std::numeric_limits<std::int64_t>::min()
                                        : -static_cast<std::int64_t>(magnitude);
    return static_cast<std::int64_t>(magnitude);
}

// numerator * 10^shift / denominator, half to even, by long division so no intermediate can overflow
// before the quotient itself leaves the 64-bit range.
std::int64_t DivideRounded(UInt128 numerator, UInt128 denominator, int shift, bool negative)
{
    // 1.0000 / 3.0000 arrives as 10000 and 30000 with shift 4. The quotient starts at 0 with
    // remainder 10000, each turn appends a 3, and 3333 results, which is 0.3333.
    UInt128 quotient = numerator / denominator;
    UInt128 remainder = numerator % denominator;
    for (int i = 0; i < shift; ++i) {
        // Tested before each multiplication by ten: a quotient already out of range can't come
        // back, and stopping here keeps it within 128 bits.
        if (quotient > MaxNegative)
            ThrowCurrencyOverflow();
        remainder *= 10;
        quotient = quotient * 10 + remainder / denominator;
        remainder %= denominator;
    }
    // Compares twice the remainder with the denominator to find the half without a fraction. On an
    // exact tie an odd quotient goes up and an even one stays: 2.5 gives 2, 3.5 gives 4.
    const UInt128 twice = remainder * 2;
    if (twice > denominator || (twice == denominator && (quotient & 1) != 0))
        ++quotient;
    return Signed(quotient, negative);
}

// A double as the decimal it was written as: its shortest round-trip digits times a power of ten.
struct Decimal {
    UInt128 digits = 0;
    int exponent = 0;
    bool negative = false;
};

// 12.5 prints as "1.25e+01": digits 125, two of them after the point, so the exponent is 1 - 2 =
// -1. NaN and infinity have no digits and are refused first.
Decimal ToDecimal(double value)
{
    if (std::isnan(value))
        throw std::invalid_argument("Invalid floating point operation");
    if (std::isinf(value))
        ThrowCurrencyOverflow();
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    Decimal decimal;
    const char* p = buffer;
    if (*p == '-') {
        decimal.negative = true;
        ++p;
    }
    int fractionDigits = 0;
    bool inFraction = false;
    for (; p < result.ptr && *p != 'e'; ++p) {
        if (*p == '.') {
            inFraction = true;
            continue;
        }
        decimal.digits = decimal.digits * 10 + static_cast<unsigned>(*p - '0');
        if (inFraction)
            ++fractionDigits;
    }
    int exponent = 0;
    // std::from_chars accepts a minus but no plus, so a "+" after the "e" has to be stepped over.
    std::from_chars(*p == 'e' ? p + 1 + (p[1] == '+') : p, result.ptr, exponent);
    decimal.exponent = exponent - fractionDigits;
    return decimal;
}

// magnitude * 10^exponent, half to even.
std::int64_t ScaleRounded(UInt128 magnitude, int exponent, bool negative)
{
    if (magnitude == 0)
        return 0;
    if (exponent >= 0) {
        for (int i = 0; i < exponent; ++i) {
            if (magnitude > MaxNegative)
                ThrowCurrencyOverflow();
            magnitude *= 10;
        }
        return Signed(magnitude, negative);
    }
    // 10^38 is the largest power that fits; every magnitude used here is far below half of it.
    if (-exponent > 38)
        return 0;
    UInt128 divisor = 1;
    for (int i = 0; i < -exponent; ++i)
        divisor *= 10;
    return DivideRounded(magnitude, divisor, 0, negative);
}

} // namespace

void ThrowCurrencyOverflow()
{
    throw std::overflow_error("Currency overflow");
}

Currency Currency::FromInt(std::int64_t units)
{
    // Widened before scaling, so an amount too large for the type reaches the range check in
    // Signed instead of wrapping.
    return FromRaw(Signed(Magnitude(static_cast<Int128>(units) * Scale), units < 0));
}

Currency Currency::FromDouble(double value)
{
    const Decimal d = ToDecimal(value);
    // The 4 turns units into ten-thousandths: 12.5 is 125 with exponent -1, so 125 * 10^3 =
    // 125000. An exact tie such as 0.00005 rounds to the even 0.
    return FromRaw(ScaleRounded(d.digits, d.exponent + 4, d.negative));
}

double Currency::ToDouble() const
{
    return static_cast<double>(m_raw) / Scale;
}

Currency Currency::operator*(Currency other) const
{
    const Int128 product = static_cast<Int128>(m_raw) * other.m_raw;
    // The product carries the scale twice and one is divided out: 1.5 * 2.5 is 15000 * 25000 /
    // 10000 = 37500, or 3.75.
    return FromRaw(DivideRounded(Magnitude(product), Scale, 0, product < 0));
}

Currency Currency::operator*(double quantity) const
{
    const Decimal d = ToDecimal(quantity);
    // The quantity has no scale of its own, so its decimal exponent applies directly and the exact
    // product is rounded once.
    return FromRaw(ScaleRounded(Magnitude(m_raw) * d.digits, d.exponent, (m_raw < 0) != d.negative));
}

Currency Currency::operator*(std::int64_t count) const
{
    const Int128 product = static_cast<Int128>(m_raw) * count;
    return FromRaw(Signed(Magnitude(product), product < 0));
}

Currency Currency::operator/(Currency other) const
{
    if (other.m_raw == 0)
        throw std::domain_error("Division by zero");
    // The two scales cancel in the quotient; shift 4 puts one back.
    return FromRaw(DivideRounded(Magnitude(m_raw), Magnitude(other.m_raw), 4, (m_raw < 0) != (other.m_raw < 0)));
}

Currency Currency::operator/(double divisor) const
{
    if (divisor == 0.0)
        throw std::domain_error("Division by zero");
    const Decimal d = ToDecimal(divisor);
    const bool negative = (m_raw < 0) != d.negative;
    // Dividing by digits * 10^-n equals dividing by digits and shifting n places: 10 / 0.25 is
    // 100000 / 25 with shift 2, giving 400000, or 40.
    if (d.exponent <= 0)
        return FromRaw(DivideRounded(Magnitude(m_raw), d.digits, -d.exponent, negative));
    // A divisor of 10^21 or more leaves less than a hundredth of a ten-thousandth.
    if (d.exponent > 21)
        return Currency();
    // At most 17 digits times 10^21 stays below 10^38, so neither this product nor the doubled
    // remainder overflows 128 bits.
    UInt128 denominator = d.digits;
    for (int i = 0; i < d.exponent; ++i)
        denominator *= 10;
    return FromRaw(DivideRounded(Magnitude(m_raw), denominator, 0, negative));
}

Currency Currency::operator/(std::int64_t divisor) const
{
    if (divisor == 0)
        throw std::domain_error("Division by zero");
    return FromRaw(DivideRounded(Magnitude(m_raw), Magnitude(divisor), 0, (m_raw < 0) != (divisor < 0)));
}

Currency Currency::AtPercent(Currency percent) const
{
    const Int128 product = static_cast<Int128>(m_raw) * percent.m_raw;
    // Removes one scale and the percent's hundred in a single division. 12.50 at 8.25 is 125000 *
    // 82500 / 1000000 = 10312.5, a tie that goes to 10312, or 1.0312.
    return FromRaw(DivideRounded(Magnitude(product), Scale * 100, 0, product < 0));
}

Currency RoundToDecimals(Currency value, int decimals)
{
    if (decimals < 0 || decimals > 4)
        throw std::invalid_argument("Currency decimals must be 0 to 4");
    std::int64_t unit = 1;
    for (int i = decimals; i < 4; ++i)
        unit *= 10;
    // At two decimals the unit is 100: 1.2250 is 122.5 units and becomes 122, while 1.2350 is
    // 123.5 and becomes 124.
    const std::int64_t units = DivideRounded(Magnitude(value.Raw()), static_cast<UInt128>(unit), 0, value.Raw() < 0);
    // Scaling back can pass the 64-bit limit when a value near it was rounded up, so this step is
    // range-checked too.
    return Currency::FromRaw(Signed(Magnitude(static_cast<Int128>(units) * unit), units < 0));
}

Currency RoundToCents(Currency value)
{
    return RoundToDecimals(value, 2);
}

QString Currency::ToString(int decimals, bool thousands) const
{
    // Written backwards into a buffer: through QString's number and insert it cost more than
    // reading the value from the database.
    const std::int64_t rounded = RoundToDecimals(*this, decimals).Raw();
    const UInt128 magnitude = Magnitude(rounded);
    char buffer[40];
    char* const end = buffer + sizeof buffer;
    char* start = end;
    const int shown = std::min(decimals, 4);
    if (shown > 0) {
        auto fraction = static_cast<unsigned>(magnitude % Scale);
        // Rounding has already made the dropped digits zero, so this cuts nothing off: 1.2300 at
        // two decimals goes from 2300 to 23.
        for (int i = 4; i > shown; --i)
            fraction /= 10;
        for (int i = 0; i < shown; ++i, fraction /= 10)
            *--start = char('0' + fraction % 10);
        *--start = '.';
    }
    auto whole = static_cast<std::uint64_t>(magnitude / Scale);
    int digits = 0;
    // Runs at least once, so amounts below one still get a "0" before the point.
    do {
        if (thousands && digits > 0 && digits % 3 == 0)
            *--start = ',';
        *--start = char('0' + whole % 10);
        whole /= 10;
        ++digits;
    } while (whole != 0);
    // Uses the rounded value: -0.0040 at two decimals prints "0.00", without a minus.
    if (rounded < 0)
        *--start = '-';
    return QString::fromLatin1(start, end - start);
}

Currency Currency::Parse(const QString& original)
{
    const auto invalid = [&original]() {
        return std::invalid_argument(("'" + original + "' is not a valid currency value").toStdString());
    };
    QString text = original.trimmed();
    bool negative = false;
    // The sign comes off before the dollar, so "-$5" and "($5)" are read while "$-5" fails in the
    // loop below. Parentheses mean a negative amount.
    if (text.startsWith(u'(') && text.endsWith(u')')) {
        negative = true;
        text = text.mid(1, text.size() - 2).trimmed();
    } else if (text.startsWith(u'-')) {
        negative = true;
        text = text.mid(1);
    }
    if (text.startsWith(u'$'))
        text = text.mid(1);

    UInt128 digits = 0;
    int fractionDigits = 0;
    int digitCount = 0;
    bool sawDigit = false;
    int groupLength = 0; // digits since the last thousands separator, -1 before the first one
    bool grouped = false;
    bool inFraction = false;
    for (const QChar c : text) {
        if (c.isDigit() && c.unicode() < 128) {
            // Leading zeros do not count towards the 30 digits the accumulator holds.
            if (digits != 0 && ++digitCount > 30)
                ThrowCurrencyOverflow();
            digits = digits * 10 + static_cast<unsigned>(c.unicode() - '0');
            sawDigit = true;
            if (inFraction)
                ++fractionDigits;
            else
                ++groupLength;
        } else if (c == u',' && !inFraction) {
            // The first group may have one to three digits, later ones exactly three: "1,234,567"
            // passes, "1234,567" and ",500" do not.
            if (groupLength == 0 || groupLength > 3 || (grouped && groupLength != 3))
                throw invalid();
            grouped = true;
            groupLength = 0;
        } else if (c == u'.' && !inFraction) {
            if (grouped && groupLength != 3)
                throw invalid();
            inFraction = true;
        } else {
            throw invalid();
        }
    }
    // Rejects text without digits, such as "$" or ".", and a short last group as in "1,23". With a
    // decimal point that group was checked when the point was met.
    if (!sawDigit || (grouped && !inFraction && groupLength != 3))
        throw invalid();
    // "1234.56" gives digits 123456 with two decimals, so it is scaled by 10^2 to 12345600. More
    // than four decimals make the exponent negative and are rounded.
    return FromRaw(ScaleRounded(digits, 4 - fractionDigits, negative));
}

} // namespace vbase

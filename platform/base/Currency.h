#pragma once

#include <QString>
#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>

namespace vbase {

// Raises std::overflow_error: money that would wrap.
[[noreturn]] void ThrowCurrencyOverflow();

// Money: a signed 64-bit count of ten-thousandths. Arithmetic is exact or rounds half to even
// at the fourth decimal; anything that would wrap raises std::overflow_error instead.
class Currency final {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency FromRaw(std::int64_t raw)
    {
        Currency c;
        c.m_raw = raw;
        return c;
    }
    static Currency FromInt(std::int64_t units);
    // Nearest ten-thousandth, half to even; raises std::overflow_error outside the range.
    static Currency FromDouble(double value);
    // "1234.5", "-1,234.56", "$12.00", "(12.00)"; raises std::invalid_argument on anything else.
    static Currency Parse(const QString& text);

    constexpr std::int64_t Raw() const { return m_raw; }
    double ToDouble() const;
    bool IsZero() const { return m_raw == 0; }

    // Sums are inline (the totals add many of them); only the overflow's throw is out of line.
    Currency operator+(Currency other) const
    {
        std::int64_t sum;
        if (__builtin_add_overflow(m_raw, other.m_raw, &sum)) [[unlikely]]
            ThrowCurrencyOverflow();
        return FromRaw(sum);
    }
    Currency operator-(Currency other) const
    {
        std::int64_t difference;
        if (__builtin_sub_overflow(m_raw, other.m_raw, &difference)) [[unlikely]]
            ThrowCurrencyOverflow();
        return FromRaw(difference);
    }
    Currency operator-() const
    {
        if (m_raw == std::numeric_limits<std::int64_t>::min()) [[unlikely]]
            ThrowCurrencyOverflow();
        return FromRaw(-m_raw);
    }
    Currency& operator+=(Currency other) { return *this = *this + other; }
    Currency& operator-=(Currency other) { return *this = *this - other; }
    // Products and quotients round half to even at the fourth decimal.
    Currency operator*(Currency other) const;
    Currency operator*(double quantity) const;
    Currency operator*(std::int64_t count) const;
    Currency operator/(Currency other) const; // raises std::domain_error on zero
    Currency operator/(double divisor) const; // raises std::domain_error on zero
    Currency operator/(std::int64_t divisor) const;
    // The amount at a percentage (10.0000 = 10 %): amount x percent / 100 rounded once, half to
    // even at the fourth decimal, so a result on a half cent is not moved by an earlier rounding.
    Currency AtPercent(Currency percent) const;
    // Any other whole number type (int, qint64, ...) would be ambiguous between the double and the
    // std::int64_t forms above.
    template <std::integral T>
    requires(!std::same_as<T, bool>) Currency operator*(T count) const
    {
        return *this * static_cast<std::int64_t>(count);
    }
    template <std::integral T>
    requires(!std::same_as<T, bool>) Currency operator/(T divisor) const
    {
        return *this / static_cast<std::int64_t>(divisor);
    }

    constexpr auto operator<=>(const Currency&) const = default;

    // Fixed decimals (0..4), "." as decimal point, optional "," thousands separators.
    QString ToString(int decimals = 2, bool thousands = false) const;

private:
    std::int64_t m_raw = 0;
};

// The one rounding of money to cents: an exact half cent goes to the even cent.
Currency RoundToCents(Currency value);
// Half to even at the given number of decimals (0..4).
Currency RoundToDecimals(Currency value, int decimals);

} // namespace vbase

/*
 * Rounds a double by cutting its 15-digit decimal text, so that the binary error below those
 * digits does not sway the result.
 */
#include "platform/sheet/DecimalRound.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vsheet {

double RoundDecimal(double number, int digits, RoundMode mode)
{
    if (number == 0 || !std::isfinite(number))
        return number;
    // "d.dddddddddddddde+XX": 15 significant digits and the decimal exponent of the first.
    char buffer[40];
    // The layout is fixed: first digit at 0, point at 1, 14 digits from 2, "e" at 16, signed
    // exponent from 17.
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(number));
    char mantissa[16];
    mantissa[0] = buffer[0];
    std::memcpy(mantissa + 1, buffer + 2, 14);
    mantissa[15] = '\0';
    const int exponent = std::atoi(buffer + 17);

    // For 2.675 and digits 2 the exponent is 0 and keep is 3: kept becomes 267, the next digit 5
    // raises it to 268, and "268e-2" reads as 2.68.
    const long long keep = static_cast<long long>(exponent) + 1 + digits; // significant digits left of the cut
    if (keep >= 15)
        return number;
    long long kept = 0;
    for (long long i = 0; i < keep; ++i)
        kept = kept * 10 + (mantissa[i] - '0');
    bool up = false;
    switch (mode) {
    case RoundMode::HalfAwayFromZero: up = keep >= 0 && mantissa[keep] >= '5'; break;
    // With keep negative the cut lies left of the first digit, so the scan starts at 0: 0.001 at
    // digits 0 becomes 1.
    case RoundMode::AwayFromZero:
        for (long long i = keep < 0 ? 0 : keep; i < 15 && !up; ++i)
            up = mantissa[i] != '0';
        break;
    case RoundMode::TowardZero: break;
    }
    if (up)
        ++kept;
    if (kept == 0)
        return 0;
    std::snprintf(buffer, sizeof buffer, "%llde%d", kept, -digits);
    const double result = std::strtod(buffer, nullptr); // no decimal point, so no locale
    return number < 0 ? -result : result;
}

} // namespace vsheet

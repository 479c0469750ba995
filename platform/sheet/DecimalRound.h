#pragma once

namespace vsheet {

enum class RoundMode { HalfAwayFromZero, AwayFromZero, TowardZero };

// Rounds at 10^-digits (digits may be negative) on the number's 15-significant-digit decimal
// form, as a spreadsheet does: 2.675 rounds to 2.68 although its binary value lies below.
double RoundDecimal(double number, int digits, RoundMode mode);

} // namespace vsheet

#pragma once

#include <cmath>

namespace vrep {

// Layout and page positions are whole micrometres: exact in files, the same on every device.
constexpr int UnitsPerMm = 1000;
constexpr int UnitsPerInch = 25400;

inline int MmToUnits(double mm)
{
    return static_cast<int>(std::lround(mm * UnitsPerMm));
}
inline double UnitsToDots(int units, double dpi)
{
    return units * dpi / UnitsPerInch;
}
inline int DotsToUnits(double dots, double dpi)
{
    return static_cast<int>(std::lround(dots * UnitsPerInch / dpi));
}

} // namespace vrep

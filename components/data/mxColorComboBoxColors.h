#pragma once

#include <QColor>
#include <QString>
#include <cstdint>
#include <vector>

// A colour as fields and format records store it: 0x00BBGGRR for a red, green, blue colour, or the
// top bit set plus an index for a system colour (drawn from the application's palette).
using moxColor = std::int32_t;

namespace moxColors {

constexpr moxColor System(int index)
{
    return static_cast<moxColor>(0x80000000u | static_cast<std::uint32_t>(index));
}

inline constexpr moxColor Black = 0x000000;
inline constexpr moxColor White = 0xFFFFFF;
inline constexpr moxColor Window = System(5);
inline constexpr moxColor WindowText = System(8);
inline constexpr moxColor BtnFace = System(15);

} // namespace moxColors

QColor ColorToQColor(moxColor color);
// The red, green, blue value of a colour (its alpha dropped).
moxColor ColorFromQColor(const QColor& color);

struct moxListedColor {
    QString name;
    moxColor color;
};
// The colours a colour combo lists: the sixteen standard colours, black first, white last.
const std::vector<moxListedColor>& ListedColors();

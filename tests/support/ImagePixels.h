#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <cstdlib>

namespace vtest {

// How far anti-aliasing may move a text pixel from its colour, in each of red, green and blue.
// Glyph edges blend with the background; the strokes' cores stay within this of the text colour
// whichever font the family resolves to.
inline constexpr int kTextColourTolerance = 64;

inline bool IsNear(const QColor& pixel, const QColor& colour, int tolerance = kTextColourTolerance)
{
    return std::abs(pixel.red() - colour.red()) <= tolerance && std::abs(pixel.green() - colour.green()) <= tolerance &&
           std::abs(pixel.blue() - colour.blue()) <= tolerance;
}

// The pixels of the area within the tolerance of the colour.
inline int CountPixelsNear(const QImage& image, const QRect& area, const QColor& colour,
                           int tolerance = kTextColourTolerance)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += IsNear(image.pixelColor(x, y), colour, tolerance) ? 1 : 0;
    return count;
}

// Whether anything is drawn in the area: a pixel other than its top left one.
inline bool HasInk(const QImage& image, const QRect& area)
{
    const QRect inside = area.intersected(image.rect());
    if (inside.isEmpty())
        return false;
    const QRgb background = image.pixel(inside.topLeft());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (image.pixel(x, y) != background)
                return true;
    return false;
}

} // namespace vtest

#pragma once

namespace vrooms {

// How the 1440 minutes of a day lie across a day column `width` pixels wide, one mapping for the
// painters and the pointer alike: every pixel covers minutesPerPixel minutes, the strip of
// usedPixels pixels is centred, its first pixel margin / 2 right of the column's left edge.
// Positions count from the column's left edge.
struct MinuteMapping {
    int width = 0;
    int minutesPerPixel = 1;
    int usedPixels = 0;
    int margin = 0;

    static MinuteMapping ForWidth(int width);

    int StripLeft() const { return margin / 2; }
    // The pixel that shows the minute, 0..1440; 1440, the end of the day, is the pixel after the
    // strip. Where whole pixels leave minutes over, they share the pixel after the strip.
    int PixelOf(int minute) const;
    // The first minute of the pixel under the pointer, kept to 0..1439 in the margins.
    int MinuteAt(int x) const;
    // The line between the day and the next takes the column's last pixel; the strip keeps its
    // pixels, so on a width that divides the day the line covers the last of them.
    int LinePixel() const { return width - 1; }
};

} // namespace vrooms

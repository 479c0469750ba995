#pragma once

namespace vui {

// Shows the hourglass over every window for its lifetime; nested ones restore the cursor of the
// enclosing one.
class HourGlass final {
public:
    HourGlass();
    ~HourGlass();
    HourGlass(const HourGlass&) = delete;
    HourGlass& operator=(const HourGlass&) = delete;

    // True while the cursor in force is the hourglass.
    static bool Showing();
};

} // namespace vui

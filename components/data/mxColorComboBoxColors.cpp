/*
 * Converts between stored colour numbers and QColor, and supplies the named colours for a combo.
 * ColorToQColor looks at the top bit: when set, the low bits index the palette table, otherwise
 * the three low bytes are red, green and blue. ColorFromQColor yields only the plain form, so a
 * system colour sent through both functions comes back as the fixed colour it had at that moment
 * and no longer follows the palette.
 */
#include "components/data/mxColorComboBoxColors.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>

namespace {

// The position in the table below is the stored index, so adding or removing a row in the middle
// would change the meaning of colours already saved.
struct SystemColourRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The palette entry standing for each system colour index, in index order.
constexpr std::array<SystemColourRole, 25> SystemColourRoles = {{
    {QPalette::Active, QPalette::Button},          // scroll bar
    {QPalette::Active, QPalette::Dark},            // desktop
    {QPalette::Active, QPalette::Highlight},       // active caption
    {QPalette::Inactive, QPalette::Mid},           // inactive caption
    {QPalette::Active, QPalette::Window},          // menu
    {QPalette::Active, QPalette::Base},            // window
    {QPalette::Active, QPalette::Shadow},          // window frame
    {QPalette::Active, QPalette::WindowText},      // menu text
    {QPalette::Active, QPalette::Text},            // window text
    {QPalette::Active, QPalette::HighlightedText}, // caption text
    {QPalette::Active, QPalette::Button},          // active border
    {QPalette::Inactive, QPalette::Button},        // inactive border
    {QPalette::Active, QPalette::Mid},             // application work space
    {QPalette::Active, QPalette::Highlight},       // highlight
    {QPalette::Active, QPalette::HighlightedText}, // highlighted text
    {QPalette::Active, QPalette::Button},          // button face
    {QPalette::Active, QPalette::Dark},            // button shadow
    {QPalette::Disabled, QPalette::Text},          // grey text
    {QPalette::Active, QPalette::ButtonText},      // button text
    {QPalette::Inactive, QPalette::WindowText},    // inactive caption text
    {QPalette::Active, QPalette::Light},           // button highlight
    {QPalette::Active, QPalette::Shadow},          // 3D dark shadow
    {QPalette::Active, QPalette::Midlight},        // 3D light
    {QPalette::Active, QPalette::ToolTipText},     // tool tip text
    {QPalette::Active, QPalette::ToolTipBase},     // tool tip background
}};

} // namespace

QColor ColorToQColor(moxColor color)
{
    // Taken as unsigned because a system colour is a negative moxColor, and the tests and shifts
    // need its bit pattern.
    const auto bits = static_cast<std::uint32_t>(color);
    if (bits & 0x80000000u) {
        // moxColors::BtnFace is 0x8000000F, which gives index 15 and so the active Button colour.
        // An index of 25 or more has no row and gives black.
        const std::uint32_t index = bits & 0x00FFFFFFu;
        if (index >= SystemColourRoles.size())
            return QColor(Qt::black);
        const SystemColourRole& entry = SystemColourRoles[index];
        return QGuiApplication::palette().color(entry.group, entry.role);
    }
    return QColor(static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                  static_cast<int>((bits >> 16) & 0xFF));
}

moxColor ColorFromQColor(const QColor& color)
{
    // Converted once so that all three channels come from one RGB value, whatever model the colour
    // was held in. Red 255, green 128, blue 0 becomes 0x0080FF, with red in the lowest byte.
    const QColor rgb = color.toRgb();
    return static_cast<moxColor>(static_cast<std::uint32_t>(rgb.red()) |
                                 (static_cast<std::uint32_t>(rgb.green()) << 8) |
                                 (static_cast<std::uint32_t>(rgb.blue()) << 16));
}

const std::vector<moxListedColor>& ListedColors()
{
    // Built on the first call and kept for the rest of the run, so callers may hold the reference.
    // The values have blue in the high byte, which is why Navy is 0x800000 and Maroon 0x000080.
    static const std::vector<moxListedColor> colours = {
        {QStringLiteral("Black"), 0x000000},  {QStringLiteral("Maroon"), 0x000080},
        {QStringLiteral("Green"), 0x008000},  {QStringLiteral("Olive"), 0x008080},
        {QStringLiteral("Navy"), 0x800000},   {QStringLiteral("Purple"), 0x800080},
        {QStringLiteral("Teal"), 0x808000},   {QStringLiteral("Gray"), 0x808080},
        {QStringLiteral("Silver"), 0xC0C0C0}, {QStringLiteral("Red"), 0x0000FF},
        {QStringLiteral("Lime"), 0x00FF00},   {QStringLiteral("Yellow"), 0x00FFFF},
        {QStringLiteral("Blue"), 0xFF0000},   {QStringLiteral("Fuchsia"), 0xFF00FF},
        {QStringLiteral("Aqua"), 0xFFFF00},   {QStringLiteral("White"), 0xFFFFFF},
    };
    return colours;
}

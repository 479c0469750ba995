/*
 * Checks the gradient backdrop, the rotated label and the label's style against worked numbers.
 * The arithmetic is called directly through free functions, while the widgets are painted into an
 * image and read pixel by pixel. The main backdrop and the main label are each held in static
 * state shared by all instances, so the tests also follow how that mark moves and when it is
 * cleared.
 */
#include "installers/kit/dialogs/cmp_Backdrop.h"
#include "installers/kit/dialogs/cmp_Rotate3DLabel.h"

#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace {

using vkit::TDirection;

// grab paints the widget without showing it, so a test has to give the widget its size first.
QImage Painted(QWidget& widget)
{
    return widget.grab().toImage();
}

TEST(Backdrop, MulDivRoundsHalvesAwayFromZero)
{
    // Halves move away from zero: 1 * 1 / 2 gives 1 and its negative gives -1, while 1 / 3 gives
    // 0. A zero divisor returns -1 instead of dividing.
    struct Case {
        int a, b, c, result;
    } const cases[] = {{1, 1, 2, 1}, {-1, 1, 2, -1}, {1, 1, 3, 0}, {2, 1, 3, 1}, {128, -255, 255, -128}, {5, 7, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(vkit::MulDiv(c.a, c.b, c.c), c.result) << c.a << " " << c.b << " " << c.c;
}

TEST(Backdrop, UpwardsItPaints256OnePixelBandsFromStartToEnd)
{
    // At a height of 256 each band is one pixel high, so band n has blue 255 - n: 255 at the top
    // and 0 at the bottom.
    const auto bands = vkit::BackdropBands(TDirection::bdUp, QColor(0, 0, 255), QColor(0, 0, 0), QSize(50, 256));
    ASSERT_EQ(bands.size(), 256U);
    for (int n = 0; n < 256; ++n) {
        EXPECT_EQ(bands[n].Rect, QRect(0, n, 50, 1)) << n;
        EXPECT_EQ(bands[n].Color, QColor(0, 0, 255 - n)) << n;
    }
}

TEST(Backdrop, EveryDirectionPaintsItsEdgesAndMiddle)
{
    const QColor blue(0, 0, 255);
    const QColor black(0, 0, 0);
    // One-way gradients lose or gain one step per pixel, so pixel 127 holds 255 - 127 = 128 when
    // blue comes first and 127 when black does. The In and Out forms run through the whole range
    // in each half, so their middle shows a pure end colour.
    struct Case {
        TDirection direction;
        QColor first, middle, last; // along the height, or the width when across
        bool across;
    } const cases[] = {
        {TDirection::bdUp, blue, QColor(0, 0, 128), black, false},
        {TDirection::bdDown, black, QColor(0, 0, 127), blue, false},
        {TDirection::bdLeft, blue, QColor(0, 0, 128), black, true},
        {TDirection::bdRight, black, QColor(0, 0, 127), blue, true},
        {TDirection::bdHorzIn, black, blue, black, false},
        {TDirection::bdHorzOut, blue, black, blue, false},
        {TDirection::bdVertIn, blue, black, blue, true},
        {TDirection::bdVertOut, black, blue, black, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        vkit::TBackdrop backdrop;
        backdrop.resize(256, 256);
        backdrop.SetDirection(c.direction);
        const QImage image = Painted(backdrop);
        const auto at = [&](int n) { return c.across ? image.pixelColor(n, 10) : image.pixelColor(10, n); };
        EXPECT_EQ(at(0), c.first);
        EXPECT_EQ(at(127), c.middle);
        EXPECT_EQ(at(255), c.last);
    }
}

TEST(Backdrop, TheMainMarkMovesToTheLastTaggedAndGoesWithIt)
{
    auto first = std::make_unique<vkit::TBackdrop>();
    auto second = std::make_unique<vkit::TBackdrop>();
    // A tag of -1 marks the main backdrop. There is only one, so when the second takes the mark,
    // the first falls back to tag 0.
    first->SetTag(-1);
    EXPECT_EQ(vkit::TBackdrop::MainBackdrop(), first.get());
    second->SetTag(-1);
    EXPECT_EQ(first->Tag(), 0);
    EXPECT_EQ(vkit::TBackdrop::MainBackdrop(), second.get());
    // Giving up the mark leaves no main backdrop; it does not return to the earlier holder.
    second->SetTag(3);
    EXPECT_EQ(vkit::TBackdrop::MainBackdrop(), nullptr);
    first->SetTag(-1);
    // Destroying the holder must clear the static pointer, or MainBackdrop would return a dead
    // object.
    first.reset();
    EXPECT_EQ(vkit::TBackdrop::MainBackdrop(), nullptr);

    vkit::TRotate3DLabel label;
    label.SetTag(-1);
    EXPECT_EQ(vkit::TRotate3DLabel::MainLabel(), &label);
    vkit::TRotate3DLabel other;
    other.SetTag(-1);
    EXPECT_EQ(label.Tag(), 0);
}

TEST(LabelStyle, TheRulesOfItsSetters)
{
    vkit::TLabelStyle style;
    int changes = 0;
    style.OnChange = [&] { ++changes; };
    // Out of range angles are set to 0 and not wrapped: -10 gives 0, not 350.
    for (const auto& [angle, stored] :
         std::initializer_list<std::pair<int, int>>{{45, 45}, {360, 0}, {-10, 0}, {359, 359}}) {
        style.SetAngle(angle);
        EXPECT_EQ(style.Angle(), stored) << angle;
    }
    changes = 0;
    style.SetAHShadeOffSet(7); // raised: the offsets do not show
    EXPECT_EQ(changes, 0);
    // The switch to the shadowed style and the offset that now shows each notify once, which makes
    // 2.
    style.SetAStyle3D(vkit::T3DEffectShort::A3dShadowed);
    style.SetAVShadeOffSet(3);
    EXPECT_EQ(changes, 2);

    style.SetAStyle3D(vkit::T3DEffectShort::A3dRaised);
    style.SetAShadeLeftTop(QColor(0xC0, 0xC0, 0xC0));
    // While the flag is set, the getter answers white and the setter is ignored. Clearing it
    // brings back the colour stored before, so 1, 2, 3 is lost.
    style.SetAShadeLTSet(true);
    EXPECT_EQ(style.AShadeLeftTop(), QColor(0xFF, 0xFF, 0xFF));
    style.SetAShadeLeftTop(QColor(1, 2, 3));
    EXPECT_EQ(style.AShadeLeftTop(), QColor(0xFF, 0xFF, 0xFF)) << "changed while set";
    style.SetAShadeLTSet(false);
    EXPECT_EQ(style.AShadeLeftTop(), QColor(0xC0, 0xC0, 0xC0));
}

TEST(Rotate3DLabel, WhereTheTextStarts)
{
    // An 80 by 20 text in a 200 by 100 label starts at (100 - 20) / 2 = 40 down, and at 0, 200 -
    // 80 = 120 or (200 - 80) / 2 = 60 across. At 90 degrees it runs upwards from x (200 - 20) / 2
    // = 90 and y (100 + 80) / 2 = 90. At 180 it starts at the far corner, 140 and 60.
    const QSize label(200, 100);
    struct Case {
        Qt::Alignment alignment;
        int angle;
        QPoint origin;
    } const cases[] = {
        {Qt::AlignLeft, 0, {0, 40}},      {Qt::AlignRight, 0, {120, 40}},     {Qt::AlignHCenter, 0, {60, 40}},
        {Qt::AlignHCenter, 90, {90, 90}}, {Qt::AlignHCenter, 180, {140, 60}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vkit::RotatedTextOrigin(c.alignment, 80, 20, label, c.angle), c.origin) << c.angle;
    const auto corners = vkit::RotatedBackground(80, 20, label, 0);
    // The background reaches 5 pixels beyond the text on the left and right and 3 above and below:
    // the text covers 60 to 140 and 40 to 60.
    EXPECT_EQ(corners[0], QPoint(55, 37));
    EXPECT_EQ(corners[2], QPoint(145, 63));
}

TEST(Rotate3DLabel, AnOpaqueLabelShowsNoEffect)
{
    vkit::TRotate3DLabel label;
    label.resize(300, 80);
    label.SetCaption(QStringLiteral("Velmora"));
    label.SetAlignment(Qt::AlignHCenter);
    label.SetMyTransparent(false);
    label.SetColor(QColor(0, 128, 0));
    const QImage image = Painted(label);
    EXPECT_EQ(label.LabelStyle().AStyle3D(), vkit::T3DEffectShort::A3dNormal);
    // Its colour fills a margin around the text, and no shade is drawn beside it.
    const int w = QFontMetrics(label.font()).horizontalAdvance(label.Caption());
    // The label's centre is 150, 40, so these points lie 3 pixels outside the text, within the 5
    // pixel margin.
    EXPECT_EQ(image.pixelColor(150 - w / 2 - 3, 40), QColor(0, 128, 0));
    EXPECT_EQ(image.pixelColor(150 + w / 2 + 3, 40), QColor(0, 128, 0));
}

} // namespace

/*
 * Draws a line of text at a chosen angle with an optional raised, sunken or shadowed effect, and
 * holds the style behind it. A style change that affects the picture calls OnChange, which the
 * label ties to update(), so it ends in a repaint. paintEvent measures the text, gets positions
 * from RotatedTextOrigin and RotatedBackground, and draws from the bottom layer up. A pointer
 * shared by all labels tracks the one tagged -1; SetTag and the destructor keep it current.
 */
#include "installers/kit/dialogs/cmp_Rotate3DLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <cmath>
#include <numbers>

namespace vkit {

namespace {

// Not owned: SetTag sets it, and SetTag or the destructor clears it. Null while no label has tag
// -1.
TRotate3DLabel* g_mainLabel = nullptr;

const QColor kLabelWhite{0xFF, 0xFF, 0xFF};

// Cuts towards zero, so 2.7 gives 2 and -2.7 gives -2, and offsets on both sides of a centre stay
// symmetric.
int Trunc(double value)
{
    return static_cast<int>(std::trunc(value));
}

double Radians(int angle)
{
    return angle * std::numbers::pi / 180.0;
}

} // namespace

void TLabelStyle::Changed() const
{
    if (OnChange)
        OnChange();
}

void TLabelStyle::SetAngle(int angle)
{
    // Angles are not wrapped: 360 and -90 both become 0.
    if (angle < 0 || angle > 359)
        angle = 0;
    if (angle == m_angle)
        return;
    m_angle = angle;
    Changed();
}

void TLabelStyle::SetAStyle3D(T3DEffectShort style)
{
    if (style == m_style)
        return;
    m_style = style;
    Changed();
}

void TLabelStyle::SetAShadeRightBottom(const QColor& color)
{
    if (color == m_rightBottom)
        return;
    m_rightBottom = color;
    Changed();
}

void TLabelStyle::SetAShadeLeftTop(const QColor& color)
{
    if (m_leftTopSet || color == m_leftTop)
        return;
    m_leftTop = color;
    Changed();
}

void TLabelStyle::SetAShadeLTSet(bool set)
{
    if (set == m_leftTopSet)
        return;
    m_leftTopSet = set;
    // The upper-left colour must be saved before white overwrites it. A repaint is needed only if
    // the current effect draws that colour and it was not white already.
    if (set) {
        m_savedLeftTop = m_leftTop;
        m_leftTop = kLabelWhite;
        if ((m_style == T3DEffectShort::A3dResit || m_style == T3DEffectShort::A3dRaised) &&
            m_savedLeftTop != kLabelWhite)
            Changed();
    } else {
        const bool differs = m_leftTop != m_savedLeftTop;
        m_leftTop = m_savedLeftTop;
        if (differs)
            Changed();
    }
}

void TLabelStyle::SetAHShadeOffSet(int offset)
{
    if (offset == m_horizontal)
        return;
    m_horizontal = offset;
    // Only the shadowed effect reads the offsets. For other styles the value is just kept, and
    // switching to A3dShadowed later repaints anyway.
    if (m_style == T3DEffectShort::A3dShadowed)
        Changed();
}

void TLabelStyle::SetAVShadeOffSet(int offset)
{
    if (offset == m_vertical)
        return;
    m_vertical = offset;
    if (m_style == T3DEffectShort::A3dShadowed)
        Changed();
}

// OnChange is not copied, so the target goes on notifying its own label and not the one that owns
// the source.
void TLabelStyle::Assign(const TLabelStyle& other)
{
    m_angle = other.m_angle;
    m_style = other.m_style;
    m_rightBottom = other.m_rightBottom;
    m_leftTop = other.m_leftTop;
    m_leftTopSet = other.m_leftTopSet;
    m_horizontal = other.m_horizontal;
    m_vertical = other.m_vertical;
    Changed();
}

QPoint RotatedTextOrigin(Qt::Alignment alignment, int w, int h, const QSize& label, int angle)
{
    const double cosine = std::cos(Radians(angle));
    const double sine = std::sin(Radians(angle));
    const int cx = label.width() / 2;
    const int cy = label.height() / 2;
    int x = 0;
    if (alignment & Qt::AlignRight)
        x = label.width() - w;
    else if (alignment & Qt::AlignHCenter)
        x = cx - Trunc(w / 2.0 * cosine) - Trunc(h / 2.0 * sine);
    const int y = cy + Trunc(w / 2.0 * sine) - Trunc(h / 2.0 * cosine);
    return {x, y};
}

std::array<QPoint, 4> RotatedBackground(int w, int h, const QSize& label, int angle)
{
    const double cosine = std::cos(Radians(angle));
    const double sine = std::sin(Radians(angle));
    const int cx = label.width() / 2;
    const int cy = label.height() / 2;
    // Half extents with a margin of 10 in width and 7 in height. An 80 by 21 text at angle 0 in a
    // 200 by 100 label gives a = 45 and c = 14, so the corners run from (55, 36) to (145, 64).
    const int a = Trunc((w + 10) / 2.0 * cosine);
    const int b = Trunc((w + 10) / 2.0 * sine);
    const int c = Trunc((h + 7) / 2.0 * cosine);
    const int d = Trunc((h + 7) / 2.0 * sine);
    return {QPoint(cx - a - d, cy + b - c), QPoint(cx + a - d, cy - b - c), QPoint(cx + a + d, cy - b + c),
            QPoint(cx - a + d, cy + b + c)};
}

TRotate3DLabel::TRotate3DLabel(QWidget* parent) : QWidget(parent)
{
    QFont bold(QStringLiteral("Arial"));
    bold.setBold(true);
    setFont(bold);
    m_style.OnChange = [this] { update(); };
}

TRotate3DLabel::~TRotate3DLabel()
{
    if (g_mainLabel == this)
        g_mainLabel = nullptr;
}

void TRotate3DLabel::SetCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void TRotate3DLabel::SetLabelStyle(const TLabelStyle& style)
{
    m_style.Assign(style);
    update();
}

void TRotate3DLabel::SetAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void TRotate3DLabel::SetMyTransparent(bool transparent)
{
    m_transparent = transparent;
    update();
}

void TRotate3DLabel::SetColor(const QColor& color)
{
    m_color = color;
    update();
}

void TRotate3DLabel::SetFontColor(const QColor& color)
{
    m_fontColor = color;
    update();
}

void TRotate3DLabel::SetTag(int tag)
{
    // At most one label holds -1: a new holder resets the previous one's tag to 0, and a holder
    // that takes another tag leaves no main label.
    if (tag == -1) {
        if (g_mainLabel && g_mainLabel != this)
            g_mainLabel->m_tag = 0;
        g_mainLabel = this;
    } else if (g_mainLabel == this) {
        g_mainLabel = nullptr;
    }
    m_tag = tag;
}

// Tag, alignment and background colour stay as they were, so copying from the main label does not
// change MainLabel().
void TRotate3DLabel::Assign(const TRotate3DLabel& other)
{
    m_caption = other.m_caption;
    m_style.Assign(other.m_style);
    setFont(other.font());
    m_fontColor = other.m_fontColor;
    setGeometry(other.geometry());
    m_transparent = other.m_transparent;
    update();
}

TRotate3DLabel* TRotate3DLabel::MainLabel()
{
    return g_mainLabel;
}

void TRotate3DLabel::paintEvent(QPaintEvent*)
{
    const int angle = m_style.Angle();
    m_cos = std::cos(Radians(angle));
    m_sin = std::sin(Radians(angle));
    // An opaque label draws its own background and no effect.
    if (!m_transparent)
        m_style.SetAStyle3D(T3DEffectShort::A3dNormal);
    // Offsets in pixels along both axes: raised text has its highlight up and left and its shadow
    // down and right, and sunken text swaps them.
    int highlight = 0;
    int shadow = 0;
    if (m_style.AStyle3D() == T3DEffectShort::A3dResit) {
        highlight = 1;
        shadow = -1;
    } else if (m_style.AStyle3D() == T3DEffectShort::A3dRaised) {
        highlight = -1;
        shadow = 1;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const int w = metrics.horizontalAdvance(m_caption);
    const int h = metrics.height();
    const QPoint origin = RotatedTextOrigin(m_alignment, w, h, size(), angle);
    if (!m_transparent) {
        const auto corners = RotatedBackground(w, h, size(), angle);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawPolygon(QPolygon({corners[0], corners[1], corners[2], corners[3]}));
    }
    // Moves to the start point before rotating, so the text turns about its own top-left corner.
    // QPainter turns clockwise for positive angles, hence the minus sign, and drawText wants the
    // baseline, hence the ascent.
    const auto text = [&](const QPoint& at, const QColor& color) {
        painter.save();
        painter.translate(at);
        painter.rotate(-angle);
        painter.setPen(color);
        painter.drawText(QPoint(0, metrics.ascent()), m_caption);
        painter.restore();
    };
    const T3DEffectShort style = m_style.AStyle3D();
    if (style == T3DEffectShort::A3dResit || style == T3DEffectShort::A3dRaised) {
        text(origin + QPoint(highlight, highlight), m_style.AShadeLeftTop());
        text(origin + QPoint(shadow, shadow), m_style.AShadeRightBottom());
    } else if (style == T3DEffectShort::A3dShadowed) {
        text(origin + QPoint(m_style.AHShadeOffSet(), m_style.AVShadeOffSet()), m_style.AShadeRightBottom());
    }
    // Drawn last so that the text covers its highlight and shadow.
    text(origin, m_fontColor);
}

} // namespace vkit

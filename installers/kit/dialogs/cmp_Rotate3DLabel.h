#pragma once

#include <QColor>
#include <QPoint>
#include <QWidget>

#include <array>
#include <functional>

namespace vkit {

enum class T3DEffectShort { A3dNormal, A3dResit, A3dRaised, A3dShadowed };

// How a rotated label draws: its angle and its raised, sunken or shadowed effect. Each change that
// matters calls OnChange.
class TLabelStyle {
public:
    int Angle() const { return m_angle; }
    // Outside 0 to 359 it becomes 0.
    void SetAngle(int angle);
    T3DEffectShort AStyle3D() const { return m_style; }
    void SetAStyle3D(T3DEffectShort style);
    QColor AShadeRightBottom() const { return m_rightBottom; }
    void SetAShadeRightBottom(const QColor& color);
    QColor AShadeLeftTop() const { return m_leftTop; }
    // Refused while AShadeLTSet.
    void SetAShadeLeftTop(const QColor& color);
    bool AShadeLTSet() const { return m_leftTopSet; }
    // True keeps the upper-left colour aside and shades in white; False gives it back.
    void SetAShadeLTSet(bool set);
    int AHShadeOffSet() const { return m_horizontal; }
    void SetAHShadeOffSet(int offset);
    int AVShadeOffSet() const { return m_vertical; }
    void SetAVShadeOffSet(int offset);
    void Assign(const TLabelStyle& other);

    std::function<void()> OnChange;

private:
    void Changed() const;

    int m_angle = 0;
    T3DEffectShort m_style = T3DEffectShort::A3dRaised;
    QColor m_rightBottom{0x80, 0x80, 0x80};
    QColor m_leftTop{0xFF, 0xFF, 0xFF};
    bool m_leftTopSet = false;
    int m_horizontal = 5;
    int m_vertical = -5;
    QColor m_savedLeftTop{0xFF, 0xFF, 0xFF};
};

// Where a rotated text of width w and height h starts in a label of that size: left, right or
// centred along the angle.
QPoint RotatedTextOrigin(Qt::Alignment alignment, int w, int h, const QSize& label, int angle);
// The corners of an opaque label's rotated background behind a text of width w and height h.
std::array<QPoint, 4> RotatedBackground(int w, int h, const QSize& label, int angle);

// A label drawn at any angle with a raised, sunken or shadowed effect. The one whose Tag is -1 is
// the main product label.
class TRotate3DLabel : public QWidget {
public:
    explicit TRotate3DLabel(QWidget* parent = nullptr);
    ~TRotate3DLabel() override;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    TLabelStyle& LabelStyle() { return m_style; }
    void SetLabelStyle(const TLabelStyle& style);
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment);
    bool MyTransparent() const { return m_transparent; }
    void SetMyTransparent(bool transparent);
    QColor Color() const { return m_color; }
    void SetColor(const QColor& color);
    QColor FontColor() const { return m_fontColor; }
    void SetFontColor(const QColor& color);
    int Tag() const { return m_tag; }
    void SetTag(int tag);
    void Assign(const TRotate3DLabel& other);

    static TRotate3DLabel* MainLabel();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
    TLabelStyle m_style;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_transparent = true;
    QColor m_color{0xC0, 0xC0, 0xC0};
    QColor m_fontColor{0, 0, 0};
    int m_tag = 0;
    double m_cos = 1;
    double m_sin = 0;
};

} // namespace vkit

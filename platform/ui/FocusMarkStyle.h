#pragma once

#include <QProxyStyle>

namespace vui {

// The program's style: Fusion, with a focus mark also on flat push buttons and auto-raised tool
// buttons, which Fusion draws without one.
class FocusMarkStyle final : public QProxyStyle {
    Q_OBJECT
public:
    FocusMarkStyle();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

private:
    void DrawFocusMark(const QStyleOption& option, QPainter* painter, const QWidget* widget) const;
};

} // namespace vui

#pragma once

#include <QWidget>

namespace vrep {

class DesignerCanvas;

// A ruler in millimetres beside the page: across the top from the paper's left edge, down the side
// from each band's top, so a position read off it is the one the inspector shows. It follows the
// zoom and the scrolling.
class DesignerRuler final : public QWidget {
    Q_OBJECT
public:
    static constexpr int Thickness = 20;

    DesignerRuler(Qt::Orientation orientation, DesignerCanvas& canvas, QWidget* parent);
    Qt::Orientation Orientation() const { return m_orientation; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Ticks of one stretch of the ruler starting at pixel `from` (along it) for `length` units.
    void PaintScale(class QPainter& painter, int from, int length);

    Qt::Orientation m_orientation;
    DesignerCanvas& m_canvas;
};

} // namespace vrep

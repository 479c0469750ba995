/*
 * Draws the millimetre scales along the top and side of the design page. The scale itself is not
 * stored: a paint asks the canvas for its origin, zoom and bands and the report for its paper
 * width, then hands stretches to PaintScale. So after a scroll, zoom or edit an update() is enough
 * to bring the ruler into line.
 */
#include "platform/report/designer/DesignerRuler.h"

#include "platform/report/Report.h"
#include "platform/report/designer/ReportDesigner.h"

#include <QPaintEvent>
#include <QPainter>

namespace vrep {

DesignerRuler::DesignerRuler(Qt::Orientation orientation, DesignerCanvas& canvas, QWidget* parent)
    : QWidget(parent), m_orientation(orientation), m_canvas(canvas)
{
    setObjectName(orientation == Qt::Horizontal ? QStringLiteral("TopRuler") : QStringLiteral("SideRuler"));
    if (orientation == Qt::Horizontal)
        setFixedHeight(Thickness);
    else
        setFixedWidth(Thickness);
}

QSize DesignerRuler::sizeHint() const
{
    return m_orientation == Qt::Horizontal ? QSize(100, Thickness) : QSize(Thickness, 100);
}

void DesignerRuler::PaintScale(QPainter& painter, int from, int length)
{
    const bool across = m_orientation == Qt::Horizontal;
    const int extent = across ? width() : height();
    // A millimetre tick only where they stay apart; a number every centimetre.
    const int step = m_canvas.ToPixels(1000) >= 3 ? 1000 : 5000;
    // Ticks are worked out from units afresh, not by adding pixel steps, so rounding does not
    // build up along the ruler. At 100% a millimetre comes to 3 pixels and gets its tick; at 75%
    // it comes to 2, so ticks fall every 5 mm.
    for (int units = 0; units <= length; units += step) {
        const int at = from + m_canvas.ToPixels(units);
        if (at < 0)
            continue;
        // Positions only grow, so nothing after this one can be visible.
        if (at > extent)
            break;
        const bool centimetre = units % 10000 == 0;
        // With a Thickness of 20 the ticks are 10, 6 and 4 pixels long.
        const int tick = centimetre ? Thickness / 2 : (units % 5000 == 0 ? Thickness / 3 : Thickness / 5);
        if (across)
            painter.drawLine(at, Thickness - tick, at, Thickness);
        else
            painter.drawLine(Thickness - tick, at, Thickness, at);
        if (centimetre && units > 0) {
            const QString label = QString::number(units / 10000);
            if (across)
                painter.drawText(QRect(at + 2, 0, 30, Thickness / 2 + 2), Qt::AlignLeft | Qt::AlignTop, label);
            else
                painter.drawText(QRect(0, at + 1, Thickness - 2, 12), Qt::AlignLeft | Qt::AlignTop, label);
        }
    }
}

void DesignerRuler::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRect(event->rect());
    painter.fillRect(rect(), palette().window());
    QFont small = font();
    small.setPixelSize(9);
    painter.setFont(small);
    painter.setPen(palette().windowText().color());
    // Where the canvas's origin is on this ruler, whatever the scrolling.
    const QPoint origin = mapFromGlobal(m_canvas.mapToGlobal(QPoint(0, 0)));
    const Report& report = m_canvas.Designer().DesignedReport();
    if (m_orientation == Qt::Horizontal) {
        PaintScale(painter, origin.x(), report.PrinterSetup().paperWidth);
        return;
    }
    // Zero starts again at each band, as a component's top is counted from its band.
    for (const Band* band : m_canvas.PageBands()) {
        const int top = origin.y() + m_canvas.BandTop(*band);
        painter.fillRect(QRect(0, top, Thickness, m_canvas.ToPixels(band->Height())), palette().base());
        PaintScale(painter, top, band->Height());
    }
}

} // namespace vrep

/*
 * Draws a page's commands through a QPainter at a given resolution, or into a new image. PaintPage
 * takes the commands in stored order, so later ones cover earlier ones, and converts units and
 * colours with the small helpers. Rich text is laid out again at MeasureDpi and then scaled to the
 * target resolution. RenderPage prepares a white image of the page's size and calls PaintPage on
 * it.
 */
#include "platform/report/PagePainter.h"

#include "platform/report/TextFit.h"
#include "platform/report/Units.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <cmath>

namespace vrep {

namespace {

QRectF ToDevice(const QRect& rect, double dpi)
{
    // Uses width and height because QRect's right() and bottom() lie one unit short of x + width
    // and y + height.
    return {UnitsToDots(rect.x(), dpi), UnitsToDots(rect.y(), dpi), UnitsToDots(rect.width(), dpi),
            UnitsToDots(rect.height(), dpi)};
}

QColor Argb(quint32 value)
{
    return QColor::fromRgba(value);
}

QPen Pen(const DrawCommand& command, double dpi)
{
    QPen pen(Argb(command.color));
    pen.setWidthF(std::max(0.0, UnitsToDots(command.penWidth, dpi)));
    // Qt draws a pen of width 0 as a line one pixel wide, so having no outline takes NoPen.
    if (command.penWidth <= 0)
        pen.setStyle(Qt::NoPen);
    return pen;
}

QBrush Brush(const DrawCommand& command)
{
    return qAlpha(command.fill) ? QBrush(Argb(command.fill)) : QBrush(Qt::NoBrush);
}

void PaintRichText(QPainter& painter, const DrawCommand& command, double dpi)
{
    QTextDocument document;
    LayOutRichText(document, command.text, command.rect.width());
    const double scale = dpi / MeasureDpi;
    const QRectF target = ToDevice(command.rect, dpi);
    painter.save();
    // The clip and the first translation are in device dots and so must come before the scaling;
    // the shift by sliceTop is in the document's own dots and comes after it.
    painter.setClipRect(target);
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    // Moves the document up until the part beginning at sliceTop meets the top of the rectangle.
    // The clip hides what lies above and below.
    painter.translate(0, -UnitsToDots(command.sliceTop, MeasureDpi));
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Argb(command.color));
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

} // namespace

void PaintPage(QPainter& painter, const Page& page, double dpi)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const DrawCommand& command : page.commands) {
        const QRectF rect = ToDevice(command.rect, dpi);
        switch (command.kind) {
        case DrawCommand::Kind::Text: {
            if (qAlpha(command.fill))
                painter.fillRect(rect, Argb(command.fill));
            QFont font = ToQFont(command.font);
            painter.setFont(font);
            painter.setPen(Argb(command.color));
            const Qt::Alignment align = command.alignment == Alignment::Right    ? Qt::AlignRight
                                        : command.alignment == Alignment::Center ? Qt::AlignHCenter
                                                                                 : Qt::AlignLeft;
            // TextDontClip lets text that is larger than its rectangle run over the edge instead
            // of being cut off.
            painter.drawText(rect, int(align | Qt::AlignTop | Qt::TextDontClip), command.text);
            break;
        }
        case DrawCommand::Kind::Line:
            painter.setPen(Pen(command, dpi));
            painter.drawLine(rect.topLeft(), rect.topLeft() + QPointF(rect.width(), rect.height()));
            break;
        case DrawCommand::Kind::Rect:
            painter.setPen(Pen(command, dpi));
            painter.setBrush(Brush(command));
            painter.drawRect(rect);
            break;
        case DrawCommand::Kind::RoundRect:
            painter.setPen(Pen(command, dpi));
            painter.setBrush(Brush(command));
            // With RelativeSize the radii are percentages of half the width and height: a
            // rectangle of 80 by 40 dots gets radii of 5 and 2.5.
            painter.drawRoundedRect(rect, 12.5, 12.5, Qt::RelativeSize);
            break;
        case DrawCommand::Kind::Ellipse:
            painter.setPen(Pen(command, dpi));
            painter.setBrush(Brush(command));
            painter.drawEllipse(rect);
            break;
        case DrawCommand::Kind::Image: {
            const QImage image = QImage::fromData(command.image);
            // Bytes that cannot be decoded leave the rectangle empty, and the rest of the page is
            // still drawn.
            if (!image.isNull())
                painter.drawImage(rect, image);
            break;
        }
        case DrawCommand::Kind::RichText: PaintRichText(painter, command, dpi); break;
        }
    }
}

QImage RenderPage(const Page& page, double dpi)
{
    // At least one dot each way, since a QImage without width or height is null and cannot be
    // painted on.
    const int width = std::max(1, static_cast<int>(std::lround(UnitsToDots(page.width, dpi))));
    const int height = std::max(1, static_cast<int>(std::lround(UnitsToDots(page.height, dpi))));
    QImage image(width, height, QImage::Format_RGB32);
    // Dots per inch become dots per metre, 96 giving 3780. This is set before the painter starts
    // because fonts sized in points take their pixel size from the device's resolution.
    const int dotsPerMetre = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    // A new QImage has undefined pixels, so the background must be filled first.
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintPage(painter, page, dpi);
    return image;
}

} // namespace vrep

/*
 * Draws the row markers and report button pictures in code and keeps them in image lists that
 * forms can share. GlobalImages() creates a TGlobalImages on demand, and its constructor paints
 * each picture on a transparent square and adds it to a list. A picture is known by its position
 * in the list, so the order of the Add calls must not change. QPixmap needs a GUI application, so
 * the first call has to come after that is created.
 */
#include "core/windows/velGlobalImages.h"

#include "platform/ui/ImageList.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPolygonF>

namespace {

constexpr int SmallSize = 16;
// ReportButton's coordinates are written for this 32 x 32 square; another size would crop the
// drawings or leave a margin, not scale them.
constexpr int ButtonSize = 32;

QPixmap Blank(int size)
{
    QPixmap picture(size, size);
    // A new QPixmap holds undefined pixels, so without this fill stray content could show around
    // the drawing.
    picture.fill(Qt::transparent);
    return picture;
}

QPixmap CurrentRowMarker()
{
    QPixmap picture = Blank(SmallSize);
    QPainter painter(&picture);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(QPolygonF{QPointF(5, 3), QPointF(11, 8), QPointF(5, 13)});
    return picture;
}

QPixmap NewRowMarker()
{
    QPixmap picture = Blank(SmallSize);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawLine(QPointF(8, 3), QPointF(8, 13));
    painter.drawLine(QPointF(4, 5.5), QPointF(12, 10.5));
    painter.drawLine(QPointF(4, 10.5), QPointF(12, 5.5));
    return picture;
}

// The inactive look turns every colour into a light grey of the same lightness order.
QColor Ink(const QColor& colour, bool inactive)
{
    if (!inactive)
        return colour;
    // Maps grey 0 to 255 onto 130 to 230: black gives 130, white 230, and the outline's 50 gives
    // 130 + 19 = 149.
    const int grey = 130 + qGray(colour.rgb()) * 100 / 255;
    return QColor(grey, grey, grey, colour.alpha());
}

QPixmap ReportButton(TReportButtonImage image, bool inactive)
{
    QPixmap picture = Blank(ButtonSize);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor outline = Ink(QColor(50, 50, 50), inactive);
    const QColor paper = Ink(Qt::white, inactive);
    const QColor accent = Ink(QColor(0, 128, 128), inactive);
    p.setPen(QPen(outline, 1.5));
    switch (image) {
    case TReportButtonImage::Print:
        p.setBrush(paper);
        p.drawRect(QRectF(9, 4, 14, 10));
        p.setBrush(accent);
        // Drawn over the lower edge of the first sheet, with the second sheet over it in turn, so
        // the paper seems to pass through the body.
        p.drawRoundedRect(QRectF(4, 13, 24, 11), 2, 2);
        p.setBrush(paper);
        p.drawRect(QRectF(9, 20, 14, 8));
        break;
    case TReportButtonImage::Preview:
        p.setBrush(paper);
        p.drawRect(QRectF(5, 3, 17, 23));
        // The lens must stay unfilled, or it would hide the page beneath it.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(accent, 2.5));
        p.drawEllipse(QPointF(18, 18), 6, 6);
        p.drawLine(QPointF(22.5, 22.5), QPointF(28, 28));
        break;
    case TReportButtonImage::SelectReport:
        p.setBrush(paper);
        p.drawRect(QRectF(6, 3, 20, 26));
        p.setPen(QPen(accent, 2));
        // Gives three lines on the page, at y = 9, 16 and 23.
        for (int y = 9; y <= 23; y += 7)
            p.drawLine(QPointF(10, y), QPointF(22, y));
        break;
    case TReportButtonImage::Design:
        p.setBrush(paper);
        p.drawRect(QRectF(4, 4, 18, 24));
        p.setBrush(accent);
        p.drawPolygon(QPolygonF{QPointF(14, 24), QPointF(26, 8), QPointF(29, 11), QPointF(17, 27), QPointF(13, 28)});
        break;
    case TReportButtonImage::EMail:
        p.setBrush(paper);
        p.drawRect(QRectF(3, 8, 26, 17));
        p.setPen(QPen(accent, 2));
        p.drawPolyline(QPolygonF{QPointF(4, 9), QPointF(16, 18), QPointF(28, 9)});
        break;
    case TReportButtonImage::Archive:
        p.setBrush(accent);
        p.drawRect(QRectF(4, 6, 24, 7));
        p.setBrush(paper);
        p.drawRect(QRectF(6, 13, 20, 14));
        p.drawLine(QPointF(13, 18), QPointF(19, 18));
        break;
    case TReportButtonImage::Close:
        p.setBrush(paper);
        p.drawRect(QRectF(6, 3, 16, 26));
        p.setPen(QPen(Ink(QColor(200, 30, 30), inactive), 3));
        p.drawLine(QPointF(16, 16), QPointF(29, 16));
        p.drawPolyline(QPolygonF{QPointF(24, 11), QPointF(29, 16), QPointF(24, 21)});
        break;
    }
    return picture;
}

} // namespace

TGlobalImages::TGlobalImages(QObject* parent)
    : QObject(parent),
      iList(new vui::ImageList(this)),
      ReportButtonImages(new vui::ImageList(this)),
      ReportButtonInactive(new vui::ImageList(this))
{
    iList->Add(CurrentRowMarker());
    iList->Add(NewRowMarker());
    // Both lists are filled in step, so a TReportButtonImage value is the index of the same
    // picture in either. A new value also needs ReportButtonImageCount raised, or this loop does
    // not reach it.
    for (int image = 0; image < ReportButtonImageCount; ++image) {
        ReportButtonImages->Add(ReportButton(static_cast<TReportButtonImage>(image), false));
        ReportButtonInactive->Add(ReportButton(static_cast<TReportButtonImage>(image), true));
    }
}

TGlobalImages& GlobalImages()
{
    // The QPointer empties itself when the application object deletes its child, so a later call
    // makes a new object instead of using a dead one.
    static QPointer<TGlobalImages> images;
    if (!images)
        images = new TGlobalImages(QCoreApplication::instance());
    return *images;
}

#include "moc_velGlobalImages.cpp"

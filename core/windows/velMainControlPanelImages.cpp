/*
 * Paints the button and menu pictures in code, so no image files are loaded for them.
 * AddPanelPictures walks the picture numbers; for each one Picture prepares a clear pixmap and
 * Draw paints the shapes on it, using Page, Person and Badge for forms that several pictures
 * share. Inactive then derives the grey copy from the finished pixmap, so a change to a drawing
 * reaches both looks. The painter's pen and brush are the shared state: the helpers leave their
 * own behind, and what is drawn next either relies on that or sets its own.
 */
#include "core/windows/velMainControlPanelImages.h"

#include "platform/ui/ImageList.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace {

const QColor Outline(60, 60, 60);
const QColor Paper(Qt::white);
const QColor Teal(0, 128, 128);
const QColor Red(200, 40, 40);
const QColor Blue(40, 90, 190);
const QColor Gold(225, 175, 40);

// The sheet runs from 3.5 to 12.5 across and 1.5 to 14.5 down; with a pen one pixel wide, the half
// coordinates put the border on whole pixels. It returns with the grey pen and the paper brush
// set, so callers choose their own before they add to the page.
void Page(QPainter& p)
{
    p.setPen(QPen(Outline, 1));
    p.setBrush(Paper);
    p.drawRect(QRectF(3.5, 1.5, 9, 13));
    p.setPen(QPen(Qt::gray, 1));
    for (const double y : {4.5, 7.0, 9.5})
        p.drawLine(QPointF(5, y), QPointF(11, y));
}

void Person(QPainter& p, double x, double scale, const QColor& colour)
{
    p.setPen(QPen(Outline, 1));
    p.setBrush(colour);
    p.drawEllipse(QPointF(x, 5 * scale), 2.6 * scale, 2.6 * scale);
    // Qt counts these angles in sixteenths of a degree, so 180 * 16 is a half turn and the chord
    // is the upper half of the ellipse.
    p.drawChord(QRectF(x - 5 * scale, 8.5 * scale, 10 * scale, 12 * scale), 0, 180 * 16);
}

// A round badge; its mark is drawn after, with the pen left for it.
void Badge(QPainter& p, const QColor& colour)
{
    p.setPen(QPen(Outline, 1));
    p.setBrush(colour);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(Paper, 2));
}

// Later shapes cover earlier ones, so the order of the calls within a case matters. A value
// without a case paints nothing and leaves the picture clear.
void Draw(QPainter& p, TPanelPicture picture)
{
    switch (picture) {
    case TPanelPicture::Calendar:
        p.setPen(QPen(Outline, 1));
        p.setBrush(Paper);
        p.drawRect(QRectF(1.5, 2.5, 13, 12));
        p.setBrush(Red);
        p.drawRect(QRectF(1.5, 2.5, 13, 3));
        p.setPen(Qt::NoPen);
        p.setBrush(Outline);
        // Columns start at 3, 6, 9 and 12 and rows at 7, 9.5 and 12, so the last square ends at
        // 13.5 both ways, inside the frame at 14.5.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                p.drawRect(QRectF(3 + column * 3, 7 + row * 2.5, 1.5, 1.5));
        break;
    case TPanelPicture::Clients: Person(p, 8, 1.0, Blue); break;
    case TPanelPicture::Contracts:
        Page(p);
        p.setPen(QPen(Outline, 1));
        p.setBrush(Red);
        p.drawEllipse(QPointF(11, 12), 3, 3);
        break;
    case TPanelPicture::Quotes:
        Page(p);
        p.setPen(QPen(Outline, 1));
        p.setBrush(Gold);
        p.drawEllipse(QRectF(7.5, 8.5, 7, 6));
        break;
    case TPanelPicture::RoomBook:
        p.setPen(QPen(Outline, 1));
        p.setBrush(Paper);
        p.drawRect(QRectF(4.5, 2.5, 9, 12));
        p.setBrush(QColor(140, 30, 30));
        p.drawRect(QRectF(2.5, 1.5, 9, 12));
        p.setPen(QPen(Gold, 1));
        p.drawLine(QPointF(5, 5), QPointF(9, 5));
        break;
    case TPanelPicture::Groups:
        Person(p, 5.5, 0.8, Teal);
        // Drawn second, so the larger figure overlaps the one on the left.
        Person(p, 10.5, 0.9, Blue);
        break;
    case TPanelPicture::Accounting:
        p.setPen(QPen(Outline, 1));
        p.setBrush(Gold);
        // From the bottom up: each ellipse is 4 high but only 3 above the last, so it covers the
        // upper rim of the one below and the three look stacked.
        for (const double y : {11.5, 8.5, 5.5})
            p.drawEllipse(QRectF(2.5, y, 11, 4));
        break;
    case TPanelPicture::EventBars:
        p.setPen(QPen(Outline, 1));
        p.setBrush(QColor(150, 200, 230));
        p.drawPolygon(QPolygonF{QPointF(2.5, 2.5), QPointF(13.5, 2.5), QPointF(8, 8.5)});
        p.drawLine(QPointF(8, 8.5), QPointF(8, 13.5));
        p.drawLine(QPointF(5, 13.5), QPointF(11, 13.5));
        break;
    case TPanelPicture::Recipes:
        p.setPen(QPen(Outline, 1));
        p.setBrush(QColor(170, 170, 180));
        // Starting at 180 degrees and going on for another 180 gives the lower half, whose flat
        // edge at y 8 meets the line drawn next.
        p.drawChord(QRectF(2.5, 2.5, 11, 11), 180 * 16, 180 * 16);
        p.drawLine(QPointF(1, 8), QPointF(15, 8));
        p.setPen(QPen(Qt::gray, 1));
        p.drawLine(QPointF(6, 2), QPointF(6, 5));
        p.drawLine(QPointF(10, 2), QPointF(10, 5));
        break;
    case TPanelPicture::Reports:
        Page(p);
        p.setPen(Qt::NoPen);
        p.setBrush(Teal);
        // The three bars differ in height but all end at y 13, for example 10 + 3 and 8 + 5.
        p.drawRect(QRectF(5, 10, 1.5, 3));
        p.drawRect(QRectF(7.5, 8, 1.5, 5));
        p.drawRect(QRectF(10, 11, 1.5, 2));
        break;
    case TPanelPicture::Maintenance:
        p.setPen(QPen(Outline, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 12), QPointF(10, 6));
        p.setPen(QPen(Outline, 1));
        p.setBrush(QColor(170, 170, 180));
        p.drawEllipse(QPointF(11, 5), 3.2, 3.2);
        p.setBrush(Paper);
        p.drawEllipse(QPointF(12, 4), 1.2, 1.2);
        break;
    case TPanelPicture::Configuration: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(110, 110, 120));
        // Moves the origin to the middle of the picture so that the teeth can be turned around it.
        p.translate(8, 8);
        // Eight turns of 45 degrees make the full circle. Each tooth reaches from 7 to 3 units
        // from the centre, and the disc of radius 5 drawn afterwards hides the inner ends.
        for (int tooth = 0; tooth < 8; ++tooth) {
            p.drawRect(QRectF(-1.5, -7, 3, 4));
            p.rotate(45);
        }
        p.drawEllipse(QPointF(0, 0), 5, 5);
        p.setBrush(Paper);
        p.drawEllipse(QPointF(0, 0), 2, 2);
        p.resetTransform();
        break;
    }
    case TPanelPicture::Login:
        p.setPen(QPen(Gold.darker(130), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(5, 8), 3, 3);
        p.drawLine(QPointF(8, 8), QPointF(14, 8));
        p.drawLine(QPointF(12, 8), QPointF(12, 11));
        break;
    case TPanelPicture::About:
        Badge(p, Blue);
        // The point takes its size from the pen Badge left, 2 wide, which makes it the dot above
        // the stroke.
        p.drawPoint(QPointF(8, 4.5));
        p.drawLine(QPointF(8, 7), QPointF(8, 12));
        break;
    case TPanelPicture::Notes: {
        QPainterPath note;
        note.moveTo(2.5, 2.5);
        note.lineTo(13.5, 2.5);
        note.lineTo(13.5, 10);
        note.lineTo(10, 13.5);
        note.lineTo(2.5, 13.5);
        note.closeSubpath();
        p.setPen(QPen(Outline, 1));
        p.setBrush(QColor(255, 240, 110));
        p.drawPath(note);
        // These two lines close a triangle with the cut corner of the outline, which reads as a
        // folded edge.
        p.drawLine(QPointF(10, 13.5), QPointF(10, 10));
        p.drawLine(QPointF(10, 10), QPointF(13.5, 10));
        break;
    }
    case TPanelPicture::CloseExit:
        Badge(p, Red);
        p.drawLine(QPointF(5, 5), QPointF(11, 11));
        p.drawLine(QPointF(11, 5), QPointF(5, 11));
        break;
    case TPanelPicture::ChangeFont: {
        QFont font(QStringLiteral("Times New Roman"));
        // A size in pixels keeps the letter fitted to the 16 pixel square whatever the screen's
        // resolution; a point size would vary with it.
        font.setPixelSize(14);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Outline);
        p.drawText(QRect(0, 0, PanelPictureSize, PanelPictureSize), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    }
}

QPixmap Picture(TPanelPicture picture)
{
    QPixmap pixmap(PanelPictureSize, PanelPictureSize);
    // A new pixmap's contents are undefined, so it must be cleared before the shapes are painted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    Draw(painter, picture);
    return pixmap;
}

// The inactive look: every colour a light grey that keeps the order of lightness.
QPixmap Inactive(const QPixmap& picture)
{
    // This format has 32 bits a pixel, as the QRgb access below needs, and colours not multiplied
    // by alpha, so half-clear edge pixels get the right grey.
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Maps lightness 0 to 255 onto 130 to 230: black becomes 130, the outline's 60 becomes
            // 153 and white 230. The alpha is kept, so the shape and its smooth edges stay the
            // same.
            const int grey = 130 + qGray(line[x]) * 100 / 255;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
        }
    }
    return QPixmap::fromImage(image);
}

} // namespace

void AddPanelPictures(vui::ImageList& active, vui::ImageList& inactive)
{
    // Both lists grow by one picture a pass, so a picture has the same offset in each, equal to
    // its enum value when the list starts empty. PanelPictureCount has to follow the enum, or the
    // last pictures are left out.
    for (int index = 0; index < PanelPictureCount; ++index) {
        const QPixmap picture = Picture(static_cast<TPanelPicture>(index));
        active.Add(picture);
        inactive.Add(Inactive(picture));
    }
}

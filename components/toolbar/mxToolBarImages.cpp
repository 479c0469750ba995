/*
 * Draws the toolbar pictures in code and hands them out as two image lists and as icons. Each
 * drawing function paints one picture on a 20 by 20 canvas and passes its colours through an Ink,
 * so one function serves both the normal and the disabled look. Pictures runs the Drawings table
 * in order into a list at first use, so the place in the table is the index that ToolBarIcon looks
 * up in both lists. The helpers leave their pen and brush set on the painter, so a drawing must
 * set its own again after calling one.
 */
#include "components/toolbar/mxToolBarImages.h"

#include "platform/ui/ImageList.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QPolygonF>
#include <array>

namespace {

// The colours of one look: the disabled look turns every colour into a light grey of the same
// lightness order, so shapes stay readable without drawing anything twice.
class Ink {
public:
    explicit Ink(bool disabled) : m_disabled(disabled) {}

    // Every colour a drawing uses has to pass through here or Pen; one given straight to the
    // painter would stay coloured in the disabled picture.
    QColor operator()(const QColor& colour) const
    {
        if (!m_disabled)
            return colour;
        // Maps lightness 0 to 255 onto 120 to 230: black gives 120, white 230, and the outline's
        // 60 gives 120 + 25 = 145. Multiplying before dividing matters, as 110 / 255 alone is 0 in
        // integers.
        const int grey = 120 + qGray(colour.rgb()) * 110 / 255;
        return QColor(grey, grey, grey, colour.alpha());
    }
    QPen Pen(const QColor& colour, qreal width = 1.0) const
    {
        QPen pen((*this)(colour), width);
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setCapStyle(Qt::RoundCap);
        return pen;
    }

private:
    bool m_disabled;
};

const QColor Outline(60, 60, 60);
const QColor Paper(255, 255, 255);
const QColor NoteYellow(255, 236, 110);
const QColor NoteEdge(170, 140, 20);
const QColor Green(0, 150, 40);
const QColor Red(210, 30, 30);
const QColor Blue(30, 90, 200);
const QColor Teal(0, 128, 128);

void Glyph(QPainter& p, const Ink& ink, const QRectF& box, const QString& text, const QColor& colour, int pixels)
{
    QFont font(QStringLiteral("Arial"));
    // Sized in pixels, not points, so the glyph fits the fixed canvas whatever the screen's
    // resolution.
    font.setPixelSize(pixels);
    font.setBold(true);
    p.setFont(font);
    p.setPen(ink(colour));
    p.drawText(box, Qt::AlignCenter, text);
}

void Disc(QPainter& p, const Ink& ink, const QPointF& centre, qreal radius, const QColor& fill, const QColor& edge)
{
    p.setPen(ink.Pen(edge));
    p.setBrush(ink(fill));
    // The edge is centred on the radius: 8.5 around (10, 10) with a pen 1 wide reaches from 1 to
    // 19, just inside the canvas.
    p.drawEllipse(centre, radius, radius);
}

void ArrowHead(QPainter& p, const Ink& ink, const QPointF& tip, const QPointF& back1, const QPointF& back2,
               const QColor& colour)
{
    p.setPen(ink.Pen(colour));
    p.setBrush(ink(colour));
    p.drawPolygon(QPolygonF{tip, back1, back2});
}

void DrawHelp(QPainter& p, const Ink& ink)
{
    Disc(p, ink, {10, 10}, 8.5, Blue, Blue.darker(150));
    Glyph(p, ink, {2, 1, 16, 18}, QStringLiteral("?"), Paper, 14);
}

// A window with the control panel as a column down its right edge.
void DrawPanelWindow(QPainter& p, const Ink& ink)
{
    p.setPen(ink.Pen(Outline));
    p.setBrush(ink(Paper));
    // Half coordinates let an antialiased pen 1 wide fill whole pixels: the left edge at 1.5
    // covers 1 to 2, while at 1 or 2 it would blur over two columns.
    p.drawRect(QRectF(1.5, 2.5, 17, 15));
    p.setBrush(ink(Teal));
    p.drawRect(QRectF(13.5, 2.5, 5, 15));
}

void DrawCPanelHide(QPainter& p, const Ink& ink)
{
    DrawPanelWindow(p, ink);
    p.setPen(ink.Pen(Blue, 2));
    // The arrow points right, at the column, and its tip at 12 stops short of the column's edge at
    // 13.5. The shaft comes first because ArrowHead replaces the wide pen.
    p.drawLine(QPointF(3.5, 10), QPointF(8, 10));
    ArrowHead(p, ink, {12, 10}, {8, 6.5}, {8, 13.5}, Blue);
}

void DrawCPanelShow(QPainter& p, const Ink& ink)
{
    DrawPanelWindow(p, ink);
    p.setPen(ink.Pen(Blue, 2));
    // The mirror image of the hide arrow: it starts beside the column and points left into the
    // window.
    p.drawLine(QPointF(12, 10), QPointF(7.5, 10));
    ArrowHead(p, ink, {3.5, 10}, {7.5, 6.5}, {7.5, 13.5}, Blue);
}

void DrawDesktop(QPainter& p, const Ink& ink)
{
    const QColor box(200, 40, 40);
    p.setPen(ink.Pen(Outline, 1.5));
    p.setBrush(Qt::NoBrush);
    // Drawn before the box, whose top at 7.5 covers the handle's lower end at 8.5.
    p.drawRoundedRect(QRectF(7, 3.5, 6, 5), 1.5, 1.5); // handle
    p.setPen(ink.Pen(box.darker(160)));
    p.setBrush(ink(box));
    p.drawRect(QRectF(2.5, 7.5, 15, 10));
    p.setBrush(ink(box.darker(130)));
    p.drawRect(QRectF(2.5, 7.5, 15, 3));
    p.setPen(ink.Pen(Outline));
    p.setBrush(ink(QColor(220, 220, 220)));
    p.drawRect(QRectF(8.5, 9.5, 3, 3)); // latch
}

// A stick-on note with its bottom-right corner folded over.
void DrawNote(QPainter& p, const Ink& ink, bool withText)
{
    QPainterPath note;
    note.moveTo(2.5, 2.5);
    note.lineTo(17.5, 2.5);
    note.lineTo(17.5, 13);
    // Cuts the corner off from (17.5, 13) to (13, 17.5); the darker triangle drawn below fills the
    // inner side of this cut as the flap.
    note.lineTo(13, 17.5);
    note.lineTo(2.5, 17.5);
    note.closeSubpath();
    p.setPen(ink.Pen(NoteEdge));
    p.setBrush(ink(NoteYellow));
    p.drawPath(note);
    p.setBrush(ink(NoteYellow.darker(120)));
    p.drawPolygon(QPolygonF{{17.5, 13}, {13, 13}, {13, 17.5}});
    if (!withText)
        return;
    p.setPen(ink.Pen(QColor(90, 90, 90)));
    // The lines at 6 and 9 run to x 15, but the one at 12 stops at 11 to keep clear of the flap,
    // which starts at x 13.
    for (const qreal y : {6.0, 9.0, 12.0})
        p.drawLine(QPointF(5, y), QPointF(y < 11 ? 15 : 11, y));
}

void DrawNoteNone(QPainter& p, const Ink& ink)
{
    DrawNote(p, ink, false);
}
void DrawNoteHave(QPainter& p, const Ink& ink)
{
    DrawNote(p, ink, true);
}

void DrawNoteToday(QPainter& p, const Ink& ink)
{
    DrawNote(p, ink, true);
    Disc(p, ink, {14, 6}, 5, Red, Red.darker(150));
    // The box is the square around the disc: centre (14, 6) and radius 5 give 9 to 19 across and 1
    // to 11 down. The two must move together.
    Glyph(p, ink, {9, 1, 10, 10}, QStringLiteral("!"), Paper, 9);
}

void DrawPrint(QPainter& p, const Ink& ink)
{
    p.setPen(ink.Pen(Outline));
    p.setBrush(ink(Paper));
    p.drawRect(QRectF(5.5, 1.5, 9, 7)); // paper going in
    p.setBrush(ink(QColor(150, 150, 160)));
    // Painted between the two sheets: it hides the foot of the upper one, and the lower one is
    // then laid over it.
    p.drawRoundedRect(QRectF(1.5, 7.5, 17, 7), 1.5, 1.5);
    p.setBrush(ink(Paper));
    p.drawRect(QRectF(5.5, 12.5, 9, 6)); // page coming out
    p.setPen(ink.Pen(QColor(120, 120, 120)));
    p.drawLine(QPointF(7, 15), QPointF(13, 15));
    p.drawLine(QPointF(7, 17), QPointF(11, 17));
    p.setPen(Qt::NoPen);
    p.setBrush(ink(QColor(0, 220, 0)));
    p.drawEllipse(QPointF(15.5, 10), 1, 1);
}

void DrawZoomIn(QPainter& p, const Ink& ink)
{
    p.setPen(ink.Pen(QColor(120, 70, 20), 3));
    // The handle goes under the lens: its round cap reaches 1.5 back from (12.5, 12.5), to about
    // 4.9 from the lens centre, and the disc of radius 6 hides that end.
    p.drawLine(QPointF(12.5, 12.5), QPointF(17.5, 17.5));
    Disc(p, ink, {8, 8}, 6, QColor(200, 230, 255), Outline);
    p.setPen(ink.Pen(Blue, 2));
    p.drawLine(QPointF(5, 8), QPointF(11, 8));
    p.drawLine(QPointF(8, 5), QPointF(8, 11));
}

void DrawZoomOut(QPainter& p, const Ink& ink)
{
    QPainterPath back;
    back.moveTo(16, 17);
    // An arrow curving back to the left, not a magnifier: the curve rises from the lower right and
    // ends at (7, 6.5), inside the arrow head, so no gap shows.
    back.cubicTo(19, 9, 13, 5.5, 7, 6.5);
    p.setPen(ink.Pen(Blue, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(back);
    ArrowHead(p, ink, {1.5, 7}, {8, 2}, {8.5, 11.5}, Blue);
}

void DrawSave(QPainter& p, const Ink& ink)
{
    const QColor disk(40, 60, 150);
    QPainterPath body;
    body.moveTo(2.5, 2.5);
    body.lineTo(15, 2.5);
    body.lineTo(17.5, 5);
    body.lineTo(17.5, 17.5);
    body.lineTo(2.5, 17.5);
    body.closeSubpath();
    p.setPen(ink.Pen(disk.darker(150)));
    p.setBrush(ink(disk));
    p.drawPath(body);
    p.setBrush(ink(Paper));
    p.drawRect(QRectF(5, 2.5, 9, 6));
    p.setBrush(ink(QColor(200, 200, 210)));
    p.drawRect(QRectF(6, 11.5, 8, 6));
    p.setBrush(ink(disk));
    // Filled with the disk's own colour, so it looks like a hole in the grey shutter.
    p.drawRect(QRectF(7.5, 12.5, 2, 4));
}

void DrawCancel(QPainter& p, const Ink& ink)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(ink.Pen(Red, 2.5));
    p.drawEllipse(QPointF(10, 10), 7, 7);
    // The ends lie on the ring: radius 7 at 45 degrees is about 4.95 each way from (10, 10), so
    // the stroke runs from about 5 to 15.
    p.drawLine(QPointF(5, 5), QPointF(15, 15));
}

void DrawClose(QPainter& p, const Ink& ink)
{
    const QColor wood(150, 90, 40);
    p.setPen(ink.Pen(Outline));
    p.setBrush(ink(QColor(235, 235, 235)));
    p.drawRect(QRectF(2.5, 1.5, 10, 17)); // door frame
    p.setPen(ink.Pen(wood.darker(150)));
    p.setBrush(ink(wood));
    p.drawPolygon(QPolygonF{{2.5, 1.5}, {8.5, 3.5}, {8.5, 19}, {2.5, 18.5}}); // the door, open
    p.setPen(ink.Pen(Green, 2));
    // Starts inside the frame, right of the open door, and crosses the frame's edge at 12.5, so
    // the arrow leads out.
    p.drawLine(QPointF(10.5, 10), QPointF(15, 10));
    ArrowHead(p, ink, {19, 10}, {15, 6.5}, {15, 13.5}, Green);
}

void DrawVoid(QPainter& p, const Ink& ink)
{
    p.setPen(ink.Pen(Red, 3.5));
    p.drawLine(QPointF(4, 4), QPointF(16, 16));
    p.drawLine(QPointF(16, 4), QPointF(4, 16));
}

void DrawStatusOk(QPainter& p, const Ink& ink)
{
    Disc(p, ink, {10, 10}, 8.5, Green, Green.darker(150));
    p.setPen(ink.Pen(Paper, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF{{5.5, 10.5}, {8.5, 13.5}, {14.5, 6.5}});
}

void DrawStatusWarn(QPainter& p, const Ink& ink)
{
    p.setPen(ink.Pen(QColor(120, 100, 0)));
    p.setBrush(ink(QColor(255, 215, 0)));
    p.drawPolygon(QPolygonF{{10, 1.5}, {18.5, 17.5}, {1.5, 17.5}});
    // The box is centred at y 11.5, below the middle of the canvas, because the triangle is wide
    // enough for the mark only in its lower part.
    Glyph(p, ink, {2, 5, 16, 13}, QStringLiteral("!"), QColor(0, 0, 0), 12);
}

void DrawStatusError(QPainter& p, const Ink& ink)
{
    Disc(p, ink, {10, 10}, 8.5, Red, Red.darker(150));
    p.setPen(ink.Pen(Paper, 2.5));
    p.drawLine(QPointF(6.5, 6.5), QPointF(13.5, 13.5));
    p.drawLine(QPointF(13.5, 6.5), QPointF(6.5, 13.5));
}

// Three rows of a list; newRow (0 to 2, or -1) is the row being added, drawn green.
void DrawRows(QPainter& p, const Ink& ink, int newRow)
{
    for (int row = 0; row < 3; ++row) {
        const bool added = row == newRow;
        p.setPen(ink.Pen(added ? Green.darker(140) : QColor(120, 120, 120)));
        p.setBrush(ink(added ? QColor(150, 230, 150) : QColor(230, 230, 230)));
        // The rows start at 1.5, 7.5 and 13.5, so the last one ends at 17.5. A newRow of -1
        // matches none and leaves all three grey.
        p.drawRect(QRectF(1.5, 1.5 + row * 6, 13, 4));
    }
}

void Plus(QPainter& p, const Ink& ink, const QPointF& centre)
{
    p.setPen(ink.Pen(Green.darker(120), 3));
    p.drawLine(centre - QPointF(3.5, 0), centre + QPointF(3.5, 0));
    p.drawLine(centre - QPointF(0, 3.5), centre + QPointF(0, 3.5));
}

void DrawInsert(QPainter& p, const Ink& ink)
{
    DrawRows(p, ink, -1);
    Plus(p, ink, {14.5, 14.5});
}

void DrawInsertAfter(QPainter& p, const Ink& ink)
{
    DrawRows(p, ink, 2);
    // The plus sits at the middle height of the green row: row 2 starts at 13.5 and is 4 high,
    // which gives 15.5. For row 0 the same sum gives 3.5.
    Plus(p, ink, {16, 15.5});
}

void DrawInsertBefore(QPainter& p, const Ink& ink)
{
    DrawRows(p, ink, 0);
    Plus(p, ink, {16, 3.5});
}

void DrawRefresh(QPainter& p, const Ink& ink)
{
    const QRectF circle(3.5, 3.5, 13, 13);
    p.setPen(ink.Pen(Green, 2.5));
    p.setBrush(Qt::NoBrush);
    // Two arcs of the circle, each ending in an arrow head that points on round it.
    p.drawArc(circle, 20 * 16, 140 * 16);
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. The arcs cover
    // 20 to 160 and 200 to 340 degrees, leaving a gap of 40 on the right and on the left for the
    // arrow heads.
    p.drawArc(circle, 200 * 16, 140 * 16);
    ArrowHead(p, ink, {16.5, 13}, {13, 10}, {19.5, 9}, Green);
    ArrowHead(p, ink, {3.5, 7}, {7, 10}, {0.5, 11}, Green);
}

void DrawSpell(QPainter& p, const Ink& ink)
{
    // The letters keep to the upper half, leaving the lower half for the tick.
    Glyph(p, ink, {0, 0, 20, 10}, QStringLiteral("ABC"), Blue.darker(130), 8);
    p.setPen(ink.Pen(Green, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF{{4.5, 13.5}, {8, 17}, {16, 9.5}});
}

using Drawing = void (*)(QPainter&, const Ink&);

// In the order of moxToolBarPicture.
constexpr std::array<Drawing, moxToolBarPictureCount> Drawings{
    DrawHelp,        DrawCPanelHide,   DrawCPanelShow, DrawDesktop,    DrawNoteNone,    DrawNoteHave,
    DrawNoteToday,   DrawPrint,        DrawZoomIn,     DrawZoomOut,    DrawSave,        DrawCancel,
    DrawClose,       DrawVoid,         DrawStatusOk,   DrawStatusWarn, DrawStatusError, DrawInsert,
    DrawInsertAfter, DrawInsertBefore, DrawRefresh,    DrawSpell};

// The table must hold a drawing for every value of moxToolBarPicture: its size comes from the
// enum's count, so a forgotten last entry would be a null pointer called here.
QPixmap Picture(Drawing drawing, bool disabled)
{
    QPixmap picture(ToolBarPictureSize, ToolBarPictureSize);
    // A new pixmap's content is undefined, so it must be cleared before drawing.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawing(painter, Ink(disabled));
    return picture;
}

vui::ImageList& Pictures(QPointer<vui::ImageList>& list, bool disabled)
{
    // The application object owns the list. If that object is destroyed, the QPointer becomes null
    // and the next call builds the list again instead of using a dead one.
    if (!list) {
        list = new vui::ImageList(QCoreApplication::instance());
        for (const Drawing drawing : Drawings)
            list->Add(Picture(drawing, disabled));
    }
    return *list;
}

} // namespace

vui::ImageList& ToolBarImages()
{
    static QPointer<vui::ImageList> list;
    return Pictures(list, false);
}

vui::ImageList& ToolBarDisabledImages()
{
    static QPointer<vui::ImageList> list;
    return Pictures(list, true);
}

QIcon ToolBarIcon(moxToolBarPicture picture)
{
    const int index = PictureIndex(picture);
    QIcon icon;
    icon.addPixmap(ToolBarImages().Picture(index), QIcon::Normal);
    // Given explicitly, because Qt would otherwise derive its own greyed version from the normal
    // picture.
    icon.addPixmap(ToolBarDisabledImages().Picture(index), QIcon::Disabled);
    return icon;
}

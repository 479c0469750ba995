/*
 * Paints one room-day as a strip of coloured runs, for a cell of the room book or for the
 * standalone widget. PaintRoomDay takes its scale from the cell width, steps through the day a
 * pixel's worth of minutes at a time, and fills neighbouring steps of equal look together.
 * TRoomDayStrip keeps a copy of the day and draws it over its whole area.
 */
#include "rooms/windows/RoomDayStrip.h"

#include "components/forms/mxTypSup.h"

#include <QPainter>

namespace vrooms {

namespace {

void Fill(QPainter& painter, const QRect& area, const QColor& colour, bool solid)
{
    if (area.width() <= 0)
        return;
    // Minutes that are not solid get a cross pattern, whose gaps let the white ground show
    // through.
    painter.fillRect(area, solid ? QBrush(colour) : QBrush(colour, Qt::DiagCrossPattern));
}

} // namespace

void PaintRoomDay(QPainter& painter, const QRect& cell, const DayVectors& day, bool active, const QColor& line)
{
    const MinuteMapping mapping = MinuteMapping::ForWidth(cell.width());
    painter.fillRect(cell, Qt::white);
    if (day.present) {
        const int s = mapping.minutesPerPixel;
        const auto xOf = [&](int minute) { return cell.left() + mapping.PixelOf(minute); };
        // Neighbouring pixels of one colour and style go in one rectangle.
        int runStart = 0;
        // An invalid colour means no run to paint: it holds at the start, and later wherever
        // MinuteColour gives none, which leaves the cell white there.
        QColor runColour;
        bool runSolid = true;
        int m = 0;
        for (; m < MinutesPerDay - s; m += s) {
            const QColor colour = MinuteColour(day, m, s);
            const bool solid = MinuteSolid(day, m);
            if (colour != runColour || solid != runSolid) {
                // The run ends just before the pixel of m, where the next one begins, so runs
                // neither overlap nor leave a gap.
                if (runColour.isValid())
                    Fill(painter, QRect(xOf(runStart), cell.top(), xOf(m) - xOf(runStart), cell.height()), runColour,
                         runSolid);
                runStart = m;
                runColour = colour;
                runSolid = solid;
            }
        }
        // QRect::right() is left + width - 1, so the 1 is added back to reach the cell's last
        // pixel.
        if (runColour.isValid()) // the last colour runs on to the right edge
            Fill(painter, QRect(xOf(runStart), cell.top(), cell.right() + 1 - xOf(runStart), cell.height()), runColour,
                 runSolid);
        // The loop paints from the pixel of minute 0 onwards; this fills the margin to the left of
        // it.
        if (const QColor first = MinuteColour(day, 0, s); first.isValid())
            Fill(painter, QRect(cell.left(), cell.top(), xOf(0) - cell.left(), cell.height()), first,
                 MinuteSolid(day, 0));
    }
    QRect inside = cell;
    if (line.isValid()) {
        painter.fillRect(QRect(cell.left() + mapping.LinePixel(), cell.top(), 1, cell.height()), line);
        // The width ends just before the line pixel, so the active frame does not cover the line.
        inside.setWidth(mapping.LinePixel());
    }
    if (active) {
        painter.setPen(MessageStateStyles(moxMessageStates::msNormal).background);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle, hence
        // the -1s.
        painter.drawRect(inside.adjusted(0, 0, -1, -1));
    }
}

} // namespace vrooms

TRoomDayStrip::TRoomDayStrip(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(16);
}

void TRoomDayStrip::SetDay(const vrooms::DayVectors& day)
{
    m_day = day;
    update();
}

void TRoomDayStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    vrooms::PaintRoomDay(painter, rect(), m_day, false);
}

#include "moc_RoomDayStrip.cpp"

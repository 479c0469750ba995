/*
 * Keeps one global pointer to the drag source, turns a drag point over a lines grid into a drop
 * mode, and turns a mode into a cursor. The pointer is not owned, so it must be set back to
 * nullptr before its source is destroyed. The mode and cursor functions do not read it; the mode
 * numbers alone link them.
 */
#include "catalog/engine/PickerDrag.h"

#include <QCursor>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

#include <array>
#include <memory>

namespace vcatalog {

namespace {

PickerDragSource* g_activeDrag = nullptr;

// An arrow with a mark beside its tip: a bar above or below for inserts, a box for replace, a
// plus beside the bar for the template copies.
QCursor DrawDropCursor(int mode)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QPolygon arrow({{0, 0}, {0, 15}, {4, 11}, {7, 17}, {9, 16}, {6, 10}, {11, 10}});
    painter.setPen(Qt::white);
    painter.setBrush(Qt::black);
    painter.drawPolygon(arrow);

    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    const bool above = mode == CRINSERTABOVE || mode == CRCOPYABOVE;
    if (mode == CRREPLACE) {
        painter.setBrush(Qt::white);
        painter.drawRect(14, 14, 14, 9);
    } else {
        painter.drawRect(14, above ? 12 : 24, 15, 2);
        painter.setBrush(Qt::white);
        painter.drawRect(14, above ? 16 : 15, 15, 7);
    }
    if (mode == CRCOPYABOVE || mode == CRCOPYBELOW) {
        painter.setBrush(Qt::black);
        painter.drawRect(20, 3, 1, 7);
        painter.drawRect(17, 6, 7, 1);
    }
    painter.end();
    return QCursor(pixmap, 0, 0);
}

} // namespace

PickerDragSource* ActivePickerDrag()
{
    return g_activeDrag;
}

void SetActivePickerDrag(PickerDragSource* source)
{
    g_activeDrag = source;
}

int PickerDropModeAt(const PickerDropPoint& point, bool templateModes)
{
    if (!point.overDataRow)
        return templateModes ? CRCOPYBELOW : CRINSERTBELOW;
    // Three tenths of the height, rounded down: a row 20 high with its top at 40 has a band of 6,
    // so y up to 45 is above, 46 to 53 the middle, and 54 on below.
    const int band = point.rowHeight * 3 / 10;
    if (point.y - band < point.rowTop)
        return templateModes ? CRCOPYABOVE : CRINSERTABOVE;
    if (point.y + band >= point.rowTop + point.rowHeight)
        return templateModes ? CRCOPYBELOW : CRINSERTBELOW;
    // Copying has no replace mode, so the middle of the row counts as below.
    return templateModes ? CRCOPYBELOW : CRREPLACE;
}

const QCursor& PickerDropCursor(int mode)
{
    // Drawn at the first call and kept, so returned references stay valid. Slot 0 is mode 5 and
    // slot 4 is mode 9, which needs the mode numbers to stay consecutive.
    static const std::array<std::unique_ptr<QCursor>, 5> cursors = [] {
        std::array<std::unique_ptr<QCursor>, 5> made;
        for (int index = 0; index < 5; ++index)
            made[static_cast<size_t>(index)] = std::make_unique<QCursor>(DrawDropCursor(CRINSERTABOVE + index));
        return made;
    }();
    static const QCursor arrow(Qt::ArrowCursor);
    if (mode < CRINSERTABOVE || mode > CRCOPYBELOW)
        return arrow;
    return *cursors[static_cast<size_t>(mode - CRINSERTABOVE)];
}

} // namespace vcatalog

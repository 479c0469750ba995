#pragma once

#include "rooms/engine/RoomDayVectors.h"

#include <QWidget>

class QPainter;
class QRect;

namespace vrooms {

// Draws the room-day into the cell: white, then the strip with the margins in the colours of its
// first and last minutes; a lime frame for the active cell.
void PaintRoomDay(QPainter& painter, const QRect& cell, const DayVectors& day, bool active);

} // namespace vrooms

// One room-day drawn as the room book draws it, for the windows that show a single day.
class TRoomDayStrip final : public QWidget {
    Q_OBJECT
public:
    explicit TRoomDayStrip(QWidget* parent = nullptr);

    void SetDay(const vrooms::DayVectors& day);
    const vrooms::DayVectors& Day() const { return m_day; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    vrooms::DayVectors m_day;
};

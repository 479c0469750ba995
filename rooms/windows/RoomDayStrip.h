#pragma once

#include "rooms/engine/DayMinuteMapping.h"
#include "rooms/engine/RoomDayVectors.h"

#include <QWidget>

class QPainter;
class QRect;

namespace vrooms {

// Draws the room-day into a cell as wide as its day column, by the minute mapping of that width:
// white, then the strip with the margins in the colours of its first and last minutes; the
// mapping's line pixel in the line colour when one is given; a lime frame for the active cell,
// inside the line.
void PaintRoomDay(QPainter& painter, const QRect& cell, const DayVectors& day, bool active, const QColor& line = {});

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

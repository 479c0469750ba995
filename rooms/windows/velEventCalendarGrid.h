#pragma once

#include "rooms/engine/velEventCalendarDisplay.h"

#include <QWidget>

#include <functional>

namespace vrooms {

// The calendar's grid: the week-day heading and 42 day cells drawn from the model, with hints,
// clicks on entries and arrows, and the keyboard moving the active day and entry.
class CalendarGrid final : public QWidget {
    Q_OBJECT
public:
    CalendarGrid(EventCalendarModel& model, QWidget* parent = nullptr);

    // Set by the first show of the calendar; until then nothing is drawn or hit.
    void SetShown(bool shown);
    CalendarGeometry Geometry() const;
    CalendarHit HitAt(const QPoint& point) const;
    QRect CellRect(int row, int column) const;

    // Clicks (left button scrolls on the arrows) and the key that opens the Properties menu.
    void MouseDownAt(const QPoint& point, Qt::MouseButton button);
    std::function<void()> OnMouseMoved;
    std::function<void(const QPoint& globalAt)> OnPropertiesKey;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void PaintHeading(QPainter& painter) const;
    void PaintDay(QPainter& painter, int row, int column);
    QString HintAt(const QPoint& point) const;
    void MoveEntry(int step);
    QFont CellFont() const;

    EventCalendarModel& m_model;
    bool m_shown = false;
};

} // namespace vrooms

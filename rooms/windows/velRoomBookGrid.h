#pragma once

#include "platform/base/DateTime.h"
#include "rooms/windows/RoomDayStrip.h"

#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <functional>

class QMimeData;

// How long a hint of the room book's grids stays up.
int HintShowMilliseconds(const QString& text);

// The rooms of the room book down, 90 days across: each room-day cell shows the day's minutes as a
// strip. The room column and the heading row stay in place; the arrow keys, Page Up/Down and
// Home/End move the active cell, which stays in view.
class TRoomBookGrid final : public QWidget {
    Q_OBJECT
public:
    static constexpr int DayColumns = 90;
    static constexpr int RoomColumnWidth = 56;
    static constexpr int HeadingHeight = 18;
    static constexpr int RowHeight = 22;

    TRoomBookGrid(vrooms::RoomDayCache& cache, QWidget* parent = nullptr);

    void SetRooms(const QStringList& rooms);
    const QStringList& Rooms() const { return m_rooms; }
    vbase::TDateTime FirstDate() const { return m_firstDate; }
    void SetFirstDate(vbase::TDateTime date);
    // Day columns 1..90: column c shows FirstDate + c - 1.
    vbase::TDateTime ColumnDate(int col) const { return m_firstDate + col - 1; }
    int DayWidth() const { return m_mapping.width; }
    void SetDayWidth(int width);
    // Minutes and pixels of every day column, for the painting and the pointer alike.
    const vrooms::MinuteMapping& DayMapping() const { return m_mapping; }
    int LeftCol() const { return m_leftCol; }
    void SetLeftCol(int col);
    int ActiveCol() const { return m_activeCol; }
    int ActiveRow() const { return m_activeRow; }
    void SetActiveCell(int row, int col);
    // Columns shown, the room column and a partly shown last column included.
    int VisibleColumns() const;

    // Where a point lies: row -1 the headings, col 0 the room column; false outside every cell.
    bool CellAt(const QPoint& point, int& row, int& col) const;
    // The minute under the point of a day cell, by the minute mapping; -1 elsewhere.
    int MinuteAt(const QPoint& point) const;

    QPoint LastPress() const { return m_lastPress; }
    void SetLastPress(const QPoint& point) { m_lastPress = point; }
    // The point in the middle of the active cell.
    QPoint ActiveCellCentre() const;

    // The hint of the point, from the window.
    std::function<QString(int row, int col, int minute)> OnHint;
    std::function<void()> OnActiveCellChanged;
    std::function<void(const QPoint& point)> OnPointerMoved;
    // A left press on a day cell and a pointer moved from it: a drag begins at the press.
    std::function<void(const QPoint& press)> OnStartDrag;
    // A drag moves over the point (false: refused) or is dropped there.
    std::function<bool(const QMimeData& data, const QPoint& point)> OnDragOver;
    std::function<void(const QMimeData& data, const QPoint& point)> OnDrop;
    std::function<void(bool entered)> OnFocusChanged;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    void KeepActiveInView();
    int VisibleRows() const;

    vrooms::RoomDayCache& m_cache;
    QStringList m_rooms;
    vbase::TDateTime m_firstDate = 0;
    vrooms::MinuteMapping m_mapping = vrooms::MinuteMapping::ForWidth(180);
    int m_leftCol = 1;
    int m_topRow = 0;
    int m_activeCol = 1;
    int m_activeRow = 0;
    QPoint m_lastPress{-1, -1};
    bool m_dragArmed = false;
};

#pragma once

#include "platform/ui/Form.h"
#include "rooms/windows/RoomBookOrganizer.h"
#include "rooms/windows/RoomDayStrip.h"

#include <QPointer>
#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QDrag;
class QLabel;
class QMenu;
class QMimeData;
class moxBaseGrid;
class moxControlPanel;
class moxDateEdit;
class moxTable;
class moxToolBar;
class TRoomBookGrid;

namespace vrooms {
// What a drag inside the room book carries: the drag itself is the form's, the data is empty.
inline constexpr char RoomBookDragMimeType[] = "application/x-velmora-room-book-drag";

// The class names of the block tools, opened through the window registry.
inline constexpr char BlockBookFormClass[] = "TBlockBookForm";
inline constexpr char BlockUnBookFormClass[] = "TBlockUnBookForm";

class RoomBookDragDrop;
class VoidReasonProvider;
class WaitListCommands;
struct RoomDayCell;
} // namespace vrooms

// The legend of the room book's colours: a row per booking type, solid when confirmed, hatched
// when not, and the setup and tear-down gray.
class TRoomBookLegend final : public QWidget {
    Q_OBJECT
public:
    explicit TRoomBookLegend(QWidget* parent = nullptr);
    // The names of the rows below the heading.
    QStringList RowNames() const;
    std::array<int, 3> ColumnWidths() const;
    // The user closed it by its close box.
    std::function<void()> OnClosedByUser;

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

// "Room Book": room occupancy by the minute, one row per room of the room book and one column per
// day of a 90-day window, with the wait list under it and the floating legend. A single window:
// closing only hides it. Its commands open, add and void bookings and wait-list entries; bookings
// are dragged to another time, day or room, copied with Ctrl, and dragged to and from the wait list.
class TRoomBookForm final : public vui::Form {
    Q_OBJECT
public:
    static constexpr int HelpContextNumber = 90000;

    explicit TRoomBookForm(QWidget* parent = nullptr);
    ~TRoomBookForm() override;

    void SetControlPanel(moxControlPanel* panel);
    // The day window moves so the date is in view and active, centred when it was outside.
    void ActiveDateSetDate(vbase::TDateTime date);
    // Items "1" to "31" of "Display Days": every day column that wide.
    void DaysToDisplayChange(int days);
    // The hint of a cell, as the pointer over it shows.
    QString GridHint(int row, int col, int minute);
    void ShowLegend();
    void CloseLegend();
    // "Show Legend" / "Hide Legend" of the Tools menu, ticked while the legend is wanted.
    void mnuShowLegendClick(bool ticked);
    bool CanChangeRoomBook() const { return m_canChangeRoomBook; }
    bool CanChangeWaitList() const { return m_canChangeWaitList; }
    vrooms::RoomDayCache& Cache() { return *m_cache; }

    // The room-day and minute under a point of the grid; an empty room outside the day cells.
    vrooms::RoomDayCell CellAt(const QPoint& point) const;
    // The booking under the last press, or at the middle of the active cell when the press was
    // not on a day cell; 0 for none. The cell's room and day come back in cell.
    int HitBooking(vrooms::RoomDayCell& cell);
    // The toolbar's commands, each with its right checked here.
    void ToolBarInsert();
    void ToolBarZoomIn();
    void ToolBarVoid();
    void BlockBookSpace();
    void BlockFreeSpace();
    void BookingEditorClosed(int result);
    vrooms::RoomBookDragDrop& DragDrop() { return *m_drag; }
    // The dialog that asks a void's reason (tests give their own).
    void SetVoidReasons(vrooms::VoidReasonProvider& reasons);
    // Runs a started drag in place of QDrag::exec (tests).
    std::function<void(QDrag& drag)> RunDrag;

    moxToolBar* ToolBar = nullptr;
    moxTable* Rooms = nullptr;
    moxTable* Bookings = nullptr;
    moxTable* WaitListTable = nullptr;
    TRoomBookGrid* RoomBook = nullptr;
    QComboBox* DaysToDisplay = nullptr;
    moxDateEdit* ActiveDate = nullptr;
    QLabel* lTime = nullptr;
    RoomBookOrganizer Organizer;
    moxBaseGrid* WaitList = nullptr;
    QLabel* MoveInfo = nullptr;
    QMenu* ToolsPopUp = nullptr;
    QAction* MenuItem972 = nullptr; // "Block Book Space"
    QAction* MenuItem971 = nullptr; // "Block Free Space"
    QAction* mnuShowLegend = nullptr;
    QPointer<TRoomBookLegend> Legend;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class FocusGrid { None, RoomBook, WaitList };

    void BuildCommands();
    void FocusChanged(FocusGrid grid, bool entered);
    void RoomBookEnter();
    void ReadAgain();
    void RoomBookStartDrag(const QPoint& press);
    void WaitListStartDrag(const QPoint& press);
    void RunDragOf(QWidget& source, Qt::DropAction action);
    bool RoomBookDragOver(const QMimeData& data, const QPoint& point);
    void RoomBookDragDrop(const QMimeData& data, const QPoint& point);
    bool WaitListDragOver(const QMimeData& data);
    void WaitListDragDrop(const QMimeData& data);
    // The time label lime or red by the drop test; its information-tip colour for an invalid one.
    void ColourTime(const QColor& colour = {});
    void OpenBookingEditor(int id);
    void RunBlockTool(const char* className);
    void FormShow();
    void ReadRooms();
    void ActiveCellChanged();
    void ShowTimeUnderPointer(const QPoint& point);
    int DayColumnWidth(int days) const;

    std::unique_ptr<vrooms::RoomDayCache> m_cache;
    vrooms::VoidReasonProvider* m_reasons = nullptr;
    std::unique_ptr<vrooms::RoomBookDragDrop> m_drag;
    std::unique_ptr<vrooms::WaitListCommands> m_waitListCommands;
    FocusGrid m_focus = FocusGrid::None;
    bool m_copyArmed = false;
    QPoint m_waitListPress{-1, -1};
    bool m_waitListDragArmed = false;
    bool m_shown = false;
    bool m_syncing = false;
    bool m_canChangeRoomBook = false;
    bool m_canChangeWaitList = false;
};

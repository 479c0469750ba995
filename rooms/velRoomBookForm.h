#pragma once

#include "platform/ui/Form.h"
#include "rooms/RoomDayStrip.h"

#include <QPointer>
#include <array>
#include <memory>

class QComboBox;
class QLabel;
class moxBaseGrid;
class moxControlPanel;
class moxDateEdit;
class moxTable;
class moxToolBar;
class TRoomBookGrid;

// The legend of the room book's colours: a row per booking type, solid when confirmed, hatched
// when not, and the setup and tear-down gray.
class TRoomBookLegend final : public QWidget {
    Q_OBJECT
public:
    explicit TRoomBookLegend(QWidget* parent = nullptr);
    // The names of the rows below the heading.
    QStringList RowNames() const;
    std::array<int, 3> ColumnWidths() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// "Room Book": room occupancy by the minute, one row per room of the room book and one column per
// day of a 90-day window, with the wait list under it and the floating legend. A single window:
// closing only hides it. The booking commands of its toolbar come with the room book's commands
// and are not offered yet.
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
    bool CanChangeRoomBook() const { return m_canChangeRoomBook; }
    bool CanChangeWaitList() const { return m_canChangeWaitList; }
    vrooms::RoomDayCache& Cache() { return *m_cache; }

    moxToolBar* ToolBar = nullptr;
    moxTable* Rooms = nullptr;
    moxTable* Bookings = nullptr;
    moxTable* WaitListTable = nullptr;
    TRoomBookGrid* RoomBook = nullptr;
    QComboBox* DaysToDisplay = nullptr;
    moxDateEdit* ActiveDate = nullptr;
    QLabel* lTime = nullptr;
    moxBaseGrid* WaitList = nullptr;
    QPointer<TRoomBookLegend> Legend;

private:
    void FormShow();
    void ReadRooms();
    void ActiveCellChanged();
    void ShowTimeUnderPointer(const QPoint& point);
    QString RoomHint(int row);
    QString BookingHint(int bookingNumber);
    int DayColumnWidth(int days) const;

    std::unique_ptr<vrooms::RoomDayCache> m_cache;
    bool m_shown = false;
    bool m_syncing = false;
    bool m_canChangeRoomBook = false;
    bool m_canChangeWaitList = false;
};

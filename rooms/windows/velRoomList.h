#pragma once

#include "components/grid/mxListOrganizer.h"
#include "platform/ui/Form.h"

class QLabel;
class moxBaseGrid;
class moxControlPanel;
class moxTable;
class moxToolBar;

// The "Room List": every room by facility, opened and added through the room editor, removed
// with all that hangs on it. A single window: closing only hides it. Each action checks the rooms
// right itself (level 1 opens, 2 adds, 3 removes).
class TRoomListForm final : public vui::Form {
    Q_OBJECT
public:
    // The warning after a change of also-books, shown until the window is made again.
    static constexpr char AlsoBooksWarning[] =
        "You have modified the Also Books list. Once you have finished editing/defining rooms you must run the "
        "Re-Build Room Book function found on the Maintenance menu. Otherwise your room book will be incorrect!";

    explicit TRoomListForm(QWidget* parent = nullptr);
    ~TRoomListForm() override;

    void SetControlPanel(moxControlPanel* panel);
    void ZoomIn();
    void InsertNew();
    void Void();
    void RoomFormClosed(int result);
    void ShowAlsoBooksWarning();

    moxToolBar* ToolBar = nullptr;
    moxTable* Rooms = nullptr;
    moxBaseGrid* grdRooms = nullptr;
    QLabel* lWarning = nullptr;
    moxListOrganizer Organizer;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void GridEnter();
    void GridExit();
    void GridDoneEdit(int col);
    void OpenEditor(int id);
    bool MoveToActiveRoom();
    void ResyncTo(int recNo);

    bool m_shown = false;
};

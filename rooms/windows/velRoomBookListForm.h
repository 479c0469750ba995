#pragma once

#include "components/grid/mxListOrganizer.h"
#include "platform/ui/Form.h"

#include <memory>

class moxBaseGrid;
class moxControlPanel;
class moxTable;
class moxToolBar;

namespace vrooms {
class VoidReasonProvider;
}

// "Room Book List": the pending bookings, newest first, opened and added through the booking
// editor and voided with their orders and quotes. A single window: closing only hides it. Each
// action checks the "Room Book" right itself (1 opens, 2 adds, 3 voids).
class TRoomBookListForm final : public vui::Form {
    Q_OBJECT
public:
    static constexpr int HelpContextNumber = 90010;
    static constexpr int BookingImage = 36;

    explicit TRoomBookListForm(QWidget* parent = nullptr);
    ~TRoomBookListForm() override;

    void SetControlPanel(moxControlPanel* panel);
    // The void reason is asked through this provider (the void-reason dialog unless replaced).
    void SetVoidReasons(vrooms::VoidReasonProvider* reasons) { m_reasons = reasons; }
    void ZoomIn();
    void InsertNew();
    void Void();
    // The booking editor's result: a saved booking's "Transaction Number" becomes the active row.
    void BookingEditorClosed(int result);

    moxToolBar* ToolBar = nullptr;
    moxTable* Bookings = nullptr;
    moxBaseGrid* BookingList = nullptr;
    moxListOrganizer Organizer;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void GridEnter();
    void GridExit();
    bool MoveToActiveRow();
    void OpenEditor(int id, const QString& caption);
    int RowOf(int recNo) const;

    vrooms::VoidReasonProvider* m_reasons = nullptr;
    bool m_shown = false;
};

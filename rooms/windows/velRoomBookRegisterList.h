#pragma once

#include "components/grid/mxListOrganizer.h"
#include "platform/ui/Form.h"

class moxBaseGrid;
class moxControlPanel;
class moxTable;
class moxToolBar;

// "Room Book Register": every booking ever posted, voided ones included, newest first; view and
// print only. A single window: closing only hides it. Zoom In needs "Room Book" level 1.
class TRoomBookRegisterForm final : public vui::Form {
    Q_OBJECT
public:
    static constexpr int HelpContextNumber = 90500;
    static constexpr int BookingImage = 36;

    explicit TRoomBookRegisterForm(QWidget* parent = nullptr);
    ~TRoomBookRegisterForm() override;

    void SetControlPanel(moxControlPanel* panel);
    void ZoomIn();

    moxToolBar* ToolBar = nullptr;
    moxTable* bRegister = nullptr;
    moxBaseGrid* rList = nullptr;
    moxListOrganizer Organizer;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void GridEnter();
    void GridExit();

    bool m_shown = false;
};

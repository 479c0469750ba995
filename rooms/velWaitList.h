#pragma once

#include "components/grid/mxListOrganizer.h"
#include "platform/ui/Form.h"

class moxBaseGrid;
class moxControlPanel;
class moxTable;
class moxToolBar;

// "Wait List": the requests for rooms not booked yet, in date order; entries are added and
// changed through the entry editor and removed after a question. A single window: closing only
// hides it. Each action checks the "Wait List" right itself (1 opens, 2 adds, 3 removes).
class TWaitListForm final : public vui::Form {
    Q_OBJECT
public:
    static constexpr int HelpContextNumber = 90300;

    explicit TWaitListForm(QWidget* parent = nullptr);
    ~TWaitListForm() override;

    void SetControlPanel(moxControlPanel* panel);
    void ZoomIn();
    void InsertNew();
    void Void();

    moxToolBar* ToolBar = nullptr;
    moxTable* WaitListTable = nullptr;
    moxBaseGrid* WaitList = nullptr;
    moxListOrganizer Organizer;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void GridEnter();
    void GridExit();
    bool MoveToActiveEntry();
    void OpenEditor(int id);
    void ResyncTo(int recNo);

    bool m_shown = false;
};

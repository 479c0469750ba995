#pragma once

#include "components/grid/mxListOrganizer.h"
#include "platform/ui/Form.h"

#include <memory>

class moxBaseGrid;
class moxControlPanel;
class moxTable;
class moxToolBar;

namespace vrooms {
class WaitListCommands;
}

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
    std::unique_ptr<vrooms::WaitListCommands> m_commands;
    bool m_shown = false;
};

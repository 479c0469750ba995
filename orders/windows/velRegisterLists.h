#pragma once

#include "components/grid/mxListOrganizer.h"
#include "platform/ui/Form.h"

class QAction;
class QMenu;
class moxBaseGrid;
class moxControlPanel;
class moxFormSettings;
class moxTable;
class moxToolBar;

namespace vorders {
struct RegisterListKind;
}

// The historical order list, the voided order and quote lists and the order and quote registers:
// one read-only window of the kind given, single and modeless. Nothing here changes a register
// row; Zoom In opens the entry view, Tools copies into a new order or quote.
class TRegisterListForm final : public vui::Form {
    Q_OBJECT
public:
    // On the central data module, which must outlive the window.
    explicit TRegisterListForm(const vorders::RegisterListKind& kind, QWidget* parent = nullptr);
    ~TRegisterListForm() override;

    const vorders::RegisterListKind& Kind() const { return m_kind; }
    void SetControlPanel(moxControlPanel* panel);

    void ZoomIn();
    void Print();
    void Copy(int entry); // 0 into a new order, 1 into a new quote

    moxToolBar* ToolBar = nullptr;
    moxTable* Register = nullptr;
    moxBaseGrid* oList = nullptr;
    QMenu* mnuTools = nullptr;
    QAction* miCopy[2] = {};
    moxListOrganizer Organizer;
    moxFormSettings* FormSettings = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void GridEnter();
    void GridExit();

    const vorders::RegisterListKind& m_kind;
    bool m_shown = false;
};

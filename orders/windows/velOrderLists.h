#pragma once

#include "components/grid/mxListOrganizer.h"
#include "platform/ui/Form.h"

#include <functional>

class QAction;
class QMenu;
class moxBaseGrid;
struct moxCellAttributes;
class moxControlPanel;
class moxFormSettings;
class moxTable;
class moxToolBar;

namespace vrooms {
class VoidReasonProvider;
}

namespace vorders {
struct OrderListKind;
} // namespace vorders

// The current quote list and the current order (contract) list: one window of the kind given,
// single and modeless (closing only hides it). Every handler tests its right itself, so one
// reached without it changes nothing.
class TOrderListForm final : public vui::Form {
    Q_OBJECT
public:
    // On the central data module and the room-book support tables, which must outlive the window.
    explicit TOrderListForm(const vorders::OrderListKind& kind, QWidget* parent = nullptr);
    ~TOrderListForm() override;

    const vorders::OrderListKind& Kind() const { return m_kind; }
    void SetControlPanel(moxControlPanel* panel);
    // The void-reason dialog the voids ask through; the run's own when not set.
    void SetVoidReasons(vrooms::VoidReasonProvider* reasons) { m_voidReasons = reasons; }

    void ZoomIn();
    void InsertNew();
    void Void();
    void Copy(int entry); // 0 or 1, as the Tools drop-down lists them
    void ConvertToOrder();
    void Print();
    void RefreshList();
    // An editor it opened went away having saved the record with that number (0 or less: none).
    void EditorClosed(int result);

    moxToolBar* ToolBar = nullptr;
    moxTable* MainTable = nullptr;
    moxTable* Rooms = nullptr;
    moxBaseGrid* Grid = nullptr;
    QMenu* mnuTools = nullptr;
    QAction* miConvertToOrder = nullptr;
    QAction* miCopy[2] = {};
    QMenu* mnuPrint = nullptr;
    moxListOrganizer Organizer;
    moxFormSettings* FormSettings = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void GridEnter();
    void GridExit();
    void OpenEditor(int id, const QString& caption);
    void EnableRecordButtons(bool enable);
    QString SelectedNumber() const;
    void ColourRow(int row, const QString& field, moxCellAttributes& attributes);
    void VoidQuote();

    const vorders::OrderListKind& m_kind;
    vrooms::VoidReasonProvider* m_voidReasons = nullptr;
    bool m_shown = false;
};

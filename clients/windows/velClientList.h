#pragma once

#include "components/grid/mxListOrganizer.h"
#include "platform/ui/Form.h"

class QAction;
class QMenu;
class moxBaseGrid;
struct moxCellAttributes;
class moxCheckBoxCell;
class moxColumnHeadings;
class moxControlPanel;
class moxCTEditCell;
class moxEditCell;
class moxNumericCell;
class moxTable;
class moxToolBar;

// The "Customer List": every client in a grid, opened and added through the client editor,
// voided through the void check, the client import under Tools. A single window: closing only
// hides it. Every action tests its right itself, so a handler reached without it changes nothing.
class TClientListForm final : public vui::Form {
    Q_OBJECT
public:
    // On the central data module, which must outlive the window.
    explicit TClientListForm(QWidget* parent = nullptr);
    ~TClientListForm() override;

    void SetControlPanel(moxControlPanel* panel);

    void ZoomIn();
    void InsertNew();
    void Void();
    void RefreshList();
    void ImportClientData();
    // A client editor it opened went away having saved the client with that number.
    void EditorClosed(int result);

    moxToolBar* ToolBar = nullptr;
    moxTable* Clients = nullptr;
    moxBaseGrid* grdClients = nullptr;
    moxColumnHeadings* Headings = nullptr;
    moxCheckBoxCell* mgcAccountHold = nullptr;
    moxNumericCell* mgcAccountBalance = nullptr;
    QMenu* mnuTools = nullptr;
    QAction* miImportClientData = nullptr;
    moxListOrganizer Organizer;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void GridEnter();
    void GridExit();
    void OpenEditor(int id, const QString& caption);
    bool MoveToActiveClient();
    void ResyncTo(int recNo);
    void ColourOwingRow(int row, const QString& field, moxCellAttributes& attributes);

    bool m_shown = false;
};

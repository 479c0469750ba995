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

// The "Template List": every template, opened and added in the template editor, copied with its
// lines under a new short name (Tools, "Templates" level 2) and deleted with level 3. A single
// window: closing only hides it.
class TTemplateListForm final : public vui::Form {
    Q_OBJECT
public:
    explicit TTemplateListForm(QWidget* parent = nullptr);
    ~TTemplateListForm() override;

    void SetControlPanel(moxControlPanel* panel);

    void ZoomIn();
    void InsertNew();
    void Void();
    void RefreshList();
    void CopyAsNewTemplate();
    void EditorClosed(int result);

    moxToolBar* ToolBar = nullptr;
    moxTable* Templates = nullptr;
    moxBaseGrid* TemplateList = nullptr;
    QMenu* mnuTools = nullptr;
    QAction* miCopyAsNewTemplate = nullptr;
    moxFormSettings* FormSettings = nullptr;
    moxListOrganizer Organizer;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void GridEnter();
    void GridExit();
    bool MoveToActiveTemplate();
    void ResyncTo(int recNo);
    void OpenEditor(int id, const QString& caption);
    bool m_shown = false;
};

#pragma once

#include "core/windows/ListWindow.h"

class QAction;
class QMenu;
class moxBaseGrid;
class moxFormSettings;
class moxTable;

// The "Template List": every template, opened and added in the template editor, copied with its
// lines under a new short name (Tools, "Templates" level 2) and deleted with level 3.
class TTemplateListForm final : public TListWindow {
    Q_OBJECT
public:
    explicit TTemplateListForm(QWidget* parent = nullptr);

    void RefreshList() override;
    void CopyAsNewTemplate();
    void EditorClosed(int result) override;

    moxTable* Templates = nullptr;
    moxBaseGrid* TemplateList = nullptr;
    QMenu* mnuTools = nullptr;
    QAction* miCopyAsNewTemplate = nullptr;
    moxFormSettings* FormSettings = nullptr;

private:
    void Shown() override;
    moxToolBarButtonSet GridButtons() const override;
    moxToolBarButtonSet OfferGridButtons(moxToolBarButtonSet enabled, bool hasRows) const override;
};

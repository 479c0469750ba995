#pragma once

#include "platform/ui/Form.h"

#include <QPointer>
#include <QString>

class QLabel;
class QListWidget;
class moxCodeList;
class moxCodeListGrid;
class moxControlPanel;
class moxToolBar;

// "Site Defined Types": the site edits the descriptions and the default code of every code list
// marked user-definable, each saved to the list's file at once by the grid. A single window of the
// control panel: closing it only hides it.
class TCodeListForm final : public vui::Form {
    Q_OBJECT
public:
    static constexpr int HelpContextNumber = 170095;
    // Opening the window asks level 1 of this area (the control panel's menu); changing a list
    // asks level 2, read again each time the window is shown.
    static QString SecurityArea() { return QStringLiteral("Site Defined Types"); }

    explicit TCodeListForm(QWidget* parent = nullptr);

    // The panel the toolbar's button hides and shows and beside which the window is first centred;
    // not owned.
    void SetControlPanel(moxControlPanel* panel);

    // The list of the selected item of the list box; nullptr without a selection or when the code
    // lists module has no such list.
    moxCodeList* SelectedCodeList() const;

    moxToolBar* ToolBar = nullptr;
    QLabel* lblSiteDefinedTypes = nullptr;
    QListWidget* lbxCodeLists = nullptr;
    moxCodeListGrid* grdCodeList = nullptr;
    QLabel* imgDefaultValue = nullptr;
    QLabel* lblDefaultValue = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void FormClose();
    void FillCodeLists();
    void ShowSelectedCodeList();
    void EndGridEdit();
    void SetListBoxLabelFocused(bool focused);

    QPointer<moxControlPanel> m_controlPanel;
    bool m_placed = false;
};

#pragma once

#include "components/grid/mxListOrganizer.h"
#include "platform/ui/Form.h"

class moxBaseGrid;
class moxCheckBoxCell;
class moxColumnHeadings;
class moxControlPanel;
class moxEditCell;
class moxSelectionColumnCell;
class moxTable;
class moxToolBar;

// The "List Of Users": every row of "UserList.DB" in a grid, users opened and added through the
// user editor, removed at once. What may be done follows the logged-in user's own level in
// "User List", whatever "Use Security" says. A single window: closing only hides it.
class TUserListForm final : public vui::Form {
    Q_OBJECT
public:
    static constexpr int HelpContextNumber = 280000;

    // On the central data module, which must outlive the window.
    explicit TUserListForm(QWidget* parent = nullptr);
    ~TUserListForm() override;

    void SetControlPanel(moxControlPanel* panel);

    moxToolBar* ToolBar = nullptr;
    moxTable* tblUsers = nullptr;
    moxBaseGrid* grdUsers = nullptr;
    moxColumnHeadings* Headings = nullptr;
    moxSelectionColumnCell* mgcSelector = nullptr;
    moxEditCell* mgcUsername = nullptr;
    moxEditCell* mgcName = nullptr;
    moxCheckBoxCell* mgcAllowLogin = nullptr;
    moxCheckBoxCell* mgcRequirePassword = nullptr;
    moxCheckBoxCell* mgcCanEMail = nullptr;
    moxEditCell* mgcEMail = nullptr;
    moxListOrganizer Organizer;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void GridEnter();
    void GridExit();
    void ZoomIn();
    void InsertNew();
    void Void();
    void RefreshList();
    void GridDoneEdit(int col);
    // Runs the user editor for the id; a user it saved becomes the active row.
    void EditUser(int id);
    // Moves the table to the active row's user; false when the list is empty.
    bool MoveToActiveUser();
    void ResyncTo(int recNo);

    bool m_placed = false;
};

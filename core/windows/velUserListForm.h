#pragma once

#include "core/windows/ListWindow.h"

class moxBaseGrid;
class moxCheckBoxCell;
class moxColumnHeadings;
class moxEditCell;
class moxSelectionColumnCell;
class moxTable;

// The "List Of Users": every row of "UserList.DB" in a grid, users opened and added through the
// user editor, removed at once. What may be done follows the logged-in user's own level in
// "User List", whatever "Use Security" says.
class TUserListForm final : public TListWindow {
    Q_OBJECT
public:
    static constexpr int HelpContextNumber = 280000;

    // On the central data module, which must outlive the window.
    explicit TUserListForm(QWidget* parent = nullptr);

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

private:
    bool HasListRight(int level) const override;
    void FormShow() override;
    void GridEnter() override;
    void RefreshList() override;
    // Runs the user editor for the id; a user it saved becomes the active row.
    void OpenEditor(int id, const QString& caption) override;
    QString EditorCaption() const override { return {}; }
    bool ConfirmRemoval() override;
    void RemoveActiveRow() override;
};

#pragma once

#include "core/windows/velChangePassword.h"

#include <QString>
#include <QtGlobal>

class QPushButton;
class TUserRightsGrid;
class moxAuditPanel;
class moxCheckBox;
class moxEdit;
class moxTable;
class moxToolBar;

// Whether the logged-in user's own "Rights" hold the "User List" area at the level, whatever
// "Use Security" says: who may change users never depends on the site switch.
bool UserListLevelAtLeast(quint8 level);

// Asks an administrator for a user's new password, twice; it may not be empty.
class TSetPassword final : public TPasswordEntryForm {
    Q_OBJECT
public:
    explicit TSetPassword(QWidget* parent = nullptr);

    // The new password once the dialog ended with Ok.
    QString Password() const;

private:
    void Save() override;
};

// The user editor ("User "), opened through the form launchers: a launch Id above 0 is the
// "Transaction Number" of the user to edit, anything else makes a new user. Result is the saved
// user's number, -1 while nothing was saved. Below "User List" level 2 everything is read-only and
// nothing is ever posted.
class TUserEnterEdit final : public vui::Form {
    Q_OBJECT
public:
    static constexpr int HelpContextNumber = 280010;
    static constexpr int UsernameMessage = 15; // of clErrorsAndWarnings
    static constexpr int FullNameMessage = 8;

    // On the central data module, which must outlive the form.
    explicit TUserEnterEdit(QWidget* parent = nullptr);
    ~TUserEnterEdit() override;

    bool IsReadOnly() const { return m_readOnly; }
    // The row is the logged-in user's own.
    bool IsOwnRow() const { return m_ownRow; }

    moxToolBar* ToolBar = nullptr;
    moxEdit* edtUsername = nullptr;
    moxEdit* edtFullName = nullptr;
    moxCheckBox* cbxAllowLogin = nullptr;
    moxCheckBox* cbxRequirePassword = nullptr;
    moxCheckBox* cbxCanEMail = nullptr;
    moxEdit* edtEMail = nullptr;
    QPushButton* btnClearPassword = nullptr;
    QPushButton* btnSetPassword = nullptr;
    TUserRightsGrid* grdRights = nullptr;
    moxAuditPanel* AuditPanel = nullptr;
    moxTable* tblUsers = nullptr;
    moxTable* tblUnique = nullptr;

private:
    void FormShow();
    void FormClose(vui::CloseAction& action);
    void LoadRecord(int id);
    void ApplyReadOnly();
    void ValidateUsername();
    void ValidateFullName();
    bool UsernameTakenElsewhere(const QString& username);
    void ClearPassword();
    void SetPassword();
    void StorePassword(const QString& password);
    void Save();
    void Cancel();
    bool Editing() const;
    // Posts the row; the result becomes its number and the log-in follows a change of its own row.
    void PostRow();
    void SetResult(int result);
    bool SaveRow();

    bool m_loaded = false;
    bool m_readOnly = false;
    bool m_ownRow = false;
};

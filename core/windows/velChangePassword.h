#pragma once

#include "platform/ui/Form.h"

class QLineEdit;
class TLoginThrottle;
class moxToolBar;

namespace vdb {
class Table;
}

// Puts the password's salted hash in the current row's "Password" field; an empty password
// clears it (no password). The row must be in edit or insert.
void SetStoredPassword(vdb::Table& userList, const QString& password);

// What the password dialogs share: the form toolbar with Help, Save, Cancel and the status button
// above the entries, the new password typed twice, Save enabled while both entries are equal
// (letter case ignored, as passwords are). Cancel and Escape end the dialog with Cancel.
class TPasswordEntryForm : public vui::Form {
    Q_OBJECT
public:
    // nullptr where the old password is not asked.
    QLineEdit* edtOldPassword = nullptr;
    QLineEdit* edtNewPassword = nullptr;
    QLineEdit* edtReEnterPassword = nullptr;
    moxToolBar* ToolBar = nullptr;

    bool SaveEnabled() const;

protected:
    enum class TOldPassword { NotAsked, Asked };
    enum class TEmptyPassword { Refused, Accepted };

    TPasswordEntryForm(const QString& caption, TOldPassword old, TEmptyPassword empty, QWidget* parent);

    // The toolbar's Save, pressed while it is enabled.
    virtual void Save() = 0;

private:
    void EntriesChanged();

    const TEmptyPassword m_empty;
};

// The "Change Password" dialog for the current row of the central user table. Save stores the new
// password's salted hash once "Old Password" matches the current one (empty when there is none);
// a wrong one stores nothing, says nothing and counts as a failed log-in on the throttle.
class TChangePassword final : public TPasswordEntryForm {
    Q_OBJECT
public:
    // The table and the throttle must outlive the dialog.
    TChangePassword(vdb::Table& userList, TLoginThrottle& throttle, QWidget* parent = nullptr);

private:
    void Save() override;
    void StorePassword(const QString& password);

    vdb::Table& m_userList;
    TLoginThrottle& m_throttle;
};

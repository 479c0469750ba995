#pragma once

#include "platform/ui/Form.h"

class QLineEdit;
class QPushButton;
class TLoginThrottle;

namespace vdb {
class Table;
}

// Puts the password's salted hash in the current row's "Password" field; an empty password
// clears it (no password). The row must be in edit or insert.
void SetStoredPassword(vdb::Table& userList, const QString& password);

// What the password dialogs share: Save and Cancel above the entries, the new password typed twice,
// Save enabled while both entries are equal (letter case ignored, as passwords are).
class TPasswordEntryForm : public vui::Form {
    Q_OBJECT
public:
    // nullptr where the old password is not asked.
    QLineEdit* edtOldPassword = nullptr;
    QLineEdit* edtNewPassword = nullptr;
    QLineEdit* edtReEnterPassword = nullptr;
    // Placeholders for the form toolbar's Save and Cancel until the toolbar is built.
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    enum class TOldPassword { NotAsked, Asked };
    enum class TEmptyPassword { Refused, Accepted };

    TPasswordEntryForm(const QString& caption, TOldPassword old, TEmptyPassword empty, QWidget* parent);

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
    void Save();
    void StorePassword(const QString& password);

    vdb::Table& m_userList;
    TLoginThrottle& m_throttle;
};

#pragma once

#include "platform/ui/Form.h"

class QLineEdit;
class QPushButton;
class TLoginThrottle;

namespace vdb {
class Table;
}

// The "Change Password" dialog for the current row of the central user table. Save stores the new
// password's salted hash once "Old Password" matches the current one (empty when there is none);
// a wrong one stores nothing, says nothing and counts as a failed log-in on the throttle.
class TChangePassword final : public vui::Form {
    Q_OBJECT
public:
    // The table and the throttle must outlive the dialog.
    TChangePassword(vdb::Table& userList, TLoginThrottle& throttle, QWidget* parent = nullptr);

    QLineEdit* edtOldPassword = nullptr;
    QLineEdit* edtNewPassword = nullptr;
    QLineEdit* edtReEnterPassword = nullptr;
    // Placeholders for the form toolbar's Save and Cancel until the toolbar is built.
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void EntriesChanged();
    void Save();
    void StorePassword(const QString& password);

    vdb::Table& m_userList;
    TLoginThrottle& m_throttle;
};

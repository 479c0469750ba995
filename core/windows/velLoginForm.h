#pragma once

#include "core/windows/velLogin.h"
#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vdb {
class Table;
}

// The "User Login" dialog over the central user table. Enter anywhere is "Login", Escape cancels. It
// ends with Ok once a user who may log in gave the right password; LoggedInUser then holds that row.
// A failure clears the password, says that the name or password was wrong and delays the next try
// (TLoginThrottle); "Login" is disabled and the wait shown while the delay runs.
class TLoginForm final : public vui::Form {
    Q_OBJECT
public:
    // The table must outlive the form; defaultName is offered in "Username" on every show.
    TLoginForm(vdb::Table& userList, QString defaultName, QWidget* parent = nullptr);

    QLineEdit* edtUsername = nullptr;
    QLineEdit* edtPassword = nullptr;
    QPushButton* btnLogin = nullptr;
    QPushButton* btnChangePassword = nullptr;
    QLabel* lblMessage = nullptr;

private:
    void FormShow();
    void Login();
    void ChangePassword();
    void LoginFailed();
    void ShowWait();

    vdb::Table& m_userList;
    QString m_defaultName;
    TLoginThrottle m_throttle;
    vui::Timer m_retryTimer;
};

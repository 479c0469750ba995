#pragma once

#include "platform/ui/Form.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vdb {
class Table;
}

// Shown in place of the log-in while security is on and no user may administer users: asks for
// the first administrator's name and, twice, the password, and stores them (CreateFirstAdministrator).
// Ends with Ok once the user is on file, the table on the new row; Escape and Cancel end with Cancel.
class TFirstAdministratorForm final : public vui::Form {
    Q_OBJECT
public:
    TFirstAdministratorForm(vdb::Table& userList, const QString& defaultName, QWidget* parent = nullptr);

    QLabel* lblExplanation = nullptr;
    QLineEdit* edtUsername = nullptr;
    QLineEdit* edtPassword = nullptr;
    QLineEdit* edtConfirm = nullptr;
    QLabel* lblProblem = nullptr;
    QPushButton* btnCreate = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void Create();

    vdb::Table& m_userList;
};

// True when the first administrator was created.
bool RunFirstAdministratorDialog(vdb::Table& userList, const QString& defaultName);

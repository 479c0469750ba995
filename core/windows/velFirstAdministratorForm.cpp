/*
 * Asks for the first administrator's name and password and has CreateFirstAdministrator store them
 * in the caller's user table. When the passwords differ or storing throws a standard exception,
 * Create shows a message in lblProblem and leaves the dialog open for another try. Only a store
 * that returns normally ends it with Ok, which RunFirstAdministratorDialog turns into true.
 */
#include "core/windows/velFirstAdministratorForm.h"

#include "core/windows/velLogin.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

TFirstAdministratorForm::TFirstAdministratorForm(vdb::Table& userList, const QString& defaultName, QWidget* parent)
    : vui::Form(parent), m_userList(userList)
{
    setWindowTitle(QStringLiteral("Create Administrator"));
    lblExplanation =
        new QLabel(QStringLiteral("Security is on, but no user on file may administer users. Create the first "
                                  "administrator; that user may then add the others."),
                   this);
    lblExplanation->setWordWrap(true);

    edtUsername = new QLineEdit(defaultName, this);
    edtPassword = new QLineEdit(this);
    edtConfirm = new QLineEdit(this);
    for (QLineEdit* edit : {edtPassword, edtConfirm})
        edit->setEchoMode(QLineEdit::Password);
    lblProblem = new QLabel(this);
    lblProblem->setObjectName(QStringLiteral("lblProblem"));
    lblProblem->setStyleSheet(QStringLiteral("color: #b00000;"));
    lblProblem->setWordWrap(true);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Username"), edtUsername);
    fields->addRow(QStringLiteral("&Password"), edtPassword);
    fields->addRow(QStringLiteral("&Confirm Password"), edtConfirm);

    auto* buttons = new QDialogButtonBox(this);
    btnCreate = buttons->addButton(QStringLiteral("C&reate"), QDialogButtonBox::AcceptRole);
    btnCancel = buttons->addButton(QDialogButtonBox::Cancel);
    btnCreate->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblExplanation);
    layout->addLayout(fields);
    layout->addWidget(lblProblem);
    layout->addWidget(buttons);
    setFixedWidth(360);

    // The button box's own accepted and rejected signals are not used; these two click handlers do
    // the work.
    connect(btnCreate, &QPushButton::clicked, this, [this] { Create(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(vui::ModalResult::Cancel); });
    SetEscapeCancels(true);
    // With a default name filled in, typing starts at the password.
    OnShow = [this] {
        if (edtUsername->text().isEmpty())
            edtUsername->setFocus();
        else
            edtPassword->setFocus();
    };
}

void TFirstAdministratorForm::Create()
{
    // Letter case counts here: "Abc" and "abc" differ and nothing is stored. Two empty entries are
    // equal and go on to CreateFirstAdministrator, which has to throw if it refuses them.
    if (edtPassword->text() != edtConfirm->text()) {
        lblProblem->setText(QStringLiteral("The two passwords differ."));
        // Only the confirmation is cleared; the name and the first password stay for the next try.
        edtConfirm->clear();
        edtConfirm->setFocus();
        return;
    }
    try {
        CreateFirstAdministrator(m_userList, edtUsername->text(), edtPassword->text());
    } catch (const std::exception& error) {
        lblProblem->setText(QString::fromUtf8(error.what()));
        return;
    }
    SetModalResult(vui::ModalResult::Ok);
}

bool RunFirstAdministratorDialog(vdb::Table& userList, const QString& defaultName)
{
    TFirstAdministratorForm form(userList, defaultName);
    return form.ShowModal() == vui::ModalResult::Ok;
}

#include "moc_velFirstAdministratorForm.cpp"

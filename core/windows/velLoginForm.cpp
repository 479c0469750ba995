/*
 * Runs the name and password dialog on a user table lent by the caller. The Login button and the
 * Enter key both lead to Login, which finds the row, checks the password and either stores the
 * user and ends the dialog or calls LoginFailed. A failure starts the throttle's wait, and
 * ShowWait then rearms the single-shot timer until the wait is over. The table's current row is
 * shared state: it must stay on the located user until FromRow has read it.
 */
#include "core/windows/velLoginForm.h"

#include "components/data/mxPassword.h"
#include "core/windows/velChangePassword.h"
#include "core/engine/velUserRights.h"
#include "platform/db/Table.h"
#include "platform/ui/MessageBoxes.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <exception>
#include <utility>

TLoginForm::TLoginForm(vdb::Table& userList, QString defaultName, QWidget* parent)
    : vui::Form(parent), m_userList(userList), m_defaultName(std::move(defaultName)), m_retryTimer(this)
{
    setWindowTitle(QStringLiteral("User Login"));

    edtUsername = new QLineEdit(this);
    edtPassword = new QLineEdit(this);
    edtPassword->setEchoMode(QLineEdit::Password);
    // Qt takes the mask character as a Unicode number; 42 is the asterisk.
    edtPassword->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    auto* username = new QLabel(QStringLiteral("&Username"), this);
    username->setBuddy(edtUsername);
    auto* password = new QLabel(QStringLiteral("&Password"), this);
    password->setBuddy(edtPassword);

    btnLogin = new QPushButton(QStringLiteral("Login"), this);
    btnChangePassword = new QPushButton(QStringLiteral("Change Password"), this);
    // An auto-default button in a dialog would answer Enter itself; with that off, Enter is left
    // to the key handler below.
    for (QPushButton* button : {btnLogin, btnChangePassword}) {
        button->setFlat(true);
        button->setAutoDefault(false);
    }

    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setWordWrap(true);
    lblMessage->setStyleSheet(QStringLiteral("color: #b00000;"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnLogin);
    buttons->addWidget(btnChangePassword);
    auto* layout = new QGridLayout(this);
    layout->addWidget(username, 0, 0);
    layout->addWidget(edtUsername, 0, 1);
    layout->addWidget(password, 1, 0);
    layout->addWidget(edtPassword, 1, 1);
    layout->addWidget(lblMessage, 2, 0, 1, 2);
    layout->addLayout(buttons, 3, 0, 1, 2);
    // With the width fixed, a longer message can only make the dialog taller.
    setFixedWidth(320);

    m_retryTimer.SetEnabled(false);
    m_retryTimer.SetSingleShot(true);
    m_retryTimer.OnTimer = [this] { ShowWait(); };

    connect(btnLogin, &QPushButton::clicked, this, [this] { Login(); });
    connect(btnChangePassword, &QPushButton::clicked, this, [this] { ChangePassword(); });
    connect(edtUsername, &QLineEdit::textChanged, this,
            [this](const QString& text) { btnChangePassword->setEnabled(!text.isEmpty()); });

    OnShow = [this] { FormShow(); };
    SetEscapeCancels(true);
    SetKeyPreview(true);
    OnKeyDown = [this](const QKeyEvent& key) {
        if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter)
            return false;
        Login();
        return true;
    };
}

void TLoginForm::FormShow()
{
    edtUsername->setText(m_defaultName);
    // Set by hand, because textChanged is not sent when the name is the one already shown.
    btnChangePassword->setEnabled(!m_defaultName.isEmpty());
    edtPassword->clear();
    lblMessage->clear();
    if (m_defaultName.isEmpty())
        edtUsername->setFocus();
    else
        edtPassword->setFocus();
}

void TLoginForm::Login()
{
    const QString name = edtUsername->text();
    // Enter still gets here while the button is disabled, so the wait has to be checked again.
    if (name.isEmpty() || !m_throttle.Ready())
        return;
    try {
        m_userList.Refresh();
        // An unknown name, a user who may not log in and a wrong password all end in LoginFailed
        // and show the same message.
        if (!LocateUser(m_userList, name) || !AllowsLogin(m_userList)) {
            LoginFailed();
            return;
        }
        const QString password = edtPassword->text();
        if (!SamePassword(password, m_userList.FieldByName(QStringLiteral("Password")).AsBytes())) {
            LoginFailed();
            return;
        }
        // An empty password matches only a row that has none.
        if (password.isEmpty() && RequiresPassword(m_userList)) {
            // Not counted as a failure: the throttle is left as it is and the dialog stays open.
            vui::MessageDlg(QString::fromLatin1(NoPasswordSetMessage), vui::MessageIcon::Warning,
                            vui::MessageButtons::Ok);
            return;
        }
        m_throttle.Succeeded();
        SetLoggedInUser(TLoggedInUser::FromRow(m_userList));
    } catch (const std::exception& error) {
        vui::ShowError(error);
        // A table error ends the dialog as cancelled rather than leaving it open for another try.
        SetModalResult(vui::ModalResult::Cancel);
        return;
    }
    SetModalResult(vui::ModalResult::Ok);
}

void TLoginForm::LoginFailed()
{
    m_throttle.Failed();
    edtPassword->clear();
    edtPassword->setFocus();
    ShowWait();
}

// Counts the wait down in whole seconds; once it is over, Login is enabled again.
void TLoginForm::ShowWait()
{
    const QString wrong = QStringLiteral("The user name or password is not correct.");
    const int remaining = m_throttle.RemainingMs();
    btnLogin->setEnabled(remaining == 0);
    if (remaining == 0) {
        // Also reached from the timer, so the message stays when the wait text goes.
        lblMessage->setText(wrong);
        adjustSize();
        return;
    }
    // Rounded up, so 3500 ms shows as 4 seconds and the text does not promise too short a wait.
    const int seconds = (remaining + 999) / 1000;
    lblMessage->setText(wrong + QStringLiteral(" Please wait %1 second%2 before trying again.")
                                    .arg(seconds)
                                    .arg(seconds == 1 ? QString() : QStringLiteral("s")));
    adjustSize(); // the wrapped message needs its lines
    // Wakes when the shown number is due to change: with 3500 ms left it waits 500, and with 3000
    // left a full second.
    m_retryTimer.SetInterval(remaining - (seconds - 1) * 1000);
    m_retryTimer.SetEnabled(true);
}

void TLoginForm::ChangePassword()
{
    const QString name = edtUsername->text();
    if (name.isEmpty())
        return;
    try {
        // Besides checking the user, this puts the table on the row that the dialog below works
        // with.
        if (!LocateUser(m_userList, name) || !AllowsLogin(m_userList))
            return;
    } catch (const std::exception& error) {
        vui::ShowError(error);
        return;
    }
    TChangePassword dialog(m_userList, m_throttle, this);
    dialog.ShowModal();
}

#include "moc_velLoginForm.cpp"

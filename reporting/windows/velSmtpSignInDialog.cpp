/*
 * Asks for an SMTP account and password and returns them, or nothing when cancelled. AskSmtpSignIn
 * is the entry: it calls the prompt set through SetSmtpSignInPrompt if there is one, else it runs
 * the dialog and reads the answers after OK. The keep choice is only passed on to the caller, who
 * has to act on it.
 */
#include "reporting/windows/velSmtpSignInDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Returned by reference so that the setter can replace it; it is empty until then, which selects
// the dialog.
SmtpSignInPrompt& SignInPrompt()
{
    static SmtpSignInPrompt prompt;
    return prompt;
}

} // namespace

TSmtpSignInDialog::TSmtpSignInDialog(const QString& host, const QString& account, bool refused, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SmtpSignInDialog"));
    setWindowTitle(QStringLiteral("E-Mail Sign In"));
    lblPrompt = new QLabel(refused ? QStringLiteral("The mail server %1 refused the account or password. Enter them "
                                                    "again.")
                                         .arg(host)
                                   : QStringLiteral("The mail server %1 asks for an account and password.").arg(host),
                           this);
    lblPrompt->setWordWrap(true);
    edtAccount = new QLineEdit(account, this);
    edtAccount->setObjectName(QStringLiteral("edtAccount"));
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    cbxKeep = new QCheckBox(QStringLiteral("&Keep the password for this user on this computer"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Account"), edtAccount);
    fields->addRow(QStringLiteral("&Password"), edtPassword);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addLayout(fields);
    layout->addWidget(cbxKeep);
    layout->addWidget(buttons);
    // OK needs an account that is not just spaces and a password of at least one character; the
    // password is not trimmed, so spaces count.
    const auto update = [this, buttons] {
        buttons->button(QDialogButtonBox::Ok)
            ->setEnabled(!edtAccount->text().trimmed().isEmpty() && !edtPassword->text().isEmpty());
    };
    connect(edtAccount, &QLineEdit::textChanged, this, update);
    connect(edtPassword, &QLineEdit::textChanged, this, update);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The account passed in was set before the signals were connected, so the button's first state
    // has to be worked out here. The focus then goes to the first field still to be filled.
    update();
    (account.isEmpty() ? edtAccount : edtPassword)->setFocus();
    resize(420, sizeHint().height());
}

// Spaces around the account are dropped, but the password is returned exactly as typed.
vmail::SmtpCredentials TSmtpSignInDialog::Credentials() const
{
    return {edtAccount->text().trimmed(), edtPassword->text()};
}

bool TSmtpSignInDialog::Keep() const
{
    return cbxKeep->isChecked();
}

// The prompt stays in force for later calls; passing an empty function brings the dialog back.
void SetSmtpSignInPrompt(SmtpSignInPrompt prompt)
{
    SignInPrompt() = std::move(prompt);
}

std::optional<TSmtpSignIn> AskSmtpSignIn(QWidget* parent, const QString& host, const QString& account, bool refused)
{
    if (const SmtpSignInPrompt& prompt = SignInPrompt())
        return prompt(parent, host, account, refused);
    TSmtpSignInDialog dialog(host, account, refused, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return TSmtpSignIn{dialog.Credentials(), dialog.Keep()};
}

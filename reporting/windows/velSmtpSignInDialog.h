#pragma once

#include "platform/mail/SmtpSend.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;

// Asks for the SMTP account and password at a send; the password is shown as dots and never kept
// unless "Keep" is ticked.
class TSmtpSignInDialog final : public QDialog {
    Q_OBJECT

public:
    TSmtpSignInDialog(const QString& host, const QString& account, bool refused, QWidget* parent = nullptr);

    vmail::SmtpCredentials Credentials() const;
    bool Keep() const;

    QLabel* lblPrompt = nullptr;
    QLineEdit* edtAccount = nullptr;
    QLineEdit* edtPassword = nullptr;
    QCheckBox* cbxKeep = nullptr;
};

struct TSmtpSignIn {
    vmail::SmtpCredentials Credentials;
    bool Keep = false;
};
// The prompt a send shows (the dialog, modally); tests put their own in. Nothing: cancelled.
using SmtpSignInPrompt = std::function<std::optional<TSmtpSignIn>(QWidget* parent, const QString& host,
                                                                  const QString& account, bool refused)>;
void SetSmtpSignInPrompt(SmtpSignInPrompt prompt);
std::optional<TSmtpSignIn> AskSmtpSignIn(QWidget* parent, const QString& host, const QString& account, bool refused);

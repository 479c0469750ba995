#pragma once

#include "platform/mail/SmtpSend.h"

#include <QString>

#include <optional>

namespace vmail {

// The SMTP account and password the user agreed to keep, per host: the password in the desktop's
// secret service when one runs, else in a file only the user can read (0600) in the user's
// configuration folder. Never in the site's settings or the database.
class SmtpAccounts final {
public:
    // configFolder empty: the user's own ($XDG_CONFIG_HOME/velmora).
    explicit SmtpAccounts(QString configFolder = {});

    std::optional<SmtpCredentials> Find(const QString& host) const;
    // Raises std::runtime_error naming the file when it cannot be written.
    void Keep(const QString& host, const SmtpCredentials& credentials) const;
    void Forget(const QString& host) const;

    QString FileName() const { return m_file; }
    // For tests: whether the secret service may be asked (it is by default when one runs).
    static void SetSecretServiceAllowed(bool allowed);

private:
    QString m_file;
};

} // namespace vmail

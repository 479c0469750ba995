#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

namespace vmail {

// How the connection is protected. No setting turns the certificate and host-name checks off.
enum class Security { StartTls, Tls, None };

// "STARTTLS", "TLS" or "None" (letter case ignored); anything else is STARTTLS.
Security SecurityFromText(const QString& text);
QString SecurityText(Security security);

// The port number of "smtp", "submission", "submissions" or a number; 0 when it is neither.
int SmtpPortNumber(const QString& port);

struct SmtpServer {
    QString Host;
    QString Port = QStringLiteral("smtp");
    QString SignOn; // the name the client greets with (EHLO)
    Security Protection = Security::StartTls;
};

struct SmtpCredentials {
    QString Account;
    QString Password;
};

enum class SmtpStep { Connect, Greeting, Authentication, Send, Quit, Close };
QString SmtpStepName(SmtpStep step);

// One step of a send: whether it ended well, libcurl's error code and text, and the server's
// answer lines. Never holds what the client sent, so no password can reach it.
struct SmtpStepReport {
    SmtpStep Step = SmtpStep::Connect;
    bool Ok = true;
    int ErrorCode = 0;
    QString Error;
    QStringList Responses;
};

struct SmtpResult {
    bool Sent = false; // the server accepted every recipient and the data
    bool Cancelled = false;
    bool AuthenticationRefused = false;
    QList<SmtpStepReport> Steps;

    // The failing step with its error and the server's last answer; empty when sent.
    QString FailureText() const;
};

struct SmtpTimeouts {
    std::chrono::milliseconds Step{120000}; // connect, greeting, authentication, quit
    std::chrono::milliseconds Data{900000};
};

// One message over SMTP through libcurl. The dialogue runs on a thread of its own (libcurl waits
// for the server's last answer without returning), and every step and the end reach the caller
// through its event loop, so windows stay live. Start once; Finished is emitted when it has ended,
// also after Cancel.
class SmtpSend final : public QObject {
    Q_OBJECT

public:
    explicit SmtpSend(QObject* parent = nullptr);
    ~SmtpSend() override; // stops a send still running and waits for its thread

    // Raises std::invalid_argument for a server or port that cannot be used, an invalid sender or
    // recipient, and for credentials without encryption.
    void Start(const SmtpServer& server, const std::optional<SmtpCredentials>& credentials, const QString& envelopeFrom,
               const QStringList& recipients, QByteArray message);
    // Asks the running send to stop; Finished follows.
    void Cancel();
    bool Busy() const { return m_state != nullptr; }
    SmtpStep CurrentStep() const { return m_step; }
    const SmtpResult& Result() const { return m_result; }

    // For tests: the authority that signs their server's certificate, in place of the system's
    // trust store, and shorter time-outs. Empty or default values restore the program's own.
    static void SetTestAuthority(const QString& caFile);
    static void SetTestTimeouts(const SmtpTimeouts& timeouts);

signals:
    void StepStarted(vmail::SmtpStep step);
    void Finished();

private:
    struct State;
    friend struct SmtpTrace;
    void Ended();

    std::unique_ptr<State> m_state;
    SmtpResult m_result;
    SmtpStep m_step = SmtpStep::Connect;
};

} // namespace vmail

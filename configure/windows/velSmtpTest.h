#pragma once

#include "platform/mail/SmtpSend.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>

// The e-mail test of the configuration program: one message to the default sender address through
// the mail module, with its security and authentication rules, and a log of the dialogue: the step
// lines, each step's countdown line (replaced in place while it runs), the server's answer lines
// and each request's error code. The log never holds what the client sent, so no password.
class TSmtpTest final : public QObject {
    Q_OBJECT

public:
    static constexpr int WaitSeconds = 120;

    struct Request {
        vmail::SmtpServer Server;
        std::optional<vmail::SmtpCredentials> Credentials;
        QString Address; // sender and recipient
        QString ProgramVersion;
    };

    explicit TSmtpTest(QObject* parent = nullptr);

    const QStringList& Log() const { return m_log; }
    bool Running() const { return m_send != nullptr; }
    // The result of the last test that ended.
    const vmail::SmtpResult& LastResult() const { return m_lastResult; }

    // Starts a test; raises std::invalid_argument when the mail module refuses the settings (the
    // log then ends the test as usual).
    void Start(const Request& request);
    // Ends the current wait and every later one at once.
    void Stop();
    // Brings the countdown line up to date from the clock; the window's timer calls it each second.
    void Tick();

signals:
    void LogChanged();
    void Ended();

private:
    struct StepLog {
        vmail::SmtpStep Step;
        QString WaitLine;
    };

    void StepStarted(vmail::SmtpStep step);
    void Finished();
    void Finish(const vmail::SmtpResult& result);
    void ShowWait();
    static QString WaitLine(int seconds);
    static QString StepLine(vmail::SmtpStep step);

    QStringList m_log;
    qsizetype m_testStart = 0; // the first line of the current test's dialogue
    std::vector<StepLog> m_steps;
    double m_stepStarted = 0; // the clock's time (days) when the current step began
    int m_shownSeconds = WaitSeconds;
    vmail::SmtpSend* m_send = nullptr;
    vmail::SmtpResult m_lastResult;
    QTimer m_timer;
};

#pragma once

#include "tests/support/SmtpTestServer.h"

#include <QThread>

#include <memory>

namespace e2e {

// The mail tests' SMTP server, plain and without accounts, on 127.0.0.1 in a thread of its own:
// the bench's waits poll and never run an event loop.
class MailCatcher final {
public:
    MailCatcher();
    // A server as the options make it (STARTTLS and an account, say).
    explicit MailCatcher(const vtest::SmtpTestServer::Options& options);
    ~MailCatcher();
    MailCatcher(const MailCatcher&) = delete;
    MailCatcher& operator=(const MailCatcher&) = delete;

    quint16 Port() const { return m_port; }
    // What the server received so far.
    QList<vtest::SmtpTestServer::Received> Messages() const;
    int AuthAttempts() const;

private:
    QThread m_thread;
    vtest::SmtpTestServer* m_server = nullptr; // lives in m_thread
    quint16 m_port = 0;
};

} // namespace e2e

/*
 * Runs an SMTP test server on its own thread and answers a test's queries with plain calls. The
 * constructor returns only after the server's start has run, so the port can be read at once.
 * Message and login counts are fetched on the server's thread while the caller blocks.
 */
#include "tests/e2e/MailCatcher.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace e2e {
namespace {

// A thread's event loop needs the application object, which the bench otherwise does without.
void EnsureApplication()
{
    if (QCoreApplication::instance())
        return;
    // Static, since QCoreApplication keeps referring to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "test_e2e";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

vtest::SmtpTestServer::Options Plain()
{
    vtest::SmtpTestServer::Options plain;
    plain.OfferStartTls = false;
    return plain;
}

} // namespace

MailCatcher::MailCatcher() : MailCatcher(Plain())
{
}

MailCatcher::MailCatcher(const vtest::SmtpTestServer::Options& options)
{
    EnsureApplication();
    m_server = new vtest::SmtpTestServer(options);
    m_server->moveToThread(&m_thread);
    // Qt still handles deferred deletes as the thread finishes, so the server is destroyed on its
    // own thread.
    QObject::connect(&m_thread, &QThread::finished, m_server, &QObject::deleteLater);
    m_thread.start();
    QMetaObject::invokeMethod(
        m_server, [this] { m_port = m_server->Start(); }, Qt::BlockingQueuedConnection);
}

MailCatcher::~MailCatcher()
{
    m_thread.quit();
    // A QThread must not be destroyed while running.
    m_thread.wait();
}

QList<vtest::SmtpTestServer::Received> MailCatcher::Messages() const
{
    QList<vtest::SmtpTestServer::Received> messages;
    // Blocking lets the lambda fill a local by reference; called from m_thread itself, it would
    // deadlock.
    QMetaObject::invokeMethod(
        m_server, [&] { messages = m_server->Messages(); }, Qt::BlockingQueuedConnection);
    return messages;
}

int MailCatcher::AuthAttempts() const
{
    int attempts = 0;
    QMetaObject::invokeMethod(
        m_server, [&] { attempts = m_server->AuthAttempts(); }, Qt::BlockingQueuedConnection);
    return attempts;
}

} // namespace e2e

#include "platform/mail/MailMessage.h"
#include "platform/mail/SmtpSend.h"
#include "tests/support/EventLoop.h"
#include "tests/support/SmtpTestServer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using vmail::Security;
using vmail::SmtpStep;
using vtest::SmtpTestServer;

const QString Account = QStringLiteral("ann@example.org");
// The umlaut makes a login succeed only if client and server agree on how the password is encoded.
// The same constant is later searched for in reports and captured output.
const QString Password = QStringLiteral("s3cret-Pässwort");

class SmtpSendTest : public ::testing::Test {
protected:
    // Shared by all tests of the suite. The directory is held by a plain pointer and deleted in
    // TearDownTestSuite, so the key and certificate files last until the final test has ended.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_certificates = vtest::TestCertificates::Make(s_dir->path());
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override
    {
        // If the certificates could not be made, each test stops here with the reason; GoogleTest
        // skips the test body after a fatal failure in SetUp. Otherwise the fault would turn up as
        // a puzzling TLS error.
        ASSERT_TRUE(s_certificates.Error.isEmpty()) << s_certificates.Error.toStdString();
        vmail::SmtpSend::SetTestAuthority(s_certificates.Authority);
    }
    // Both settings are static and outlive any SmtpSend object. Short timeouts left in place could
    // make a later test fail on a slow machine.
    void TearDown() override
    {
        vmail::SmtpSend::SetTestAuthority({});
        vmail::SmtpSend::SetTestTimeouts({});
    }

    // The default argument is evaluated at each call, not when the class is defined, so it sees
    // the certificates made in SetUpTestSuite.
    static SmtpTestServer::Options ServerOptions(const QString& certificate = s_certificates.ServerCertificate)
    {
        SmtpTestServer::Options options;
        options.CertificateFile = certificate;
        options.KeyFile = s_certificates.Key;
        options.Account = Account;
        options.Password = Password;
        return options;
    }

    // Steps holds the names in the order in which StepStarted announced them, so a test can check
    // the order as well as the outcome.
    struct Run {
        vmail::SmtpResult Result;
        QStringList Steps;
    };

    // Performs one complete send to two recipients and returns when it has finished or 30 seconds
    // have passed. The checks inside are EXPECT and not ASSERT, because GoogleTest's fatal checks
    // return without a value and cannot be used in a function that returns one.
    static Run Send(SmtpTestServer& server, Security security, bool withPassword = true,
                    const QString& password = Password, QByteArray message = "Subject: hi\r\n\r\nhello\r\n")
    {
        // The port is known only once the server has started, so this must come before the
        // client's settings are put together; 0 means that it did not start.
        const quint16 port = server.Start();
        EXPECT_NE(port, 0);
        vmail::SmtpSend send;
        Run run;
        // Connected before Start, so that a signal sent early is not missed.
        QObject::connect(&send, &vmail::SmtpSend::StepStarted,
                         [&](SmtpStep step) { run.Steps << vmail::SmtpStepName(step); });
        bool finished = false;
        QObject::connect(&send, &vmail::SmtpSend::Finished, [&] { finished = true; });
        vmail::SmtpServer where{.Host = QStringLiteral("127.0.0.1"),
                                .Port = QString::number(port),
                                .SignOn = QStringLiteral("caterer.example.org"),
                                .Protection = security};
        // Left empty, this tells the client to send without authentication.
        std::optional<vmail::SmtpCredentials> credentials;
        if (withPassword)
            credentials = vmail::SmtpCredentials{Account, password};
        send.Start(where, credentials, QStringLiteral("ann@example.org"),
                   {QStringLiteral("b@example.org"), QStringLiteral("c@example.org")}, std::move(message));
        // Client and server both need the event loop to make progress, so a plain blocking wait
        // would stall them.
        EXPECT_TRUE(vtest::ProcessEventsUntil([&] { return finished; }, 30000));
        run.Result = send.Result();
        return run;
    }

    static QTemporaryDir* s_dir;
    static vtest::TestCertificates s_certificates;
};

QTemporaryDir* SmtpSendTest::s_dir = nullptr;
vtest::TestCertificates SmtpSendTest::s_certificates;

TEST_F(SmtpSendTest, StartTlsWithAuthenticationDeliversTheMessageIntact)
{
    QTemporaryDir files;
    QByteArray image;
    // 31 and 256 share no factor, so every byte value occurs, line ends and zero among them. The
    // page number added to each file makes the three contents differ, and a swapped order is
    // noticed.
    for (int i = 0; i < 70000; ++i)
        image += static_cast<char>((i * 31) % 256);
    QStringList attachments;
    for (int page = 1; page <= 3; ++page) {
        // The number is padded with zeros to four digits: page 1 gives "Report Page 0001.JPG".
        attachments << files.filePath(QStringLiteral("Report Page %1.JPG").arg(page, 4, 10, QLatin1Char('0')));
        QFile file(attachments.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(image + QByteArray::number(page));
    }
    vmail::MailMessage message;
    message.FromName = QStringLiteral("Ann Smith");
    message.FromAddress = Account;
    message.To = vmail::SplitRecipients(QStringLiteral("b@example.org; c@example.org"));
    message.Subject = QStringLiteral("Menü\r\nBcc: evil@example.org");
    // In SMTP a line with a single dot ends the data. If it went out unprotected, the mail would
    // stop there and "Bye" would be lost.
    message.Body = QStringLiteral("Grüße aus der Küche\n.\nBye");
    message.Attachments = attachments;
    message.UserAgent = QStringLiteral("VELMORA Version 6.51");

    // Capturing begins before server and client exist and ends after Send has returned, so
    // whatever the program prints during the whole exchange can be searched for the password.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    SmtpTestServer server(ServerOptions());
    const Run run = Send(server, Security::StartTls, true, Password,
                         vmail::BuildMessage(message, QDateTime(QDate(2027, 3, 1), QTime(9, 0), QTimeZone(0))));
    const std::string output = testing::internal::GetCapturedStderr() + testing::internal::GetCapturedStdout();

    EXPECT_TRUE(run.Result.Sent) << run.Result.FailureText().toStdString();
    EXPECT_TRUE(server.SawTls());
    EXPECT_EQ(server.AuthAttempts(), 1);
    // The change to TLS has no step name of its own; it belongs to greeting, which is why the
    // certificate failures tested further down are expected there.
    EXPECT_EQ(run.Steps.join(QLatin1Char(',')), QStringLiteral("connect,greeting,authentication,send,quit,close"));
    ASSERT_EQ(server.Messages().size(), 1);
    const SmtpTestServer::Received& received = server.Messages().first();
    EXPECT_EQ(received.EnvelopeFrom, QStringLiteral("<ann@example.org>"));
    // The envelope names each recipient separately, whereas the To header carries both in one
    // line.
    EXPECT_EQ(received.Recipients, (QStringList{QStringLiteral("<b@example.org>"), QStringLiteral("<c@example.org>")}));
    EXPECT_TRUE(server.Commands().contains(QStringLiteral("EHLO caterer.example.org")));
    const vtest::ParsedMail mail = vtest::ParsedMail::Parse(received.Data);
    EXPECT_EQ(mail.HeaderValues("From").value(0), QByteArray("\"Ann Smith\" <ann@example.org>"));
    EXPECT_EQ(mail.HeaderValues("User-Agent").value(0), QByteArray("VELMORA Version 6.51"));
    EXPECT_TRUE(mail.HeaderValues("Bcc").isEmpty());
    EXPECT_EQ(vtest::ParsedMail::Decoded(mail.HeaderValues("Subject").value(0)),
              QStringLiteral("MenüBcc: evil@example.org"));
    EXPECT_EQ(mail.Text, QStringLiteral("Grüße aus der Küche\r\n.\r\nBye"));
    ASSERT_EQ(mail.Attachments.size(), 3);
    for (int page = 0; page < 3; ++page) {
        EXPECT_EQ(mail.Attachments.at(page).FileName, QFileInfo(attachments.at(page)).fileName());
        EXPECT_EQ(mail.Attachments.at(page).Content, image + QByteArray::number(page + 1));
    }
    // The password is nowhere the program could show or log it.
    for (const vmail::SmtpStepReport& step : run.Result.Steps) {
        EXPECT_FALSE(step.Error.contains(Password));
        for (const QString& line : step.Responses)
            EXPECT_FALSE(line.contains(Password)) << line.toStdString();
    }
    EXPECT_EQ(output.find(Password.toStdString()), std::string::npos);
}

TEST_F(SmtpSendTest, ImplicitTlsDelivers)
{
    SmtpTestServer::Options options = ServerOptions();
    // Here TLS begins with the connection, before any greeting, so the client has to be set to
    // Security::Tls to match. With StartTls it would wait for a plain greeting first.
    options.ImplicitTls = true;
    SmtpTestServer server(options);
    const Run run = Send(server, Security::Tls);
    EXPECT_TRUE(run.Result.Sent) << run.Result.FailureText().toStdString();
    EXPECT_TRUE(server.SawTls());
    EXPECT_EQ(server.Messages().size(), 1);
}

TEST_F(SmtpSendTest, WithoutEncryptionNoAuthIsEverSent)
{
    SmtpTestServer::Options options = ServerOptions();
    options.CertificateFile.clear();
    SmtpTestServer server(options);
    // Sent without a password, since Start rejects credentials combined with Security::None, as
    // the second half of the test shows.
    const Run run = Send(server, Security::None, false);
    EXPECT_TRUE(run.Result.Sent) << run.Result.FailureText().toStdString();
    EXPECT_FALSE(server.Commands().contains(QStringLiteral("AUTH")));
    EXPECT_EQ(server.AuthAttempts(), 0);

    // The refusal is an exception from Start itself and not a failed result reported later. Busy
    // must be false afterwards: the object is left idle, not half started.
    vmail::SmtpSend send;
    EXPECT_THROW(send.Start({.Host = QStringLiteral("127.0.0.1"),
                             .Port = QStringLiteral("25"),
                             .SignOn = {},
                             .Protection = Security::None},
                            vmail::SmtpCredentials{Account, Password}, Account, {Account}, "x"),
                 std::invalid_argument);
    EXPECT_FALSE(send.Busy());
}

TEST_F(SmtpSendTest, EachFailureNamesItsStepAndSendsNothing)
{
    // Each row changes one thing in a setup that otherwise works, either a server option or the
    // password, and names the step in which the send has to break off.
    const struct Case {
        const char* name;
        std::function<void(SmtpTestServer::Options&)> setUp;
        QString password;
        SmtpStep failingStep;
    } cases[] = {
        {"untrusted certificate", [](auto& o) { o.CertificateFile = s_certificates.SelfSignedCertificate; }, Password,
         SmtpStep::Greeting},
        {"host name mismatch", [](auto& o) { o.CertificateFile = s_certificates.WrongHostCertificate; }, Password,
         SmtpStep::Greeting},
        {"no STARTTLS offered", [](auto& o) { o.OfferStartTls = false; }, Password, SmtpStep::Greeting},
        {"AUTH refused", [](auto&) {}, QStringLiteral("wrong"), SmtpStep::Authentication},
        {"recipient refused", [](auto& o) { o.RefusedRecipient = QStringLiteral("c@example.org"); }, Password,
         SmtpStep::Send},
        {"data refused", [](auto& o) { o.RefuseData = true; }, Password, SmtpStep::Send},
        {"server stops answering", [](auto& o) { o.SilentAfterGreeting = true; }, Password, SmtpStep::Greeting},
    };
    // Short limits let the row with the silent server fail after a fraction of a second, far
    // inside the 30 seconds that Send waits.
    vmail::SmtpSend::SetTestTimeouts({.Step = std::chrono::milliseconds(300), .Data = std::chrono::milliseconds(300)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpTestServer::Options options = ServerOptions();
        c.setUp(options);
        // Every row gets fresh options and a new server, so commands and messages of one row
        // cannot be counted in the next.
        SmtpTestServer server(options);
        const Run run = Send(server, Security::StartTls, true, c.password);
        EXPECT_FALSE(run.Result.Sent);
        EXPECT_TRUE(server.Messages().isEmpty());
        const QString failure = run.Result.FailureText();
        // For a row that expects SmtpStep::Greeting the text has to begin with "The greeting step
        // failed".
        EXPECT_TRUE(failure.startsWith(QStringLiteral("The %1 step failed").arg(vmail::SmtpStepName(c.failingStep))))
            << failure.toStdString();
        // Compares two truth values, so the flag must be set for the wrong password and clear in
        // all the other rows.
        EXPECT_EQ(run.Result.AuthenticationRefused, c.failingStep == SmtpStep::Authentication);
        // The connection is closed whichever step failed, so close is the last step after an error
        // too.
        EXPECT_EQ(run.Steps.last(), QStringLiteral("close"));
    }
}

TEST_F(SmtpSendTest, CancelEndsTheSendAsNotSent)
{
    SmtpTestServer::Options options = ServerOptions();
    // A server that falls silent keeps the client waiting, so the send cannot complete before
    // Cancel is called.
    options.SilentAfterGreeting = true;
    SmtpTestServer server(options);
    const quint16 port = server.Start();
    vmail::SmtpSend send;
    bool finished = false;
    QObject::connect(&send, &vmail::SmtpSend::Finished, [&] { finished = true; });
    send.Start({.Host = QStringLiteral("127.0.0.1"),
                .Port = QString::number(port),
                .SignOn = {},
                .Protection = Security::StartTls},
               std::nullopt, Account, {Account}, "x");
    // The first command shows that the client is connected and in the middle of the exchange; a
    // cancel before that would test a different moment.
    ASSERT_TRUE(vtest::ProcessEventsUntil([&] { return server.Commands().size() > 0; }, 30000));
    send.Cancel();
    // A cancelled send also ends with Finished, and the result is read only after that signal.
    EXPECT_TRUE(vtest::ProcessEventsUntil([&] { return finished; }, 30000));
    EXPECT_FALSE(send.Result().Sent);
    EXPECT_TRUE(send.Result().Cancelled);
    EXPECT_FALSE(send.Busy());
}

TEST_F(SmtpSendTest, ACancelAfterTheDataWasAcknowledgedLeavesTheMessageSent)
{
    SmtpTestServer::Options options = ServerOptions();
    options.SilentAtQuit = true; // the cancel lands while the client waits for the goodbye
    // Two seconds leave time for Cancel to arrive while the client still waits for the goodbye,
    // yet end that wait well within the test's 30 seconds.
    vmail::SmtpSend::SetTestTimeouts(
        {.Step = std::chrono::milliseconds(2000), .Data = std::chrono::milliseconds(2000)});
    SmtpTestServer server(options);
    const quint16 port = server.Start();
    vmail::SmtpSend send;
    bool finished = false;
    QObject::connect(&send, &vmail::SmtpSend::Finished, [&] { finished = true; });
    send.Start({.Host = QStringLiteral("127.0.0.1"),
                .Port = QString::number(port),
                .SignOn = {},
                .Protection = Security::StartTls},
               vmail::SmtpCredentials{Account, Password}, Account, {Account}, "Subject: hi\r\n\r\nhello\r\n");
    // QUIT goes out only after the client read the server's acknowledgement of the data.
    ASSERT_TRUE(vtest::ProcessEventsUntil([&] { return server.Commands().contains(QStringLiteral("QUIT")); }, 30000));
    send.Cancel();
    ASSERT_TRUE(vtest::ProcessEventsUntil([&] { return finished; }, 30000));
    // The server has already accepted the message, so the cancel can no longer take it back.
    // Reporting it as cancelled would lead a user to send it a second time.
    EXPECT_EQ(server.Messages().size(), 1);
    EXPECT_TRUE(send.Result().Sent) << send.Result().FailureText().toStdString();
    EXPECT_FALSE(send.Result().Cancelled);
}

TEST(SmtpSettings, PortsAndSecurityTexts)
{
    // Service names and plain numbers are both accepted, without regard to case or surrounding
    // blanks. 0 means unusable: 70000 is above 65535, the highest port, and pop3 is a real service
    // but not one for sending mail.
    EXPECT_EQ(vmail::SmtpPortNumber(QStringLiteral("smtp")), 25);
    EXPECT_EQ(vmail::SmtpPortNumber(QStringLiteral("Submission")), 587);
    EXPECT_EQ(vmail::SmtpPortNumber(QStringLiteral("submissions")), 465);
    EXPECT_EQ(vmail::SmtpPortNumber(QStringLiteral(" 2525 ")), 2525);
    EXPECT_EQ(vmail::SmtpPortNumber(QStringLiteral("70000")), 0);
    EXPECT_EQ(vmail::SmtpPortNumber(QStringLiteral("pop3")), 0);
    EXPECT_EQ(vmail::SecurityFromText(QStringLiteral("tls")), Security::Tls);
    EXPECT_EQ(vmail::SecurityFromText(QStringLiteral("None")), Security::None);
    EXPECT_EQ(vmail::SecurityFromText(QStringLiteral("")), Security::StartTls);
}

} // namespace

/*
 * Drives the e-mail tab's test button against a local SMTP server and checks the log the window
 * shows, the message the server received and the state of the button. MailForm fills in the tab
 * for the server's port, RunTest clicks and processes events until the test has ended, and
 * OwnLines reduces the log to lines that can be compared exactly. Tests that interrupt a run click
 * the button themselves and wait for a line of the log first. The certificates are shared by the
 * suite, while the authority that makes the client accept them is set and cleared around each
 * test.
 */
#include "configure/windows/velSmtpTest.h"
#include "tests/configure/ConfigureWindowFixture.h"
#include "tests/support/SmtpTestServer.h"
#include "tests/support/WindowShot.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

using vtest::SmtpTestServer;

namespace {

// Serves as sign-in account, default from address and expected recipient alike.
const QString Account = QStringLiteral("office@example.org");
const QString Password = QStringLiteral("Sch0n-geheim");

// The window's e-mail tab against the local server, with STARTTLS and AUTH.
class ConfigureMailTest : public vtest::ConfigureWindowTest {
protected:
    static void SetUpTestSuite()
    {
        // Held by pointer so that the directory, and the certificate files in it, last until
        // TearDownTestSuite deletes it.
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
        ConfigureWindowTest::SetUp();
        // A fatal failure in SetUp skips the body of the test, so no test runs against a server
        // without certificates.
        ASSERT_TRUE(s_certificates.Error.isEmpty()) << s_certificates.Error.toStdString();
        vmail::SmtpSend::SetTestAuthority(s_certificates.Authority);
    }
    void TearDown() override
    {
        // The authority is static state of SmtpSend and would otherwise carry over into later
        // tests of the same process.
        vmail::SmtpSend::SetTestAuthority({});
        ConfigureWindowTest::TearDown();
    }

    static SmtpTestServer::Options ServerOptions()
    {
        SmtpTestServer::Options options;
        options.CertificateFile = s_certificates.ServerCertificate;
        options.KeyFile = s_certificates.Key;
        options.Account = Account;
        options.Password = Password;
        return options;
    }

    // The tab filled in for the port, the password given when the server asks.
    TConfigureForm& MailForm(quint16 port)
    {
        TConfigureForm& form = OpenForm();
        // Stands in for asking the user. It returns the account it was given with the right
        // password and counts how often it was called.
        form.SignIn = [this](const QString&, const QString& account) {
            ++m_signIns;
            return std::optional<vmail::SmtpCredentials>({account, Password});
        };
        form.EMailEnabled->setChecked(true);
        form.SMTPHost->setText("127.0.0.1");
        form.SMTPPort->setText(QString::number(port));
        form.SMTPSignOn->setText("kitchen.example.org");
        form.DefaultEMail->setText(Account);
        form.SMTPAuthentication->setChecked(true);
        return form;
    }

    static bool RunTest(TConfigureForm& form)
    {
        EXPECT_TRUE(form.btnSMTPTest->isEnabled());
        form.btnSMTPTest->click();
        // The click returns while the test is still running, so events must be processed for it to
        // get on. False means it had not ended within the limit.
        return vtest::ProcessEventsUntil([&] { return !form.SmtpTest->Running(); }, 30000);
    }

    static QStringList Log(const TConfigureForm& form) { return form.SMTPTestLog->toPlainText().split(u'\n'); }

    static QTemporaryDir* s_dir;
    static vtest::TestCertificates s_certificates;
    int m_signIns = 0;
};

QTemporaryDir* ConfigureMailTest::s_dir = nullptr;
vtest::TestCertificates ConfigureMailTest::s_certificates;

// The lines of the log that are neither server answers nor countdowns.
QStringList OwnLines(const QStringList& log)
{
    QStringList own;
    for (const QString& line : log) {
        // Three leading spaces mark answers and countdowns, but the request lines have them too
        // and are let through. So "   220 ready" is dropped, while "   Request 1, Error Code 0",
        // "Connecting . . ." and the empty first line are kept.
        if (!line.startsWith("   ") || line.startsWith("   Request "))
            own << line;
    }
    return own;
}

} // namespace

TEST_F(ConfigureMailTest, ASuccessfulTestLogsEveryStepAndTheServersAnswersButNoPassword)
{
    SmtpTestServer server(ServerOptions());
    const quint16 port = server.Start();
    ASSERT_NE(port, 0);
    TConfigureForm& form = MailForm(port);
    ASSERT_TRUE(RunTest(form));
    EXPECT_EQ(form.btnSMTPTest->text(), "Send Test E-Mail To Default From Address");
    // The run makes five requests but asks for the password once.
    EXPECT_EQ(m_signIns, 1);
    ASSERT_EQ(server.Messages().size(), 1);
    EXPECT_EQ(server.Messages()[0].Recipients, QStringList{"<" + Account + ">"});
    EXPECT_TRUE(server.SawTls());
    const vtest::ParsedMail mail = vtest::ParsedMail::Parse(server.Messages()[0].Data);
    EXPECT_EQ(mail.HeaderValues("Subject"), QList<QByteArray>{"VELMORA Test E-Mail Message"});
    EXPECT_EQ(mail.Text.trimmed(), "This is a message sent to test VELMORA's e-mail configuration");
    EXPECT_TRUE(server.Messages()[0].Data.contains("VELMORA Version6.51"));

    const QStringList log = Log(form);
    // The order is exact: each step is followed by its numbered request with code 0, except the
    // closing of the connection, which has none.
    EXPECT_EQ(OwnLines(log), (QStringList{"", "START TEST", "Connecting . . .", "   Request 1, Error Code 0",
                                          "Attaching to server . . .", "   Request 2, Error Code 0", "Signing on . . .",
                                          "   Request 3, Error Code 0", "Sending . . .", "   Request 4, Error Code 0",
                                          "Detaching from server . . .", "   Request 5, Error Code 0",
                                          "Closing connection . . .", "TEST COMPLETE."}));
    // 220 is the SMTP greeting and 235 the answer to an accepted sign-in, so the server's own
    // answers are logged as well. OwnLines had left them out above.
    EXPECT_TRUE(log.contains(QRegularExpression("   220 .*")));
    EXPECT_TRUE(log.contains(QRegularExpression("   235 .*")));
    // The number depends on how fast the run goes, so any count is accepted.
    EXPECT_TRUE(log.contains(QRegularExpression("^   waiting, \\d+ seconds remaining\\.$")));
    EXPECT_FALSE(form.SMTPTestLog->toPlainText().contains(Password));
    EXPECT_FALSE(form.SMTPTestLog->toPlainText().contains(
        QByteArray("\0" + Account.toUtf8() + "\0" + Password.toUtf8()).toBase64()));

    form.Pages->setCurrentWidget(form.tsEMail);
    EXPECT_FALSE(vtest::SaveWindowShot(form, "configure-email-log").isNull());

    // A second test in a row, with the same log below the first.
    ASSERT_TRUE(RunTest(form));
    EXPECT_EQ(server.Messages().size(), 2);
    EXPECT_EQ(Log(form).count("TEST COMPLETE."), 2);
    EXPECT_EQ(Log(form).count("START TEST"), 2);
}

TEST_F(ConfigureMailTest, ARefusedConnectionIsLoggedAsUnableToConnect)
{
    quint16 port = 0;
    {
        // The inner scope destroys the server before the form connects, which frees the port
        // again.
        SmtpTestServer closed(ServerOptions());
        port = closed.Start(); // a port nobody listens on once it is gone
    }
    TConfigureForm& form = MailForm(port);
    ASSERT_TRUE(RunTest(form));
    const QStringList own = OwnLines(Log(form));
    EXPECT_EQ(own.mid(0, 3), (QStringList{"", "START TEST", "Connecting . . ."}));
    // The code depends on the system, so any number other than zero will do.
    EXPECT_TRUE(own.contains(QRegularExpression("   Request 1, Error Code [1-9][0-9]*")));
    EXPECT_EQ(own.mid(own.size() - 3), (QStringList{"Unable to connect - time out or cancelled.",
                                                    "Closing connection . . .", "TEST COMPLETE."}));
    // "TEST COMPLETE." ends a failed run as well, so the result has to be read from Sent.
    EXPECT_FALSE(form.SmtpTest->LastResult().Sent);
}

TEST_F(ConfigureMailTest, StopTestEndsAWaitForAServerThatStoppedAnswering)
{
    SmtpTestServer::Options options = ServerOptions();
    // The server greets and then says nothing more, which leaves the client waiting in the attach
    // step.
    options.SilentAfterGreeting = true;
    SmtpTestServer server(options);
    const quint16 port = server.Start();
    ASSERT_NE(port, 0);
    TConfigureForm& form = MailForm(port);
    // Not RunTest, which would return only after the run had ended.
    form.btnSMTPTest->click();
    // Waiting for this line makes sure the second click falls into the attach step and not into
    // the connecting before it.
    ASSERT_TRUE(vtest::ProcessEventsUntil(
        [&] { return form.SMTPTestLog->toPlainText().contains("Attaching to server . . ."); }, 30000));
    EXPECT_EQ(form.btnSMTPTest->text(), "STOP TEST");
    EXPECT_TRUE(form.btnSMTPTest->isEnabled());
    // While a test runs, the same button stops it instead of starting another.
    form.btnSMTPTest->click();
    ASSERT_TRUE(vtest::ProcessEventsUntil([&] { return !form.SmtpTest->Running(); }, 30000));
    const QStringList own = OwnLines(Log(form));
    EXPECT_EQ(own.mid(own.size() - 3), (QStringList{"Unable to connect - time out or cancelled.",
                                                    "Closing connection . . .", "TEST COMPLETE."}));
    // The closing lines are the same as for a refused connection, so this text is what tells a
    // stop by the user apart.
    EXPECT_TRUE(form.SMTPTestLog->toPlainText().contains("stopped by the user"));
    EXPECT_EQ(form.btnSMTPTest->text(), "Send Test E-Mail To Default From Address");
    EXPECT_TRUE(server.Messages().isEmpty());
}

TEST_F(ConfigureMailTest, TheCountdownLineIsReplacedInPlaceFromTheClock)
{
    // Set up before the click, so that the wait is measured from this time and the countdown
    // stands still until SetNow.
    vbase::FixedClock clock(46000.5);
    SmtpTestServer::Options options = ServerOptions();
    options.SilentAfterGreeting = true;
    SmtpTestServer server(options);
    const quint16 port = server.Start();
    TConfigureForm& form = MailForm(port);
    form.btnSMTPTest->click();
    ASSERT_TRUE(vtest::ProcessEventsUntil(
        [&] { return form.SMTPTestLog->toPlainText().contains("Attaching to server . . ."); }, 30000));
    // Taken once the countdown line is there, so that a line added by Tick would show up as a
    // larger size.
    const qsizetype lines = form.SmtpTest->Log().size();
    EXPECT_EQ(form.SmtpTest->Log().last(), "   waiting, 120 seconds remaining.");
    // The clock counts in days, hence the division by 86400. After 30.4 seconds, 120 - 30.4 = 89.6
    // remain and 89 is shown: the fraction is cut off, as rounding would give 90.
    clock.SetNow(46000.5 + 30.4 / 86400.0);
    // Called directly, so the update does not depend on when a timer fires.
    form.SmtpTest->Tick();
    EXPECT_EQ(form.SmtpTest->Log().last(), "   waiting, 89 seconds remaining.");
    EXPECT_EQ(form.SmtpTest->Log().size(), lines) << "replaced, not added";
    // Ends the run before the form and the server go out of use. The last countdown line stays in
    // the log afterwards.
    form.btnSMTPTest->click();
    ASSERT_TRUE(vtest::ProcessEventsUntil([&] { return !form.SmtpTest->Running(); }, 30000));
    EXPECT_TRUE(Log(form).contains("   waiting, 89 seconds remaining."));
}

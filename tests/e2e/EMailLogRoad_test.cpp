// A report e-mailed over STARTTLS to a server that asks for a password: the sign-in asked at the
// first send, a wrong password refused and asked again, the right one kept; the next send asks
// nothing. The E-Mail Log, opened between the sends, shows what went out, read again on each show.
#include "tests/e2e/MailCatcher.h"
#include "tests/e2e/Road.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Named, so that its names stay apart from the other cases built into the same unit.
namespace e2e::maillog {

const QString kReport = QStringLiteral("Report");
const QString kSend = QStringLiteral("Send E-Mail");
const QString kSignIn = QStringLiteral("E-Mail Sign In");
const QString kLog = QStringLiteral("E-Mail Log");
const QString kAccount = QStringLiteral("office@example.com");
const QString kPassword = QStringLiteral("Ofen-42-Brot");

// The test's own authority and a server certificate it signs, made before the server starts.
struct Certificates {
    Certificates() : made(vtest::TestCertificates::Make(dir.path())) {}
    QTemporaryDir dir;
    vtest::TestCertificates made;
};

vtest::SmtpTestServer::Options SignedServer(const vtest::TestCertificates& certificates)
{
    vtest::SmtpTestServer::Options options;
    options.CertificateFile = certificates.ServerCertificate;
    options.KeyFile = certificates.Key;
    options.Account = kAccount;
    options.Password = kPassword;
    return options;
}

class EMailLogRoad : public Road, public ::testing::WithParamInterface<const char*> {
protected:
    EMailLogRoad() : m_mail(SignedServer(m_certificates.made)) {}

    QString Locale() const override { return QString::fromLatin1(GetParam()); }
    void PrepareSite(const QString& directory) override
    {
        ASSERT_TRUE(m_certificates.made.Error.isEmpty()) << m_certificates.made.Error.toStdString();
        ASSERT_TRUE(QDir().mkpath(desk().Home()));
        ASSERT_TRUE(QFile::copy(m_certificates.made.Authority,
                                QDir(desk().Home()).filePath(QStringLiteral("mail-authority.pem"))));
        QFile settings(QDir(directory).filePath(QStringLiteral("VELMORA.INI")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(QStringLiteral("[EMail]\nEnabled=1\nType=0\nSMTP Host Name=127.0.0.1\nSMTP Port=%1\n"
                                      "SMTP Security=STARTTLS\nSMTP Authentication=1\n"
                                      "Default From Address=%2\n")
                           .arg(m_mail.Port())
                           .arg(kAccount)
                           .toUtf8());
    }
    QString Shot(const QString& name) { return desk().Shot(QStringLiteral("maillog-%1-%2").arg(Locale(), name)); }

    void WaitForFocus(const QString& name)
    {
        desk().WaitUntil(
            [&] {
                const auto focus = desk().Focused();
                return focus && focus->Name() == name;
            },
            QStringLiteral("the focus on \"%1\"").arg(name));
    }
    // The report window on the site's own layouts, its E-Mail pressed: the form, the recipient typed.
    void StartMail(const QString& subject)
    {
        Open(QStringLiteral("Reports"), {QStringLiteral("Report Layouts")});
        desk().WaitForWindow(kReport);
        desk().WaitUntil([&] { return Active().Title() == kReport && desk().Focused().has_value(); },
                         QStringLiteral("the report window to have the keyboard"));
        desk().Key(QStringLiteral("alt+e"));
        desk().WaitForWindow(kSend);
        WaitForFocus(QStringLiteral("edtTo"));
        desk().Type(QStringLiteral("chef@example.com ; ") + kAccount);
        desk().Key(QStringLiteral("alt+u"));
        WaitForFocus(QStringLiteral("edtSubject"));
        desk().Key(QStringLiteral("ctrl+a"));
        desk().Type(subject);
    }
    void WaitForStatus(const QString& text)
    {
        desk().WaitForWidget(
            kSend, [&](const Widget& w) { return w.Name() == QLatin1String("StatusBar") && w.Text() == text; },
            QStringLiteral("the status \"%1\"").arg(text));
    }
    // The form and the report window closed from the keyboard.
    void CloseMail()
    {
        desk().Key(QStringLiteral("F11"));
        desk().WaitWindowGone(kSend);
        desk().WaitUntil([&] { return Active().Title() == kReport; }, QStringLiteral("the report window again"));
        desk().Key(QStringLiteral("alt+c"));
        desk().WaitWindowGone(kReport);
    }
    // The log's rows as its grid holds them (without the headings).
    void OpenLog(int rows, const QString& shot)
    {
        Open(QStringLiteral("Maintenance"), {kLog});
        desk().WaitForWindow(kLog);
        desk().WaitUntil([&] { return Grid(kLog).data.value("rows").toInt() == rows + 1; },
                         QStringLiteral("%1 rows in the log").arg(rows));
        Shot(shot);
        desk().Key(QStringLiteral("F11"));
        desk().WaitWindowGone(kLog);
    }

    Certificates m_certificates;
    MailCatcher m_mail;
};

TEST_P(EMailLogRoad, TheSignInIsAskedRefusedAndKeptAndTheLogShowsWhatWentOut)
{
    StartMail(QStringLiteral("Our layouts"));
    Shot(QStringLiteral("01-send"));
    desk().Key(QStringLiteral("alt+s"));

    // The account is the sender's; the password is asked for, typed wrong, refused, asked again.
    desk().WaitForWindow(kSignIn);
    WaitForFocus(QStringLiteral("edtPassword"));
    EXPECT_EQ(desk().Field(kSignIn, QStringLiteral("Account")).Text(), kAccount);
    desk().Type(QStringLiteral("wrong-one"));
    desk().Key(QStringLiteral("Return"));
    desk().WaitForWidget(
        kSignIn, [](const Widget& w) { return w.Text().contains(QLatin1String("refused the account or password")); },
        QStringLiteral("the sign-in asked again"));
    WaitForFocus(QStringLiteral("edtPassword"));
    desk().Type(kPassword);
    desk().Key(QStringLiteral("alt+k"));
    Shot(QStringLiteral("02-sign-in"));
    desk().Key(QStringLiteral("Return"));
    desk().WaitWindowGone(kSignIn);
    WaitForStatus(QStringLiteral("TRANSMISSION COMPLETED"));
    WaitForRows(QStringLiteral("EMailLog"), 1, QStringLiteral("\"Subject\" = 'Our layouts'"));
    EXPECT_EQ(m_mail.AuthAttempts(), 2);
    const QList<vtest::SmtpTestServer::Received> first = m_mail.Messages();
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first.first().Recipients,
              (QStringList{QStringLiteral("<chef@example.com>"), QStringLiteral("<office@example.com>")}));
    EXPECT_FALSE(first.first().Data.contains(kPassword.toUtf8()));
    // Kept where only the user reads it, never with the site's settings or in the database.
    const QString kept = QDir(desk().Home()).filePath(QStringLiteral(".config/velmora/smtp-accounts"));
    EXPECT_TRUE(QFileInfo::exists(kept));
    EXPECT_EQ(QFile::permissions(kept) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_EQ(SiteDatabase().Count(QStringLiteral("EMailLog"), QStringLiteral("\"Comments\" LIKE '%Ofen%'")), 0);
    CloseMail();

    OpenLog(1, QStringLiteral("03-log-one"));

    // The kept password: nothing asked.
    StartMail(QStringLiteral("Our layouts again"));
    desk().Key(QStringLiteral("alt+s"));
    WaitForStatus(QStringLiteral("TRANSMISSION COMPLETED"));
    EXPECT_FALSE(desk().FindWindow(kSignIn).has_value());
    EXPECT_EQ(m_mail.AuthAttempts(), 3);
    WaitForRows(QStringLiteral("EMailLog"), 2);
    CloseMail();

    OpenLog(2, QStringLiteral("04-log-two"));
}

INSTANTIATE_TEST_SUITE_P(Locales, EMailLogRoad, ::testing::Values("en_US.UTF-8", "de_DE.UTF-8"),
                         [](const ::testing::TestParamInfo<const char*>& region) {
                             return std::string(region.param).substr(0, 5);
                         });

} // namespace e2e::maillog

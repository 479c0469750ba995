/*
 * Checks a TNetInstallLocation on its own, downloading from an HTTPS server on the local machine
 * into one file in a temporary directory. SetUp makes the certificates, starts the server and
 * points the location at its port and authority; a download test then fills Answers, calls
 * Download and looks at the result, the events and the file left behind. Asked shows which
 * requests reached the server. The tests cover how directory names become URLs, the progress
 * reports, failures, cancelling, and logins that are refused before a request is made.
 */
#include "installers/kit/cmp_TNetInstallLocation.h"
#include "tests/kit/HttpsTestServer.h"
#include "tests/support/SmtpTestServer.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A location on the local HTTPS server, its certificate signed by the test's own authority.
class NetInstallLocation : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_certificates = vtest::TestCertificates::Make(m_dir.path());
        ASSERT_TRUE(m_certificates.Error.isEmpty()) << m_certificates.Error.toStdString();
        m_server = std::make_unique<HttpsTestServer>(m_certificates.ServerCertificate, m_certificates.Key);
        const quint16 port = m_server->Start();
        ASSERT_NE(port, 0);
        m_location = &m_script.Create<vkit::TNetInstallLocation>(QStringLiteral("NetLocation"));
        m_location->LoginInformation.Hostname = QStringLiteral("127.0.0.1:%1").arg(port);
        m_location->LoginInformation.Directory = QStringLiteral("\\setup\\files");
        m_location->CertificateAuthorityFile = m_certificates.Authority;
    }
    // The abort flag is static and outlives the location, and the cancelling test leaves it set.
    void TearDown() override { vkit::TNetInstallLocation::SetDownloadAbort(false); }

    QString Local() const { return m_dir.filePath(QStringLiteral("download.1")); }
    // toHex gives 64 lowercase digits, the form in which Download is handed its expected digest.
    static QByteArray Sha256(const QByteArray& data)
    {
        return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
    }
    // The message of the error the download raised; empty when it raised none.
    template <typename Error>
    QString ErrorOf(const std::function<void()>& step)
    {
        // An exception of another type comes back with a prefix, so a check on how the message
        // starts fails and shows what was thrown instead.
        try {
            step();
        } catch (const Error& error) {
            return error.Message();
        } catch (const std::exception& other) {
            return QStringLiteral("another error: ") + QString::fromUtf8(other.what());
        }
        return {};
    }

    QTemporaryDir m_dir;
    vtest::TestCertificates m_certificates;
    std::unique_ptr<HttpsTestServer> m_server;
    vkit::TScript m_script;
    vkit::TNetInstallLocation* m_location = nullptr;
};

TEST(NetInstallLocationNames, TheServerDirectory)
{
    vkit::TScript script;
    auto& location = script.Create<vkit::TNetInstallLocation>(QStringLiteral("Net"));
    struct Case {
        const char* directory;
        const char* server;
    } const cases[] = {{"", "/"}, {"  ", "/"}, {"\\setup\\files", "/setup/files/"}, {" setup/ ", "/setup/"}};
    // Blank names give the root. Otherwise the ends are trimmed, backslashes turn into slashes and
    // one slash stands at each end, so \setup\files becomes /setup/files/ and a name already
    // ending in a slash gets no second one.
    for (const Case& c : cases) {
        location.LoginInformation.Directory = QLatin1String(c.directory);
        EXPECT_EQ(location.ServerDirectory(), QLatin1String(c.server)) << c.directory;
    }
    location.LoginInformation.Hostname = QStringLiteral("https://downloads.example.org");
    EXPECT_EQ(location.UrlOf(QStringLiteral("My Files.1")),
              QStringLiteral("https://downloads.example.org/setup/My%20Files.1"));
}

TEST_F(NetInstallLocation, DownloadsWithProgressIntoTheLocalFile)
{
    QByteArray body;
    // The body is 108890 bytes: 20 + 270 + 3600 + 45000 for the numbers below 10000 and 60000 for
    // the rest, each with its space. It has to arrive in more than one block for the progress
    // checks below.
    for (int n = 0; n < 20000; ++n)
        body += QByteArray::number(n) + ' ';
    m_server->Answers["/setup/files/files.1"] = {200, body};
    std::vector<vkit::TDownloadStatusParameter> progress;
    m_location->OnDataReceived = [&](vkit::TNetInstallLocation&, const vkit::TDownloadStatusParameter& status) {
        progress.push_back(status);
    };
    // Stays false both when the event does not fire and when it reports an abort.
    bool after = false;
    m_location->OnAfterDownload = [&](vkit::TNetInstallLocation&, bool aborted) { after = !aborted; };

    ASSERT_TRUE(m_location->Download(QStringLiteral("files.1"), Local(), Sha256(body)));
    QFile file(Local());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE, so a mismatch does not print both bodies.
    EXPECT_TRUE(file.readAll() == body);
    EXPECT_TRUE(after);
    EXPECT_EQ(m_server->Asked(), QStringList{QStringLiteral("/setup/files/files.1")});
    ASSERT_GT(progress.size(), 1U);
    int total = 0;
    for (const auto& status : progress) {
        // Bytes is the size of one block and TotalBytes the sum so far, so the reports must come
        // in order with none lost.
        total += status.Bytes;
        EXPECT_EQ(status.TotalBytes, total);
        EXPECT_EQ(status.FileSize, body.size());
        EXPECT_EQ(status.FileName, QStringLiteral("files.1"));
    }
    EXPECT_EQ(progress.back().PercentDone, 100);
    EXPECT_LT(progress.front().PercentDone, 100);

    // The status decides, not the text: a found file that begins with "404" is a file.
    m_server->Answers["/setup/files/numbers.1"] = {200, "404 is a number"};
    // No digest is passed here, and the download still succeeds.
    EXPECT_TRUE(m_location->Download(QStringLiteral("numbers.1"), Local()));
}

TEST_F(NetInstallLocation, FailuresLeaveNoFile)
{
    m_server->Answers["/setup/files/files.1"] = {200, "the archive"};
    m_server->Answers["/setup/files/forbidden.1"] = {403, "Forbidden"};
    m_server->Answers["/setup/files/broken.1"] = {500, "Internal Server Error"};
    m_server->Answers["/setup/files/empty.1"] = {200, ""};
    struct Case {
        QString remote;
        QByteArray digest;
        QString says;
    } const cases[] = {
        {QStringLiteral("files.1"), Sha256("another archive"),
         QStringLiteral("The file files.1 from the server is not the one the distribution was built with")},
        {QStringLiteral("missing.1"), {}, QStringLiteral("Could not find the file missing.1 on the server")},
        {QStringLiteral("forbidden.1"), {}, QStringLiteral("Cannot open file forbidden.1 on server")},
        {QStringLiteral("broken.1"), {}, QStringLiteral("Cannot open file broken.1 on server")},
        {QStringLiteral("empty.1"), {}, QStringLiteral("Could not find the file empty.1 on the server")},
    };
    // missing.1 has no entry in Answers, and an empty body with status 200 is reported in the same
    // words; 403 and 500 share the other message. The cases use one local path, so a file left by
    // one could show in the next.
    for (const Case& c : cases) {
        const QString message = ErrorOf<vkit::ENIL>([&] { m_location->Download(c.remote, Local(), c.digest); });
        EXPECT_TRUE(message.startsWith(c.says)) << message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(Local())) << c.remote.toStdString();
    }
    const QString refused =
        ErrorOf<vkit::ENIL_HTTPOpenFile>([&] { m_location->Download(QStringLiteral("forbidden.1"), Local()); });
    EXPECT_TRUE(refused.contains(QStringLiteral("Response from server HTTP 403"))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(m_location->LoginInformation.Hostname)) << refused.toStdString();
    EXPECT_FALSE(
        ErrorOf<vkit::ENIL_FileNotFound>([&] { m_location->Download(QStringLiteral("gone.1"), Local()); }).isEmpty());

    // A server whose certificate the authority did not sign is not trusted.
    m_location->CertificateAuthorityFile = m_certificates.SelfSignedCertificate;
    // files.1 is still served and no digest is given, so the certificate is what fails here. This
    // comes last because the changed authority holds for every later download.
    EXPECT_FALSE(
        ErrorOf<vkit::ENIL_OpenService>([&] { m_location->Download(QStringLiteral("files.1"), Local()); }).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Local()));
}

TEST_F(NetInstallLocation, ACancelledDownloadLeavesNoPartialFile)
{
    // The flag set during the first report stops the transfer before a second one. Cancelling is
    // not an error: Download returns false, and OnAfterDownload still runs, with true.
    m_server->Answers["/setup/files/files.1"] = {200, QByteArray(300000, 'x')};
    int blocks = 0;
    m_location->OnDataReceived = [&](vkit::TNetInstallLocation&, const vkit::TDownloadStatusParameter&) {
        ++blocks;
        vkit::TNetInstallLocation::SetDownloadAbort(true); // the copy window's Cancel
    };
    bool aborted = false;
    m_location->OnAfterDownload = [&](vkit::TNetInstallLocation&, bool wasAborted) { aborted = wasAborted; };
    EXPECT_FALSE(m_location->Download(QStringLiteral("files.1"), Local()));
    EXPECT_EQ(blocks, 1);
    EXPECT_TRUE(aborted);
    EXPECT_FALSE(QFileInfo::exists(Local()));
}

TEST_F(NetInstallLocation, OnlyAnonymousHttpsIsUsedOrBuilt)
{
    const QString host = m_location->LoginInformation.Hostname;
    struct Case {
        std::function<void(vkit::TLoginInformation&)> change;
        QString says;
    } const cases[] = {
        {[&](vkit::TLoginInformation& l) { l.Hostname = QStringLiteral("http://") + host; },
         QStringLiteral("names http://")},
        {[&](vkit::TLoginInformation& l) { l.Hostname = QStringLiteral("ftp://") + host; },
         QStringLiteral("names ftp://")},
        {[](vkit::TLoginInformation& l) { l.Protocol = vkit::TInternetProtocol::ipFTP; }, QStringLiteral("uses FTP")},
        {[](vkit::TLoginInformation& l) {
             l.Anonymous = false;
             l.Username = QStringLiteral("builder");
             l.Password = QStringLiteral("secret");
         },
         QStringLiteral("carries a user name or password")},
        {[](vkit::TLoginInformation& l) { l.Password = QStringLiteral("secret"); },
         QStringLiteral("carries a user name or password")},
        {[&](vkit::TLoginInformation& l) { l.Hostname = QStringLiteral("https://builder:secret@") + host; },
         QStringLiteral("carries a user name or password in its host name")},
    };
    for (const Case& c : cases) {
        // A fresh login each time keeps one case's change out of the next.
        vkit::TLoginInformation login;
        login.Hostname = host;
        c.change(login);
        m_location->LoginInformation = login;
        const QString atBuild = ErrorOf<vkit::ENIL_Refused>([&] { m_location->CheckForBuild(); });
        EXPECT_TRUE(atBuild.contains(c.says)) << atBuild.toStdString();
        EXPECT_FALSE(
            ErrorOf<vkit::ENIL_Refused>([&] { m_location->Download(QStringLiteral("files.1"), Local()); }).isEmpty());
        // The refusal must not repeat the password it refuses.
        EXPECT_FALSE(atBuild.contains(QStringLiteral("secret")));
    }
    // Both refusals come before a request is sent.
    EXPECT_TRUE(m_server->Asked().isEmpty());
}

} // namespace

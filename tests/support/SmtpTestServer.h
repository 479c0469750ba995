#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>
#include <QTcpServer>

#include <memory>

class QSslSocket;

namespace vtest {

// Certificates made for one test run with the openssl command, inside dir: an authority, a
// server certificate it signs for 127.0.0.1, one it signs for another host, and a self-signed one.
struct TestCertificates {
    QString Authority;         // the authority's certificate (PEM), for SmtpSend::SetTestAuthority
    QString ServerCertificate; // 127.0.0.1, signed by the authority
    QString WrongHostCertificate;
    QString SelfSignedCertificate;
    QString Key;   // the one key of the three server certificates
    QString Error; // why they could not be made; empty when made

    static TestCertificates Make(const QString& dir);
};

// A small SMTP server on 127.0.0.1 for the mail tests, in the test's own event loop: STARTTLS or
// implicit TLS, AUTH PLAIN against one account, and faults on demand.
class SmtpTestServer final : public QTcpServer {
    Q_OBJECT

public:
    struct Options {
        QString CertificateFile;
        QString KeyFile;
        bool ImplicitTls = false;
        bool OfferStartTls = true;
        QString Account;
        QString Password;
        QString RefusedRecipient; // answered 550
        bool RefuseData = false;  // the text answered 554
        bool SilentAfterGreeting = false;
        bool SilentAtQuit = false; // QUIT never answered
    };
    struct Received {
        QString EnvelopeFrom;
        QStringList Recipients;
        QByteArray Data; // dot-unstuffed, CRLF line ends
    };

    explicit SmtpTestServer(Options options, QObject* parent = nullptr);
    ~SmtpTestServer() override;

    quint16 Start(); // the port; 0 when it could not listen

    const QList<Received>& Messages() const { return m_messages; }
    // Every command line the server read, AUTH lines with their arguments cut off.
    const QStringList& Commands() const { return m_commands; }
    int AuthAttempts() const { return m_authAttempts; }
    bool SawTls() const { return m_sawTls; }

protected:
    void incomingConnection(qintptr handle) override;

private:
    struct Client;
    void ReadLines(Client& client);
    void Command(Client& client, const QByteArray& line);
    void Reply(Client& client, const QByteArray& text);

    Options m_options;
    QSslCertificate m_certificate;
    QSslKey m_key;
    std::vector<std::unique_ptr<Client>> m_clients;
    QList<Received> m_messages;
    QStringList m_commands;
    int m_authAttempts = 0;
    bool m_sawTls = false;
};

// The parts of a received MIME message: the unfolded headers, the decoded text and attachments.
struct ParsedMail {
    QList<std::pair<QByteArray, QByteArray>> Headers; // name as sent, value unfolded
    QString Text;
    struct Attachment {
        QString FileName;
        QByteArray ContentType;
        QByteArray Content;
    };
    QList<Attachment> Attachments;

    static ParsedMail Parse(const QByteArray& data);
    QList<QByteArray> HeaderValues(const QByteArray& name) const;
    // The value with RFC 2047 words decoded.
    static QString Decoded(const QByteArray& value);
};

} // namespace vtest

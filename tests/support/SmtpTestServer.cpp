/*
 * Makes short-lived certificates, plays the server side of an SMTP dialogue and takes received
 * MIME messages apart. Each connection has a Client with its socket, unread bytes and dialogue
 * state. A readyRead signal leads to ReadLines, which cuts the bytes into lines and passes them to
 * Command or, after DATA, adds them to the message. Command answers through Reply, while the
 * messages, command log and counters are shared by all connections for the test to read.
 * ParsedMail needs no server and works on the stored bytes alone.
 */
#include "tests/support/SmtpTestServer.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>

namespace vtest {

namespace {

// An empty result means success; otherwise the text holds the arguments and what the program
// printed. A program that cannot start and one that runs past 60 seconds both fail the first
// check.
QString RunOpenSsl(const QString& dir, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    // openssl explains its failures on standard error, which readAll would miss if the channels
    // stayed apart.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("openssl %1: %2")
            .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(process.readAll()));
    return {};
}

bool WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The paths are filled in before anything runs, so they are set even on failure and only an empty
// Error tells that the files exist.
TestCertificates TestCertificates::Make(const QString& dir)
{
    TestCertificates made;
    const auto path = [&](const char* name) { return dir + QLatin1Char('/') + QLatin1String(name); };
    made.Authority = path("authority.pem");
    made.ServerCertificate = path("server.pem");
    made.WrongHostCertificate = path("wrong-host.pem");
    made.SelfSignedCertificate = path("self-signed.pem");
    made.Key = path("server.key");
    // The alternative names come from these files when the request is signed. One request is
    // signed twice, so the two server certificates share a key but name different hosts.
    WriteText(path("server.ext"), "subjectAltName=IP:127.0.0.1\n");
    WriteText(path("wrong-host.ext"), "subjectAltName=DNS:mail.example.invalid\n");
    // With -nodes the keys are written unencrypted, so no step stops to ask for a passphrase.
    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // The order matters: the signing steps read authority.key and server.csr, and the last step
    // reads the server key, all written by earlier steps.
    const QList<QStringList> steps{
        QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
            QStringList{QStringLiteral("-keyout"), path("authority.key"), QStringLiteral("-out"), made.Authority,
                        QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                        QStringLiteral("/CN=Mail Test Authority"), QStringLiteral("-addext"),
                        QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                        QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
        QStringList{QStringLiteral("req")} + ec +
            QStringList{QStringLiteral("-keyout"), made.Key, QStringLiteral("-out"), path("server.csr"),
                        QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")},
        {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), path("server.csr"),
         QStringLiteral("-CA"), made.Authority, QStringLiteral("-CAkey"), path("authority.key"),
         QStringLiteral("-set_serial"), QStringLiteral("1"), QStringLiteral("-days"), QStringLiteral("2"),
         QStringLiteral("-extfile"), path("server.ext"), QStringLiteral("-out"), made.ServerCertificate},
        {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), path("server.csr"),
         QStringLiteral("-CA"), made.Authority, QStringLiteral("-CAkey"), path("authority.key"),
         QStringLiteral("-set_serial"), QStringLiteral("2"), QStringLiteral("-days"), QStringLiteral("2"),
         QStringLiteral("-extfile"), path("wrong-host.ext"), QStringLiteral("-out"), made.WrongHostCertificate},
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-key"), made.Key, QStringLiteral("-out"),
         made.SelfSignedCertificate, QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
         QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")}};
    for (const QStringList& step : steps) {
        made.Error = RunOpenSsl(dir, step);
        // Going on would let the next step overwrite the text of the one that failed.
        if (!made.Error.isEmpty())
            break;
    }
    return made;
}

// InData and AwaitingAuth decide how the next line is read: as message text, as credentials or as
// a command.
struct SmtpTestServer::Client {
    std::unique_ptr<QSslSocket> Socket;
    // Holds an incomplete line until the rest of it arrives.
    QByteArray Pending;
    bool InData = false;
    bool AwaitingAuth = false;
    Received Message;
};

SmtpTestServer::SmtpTestServer(Options options, QObject* parent) : QTcpServer(parent), m_options(std::move(options))
{
    if (!m_options.CertificateFile.isEmpty()) {
        // Without a certificate file both members stay null and connections get no certificate.
        // The key is read as an elliptic curve key, the kind Make produces.
        m_certificate = QSslCertificate(ReadAll(m_options.CertificateFile), QSsl::Pem);
        m_key = QSslKey(ReadAll(m_options.KeyFile), QSsl::Ec, QSsl::Pem);
    }
}

// Members are destroyed in reverse order, so the message and command lists go before m_clients.
// Cutting the connections first keeps a closing socket from calling back into them.
SmtpTestServer::~SmtpTestServer()
{
    close();
    for (auto& client : m_clients)
        client->Socket->disconnect(this);
}

quint16 SmtpTestServer::Start()
{
    // Port 0 lets the system choose a free port, so servers running side by side do not collide.
    return listen(QHostAddress::LocalHost, 0) ? serverPort() : 0;
}

void SmtpTestServer::incomingConnection(qintptr handle)
{
    auto client = std::make_unique<Client>();
    client->Socket = std::make_unique<QSslSocket>();
    QSslSocket& socket = *client->Socket;
    socket.setSocketDescriptor(handle);
    // Set before any handshake, since implicit TLS and STARTTLS both use them.
    if (!m_certificate.isNull()) {
        socket.setLocalCertificate(m_certificate);
        socket.setPrivateKey(m_key);
    }
    // The lambdas keep this reference. It survives the move into m_clients because the Client
    // stays in place on the heap, and clients are not removed while the server lives.
    Client& own = *client;
    connect(&socket, &QSslSocket::readyRead, this, [this, &own] { ReadLines(own); });
    // Runs after either kind of handshake. Only implicit TLS greets here, because a STARTTLS
    // client was already greeted in plain text.
    connect(&socket, &QSslSocket::encrypted, this, [this, &own] {
        m_sawTls = true;
        if (m_options.ImplicitTls)
            Reply(own, "220 127.0.0.1 ESMTP test server");
    });
    m_clients.push_back(std::move(client));
    if (m_options.ImplicitTls)
        socket.startServerEncryption();
    else
        Reply(own, "220 127.0.0.1 ESMTP test server");
}

// Adds the final line end, so a reply of several lines brings only the inner ones.
void SmtpTestServer::Reply(Client& client, const QByteArray& text)
{
    client.Socket->write(text + "\r\n");
    client.Socket->flush();
}

// Handles every complete line and keeps the remainder. With "EHLO a\r\nMA" end is 6, 8 bytes are
// removed, Command gets "EHLO a" and "MA" waits for the next call.
void SmtpTestServer::ReadLines(Client& client)
{
    client.Pending += client.Socket->readAll();
    qsizetype end = 0;
    while ((end = client.Pending.indexOf("\r\n")) >= 0) {
        const QByteArray line = client.Pending.left(end);
        client.Pending.remove(0, end + 2);
        // Checked for each line, because a command may switch the mode while later lines already
        // wait in Pending.
        if (!client.InData) {
            Command(client, line);
            continue;
        }
        // A lone dot ends the text. A refused message is answered but not stored, and both
        // outcomes clear it for the next mail.
        if (line == ".") {
            client.InData = false;
            if (m_options.RefuseData) {
                Reply(client, "554 5.6.0 Message refused by the test");
            } else {
                m_messages.append(client.Message);
                Reply(client, "250 2.0.0 Accepted");
            }
            client.Message = {};
            continue;
        }
        // Senders double a leading dot so that text cannot look like the end mark: "..x" is stored
        // as ".x".
        client.Message.Data += (line.startsWith("..") ? line.mid(1) : line) + "\r\n";
    }
}

void SmtpTestServer::Command(Client& client, const QByteArray& line)
{
    // The decoded text has three parts separated by zero bytes. "\0user\0pw" gives "", "user" and
    // "pw"; the first is ignored, and a different number of parts is refused. Failed attempts
    // count too.
    const auto checkPlain = [&](const QByteArray& encoded) {
        ++m_authAttempts;
        const QList<QByteArray> parts = QByteArray::fromBase64(encoded).split('\0');
        const bool ok = parts.size() == 3 && QString::fromUtf8(parts.at(1)) == m_options.Account &&
                        QString::fromUtf8(parts.at(2)) == m_options.Password;
        Reply(client, ok ? "235 2.7.0 Authentication successful" : "535 5.7.8 Authentication credentials invalid");
    };
    // Must come before the verb is read, since this line holds credentials. The log gets a
    // placeholder instead, and the flag covers one line only.
    if (client.AwaitingAuth) {
        client.AwaitingAuth = false;
        m_commands << QStringLiteral("(AUTH response)");
        checkPlain(line);
        return;
    }
    const QByteArray verb = line.split(' ').constFirst().toUpper();
    m_commands << (verb == "AUTH" ? QStringLiteral("AUTH") : QString::fromUtf8(line));
    // Comes after the logging, so a test can still see which command was left unanswered.
    if (m_options.SilentAfterGreeting)
        return;
    if (verb == "EHLO" || verb == "HELO") {
        // Skips the verb and its space, so "EHLO box" is greeted as "box". A hyphen after the code
        // announces another line; the last line has a space.
        QByteArray answer = "250-127.0.0.1 greets " + line.mid(5) + "\r\n";
        if (m_options.OfferStartTls && !client.Socket->isEncrypted() && !m_options.ImplicitTls)
            answer += "250-STARTTLS\r\n";
        answer += "250-AUTH PLAIN\r\n250 8BITMIME";
        Reply(client, answer);
    } else if (verb == "STARTTLS") {
        // The reply has to leave in plain text, as the client starts its handshake only after
        // reading it.
        Reply(client, "220 2.0.0 Ready to start TLS");
        client.Socket->startServerEncryption();
    } else if (verb == "AUTH") {
        const QList<QByteArray> words = line.split(' ');
        // Credentials may follow on the same line as a third word; with two words they are asked
        // for by 334 and come on the next line.
        if (words.size() < 2 || words.at(1).toUpper() != "PLAIN") {
            Reply(client, "504 5.5.4 Unrecognized authentication type");
        } else if (words.size() >= 3) {
            checkPlain(words.at(2));
        } else {
            client.AwaitingAuth = true;
            Reply(client, "334 ");
        }
    } else if (verb == "MAIL") {
        // Drops recipients left by an earlier, unfinished mail.
        client.Message = {};
        // Keeps what follows the colon, brackets and parameters included: "MAIL FROM:<a@b> SIZE=5"
        // gives "<a@b> SIZE=5".
        client.Message.EnvelopeFrom = QString::fromUtf8(line.mid(line.indexOf(':') + 1)).trimmed();
        Reply(client, "250 2.1.0 Ok");
    } else if (verb == "RCPT") {
        const QString recipient = QString::fromUtf8(line.mid(line.indexOf(':') + 1)).trimmed();
        // The empty check is needed because every text contains the empty one. A refused recipient
        // is left out, while the others stay in the message.
        if (!m_options.RefusedRecipient.isEmpty() && recipient.contains(m_options.RefusedRecipient)) {
            Reply(client, "550 5.1.1 No such user here");
        } else {
            client.Message.Recipients << recipient;
            Reply(client, "250 2.1.5 Ok");
        }
    } else if (verb == "DATA") {
        client.InData = true;
        Reply(client, "354 End data with <CR><LF>.<CR><LF>");
    } else if (verb == "QUIT") {
        if (m_options.SilentAtQuit)
            return;
        Reply(client, "221 2.0.0 Bye");
        // Closes only after waiting data is written, so the farewell still gets out.
        client.Socket->disconnectFromHost();
    } else if (verb == "RSET" || verb == "NOOP") {
        Reply(client, "250 2.0.0 Ok");
    } else {
        Reply(client, "502 5.5.2 Command not recognized");
    }
}

namespace {

QByteArray Unfolded(const QByteArray& value)
{
    QByteArray out = value;
    out.replace("\r\n ", " ").replace("\r\n\t", " ");
    return out;
}

// Keeps order and repeated names. Lines without a colon, or starting with one, are skipped.
QList<std::pair<QByteArray, QByteArray>> HeadersOf(const QByteArray& block)
{
    QList<std::pair<QByteArray, QByteArray>> headers;
    for (const QByteArray& line : Unfolded(block).split('\n')) {
        const QByteArray clean = line.endsWith('\r') ? line.chopped(1) : line;
        const qsizetype colon = clean.indexOf(':');
        if (colon > 0)
            headers.append({clean.left(colon), clean.mid(colon + 1).trimmed()});
    }
    return headers;
}

QByteArray ValueOf(const QList<std::pair<QByteArray, QByteArray>>& headers, const QByteArray& name)
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// For boundary="abc" the rest starts at the quote, the closing quote is at 4, and the 3 bytes from
// 1 give abc.
QByteArray Parameter(const QByteArray& value, const QByteArray& name)
{
    const qsizetype at = value.indexOf(name + "=");
    if (at < 0)
        return {};
    QByteArray rest = value.mid(at + name.size() + 1);
    if (rest.startsWith('"'))
        return rest.mid(1, rest.indexOf('"', 1) - 1);
    return rest.left(rest.indexOf(';'));
}

} // namespace

QString ParsedMail::Decoded(const QByteArray& value)
{
    QString out;
    qsizetype at = 0;
    while (at < value.size()) {
        const qsizetype start = value.indexOf("=?UTF-8?B?", at);
        if (start < 0) {
            out += QString::fromUtf8(value.mid(at));
            break;
        }
        const QByteArray between = value.mid(at, start - at);
        // White space between two encoded words only separates them and is dropped; at the very
        // start it belongs to the value.
        if (!between.trimmed().isEmpty() || at == 0)
            out += QString::fromUtf8(between);
        const qsizetype end = value.indexOf("?=", start + 10);
        out += QString::fromUtf8(QByteArray::fromBase64(value.mid(start + 10, end - start - 10)));
        at = end + 2;
    }
    return out;
}

// Decodes the content of each part as base64 without looking at its transfer encoding, so messages
// must be sent that way. Of several parts that are not attachments, the last one sets Text.
ParsedMail ParsedMail::Parse(const QByteArray& data)
{
    ParsedMail mail;
    const qsizetype split = data.indexOf("\r\n\r\n");
    mail.Headers = HeadersOf(data.left(split));
    const QByteArray boundary = "--" + Parameter(ValueOf(mail.Headers, "Content-Type"), "boundary");
    QByteArray joined = data.mid(split + 4);
    qsizetype at = joined.indexOf(boundary);
    while (at >= 0) {
        const qsizetype start = at + boundary.size();
        // The closing delimiter has two more hyphens. Without this stop, what follows would be
        // read as a part and overwrite Text.
        if (joined.mid(start, 2) == "--")
            break;
        const qsizetype next = joined.indexOf(boundary, start);
        // Skips the line end after the delimiter: with start 5 and next 40, the part is the 33
        // bytes from 7 to 39.
        const QByteArray part = joined.mid(start + 2, next - start - 2);
        const qsizetype headEnd = part.indexOf("\r\n\r\n");
        const auto headers = HeadersOf(part.left(headEnd));
        QByteArray content = part.mid(headEnd + 4);
        content = QByteArray::fromBase64(content.replace("\r\n", ""));
        const QByteArray type = ValueOf(headers, "Content-Type");
        const QByteArray disposition = ValueOf(headers, "Content-Disposition");
        if (disposition.startsWith("attachment"))
            mail.Attachments.append(
                {Decoded(Parameter(disposition, "filename")), type.left(type.indexOf(';')), content});
        else
            mail.Text = QString::fromUtf8(content);
        at = next;
    }
    return mail;
}

// Unlike ValueOf, gives every occurrence in order, so a test can detect a repeated header.
QList<QByteArray> ParsedMail::HeaderValues(const QByteArray& name) const
{
    QList<QByteArray> values;
    for (const auto& [key, value] : Headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            values << value;
    }
    return values;
}

} // namespace vtest

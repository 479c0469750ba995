/*
 * Serves fixed answers over TLS to a client running in the same test. The test fills Answers,
 * calls Start for the port and keeps the event loop turning; each connection is encrypted, read up
 * to the end of its request header, answered and closed. Asked then tells which paths came in, in
 * order.
 */
#pragma once

#include <QFile>
#include <QSslKey>
#include <QSslSocket>
#include <QStringList>
#include <QTcpServer>

#include <map>
#include <memory>
#include <vector>

// An HTTPS server on 127.0.0.1 in the test's own event loop: each path answers its status and body,
// any other 404; it notes the paths asked for.
class HttpsTestServer final : public QTcpServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
    };

    // Both files must be PEM and the key an elliptic curve one. If either cannot be opened,
    // certificate and key stay null and no handshake can succeed.
    HttpsTestServer(const QString& certificateFile, const QString& keyFile)
    {
        QFile certificate(certificateFile);
        QFile key(keyFile);
        if (certificate.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly)) {
            m_certificate = QSslCertificate(certificate.readAll(), QSsl::Pem);
            m_key = QSslKey(key.readAll(), QSsl::Ec, QSsl::Pem);
        }
    }
    ~HttpsTestServer() override
    {
        close();
        // m_asked is destroyed before m_sockets, so a socket that signals while it is being
        // deleted would reach a dead list through the handler.
        for (auto& socket : m_sockets)
            socket->disconnect();
    }

    // Port 0 lets the system pick a free one; a returned 0 means that listening failed.
    quint16 Start() { return listen(QHostAddress::LocalHost, 0) ? serverPort() : 0; }
    std::map<QByteArray, Answer> Answers;
    const QStringList& Asked() const { return m_asked; }

protected:
    void incomingConnection(qintptr handle) override
    {
        auto owned = std::make_unique<QSslSocket>();
        QSslSocket* socket = owned.get();
        socket->setSocketDescriptor(handle);
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        // A request may arrive in several pieces. The buffer is shared with the handler so that it
        // lives on between the calls.
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QSslSocket::readyRead, this, [this, socket, request] {
            request->append(socket->readAll());
            if (!request->contains("\r\n\r\n"))
                return;
            // The second word of the request line: "GET /a HTTP/1.1" gives "/a".
            const QByteArray path = request->split(' ').value(1);
            m_asked.append(QString::fromUtf8(path));
            const auto found = Answers.find(path);
            const Answer answer = found == Answers.end() ? Answer{404, "<html>Not Found</html>"} : found->second;
            socket->write("HTTP/1.1 " + QByteArray::number(answer.status) + " Test\r\nContent-Length: " +
                          QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body);
            socket->disconnectFromHost();
        });
        m_sockets.push_back(std::move(owned));
        socket->startServerEncryption();
    }

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
    std::vector<std::unique_ptr<QSslSocket>> m_sockets;
    QStringList m_asked;
};

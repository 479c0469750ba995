#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vmail {

// A plain-text message with files attached, as it goes to the server.
struct MailMessage {
    QString FromName;
    QString FromAddress;
    QStringList To;
    QString Subject;
    QString Body;
    QStringList Attachments; // file paths, attached in this order
    QString UserAgent;
};

// True for a bare address of the form local@domain: no display name, blanks or brackets.
bool IsValidAddress(const QString& address);

// The pieces of a ";"-separated recipient list, each trimmed; empty pieces are dropped.
QStringList SplitRecipients(const QString& text);

// The first piece of SplitRecipients that is no valid address; empty when all are.
QString FirstInvalidAddress(const QStringList& addresses);

// Header text with every control character (CR and LF among them) removed.
QString CleanHeaderText(const QString& text);

// A header value: ASCII as it stands, anything else as RFC 2047 encoded words, folded.
QByteArray EncodeHeaderText(const QString& text);

// The whole message, MIME multipart with CRLF line ends. Raises a std::runtime_error naming the
// file when an attachment cannot be read.
QByteArray BuildMessage(const MailMessage& message, const QDateTime& date);

} // namespace vmail

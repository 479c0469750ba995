/*
 * Builds a complete MIME mail message in memory and offers the address checks that go with it.
 * BuildMessage writes the headers, then the body and each attachment as base64 parts between
 * boundary lines, and ends with the closing boundary. Header text goes through CleanHeaderText
 * before it is quoted or encoded, because a line break left inside would start a new header line.
 * Recipient text is meant to pass through SplitRecipients and then FirstInvalidAddress beforehand,
 * since BuildMessage does not validate addresses itself.
 */
#include "platform/mail/MailMessage.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cstdlib>
#include <stdexcept>

namespace vmail {

namespace {

// 45 is a multiple of 3, so a full chunk needs no base64 padding. With the 12 characters around it
// a word is 72 long, within the 75 that RFC 2047 allows.
constexpr qsizetype EncodedChunkBytes = 45; // 60 base64 characters: a word stays under 76
// The longest line MIME permits for base64 content.
constexpr qsizetype Base64LineLength = 76;

// DEL (0x7f) counts as not ASCII; an empty text counts as ASCII.
bool IsAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7e)
            return false;
    }
    return true;
}

// Collects UTF-8 bytes until the next character would pass the limit, then closes the word. Thirty
// "é" are 60 bytes: the first word takes 22 of them (44 bytes), the second the other 8. Empty text
// gives an empty result.
QByteArray EncodedWords(const QString& text)
{
    QByteArray result;
    QByteArray chunk;
    const auto flush = [&] {
        if (chunk.isEmpty())
            return;
        // The line break and blank fold the header; a reader drops the white space between two
        // adjacent encoded words, so the text joins up again.
        if (!result.isEmpty())
            result += "\r\n ";
        result += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    // Whole characters (surrogate pairs kept together) per word, as RFC 2047 asks.
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype length = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            length = 2;
        const QByteArray bytes = text.mid(i, length).toUtf8();
        // Tested before the character is added, so its bytes never end up split between two words.
        if (chunk.size() + bytes.size() > EncodedChunkBytes)
            flush();
        chunk += bytes;
        // Steps over the low half of a surrogate pair, already taken with the high one.
        i += length - 1;
    }
    flush();
    return result;
}

// Each line, the last included, ends in CRLF, so a boundary written next starts on a line of its
// own. 100 bytes become 136 characters, on lines of 76 and 60. Empty data gives no lines.
QByteArray Base64Lines(const QByteArray& data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray lines;
    lines.reserve(encoded.size() + encoded.size() / Base64LineLength * 2 + 2);
    for (qsizetype at = 0; at < encoded.size(); at += Base64LineLength)
        lines += encoded.mid(at, Base64LineLength) + "\r\n";
    return lines;
}

// A parameter value of Content-Type or Content-Disposition: a quoted string, or encoded words.
QByteArray ParameterValue(const QString& text)
{
    QString clean = CleanHeaderText(text);
    if (!IsAscii(clean))
        return '"' + EncodedWords(clean) + '"';
    // Backslashes are doubled before the quotes are escaped; the other way round, the backslash
    // put before a quote would be doubled as well and the quote would end the string early.
    clean.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return '"' + clean.toLatin1() + '"';
}

QByteArray Mailbox(const QString& name, const QString& address)
{
    const QString clean = CleanHeaderText(name).trimmed();
    if (clean.isEmpty())
        return address.toLatin1();
    // Quoting an ASCII name keeps a comma in it from being read as the start of another mailbox.
    return (IsAscii(clean) ? ParameterValue(clean) : EncodedWords(clean)) + " <" + address.toLatin1() + '>';
}

QByteArray Boundary()
{
    QByteArray random(18, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(random.data()), 18 / sizeof(quint32));
    // The parts are written in standard base64, which has no "_", so no content line can be
    // mistaken for this boundary.
    return "=_velmora_" + random.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray MessageId(const QString& fromAddress)
{
    QByteArray random(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(random.data()), 16 / sizeof(quint32));
    const QString domain = fromAddress.section(QLatin1Char('@'), 1);
    // An address with nothing after an "@" gets localhost, since the identifier needs a right-hand
    // side.
    return '<' + random.toHex() + '@' + (domain.isEmpty() ? QByteArrayLiteral("localhost") : domain.toLatin1()) + '>';
}

QByteArray DateHeader(const QDateTime& date)
{
    // RFC 5322 spells the day and month in English, whatever the user's locale.
    const int offset = date.offsetFromUtc() / 60;
    // The sign is written separately and the digits come from the absolute value: 330 minutes give
    // +0530, and -210 give -0330.
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
    return (QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")) + zone).toLatin1();
}

} // namespace

bool IsValidAddress(const QString& address)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?"
                       "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)*$"));
    // The pattern allows dots anywhere before the "@", so a leading, doubled or trailing dot there
    // is refused separately. A domain of one label, without a dot, is accepted.
    return address.size() <= 254 && !address.startsWith(QLatin1Char('.')) && !address.contains(QStringLiteral("..")) &&
           !address.contains(QStringLiteral(".@")) && pattern.match(address).hasMatch();
}

// Only ";" separates: "a; ;b" gives "a" and "b", while a comma stays inside its piece and makes
// IsValidAddress refuse it.
QStringList SplitRecipients(const QString& text)
{
    QStringList pieces;
    for (const QString& piece : text.split(QLatin1Char(';'))) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            pieces << trimmed;
    }
    return pieces;
}

// An empty result means that all are valid, so the list must hold no empty strings;
// SplitRecipients drops them.
QString FirstInvalidAddress(const QStringList& addresses)
{
    for (const QString& address : addresses) {
        if (!IsValidAddress(address))
            return address;
    }
    return {};
}

QString CleanHeaderText(const QString& text)
{
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        // Removed characters leave nothing in their place, so a tab between two words joins them.
        // The Unicode line and paragraph separators go as well.
        const QChar::Category category = c.category();
        if (category != QChar::Other_Control && category != QChar::Separator_Line &&
            category != QChar::Separator_Paragraph)
            clean += c;
    }
    return clean;
}

QByteArray EncodeHeaderText(const QString& text)
{
    const QString clean = CleanHeaderText(text);
    // Mail lines may hold at most 998 characters; the limit of 900 leaves room for the header's
    // name. Longer ASCII text is sent as encoded words because those are folded.
    if (IsAscii(clean) && clean.size() <= 900)
        return clean.toLatin1();
    return EncodedWords(clean);
}

QByteArray BuildMessage(const MailMessage& message, const QDateTime& date)
{
    const QByteArray boundary = Boundary();
    QStringList to;
    for (const QString& address : message.To)
        to << CleanHeaderText(address);
    QByteArray data;
    data += "Date: " + DateHeader(date) + "\r\n";
    data += "From: " + Mailbox(message.FromName, CleanHeaderText(message.FromAddress)) + "\r\n";
    data += "To: " + to.join(QStringLiteral(", ")).toLatin1() + "\r\n";
    data += "Subject: " + EncodeHeaderText(message.Subject) + "\r\n";
    data += "Message-ID: " + MessageId(message.FromAddress) + "\r\n";
    if (!message.UserAgent.isEmpty())
        data += "User-Agent: " + EncodeHeaderText(message.UserAgent) + "\r\n";
    data += "MIME-Version: 1.0\r\n";
    // The empty line after this header ends the headers.
    data += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    // Text before the first boundary is ignored by MIME readers and seen only in programs that do
    // not know the format.
    data += "This is a message in MIME format.\r\n";

    QString body = message.Body;
    // All line ends become LF first and only then CRLF; replacing LF directly would turn an
    // existing CRLF into CR CR LF.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    body.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    data += "--" + boundary + "\r\n";
    data += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    data += Base64Lines(body.toUtf8());

    const QMimeDatabase types;
    for (const QString& path : message.Attachments) {
        QFile file(path);
        // One unreadable attachment abandons the whole message, so no message lacking a file is
        // returned.
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(
                QStringLiteral("The attachment \"%1\" cannot be read: %2").arg(path, file.errorString()).toStdString());
        const QByteArray content = file.readAll();
        const QString name = QFileInfo(path).fileName();
        data += "--" + boundary + "\r\n";
        // The type comes from the file name's extension alone, without looking at the content.
        data += "Content-Type: " + types.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toLatin1() +
                "; name=" + ParameterValue(name) + "\r\n";
        data += "Content-Transfer-Encoding: base64\r\n";
        data += "Content-Disposition: attachment; filename=" + ParameterValue(name) + "\r\n\r\n";
        data += Base64Lines(content);
    }
    // The two hyphens after the boundary mark the end of the last part.
    data += "--" + boundary + "--\r\n";
    return data;
}

} // namespace vmail

/*
 * Checks address validation, the splitting of recipient text and the building of a complete mail.
 * The message tests fill a MailMessage, hand it to BuildMessage with a fixed time and read the
 * resulting bytes back through ParsedMail. So most checks look at what a receiving program would
 * see, not at one particular encoding. No server is started here; only the attachment test writes
 * files, in a temporary directory of its own.
 */
#include "platform/mail/MailMessage.h"
#include "tests/support/SmtpTestServer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using vmail::MailMessage;

// The zone is a fixed 3600 seconds east of UTC, so the Date header ends in +0100 whatever zone the
// machine is set to.
QDateTime SentAt()
{
    return QDateTime(QDate(2027, 3, 1), QTime(10, 30), QTimeZone(3600));
}

TEST(MailAddresses, SyntaxIsChecked)
{
    const struct {
        const char* address;
        bool valid;
    } cases[] = {
        {"ann@example.org", true},
        {"a.b+tag@mail.example.co.uk", true},
        {"ann", false},
        {"ann@", false},
        {"@example.org", false},
        {"ann @example.org", false},
        {"Ann <ann@example.org>", false},
        {"ann@example.org\r\nBcc: x@y.z", false},
        {"ann..b@example.org", false},
        {"ann@-example.org", false},
        {"", false},
    };
    // The address is printed on failure because a failed check would otherwise not tell which row
    // it came from.
    for (const auto& c : cases)
        EXPECT_EQ(vmail::IsValidAddress(QString::fromLatin1(c.address)), c.valid) << c.address;
}

TEST(MailAddresses, RecipientsAreSplitAtSemicolonsAndTrimmed)
{
    // Blanks on either side of a separator are removed, and the semicolon at the end must not add
    // an empty fourth entry.
    EXPECT_EQ(vmail::SplitRecipients(QStringLiteral("a@x.org; b@x.org ;c@x.org;")),
              (QStringList{QStringLiteral("a@x.org"), QStringLiteral("b@x.org"), QStringLiteral("c@x.org")}));
    EXPECT_TRUE(vmail::SplitRecipients(QStringLiteral(" ; ")).isEmpty());
    // The result is the offending entry itself, not its position.
    EXPECT_EQ(vmail::FirstInvalidAddress({QStringLiteral("a@x.org"), QStringLiteral("b at x.org")}),
              QStringLiteral("b at x.org"));
}

TEST(MailMessage, HeadersCannotBeInjectedAndNonAsciiIsEncoded)
{
    MailMessage message;
    // Copied as it stands, the CR LF would end the From header and begin a Bcc header of its own.
    message.FromName = QStringLiteral("Zoë Bäcker\r\nBcc: evil@example.org");
    message.FromAddress = QStringLiteral("zoe@example.org");
    message.To = {QStringLiteral("a@example.org"), QStringLiteral("b@example.org")};
    message.Subject = QStringLiteral("Menu für Müller\r\nBcc: evil@example.org");
    message.Body = QStringLiteral("Grüße\nLine two");
    message.UserAgent = QStringLiteral("VELMORA Version 6.51");
    const vtest::ParsedMail mail = vtest::ParsedMail::Parse(vmail::BuildMessage(message, SentAt()));

    // Just the line break is dropped and the text behind it stays: "Müller\r\nBcc:" becomes
    // "MüllerBcc:", harmless inside the Subject value.
    EXPECT_TRUE(mail.HeaderValues("Bcc").isEmpty());
    ASSERT_EQ(mail.HeaderValues("Subject").size(), 1);
    EXPECT_EQ(vtest::ParsedMail::Decoded(mail.HeaderValues("Subject").first()),
              QStringLiteral("Menu für MüllerBcc: evil@example.org"));
    ASSERT_EQ(mail.HeaderValues("From").size(), 1);
    EXPECT_EQ(vtest::ParsedMail::Decoded(mail.HeaderValues("From").first()),
              QStringLiteral("Zoë BäckerBcc: evil@example.org <zoe@example.org>"));
    EXPECT_EQ(mail.HeaderValues("To").value(0), QByteArray("a@example.org, b@example.org"));
    EXPECT_EQ(mail.HeaderValues("User-Agent").value(0), QByteArray("VELMORA Version 6.51"));
    EXPECT_EQ(mail.HeaderValues("Date").value(0), QByteArray("Mon, 01 Mar 2027 10:30:00 +0100"));
    // The lone LF of the body has to arrive as CR LF, the line end that mail requires.
    EXPECT_EQ(mail.Text, QStringLiteral("Grüße\r\nLine two"));
}

TEST(MailMessage, AsciiDisplayNameIsQuoted)
{
    MailMessage message;
    message.FromName = QStringLiteral("Smith, \"Ann\"");
    message.FromAddress = QStringLiteral("ann@example.org");
    message.To = {QStringLiteral("b@example.org")};
    const vtest::ParsedMail mail = vtest::ParsedMail::Parse(vmail::BuildMessage(message, SentAt()));
    // An unquoted comma would split the name into two addresses, and the inner quotes need a
    // backslash to stay inside the quoted text. The raw header is compared, so encoding this plain
    // ASCII name would fail too.
    EXPECT_EQ(mail.HeaderValues("From").value(0), QByteArray(R"("Smith, \"Ann\"" <ann@example.org>)"));
}

TEST(MailMessage, AttachmentsKeepTheirBytesOrderAndType)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray binary;
    // 7 and 256 share no factor, so the values run through all 256 bytes, zero, CR and LF
    // included, before they repeat.
    for (int i = 0; i < 5000; ++i)
        binary += static_cast<char>(i * 7 % 256);
    const QString jpeg = dir.filePath(QStringLiteral("Report Page 0001.JPG"));
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    // Each QFile is closed at the end of its turn, so both contents are on disk before
    // BuildMessage reads them.
    for (const auto& [path, content] : {std::pair{jpeg, binary}, std::pair{text, QByteArray(".\r\n.. dots\r\n")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    MailMessage message;
    message.FromAddress = QStringLiteral("ann@example.org");
    message.To = {QStringLiteral("b@example.org")};
    message.Attachments = {jpeg, text};
    const vtest::ParsedMail mail = vtest::ParsedMail::Parse(vmail::BuildMessage(message, SentAt()));
    ASSERT_EQ(mail.Attachments.size(), 2);
    EXPECT_EQ(mail.Attachments.at(0).FileName, QStringLiteral("Report Page 0001.JPG"));
    EXPECT_EQ(mail.Attachments.at(0).ContentType, QByteArray("image/jpeg"));
    EXPECT_EQ(mail.Attachments.at(0).Content, binary);
    EXPECT_EQ(mail.Attachments.at(1).ContentType, QByteArray("text/plain"));
    EXPECT_EQ(mail.Attachments.at(1).Content, QByteArray(".\r\n.. dots\r\n"));

    // This file was never created. BuildMessage must throw, not return a mail that silently lacks
    // an attachment.
    message.Attachments << dir.filePath(QStringLiteral("gone.txt"));
    EXPECT_THROW(vmail::BuildMessage(message, SentAt()), std::runtime_error);
}

} // namespace

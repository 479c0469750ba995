/*
 * Decides whether the logged-in user may e-mail a report, who appears as sender and which address
 * is proposed, then provides a directory for the page images and a log row for the sent message.
 * The user's row is read afresh on each call to CurrentEMailUser, and EMailSenderFor combines such
 * a row with the site's settings. A TEMailPageImages object owns its directory and must live until
 * its images are no longer needed.
 */
#include "reporting/engine/velRepEMail.h"

#include "components/data/mxTable.h"
#include "components/data/mxTypSupValues.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"

#include <QDir>
#include <QRandomGenerator>

#include <stdexcept>

namespace {

const QString EMailPhoneType = QStringLiteral("E-Mail");

} // namespace

QString EMailRefusal()
{
    const VelmoraGlobals& globals = VelmoraGlobals::Instance();
    if (!globals.EMailEnabled)
        return QStringLiteral("E-mail is not enabled for this site.");
    // With security on, a user number of 0 or one without a row is refused too, since
    // CurrentEMailUser then returns CanEMail as false.
    if (globals.UseSecurity && !CurrentEMailUser().CanEMail)
        return QStringLiteral("You do not have the right to send e-mail.");
    return {};
}

TEMailUser CurrentEMailUser()
{
    TEMailUser user;
    const int number = LoggedInUser().TransactionNumber;
    if (number == 0)
        return user;
    moxTable users(RequireMainDatabase().db(), QStringLiteral("UserList.DB"));
    users.Open();
    if (!users.Locate(QStringLiteral("Transaction Number"), vbase::Variant(number)))
        return user;
    user.CanEMail = users.FieldByName(QStringLiteral("Can EMail")).AsBoolean();
    user.Name = users.FieldByName(QStringLiteral("Name")).AsString();
    user.EMail = users.FieldByName(QStringLiteral("EMail")).AsString().trimmed();
    user.SignOn = users.FieldByName(QStringLiteral("SMTP SignOn")).AsString().trimmed();
    return user;
}

TEMailSender EMailSenderFor(const VelmoraGlobals& globals, const TEMailUser& user)
{
    TEMailSender sender;
    sender.Address = globals.DefaultFromAddress.trimmed();
    sender.SignOn = globals.SMTPSignOn.trimmed();
    if (!globals.UseSecurity)
        return sender;
    sender.Fixed = true;
    sender.DisplayName = ReverseBackslashParts(user.Name).trimmed();
    if (!user.EMail.isEmpty()) {
        // The user's sign-on counts only together with the user's own address; a user with a
        // sign-on but no address sends with both site values.
        sender.Address = user.EMail;
        if (!user.SignOn.isEmpty())
            sender.SignOn = user.SignOn;
    }
    return sender;
}

QString DefaultRecipient(int transactionNumber)
{
    TMainDatabase& module = RequireMainDatabase();
    const int type = module.CodeLists().clPhoneTypes.IndexOfDescription(EMailPhoneType);
    // The position of "E-Mail" in the phone types is the value stored in "Phone Type", so a
    // negative position leaves nothing to look for.
    if (type < 0 || transactionNumber == 0)
        return {};
    moxTable phones(module.db(), QStringLiteral("PhoneNumbers.DB"));
    phones.SetIndexName(QStringLiteral("by Owner"));
    phones.Open();
    if (!phones.Locate(QStringLiteral("Owner Transaction Number;Phone Type"),
                       {vbase::Variant(transactionNumber), vbase::Variant(type)}))
        return {};
    return phones.FieldByName(QStringLiteral("Phone Number")).AsString().trimmed();
}

QString SafeEMailPrefix(const QString& prefix)
{
    QString safe;
    for (const QChar c : prefix) {
        // Dropping separators and dots keeps the prefix a plain file name part: "A/R: Aging"
        // becomes "AR Aging". Letters and digits of other scripts stay.
        if (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('_') || c == QLatin1Char('-'))
            safe += c;
    }
    safe = safe.trimmed();
    return safe.isEmpty() ? QStringLiteral("Report") : safe;
}

TEMailPageImages::TEMailPageImages(const QString& privateDirectory, const QString& prefix)
    : m_prefix(SafeEMailPrefix(prefix))
{
    // An empty path would make QDir work in the current directory.
    if (privateDirectory.isEmpty())
        throw std::runtime_error("There is no private directory for the page images.");
    QDir base(privateDirectory);
    for (int attempt = 0; attempt < 100 && m_directory.isEmpty(); ++attempt) {
        // The random number is padded to eight hex digits, so 255 gives "email-000000ff". A name
        // that exists or cannot be made costs one of the 100 attempts.
        const QString name =
            QStringLiteral("email-%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
        if (!base.exists(name) && base.mkdir(name))
            m_directory = base.filePath(name);
    }
    if (m_directory.isEmpty())
        throw std::runtime_error(QStringLiteral("No directory for the page images could be made in \"%1\".")
                                     .arg(privateDirectory)
                                     .toStdString());
}

TEMailPageImages::~TEMailPageImages()
{
    Remove();
}

QString TEMailPageImages::FileName() const
{
    // Call this before Remove, which empties the directory part.
    return m_directory + QLatin1Char('/') + m_prefix + QStringLiteral(" Page .JPG");
}

void TEMailPageImages::Remove()
{
    // The test is vital: QDir of an empty path is the current directory, which would be deleted
    // with its contents. It also makes the destructor's call harmless after an explicit Remove.
    if (!m_directory.isEmpty())
        QDir(m_directory).removeRecursively();
    m_directory.clear();
}

void LogSentEMail(moxTable& log, const QString& from, const QString& to, const QString& subject,
                  const QStringList& attachments, const QString& comments)
{
    log.Append();
    log.FieldByName(QStringLiteral("From")).SetAsString(from);
    log.FieldByName(QStringLiteral("To")).SetAsString(to);
    log.FieldByName(QStringLiteral("Subject")).SetAsString(subject);
    // The attachments share one field, one per line.
    log.FieldByName(QStringLiteral("Attachments")).SetAsString(attachments.join(QLatin1Char('\n')));
    log.FieldByName(QStringLiteral("Comments")).SetAsString(comments);
    log.Post();
}

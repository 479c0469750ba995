/*
 * Keeps one SMTP account per host in a small text file, with the password in the desktop's secret
 * service when that can be used and in the file otherwise. An entry with an empty password sends
 * Find to the secret service. The secret-tool program does that work, and a failed run counts as
 * the service being unavailable. Each operation reads the file anew, and hosts are put in lower
 * case for both the file and the service, so the two agree on the key.
 */
#include "platform/mail/SmtpAccounts.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/FileModes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <map>

namespace vmail {

namespace {

const QString SecretTool = QStringLiteral("secret-tool");
const QString SecretService = QStringLiteral("velmora-smtp");
// Applied to the start and to the end of the program separately, so one run can block the caller
// for up to twice this time.
constexpr int SecretToolWaitMs = 10000;

// One switch for the whole process, shared by all SmtpAccounts objects. It has no lock of its own.
bool& SecretServiceAllowed()
{
    static bool allowed = true;
    return allowed;
}

// An empty path means the secret service is not to be used: it is switched off, there is no
// session bus to reach it by, or the program is not installed.
QString SecretToolPath()
{
    if (!SecretServiceAllowed() || qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").isEmpty())
        return {};
    return QStandardPaths::findExecutable(SecretTool);
}

struct Entry {
    QString Account;
    QByteArray Password; // empty when the secret service keeps it
};

// A file that cannot be opened counts as having no entries. Lines without exactly three fields are
// skipped, among them the empty piece after the last line end; of two lines for one host the later
// wins.
std::map<QString, Entry> ReadEntries(const QString& file)
{
    std::map<QString, Entry> entries;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return entries;
    for (const QByteArray& line : in.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 3)
            entries[QString::fromUtf8(fields.at(0))] = {QString::fromUtf8(fields.at(1)),
                                                        QByteArray::fromBase64(fields.at(2))};
    }
    return entries;
}

void WriteEntries(const QString& file, const std::map<QString, Entry>& entries)
{
    QByteArray text;
    // Base64 keeps a tab or line break in a password from being taken for a separator.
    for (const auto& [host, entry] : entries)
        text += host.toUtf8() + '\t' + entry.Account.toUtf8() + '\t' + entry.Password.toBase64() + '\n';
    vos::MakeDirectory(QFileInfo(file).absolutePath(), 0700);
    // Made empty and private first: a replaced file keeps its permissions, so no password is ever
    // on disk where others may read it, even in a folder they can look into.
    const QFile::Permissions own = QFile::ReadOwner | QFile::WriteOwner;
    if (QFile created(file); !created.exists())
        created.open(QIODevice::WriteOnly | QIODevice::NewOnly, own);
    // Narrows a file that already existed with wider permissions, before the new content is
    // written.
    QFile::setPermissions(file, own);
    vos::WriteFileAtomically(file, text);
}

bool RunSecretTool(const QStringList& arguments, const QByteArray& input, QByteArray* output)
{
    const QString tool = SecretToolPath();
    if (tool.isEmpty())
        return false;
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForStarted(SecretToolWaitMs))
        return false;
    process.write(input);
    // secret-tool reads the password to store up to the end of its input, so without this it would
    // wait until the time limit.
    process.closeWriteChannel();
    if (!process.waitForFinished(SecretToolWaitMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

// Storing, looking up and clearing must give the same attributes, or the service does not find the
// item again.
QStringList Attributes(const QString& host, const QString& account)
{
    return {QStringLiteral("service"), SecretService, QStringLiteral("host"), host, QStringLiteral("account"), account};
}

} // namespace

SmtpAccounts::SmtpAccounts(QString configFolder)
{
    if (configFolder.isEmpty())
        configFolder =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/velmora");
    m_file = configFolder + QStringLiteral("/smtp-accounts");
}

void SmtpAccounts::SetSecretServiceAllowed(bool allowed)
{
    SecretServiceAllowed() = allowed;
}

std::optional<SmtpCredentials> SmtpAccounts::Find(const QString& host) const
{
    const auto entries = ReadEntries(m_file);
    const auto found = entries.find(host.toLower());
    if (found == entries.end())
        return std::nullopt;
    QByteArray password = found->second.Password;
    // The program is run only when the file holds no password for the host.
    if (password.isEmpty() &&
        !RunSecretTool(QStringList{QStringLiteral("lookup")} + Attributes(host.toLower(), found->second.Account), {},
                       &password))
        return std::nullopt;
    // An empty password cannot be told from a missing one, so it is reported as no account.
    if (password.isEmpty())
        return std::nullopt;
    return SmtpCredentials{found->second.Account, QString::fromUtf8(password)};
}

void SmtpAccounts::Keep(const QString& host, const SmtpCredentials& credentials) const
{
    auto entries = ReadEntries(m_file);
    Entry entry{credentials.Account, credentials.Password.toUtf8()};
    const QStringList store = QStringList{QStringLiteral("store"), QStringLiteral("--label"),
                                          QStringLiteral("Velmora SMTP account on ") + host} +
                              Attributes(host.toLower(), credentials.Account);
    // Cleared only after the service has taken the password; on failure it stays in the entry and
    // is written to the file.
    if (RunSecretTool(store, entry.Password, nullptr))
        entry.Password.clear();
    entries[host.toLower()] = entry;
    WriteEntries(m_file, entries);
}

void SmtpAccounts::Forget(const QString& host) const
{
    auto entries = ReadEntries(m_file);
    const auto found = entries.find(host.toLower());
    if (found == entries.end())
        return;
    // Needs the account from the entry, so it comes before the erase, which makes the iterator
    // invalid. The result is not examined: the file's entry goes even when the service cannot be
    // reached.
    RunSecretTool(QStringList{QStringLiteral("clear")} + Attributes(host.toLower(), found->second.Account), {},
                  nullptr);
    entries.erase(found);
    WriteEntries(m_file, entries);
}

} // namespace vmail

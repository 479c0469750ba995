#include "platform/db/LiveSession.h"

#include "platform/db/Errors.h"
#include "platform/db/LiveSessionLockFile.h"
#include "platform/os/UserName.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

namespace vdb {
namespace {

const QString kSuffix = QStringLiteral(".session");

QString SessionFolder(const QString& databaseDirectory)
{
    return databaseDirectory + QStringLiteral("/.sessions");
}

QString SessionPath(const QString& databaseDirectory, const QString& id)
{
    return SessionFolder(databaseDirectory) + QLatin1Char('/') + id + kSuffix;
}

QByteArray Encode(const SessionInfo& info)
{
    QJsonObject object;
    object[QStringLiteral("user")] = info.userName;
    object[QStringLiteral("pid")] = info.processId;
    object[QStringLiteral("host")] = info.hostName;
    object[QStringLiteral("session")] = info.sessionName;
    object[QStringLiteral("started")] = info.startedAt;
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

SessionInfo Decode(const QString& id, const QByteArray& contents)
{
    const QJsonObject object = QJsonDocument::fromJson(contents).object();
    SessionInfo info;
    info.id = id;
    info.userName = object.value(QStringLiteral("user")).toString();
    info.processId = object.value(QStringLiteral("pid")).toInteger();
    info.hostName = object.value(QStringLiteral("host")).toString();
    info.sessionName = object.value(QStringLiteral("session")).toString();
    info.startedAt = object.value(QStringLiteral("started")).toDouble();
    return info;
}

} // namespace

// Ids end up in file names too.
bool LiveSession::IsId(const QString& id)
{
    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{32}$"));
    return form.match(id).hasMatch();
}

QString LiveSession::NewId()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QString id;
    for (const quint32 word : words)
        id += QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0'));
    return id;
}

LiveSession::LiveSession(const QString& databaseDirectory, const QString& sessionName)
    : LiveSession(databaseDirectory, sessionName, vos::CurrentUserName())
{
}

LiveSession::LiveSession(const QString& databaseDirectory, const QString& sessionName, const QString& userName)
    : m_databaseDirectory(databaseDirectory)
{
    m_info.id = NewId();
    m_info.userName = userName;
    m_info.processId = getpid();
    m_info.hostName = QSysInfo::machineHostName();
    m_info.sessionName = sessionName;
    m_info.startedAt = vbase::Clock::Now();

    // Every user of the database must be able to add and clear session files.
    EnsureDirectory(SessionFolder(databaseDirectory), DirectoryMode(databaseDirectory));
    m_file = Publish();
    // A program that was killed left its session file behind: the next one to start clears it.
    LiveSessions(databaseDirectory);
}

// Written and locked under a name nobody reads, then renamed over the session file: a visible
// session file is always complete and locked, so an unlocked one is certainly stale.
std::unique_ptr<LockFile> LiveSession::Publish() const
{
    const QString path = SessionPath(m_databaseDirectory, m_info.id);
    const QString draft = path + QStringLiteral(".new");
    const QByteArray draftName = QFile::encodeName(draft);
    unlink(draftName.constData()); // left by a publication of ours that failed
    std::optional<LockFile> file =
        LockFile::Open(draft, O_RDWR | O_CREAT | O_EXCL, DirectoryMode(m_databaseDirectory) & 0644);
    try {
        if (!file || !file->TryLock(LockKind::Exclusive))
            throw DatabaseError(QStringLiteral("Cannot lock the session file %1").arg(draft));
        file->WriteAll(Encode(m_info));
        if (rename(draftName.constData(), QFile::encodeName(path).constData()) != 0)
            throw DatabaseError(QStringLiteral("Cannot publish the session file %1: %2")
                                    .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    } catch (...) {
        unlink(draftName.constData());
        throw;
    }
    return std::make_unique<LockFile>(std::move(*file));
}

void LiveSession::SetUserName(const QString& userName)
{
    if (userName == m_info.userName)
        return;
    const QString previous = std::exchange(m_info.userName, userName);
    try {
        // The old file stays locked until the new one has replaced it, so the session never
        // looks dead.
        m_file = Publish();
    } catch (...) {
        m_info.userName = previous;
        throw;
    }
}

LiveSession::~LiveSession()
{
    // Unlinked while still locked, so nobody takes the file for a stale one first.
    unlink(QFile::encodeName(SessionPath(m_databaseDirectory, m_info.id)).constData());
}

bool LiveSession::IsAlive(const QString& databaseDirectory, const QString& sessionId)
{
    if (!IsId(sessionId))
        return false;
    const std::optional<LockFile> file = OpenSessionFile(databaseDirectory, sessionId);
    return file && Lives(*file);
}

std::optional<LockFile> LiveSession::OpenSessionFile(const QString& databaseDirectory, const QString& sessionId)
{
    if (!IsId(sessionId))
        return std::nullopt;
    return LockFile::Open(SessionPath(databaseDirectory, sessionId), O_RDONLY);
}

// The owner's lock is exclusive, so a shared probe conflicts with it alone, never with another
// prober's shared lock.
bool LiveSession::Lives(const LockFile& sessionFile)
{
    return sessionFile.Conflict(LockKind::Shared).has_value();
}

std::vector<SessionInfo> LiveSession::LiveSessions(const QString& databaseDirectory)
{
    std::vector<SessionInfo> sessions;
    const QStringList names =
        QDir(SessionFolder(databaseDirectory)).entryList({QStringLiteral("*") + kSuffix}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QString id = name.chopped(kSuffix.size());
        if (!IsId(id))
            continue;
        const QString path = SessionPath(databaseDirectory, id);
        std::optional<LockFile> file = LockFile::Open(path, O_RDONLY);
        if (!file)
            continue; // its session ended meanwhile
        if (file->TryLock(LockKind::Shared)) {
            // No owner holds it any more, and ids are never reused.
            unlink(QFile::encodeName(LockListPath(databaseDirectory, id)).constData());
            unlink(QFile::encodeName(path).constData());
            continue;
        }
        sessions.push_back(Decode(id, file->ReadAll()));
    }
    return sessions;
}

QString LiveSession::LockListPath(const QString& databaseDirectory, const QString& sessionId)
{
    return SessionFolder(databaseDirectory) + QLatin1Char('/') + sessionId + QStringLiteral(".locks");
}

int LiveSession::CountDatabaseUsers(const QString& databaseDirectory)
{
    QSet<QString> users;
    for (const SessionInfo& session : LiveSessions(databaseDirectory))
        users.insert(session.userName.toLower()); // as the log-in compares them
    return static_cast<int>(users.size());
}

} // namespace vdb

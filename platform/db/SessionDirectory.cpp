#include "platform/db/SessionDirectory.h"

#include "platform/db/Errors.h"
#include "platform/db/LiveSessionLockFile.h"
#include "platform/os/PrivateDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace vdb {
namespace {

const QString kLockName = QStringLiteral(".owner.lock");

void RemoveEntry(const QFileInfo& entry)
{
    if (entry.isDir() && !entry.isSymLink())
        QDir(entry.filePath()).removeRecursively();
    else
        QFile::remove(entry.filePath());
}

// Everything but the owner's lock file.
void Empty(const QString& directory)
{
    const QFileInfoList entries =
        QDir(directory).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName() != kLockName)
            RemoveEntry(entry);
    }
}

// The lock of a directory's owner, or nothing when another live owner has it or the name is
// taken by something that is not a directory. The lock file is only ever unlinked by its holder,
// so holding the file still linked at the name makes us the one owner.
std::optional<LockFile> TryOwn(const QString& directory)
{
    const QByteArray name = QFile::encodeName(directory);
    const QString lockPath = directory + QLatin1Char('/') + kLockName;
    for (;;) {
        if (mkdir(name.constData(), 0700) != 0) {
            if (errno != EEXIST)
                throw DatabaseError(QStringLiteral("Cannot create the private directory %1: %2")
                                        .arg(directory, QString::fromLocal8Bit(std::strerror(errno))));
            struct stat info {};
            if (lstat(name.constData(), &info) == 0 && !S_ISDIR(info.st_mode))
                return std::nullopt;
        }
        std::optional<LockFile> lock = LockFile::Open(lockPath, O_RDWR | O_CREAT, 0600);
        if (!lock)
            continue; // its owner removed the directory just now
        if (!lock->TryLock(LockKind::Exclusive))
            return std::nullopt;
        if (lock->IsLinkedAt(lockPath))
            return lock;
        // We locked a file its owner had already unlinked on the way out: look again.
    }
}

} // namespace

SessionDirectory::SessionDirectory(const QString& sessionName, int firstNumber)
{
    const QString base = vos::PerUserBaseDirectory() + QLatin1Char('/') + sessionName + QLatin1Char('-');
    for (int number = firstNumber;; ++number) {
        const QString candidate = base + QString::number(number);
        std::optional<LockFile> lock = TryOwn(candidate);
        if (!lock)
            continue;
        Empty(candidate); // left behind by a copy that is gone
        m_path = candidate;
        m_number = number;
        m_lock = std::make_unique<LockFile>(std::move(*lock));
        return;
    }
}

SessionDirectory::~SessionDirectory()
{
    Empty(m_path);
    // Unlinked while held; a newcomer that opened the old file finds it unlinked and looks again.
    unlink(QFile::encodeName(m_path + QLatin1Char('/') + kLockName).constData());
    rmdir(QFile::encodeName(m_path).constData());
}

} // namespace vdb

#include "receivables/engine/ARTransferFile.h"

#include "core/engine/velMainDatabase.h"
#include "platform/os/AtomicFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool TryLock(int fd, bool wait)
{
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    while (::fcntl(fd, wait ? F_SETLKW : F_SETLK, &whole) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EACCES)
            return false;
        throw velmoraException(QStringLiteral("Unable to lock the transfer file: %1").arg(SystemError(errno)));
    }
    return true;
}

} // namespace

ARTransferFile::ARTransferFile(const QString& fileName, const std::function<bool()>& keepWaiting) : m_fileName(fileName)
{
    // A link another account planted under the name is not followed: it could aim the appends at
    // any file of the user's. The user's own link leads to the file it names, and nothing else may.
    QString target;
    try {
        target = vos::SaveTarget(fileName);
    } catch (const vos::AtomicWriteError& error) {
        throw velmoraException(QStringLiteral("Unable to secure file \"%1\", aborting export: %2")
                                   .arg(fileName, QString::fromStdString(error.what())));
    }
    const QByteArray path = QFile::encodeName(target);
    // Never truncated: what another writer appended stays until the host has read it. A new file
    // takes the permissions the umask gives.
    m_fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (m_fd < 0)
        throw velmoraException(QStringLiteral("Unable to secure file \"%1\", aborting export.").arg(fileName));
    // Read-write for the checks of an earlier send; fall back to the write-only descriptor.
    const int both = ::open(path.constData(), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (both >= 0) {
        ::close(m_fd);
        m_fd = both;
    }
    m_held = TryLock(m_fd, !keepWaiting);
    while (!m_held && keepWaiting()) {
        m_held = TryLock(m_fd, false);
    }
}

ARTransferFile::~ARTransferFile()
{
    if (m_fd >= 0)
        ::close(m_fd); // gives up the lock
}

qint64 ARTransferFile::Size() const
{
    struct stat status {};
    if (::fstat(m_fd, &status) != 0)
        throw velmoraException(
            QStringLiteral("Unable to read the size of \"%1\": %2").arg(m_fileName, SystemError(errno)));
    return status.st_size;
}

QByteArray ARTransferFile::Read(qint64 offset, qint64 length) const
{
    QByteArray data(static_cast<qsizetype>(length), '\0');
    qint64 done = 0;
    while (done < length) {
        const ssize_t got = ::pread(m_fd, data.data() + done, static_cast<size_t>(length - done), offset + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    data.truncate(static_cast<qsizetype>(done));
    return data;
}

void ARTransferFile::Append(const QByteArray& data)
{
    const qint64 before = Size();
    qint64 done = 0;
    int error = 0;
    while (done < data.size()) {
        const ssize_t wrote = ::write(m_fd, data.constData() + done, static_cast<size_t>(data.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            error = wrote < 0 ? errno : ENOSPC;
            break;
        }
        done += wrote;
    }
    if (error == 0 && ::fsync(m_fd) != 0)
        error = errno;
    if (error != 0) {
        CutTo(before);
        throw velmoraException(QStringLiteral("Unable to write to \"%1\": %2").arg(m_fileName, SystemError(error)));
    }
}

void ARTransferFile::CutTo(qint64 size)
{
    if (::ftruncate(m_fd, size) != 0)
        throw velmoraException(
            QStringLiteral("Unable to cut \"%1\" back after a failed write: %2").arg(m_fileName, SystemError(errno)));
    ::fsync(m_fd);
}

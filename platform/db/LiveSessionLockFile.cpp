#include "platform/db/LiveSessionLockFile.h"

#include "platform/db/Errors.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace vdb {
namespace {

[[noreturn]] void Fail(const char* what, const QString& path, int error)
{
    throw DatabaseError(
        QStringLiteral("%1 %2: %3").arg(QLatin1String(what), path, QString::fromLocal8Bit(std::strerror(error))));
}

struct flock Range(short type, off_t start, off_t length)
{
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = start;
    range.l_len = length;
    return range;
}

short LockType(LockKind kind)
{
    return kind == LockKind::Exclusive ? F_WRLCK : F_RDLCK;
}

} // namespace

std::optional<LockFile> LockFile::Open(const QString& path, int flags, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    flags |= O_CLOEXEC | O_NOFOLLOW;
    for (;;) {
        // O_CREAT is tried as O_CREAT | O_EXCL first, so we know whether the mode is ours to set.
        const bool create = (flags & O_CREAT) != 0;
        int fd = open(name.constData(), create ? flags | O_EXCL : flags, mode);
        if (fd >= 0) {
            if (create && fchmod(fd, mode) != 0) {
                const int error = errno;
                close(fd);
                Fail("Cannot set the permissions of", path, error);
            }
            return LockFile(fd, path);
        }
        if (errno == EINTR)
            continue;
        if (errno == ENOENT)
            return std::nullopt;
        if (errno != EEXIST || (flags & O_EXCL) != 0)
            Fail("Cannot open", path, errno);
        fd = open(name.constData(), flags & ~O_CREAT);
        if (fd >= 0)
            return LockFile(fd, path);
        if (errno != ENOENT && errno != EINTR)
            Fail("Cannot open", path, errno);
        // Removed between the two calls: create it after all.
    }
}

LockFile::LockFile(int fd, QString path) : m_fd(fd), m_path(std::move(path))
{
}

LockFile::LockFile(LockFile&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path))
{
}

LockFile& LockFile::operator=(LockFile&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

LockFile::~LockFile()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool LockFile::TryLock(LockKind kind, off_t start, off_t length)
{
    struct flock range = Range(LockType(kind), start, length);
    while (fcntl(m_fd, F_OFD_SETLK, &range) != 0) {
        if (errno == EAGAIN || errno == EACCES)
            return false;
        if (errno != EINTR)
            Fail("Cannot lock", m_path, errno);
    }
    return true;
}

void LockFile::Unlock(off_t start, off_t length)
{
    struct flock range = Range(F_UNLCK, start, length);
    while (fcntl(m_fd, F_OFD_SETLK, &range) != 0) {
        if (errno != EINTR)
            Fail("Cannot unlock", m_path, errno);
    }
}

std::optional<LockKind> LockFile::Conflict(LockKind kind, off_t start, off_t length) const
{
    struct flock range = Range(LockType(kind), start, length);
    while (fcntl(m_fd, F_OFD_GETLK, &range) != 0) {
        if (errno != EINTR)
            Fail("Cannot test the lock of", m_path, errno);
    }
    if (range.l_type == F_UNLCK)
        return std::nullopt;
    return range.l_type == F_WRLCK ? LockKind::Exclusive : LockKind::Shared;
}

bool LockFile::IsLinkedAt(const QString& path) const
{
    struct stat linked {};
    struct stat opened {};
    return lstat(QFile::encodeName(path).constData(), &linked) == 0 && fstat(m_fd, &opened) == 0 &&
           linked.st_dev == opened.st_dev && linked.st_ino == opened.st_ino;
}

QByteArray LockFile::ReadAll() const
{
    QByteArray contents;
    char buffer[4096];
    off_t offset = 0;
    for (;;) {
        const ssize_t got = pread(m_fd, buffer, sizeof buffer, offset);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            Fail("Cannot read", m_path, errno);
        }
        if (got == 0)
            return contents;
        contents.append(buffer, got);
        offset += got;
    }
}

void LockFile::WriteAll(const QByteArray& contents)
{
    WriteAt(0, contents.constData(), static_cast<size_t>(contents.size()));
}

void LockFile::WriteAt(off_t offset, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = pwrite(m_fd, data, size, offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            Fail("Cannot write", m_path, errno);
        }
        data += written;
        size -= static_cast<size_t>(written);
        offset += written;
    }
}

mode_t DirectoryMode(const QString& directory)
{
    struct stat info {};
    if (stat(QFile::encodeName(directory).constData(), &info) != 0)
        Fail("Cannot read the permissions of", directory, errno);
    return info.st_mode & 07777;
}

void EnsureDirectory(const QString& directory, mode_t mode)
{
    const QByteArray name = QFile::encodeName(directory);
    if (mkdir(name.constData(), mode) == 0) {
        if (chmod(name.constData(), mode) != 0)
            Fail("Cannot set the permissions of", directory, errno);
        return;
    }
    if (errno != EEXIST)
        Fail("Cannot create", directory, errno);
    struct stat info {};
    if (lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        Fail("Cannot use", directory, ENOTDIR);
}

} // namespace vdb

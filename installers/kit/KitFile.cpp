/*
 * Wraps a POSIX descriptor for regular files and builds on it a way to replace a file in one step.
 * ReplacementFile opens a temporary beside the target, the caller fills and dates it, and Commit
 * renames it over the target. Without a successful Commit the destructor deletes the temporary and
 * the target stays as it was.
 */
#include "installers/kit/KitFile.h"

#include "platform/os/FileModes.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace vkit {

KitFile::~KitFile()
{
    Close();
}

bool KitFile::Open(const QString& path, Mode mode)
{
    Close();
    int flags = O_CLOEXEC;
    switch (mode) {
    case Mode::Read: flags |= O_RDONLY; break;
    case Mode::ReadWrite: flags |= O_RDWR; break;
    case Mode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    }
    m_fd = open(QFile::encodeName(path).constData(), flags, 0666);
    if (m_fd < 0)
        return false;
    struct stat info {};
    // Opening a directory for reading succeeds, so the type is checked on the open descriptor;
    // pipes and devices are turned away too.
    if (fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        Close();
        return false;
    }
    m_path = path;
    return true;
}

void KitFile::Close()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

qint64 KitFile::Read(char* data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t got = read(m_fd, data + done, static_cast<size_t>(size - done));
        if (got < 0 && errno == EINTR)
            continue;
        // Bytes already read win over the error, so a short count can mean end of file or a
        // failure.
        if (got < 0)
            return done > 0 ? done : -1;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

qint64 KitFile::Write(const char* data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t put = write(m_fd, data + done, static_cast<size_t>(size - done));
        if (put < 0 && errno == EINTR)
            continue;
        // A full disk, size limit or quota gives the short count, even 0, instead of -1. If 60 of
        // 100 bytes fit, the result is 60, so callers must compare it with the size.
        if (put < 0)
            return errno == ENOSPC || errno == EFBIG || errno == EDQUOT || done > 0 ? done : -1;
        if (put == 0)
            break;
        done += put;
    }
    return done;
}

bool KitFile::Seek(qint64 position)
{
    return position >= 0 && lseek(m_fd, position, SEEK_SET) == position;
}

qint64 KitFile::Position() const
{
    return lseek(m_fd, 0, SEEK_CUR);
}

qint64 KitFile::Size() const
{
    struct stat info {};
    return fstat(m_fd, &info) == 0 ? info.st_size : -1;
}

bool KitFile::Sync()
{
    return fsync(m_fd) == 0;
}

bool KitFile::SetModified(qint64 msecsSinceEpoch)
{
    qint64 seconds = msecsSinceEpoch / 1000;
    qint64 millis = msecsSinceEpoch % 1000;
    // Division rounds toward zero, but the nanoseconds must not be negative: -1500 ms splits into
    // -1 s and -500 ms and becomes -2 s and 500 ms.
    if (millis < 0) {
        seconds -= 1;
        millis += 1000;
    }
    timespec times[2];
    times[0].tv_sec = 0;
    // Leaves the access time alone.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(seconds);
    times[1].tv_nsec = static_cast<long>(millis * 1000000);
    return futimens(m_fd, times) == 0;
}

bool ReplacementFile::Open(const QString& target, mode_t mode)
{
    m_target = target;
    const QByteArray targetPath = QFile::encodeName(target);
    struct stat existing {};
    if (mode == 0) {
        // An existing target passes its permissions on; a new one gets the directory's mode for
        // new files without execute bits.
        if (stat(targetPath.constData(), &existing) == 0) {
            mode = existing.st_mode & 07777;
        } else {
            try {
                mode = vos::NewFileMode(QFileInfo(target).absolutePath()) & ~mode_t(0111);
            } catch (const std::runtime_error&) {
                return false;
            }
        }
    }
    // In the target's own directory, so the rename in Commit stays within one file system.
    QByteArray temporary = targetPath + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    close(fd);
    m_temporary = QFile::decodeName(temporary);
    // mkostemp makes the file readable and writable by its owner only, so the wanted mode is set
    // explicitly.
    if (chmod(temporary.constData(), mode) != 0 || !m_file.Open(m_temporary, KitFile::Mode::ReadWrite)) {
        unlink(temporary.constData());
        m_temporary.clear();
        return false;
    }
    return true;
}

ReplacementFile::~ReplacementFile()
{
    m_file.Close();
    if (!m_committed && !m_temporary.isEmpty())
        unlink(QFile::encodeName(m_temporary).constData());
}

bool ReplacementFile::SetDate(qint64 msecsSinceEpoch)
{
    // Call it after the last write, as a later write would move the modified time again.
    return m_file.Sync() && m_file.SetModified(msecsSinceEpoch);
}

bool ReplacementFile::Commit()
{
    m_file.Close();
    // On failure m_committed stays false and the destructor still removes the temporary.
    if (rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0)
        return false;
    m_committed = true;
    return true;
}

} // namespace vkit

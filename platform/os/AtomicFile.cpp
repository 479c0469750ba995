/*
 * Replaces files so that a failed save leaves the old contents in place. WriteFileAtomically lets
 * SaveTarget settle which path is really written, fills a temporary file beside it, checks and
 * flushes that, and only then renames it over the target. CopyFileAtomically reads its source
 * fully and takes the same path. Failures along the way become an AtomicWriteError with the step
 * and the bytes written.
 */
#include "platform/os/AtomicFile.h"

#include "platform/os/FileModes.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace vos {
namespace {

std::string Message(const QString& fileName, AtomicWriteError::Step step, const std::string& reason)
{
    const std::string name = fileName.toStdString();
    switch (step) {
    case AtomicWriteError::Step::Read: return "Cannot read " + name + ": " + reason;
    case AtomicWriteError::Step::Create: return "Cannot save " + name + ": creating a temporary file: " + reason;
    case AtomicWriteError::Step::Write: return "Cannot save " + name + ": writing: " + reason;
    case AtomicWriteError::Step::Close: return "Cannot save " + name + ": closing: " + reason;
    }
    return name + ": " + reason;
}

// Stops at the first write that fails; a short write is followed by one that says why.
qint64 WriteAll(int fd, const QByteArray& contents)
{
    // When fewer bytes than asked are returned, errno holds the reason. If write takes 60 of 100
    // bytes, the loop asks for the other 40 and so either finishes or learns the error.
    const char* data = contents.constData();
    qint64 done = 0;
    while (done < contents.size()) {
        const ssize_t written = write(fd, data + done, static_cast<size_t>(contents.size() - done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return done;
        }
        // A write of 0 bytes sets no errno, so one is supplied; trying again could loop forever.
        if (written == 0) {
            errno = ENOSPC;
            return done;
        }
        done += written;
    }
    return done;
}

} // namespace

AtomicWriteError::AtomicWriteError(const QString& fileName, Step step, qint64 written, const std::string& reason)
    : std::runtime_error(Message(fileName, step, reason)), m_step(step), m_written(written)
{
}

QString SaveTarget(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.isSymLink())
        return fileName;
    struct stat link {};
    // lstat looks at the link itself, where stat would give the owner of the file behind it.
    if (lstat(QFile::encodeName(fileName).constData(), &link) == 0 && link.st_uid != geteuid() && link.st_uid != 0)
        throw AtomicWriteError(fileName, AtomicWriteError::Step::Create, 0,
                               "it is a link another account made, which is not followed");
    // canonicalFilePath is empty for a link that leads nowhere, so the link's own name is returned
    // then.
    return info.exists() ? info.canonicalFilePath() : fileName;
}

void WriteFileAtomically(const QString& fileName, const QByteArray& contents, NewFileAccess access)
{
    using Step = AtomicWriteError::Step;
    const QString target = SaveTarget(fileName);
    const QByteArray targetPath = QFile::encodeName(target);
    const QString directory = QFileInfo(target).absolutePath();

    struct stat existing {};
    const bool exists = stat(targetPath.constData(), &existing) == 0;
    // Only a file can be replaced; a folder in its place is refused before anything is written.
    if (exists && !S_ISREG(existing.st_mode))
        throw AtomicWriteError(target, Step::Create, 0, std::strerror(EISDIR));
    mode_t mode = 0;
    try {
        // An existing file hands on all its permission bits, so 0640 stays 0640; access matters
        // only for a new file.
        mode = exists                                   ? (existing.st_mode & 07777)
               : access == NewFileAccess::LikeDirectory ? NewFileMode(directory)
                                                        : UmaskFileMode();
    } catch (const std::runtime_error& error) {
        throw AtomicWriteError(target, Step::Create, 0, error.what());
    }

    // Placed in the target's directory because rename cannot cross file systems. mkostemp writes
    // the real name over the X's, and the later unlink and rename rely on that.
    QByteArray temporary = targetPath + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        throw AtomicWriteError(target, Step::Create, 0, std::strerror(errno));
    qint64 written = 0;
    // Gives up before the rename, leaving the target untouched. The reason is passed as a string
    // built before close and unlink run, since both may change errno.
    const auto abandon = [&](Step step, const std::string& reason) {
        close(fd);
        unlink(temporary.constData());
        throw AtomicWriteError(target, step, written, reason);
    };
    // mkostemp creates the file as 0600, so the final permissions are set explicitly; fchmod is
    // not subject to the umask.
    if (fchmod(fd, mode) != 0)
        abandon(Step::Create, std::strerror(errno));
    written = WriteAll(fd, contents);
    if (written != contents.size())
        abandon(Step::Write, std::strerror(errno));
    // What the file holds, not what the writes reported, decides.
    struct stat done {};
    if (fstat(fd, &done) != 0)
        abandon(Step::Write, std::strerror(errno));
    if (done.st_size != contents.size()) {
        // Capped so that Written() never exceeds the size of the contents. With 60 of 100 bytes on
        // disk it reports 60.
        written = std::min<qint64>(done.st_size, contents.size());
        abandon(Step::Write,
                "the file holds " + std::to_string(done.st_size) + " of " + std::to_string(contents.size()) + " bytes");
    }
    // Flushed before the rename; otherwise a crash could leave the new name on a file whose data
    // never reached the disk.
    if (fsync(fd) != 0)
        abandon(Step::Close, std::strerror(errno));
    // abandon is not used from here on, because it would close the descriptor a second time.
    if (close(fd) != 0) {
        const int error = errno;
        unlink(temporary.constData());
        throw AtomicWriteError(target, Step::Close, written, std::strerror(error));
    }
    if (rename(temporary.constData(), targetPath.constData()) != 0) {
        const int error = errno;
        unlink(temporary.constData());
        throw AtomicWriteError(target, Step::Close, written, std::strerror(error));
    }
    // The rename itself is durable only once the directory is flushed.
    const int dirFd = open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new contents are in place either way, so a failure here is not the caller's to handle.
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
}

void CopyFileAtomically(const QString& source, const QString& target)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        throw AtomicWriteError(source, AtomicWriteError::Step::Read, 0, file.errorString().toStdString());
    // readAll returns what it got even when reading breaks off, so the error state is checked
    // before the target is touched.
    const QByteArray contents = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AtomicWriteError(source, AtomicWriteError::Step::Read, 0, file.errorString().toStdString());
    WriteFileAtomically(target, contents);
}

} // namespace vos

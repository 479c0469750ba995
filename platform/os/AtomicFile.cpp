#include "platform/os/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace vos {
namespace {

[[noreturn]] void Fail(const QString& fileName, const char* step, int error)
{
    throw std::runtime_error("Cannot save " + fileName.toStdString() + ": " + step + ": "
                             + std::strerror(error));
}

bool WriteAll(int fd, const QByteArray& contents)
{
    const char* data = contents.constData();
    qsizetype left = contents.size();
    while (left > 0) {
        const ssize_t written = write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

mode_t ModeForNewFile()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

void WriteFileAtomically(const QString& fileName, const QByteArray& contents)
{
    const QFileInfo info(fileName);
    const QString target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : fileName;
    const QByteArray targetPath = QFile::encodeName(target);
    const QByteArray directory = QFile::encodeName(QFileInfo(target).absolutePath());

    struct stat existing{};
    const mode_t mode = stat(targetPath.constData(), &existing) == 0 ? (existing.st_mode & 07777) : ModeForNewFile();

    QByteArray temporary = targetPath + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        Fail(target, "creating a temporary file", errno);
    const auto abandon = [&](const char* step) {
        const int error = errno;
        close(fd);
        unlink(temporary.constData());
        Fail(target, step, error);
    };
    if (fchmod(fd, mode) != 0)
        abandon("setting permissions");
    if (!WriteAll(fd, contents))
        abandon("writing");
    if (fsync(fd) != 0)
        abandon("flushing to disk");
    if (close(fd) != 0) {
        const int error = errno;
        unlink(temporary.constData());
        Fail(target, "closing", error);
    }
    if (rename(temporary.constData(), targetPath.constData()) != 0) {
        const int error = errno;
        unlink(temporary.constData());
        Fail(target, "renaming the temporary file", error);
    }
    // The rename itself is durable only once the directory is flushed.
    const int dirFd = open(directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
}

} // namespace vos

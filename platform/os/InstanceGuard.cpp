#include "platform/os/InstanceGuard.h"

#include "platform/os/PrivateDirectory.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace vos {
namespace {

// The name becomes one file name inside the runtime directory, whatever it holds.
QString LockFileName(const QString& name)
{
    QString safe = name;
    safe.replace(QLatin1Char('/'), QLatin1Char('_'));
    safe.replace(QLatin1Char('\\'), QLatin1Char('_'));
    safe.replace(QLatin1Char('\0'), QLatin1Char('_'));
    safe.replace(QLatin1String(".."), QLatin1String("__"));
    if (safe.isEmpty() || safe.startsWith(QLatin1Char('.')))
        safe.prepend(QLatin1Char('_'));
    return safe + QLatin1String(".lock");
}

} // namespace

InstanceGuard::~InstanceGuard()
{
    Release();
}

bool InstanceGuard::TryAcquire(const QString& name)
{
    Release();
    const QByteArray path = QFile::encodeName(RuntimeDirectory() + QLatin1Char('/') + LockFileName(name));
    const int fd = open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("Cannot open the instance lock file " + path.toStdString() + ": " +
                                 std::strerror(errno));
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        const int error = errno;
        close(fd);
        if (error == EAGAIN || error == EACCES)
            return false;
        throw std::runtime_error("Cannot lock the instance lock file " + path.toStdString() + ": " +
                                 std::strerror(error));
    }
    m_fd = fd;
    return true;
}

bool InstanceGuard::Held() const
{
    return m_fd >= 0;
}

void InstanceGuard::Release()
{
    // The lock file stays: unlinking it would let a newcomer lock a fresh file while another process
    // that opened the old one locks that, and both would hold "the" guard.
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
}

} // namespace vos

#include "platform/os/FileModes.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace vos {
namespace {

[[noreturn]] void Fail(const char* what, const QString& path, int error)
{
    throw std::runtime_error(std::string(what) + " " + path.toStdString() + ": " + std::strerror(error));
}

} // namespace

mode_t NewFileMode(const QString& directory)
{
    struct stat info {};
    if (stat(QFile::encodeName(directory).constData(), &info) != 0)
        Fail("Cannot read the permissions of", directory, errno);
    return info.st_mode & 0666;
}

void MakeDirectory(const QString& directory, mode_t mode)
{
    const QByteArray name = QFile::encodeName(directory);
    struct stat info {};
    if (stat(name.constData(), &info) == 0)
        return;
    const QString parent = QFileInfo(directory).absolutePath();
    if (parent != directory)
        MakeDirectory(parent, 0700);
    if (mkdir(name.constData(), mode) != 0) {
        if (errno == EEXIST)
            return;
        Fail("Cannot create", directory, errno);
    }
    // mkdir leaves out what the umask masks, and the set-group-id bit on some systems.
    if (chmod(name.constData(), mode) != 0)
        Fail("Cannot set the permissions of", directory, errno);
}

} // namespace vos

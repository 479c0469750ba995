/*
 * Works out permissions for new files, from their directory or from the umask, and creates
 * directories with an exact mode. Failed system calls that matter to the caller go through Fail,
 * which throws with the path and the system's reason.
 */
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
    // Drops the execute and special bits: a 0755 directory gives 0644.
    return info.st_mode & 0666;
}

mode_t UmaskFileMode()
{
    // Read where the system shows it, since setting the umask to read it races other threads.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        // Files in /proc report a size of 0, so the loop runs until a read returns nothing.
        // "Umask: 0022" is read as octal and gives 0644.
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (!line.startsWith("Umask:"))
                continue;
            bool ok = false;
            const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok)
                return 0666 & ~mode_t(mask);
        }
    }
    // The umask can only be read by setting it; 0077 keeps files that other threads create in
    // between private.
    const mode_t mask = umask(0077);
    umask(mask);
    return 0666 & ~mask;
}

void MakeDirectory(const QString& directory, mode_t mode)
{
    const QByteArray name = QFile::encodeName(directory);
    struct stat info {};
    if (stat(name.constData(), &info) == 0)
        return;
    const QString parent = QFileInfo(directory).absolutePath();
    // The recursion ends at a parent that exists, or at the root, which is its own parent.
    if (parent != directory)
        MakeDirectory(parent, 0700);
    if (mkdir(name.constData(), mode) != 0) {
        // Someone else made it since the check above, so its mode is left alone.
        if (errno == EEXIST)
            return;
        Fail("Cannot create", directory, errno);
    }
    // mkdir leaves out what the umask masks, and the set-group-id bit on some systems.
    if (chmod(name.constData(), mode) != 0)
        Fail("Cannot set the permissions of", directory, errno);
}

} // namespace vos

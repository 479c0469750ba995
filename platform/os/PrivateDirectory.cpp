#include "platform/os/PrivateDirectory.h"

#include <QFile>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace vos {
namespace {

[[noreturn]] void Refuse(const std::string& path, const std::string& reason)
{
    throw std::runtime_error("The private directory " + path + " cannot be used: " + reason);
}

// A parent the runtime directory standard allows: ours, a real directory, mode 0700 at most.
bool UsableXdgRuntimeDir(const char* value)
{
    if (!value || value[0] != '/')
        return false;
    struct stat st {};
    return lstat(value, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0 &&
           access(value, W_OK | X_OK) == 0;
}

// Creates path as 0700 when missing and insists it is a directory of ours that nobody else can
// enter. The checks run on the opened directory, so a swap between check and use cannot slip in.
QString EnsurePrivateDirectory(const std::string& path)
{
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        Refuse(path, std::strerror(errno));
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        struct stat st {};
        if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            Refuse(path, "it is a symbolic link");
        if (errno == ENOTDIR)
            Refuse(path, "it is not a directory");
        Refuse(path, std::strerror(errno));
    }
    struct stat st {};
    std::string problem;
    if (fstat(fd, &st) != 0)
        problem = std::strerror(errno);
    else if (st.st_uid != geteuid())
        problem = "it belongs to another user";
    else if ((st.st_mode & 077) != 0 && fchmod(fd, 0700) != 0)
        problem = std::string("its permissions cannot be restricted: ") + std::strerror(errno);
    close(fd);
    if (!problem.empty())
        Refuse(path, problem);
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// $XDG_CACHE_HOME, else ~/.cache, made private when missing; it must be a directory of ours.
std::string OwnCacheDirectory()
{
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    std::string path;
    if (xdg && xdg[0] == '/') {
        path = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        path = std::string(home) + "/.cache";
    } else if (const passwd* account = getpwuid(geteuid())) {
        path = std::string(account->pw_dir) + "/.cache";
    } else {
        Refuse("~/.cache", "the home directory is not known");
    }
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        Refuse(path, std::strerror(errno));
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        Refuse(path, std::strerror(errno));
    if (!S_ISDIR(st.st_mode))
        Refuse(path, "it is not a directory");
    if (st.st_uid != geteuid())
        Refuse(path, "it belongs to another user");
    return path;
}

} // namespace

QString PerUserBaseDirectory()
{
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (UsableXdgRuntimeDir(xdg))
        return EnsurePrivateDirectory(std::string(xdg) + "/velmora");
    // Not the shared temporary directory: any account could make the name there first.
    return EnsurePrivateDirectory(OwnCacheDirectory() + "/velmora");
}

QString RuntimeDirectory()
{
    // Apart from the session directories, so clearing those never touches a held lock file.
    return EnsurePrivateDirectory(QFile::encodeName(PerUserBaseDirectory()).toStdString() + "/locks");
}

} // namespace vos

#include "tests/support/RunShared.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace vtest {

namespace {

// The start time of the process, in clock ticks since boot: empty when it is not running.
QString StartTime(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray line = stat.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')');
    // After the name: state, parent, ... the start time is the twentieth field.
    const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
    return nameEnd < 0 || fields.size() < 20 ? QString() : QString::fromLatin1(fields[19]);
}

} // namespace

QString RunDirectoryOf(const QString& runs, pid_t ctest)
{
    const QString started = StartTime(ctest);
    return started.isEmpty() ? QString() : QStringLiteral("%1/%2-%3").arg(runs).arg(ctest).arg(started);
}

bool RunIsLive(const QString& runDirectory)
{
    const QStringList name = QFileInfo(runDirectory).fileName().split(QLatin1Char('-'));
    bool number = false;
    const pid_t pid = name.size() == 2 ? static_cast<pid_t>(name[0].toInt(&number)) : 0;
    return number && pid > 0 && StartTime(pid) == name[1];
}

QString RunDirectory()
{
    static const QString directory = [] {
        // A copy of a test program started by a test shares the run of the program that started it.
        const QString handed = qEnvironmentVariable("VELMORA_TEST_RUN");
        if (!handed.isEmpty() && QFileInfo(handed).isDir())
            return handed;
        const QString runs = qEnvironmentVariable("VELMORA_TEST_RUNS");
        if (!runs.isEmpty()) {
            const QString run = RunDirectoryOf(runs, getppid());
            if (!run.isEmpty() && QFileInfo(run).isDir())
                return run;
        }
        static QTemporaryDir own;
        return own.path();
    }();
    return directory;
}

namespace {

// Closing the descriptor gives the lock up, also when make throws.
class FileLock {
public:
    explicit FileLock(const QString& fileName)
    {
        m_fd = open(QFile::encodeName(fileName).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
            throw std::runtime_error(("cannot open the lock " + fileName).toStdString());
        while (flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                close(m_fd);
                throw std::runtime_error(("cannot take the lock " + fileName).toStdString());
            }
        }
    }
    ~FileLock() { close(m_fd); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_fd = -1;
};

} // namespace

QString MadeOnce(const QString& place, const QString& name, const std::function<void(const QString& directory)>& make)
{
    if (!QDir().mkpath(place))
        throw std::runtime_error(("cannot make " + place).toStdString());
    const QString target = place + QLatin1Char('/') + name;
    const FileLock lock(target + QStringLiteral(".lock"));
    if (QFileInfo(target).isDir())
        return target;
    // Made under another name and renamed, so that a make cut short is never taken for done.
    const QString making = target + QStringLiteral(".making");
    QDir(making).removeRecursively();
    if (!QDir().mkpath(making))
        throw std::runtime_error(("cannot make " + making).toStdString());
    try {
        make(making);
    } catch (...) {
        QDir(making).removeRecursively();
        throw;
    }
    if (std::rename(QFile::encodeName(making).constData(), QFile::encodeName(target).constData()) != 0)
        throw std::runtime_error(("cannot rename " + making).toStdString());
    return target;
}

} // namespace vtest

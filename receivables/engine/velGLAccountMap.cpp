/*
 * Keeps the code-to-account lines of an INI file in memory and parses the file again only when its
 * identity changes. Lookups read that copy alone, so they answer as of the last refresh.
 */
#include "receivables/engine/velGLAccountMap.h"

#include "platform/os/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

#include <sys/stat.h>

namespace {

QString FindMapFile(const QString& directory)
{
    const QString wanted = QStringLiteral("GLAccountMap.INI");
    const QFileInfo exact(QDir(directory).filePath(wanted));
    if (exact.isFile())
        return exact.filePath();
    // A case-sensitive file system can hold the name in another spelling, so the directory is
    // searched when the exact name fails.
    const QStringList names = QDir(directory).entryList(QDir::Files);
    for (const QString& name : names) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return QDir(directory).filePath(name);
    }
    return {};
}

} // namespace

GLAccountMap::GLAccountMap(QString directory) : m_directory(std::move(directory))
{
}

void GLAccountMap::Refresh()
{
    if (m_directory.isEmpty())
        return;
    Identity now{.fileName = FindMapFile(m_directory)};
    struct stat status {};
    if (!now.fileName.isEmpty() && ::stat(QFile::encodeName(now.fileName).constData(), &status) == 0) {
        now.inode = status.st_ino;
        now.size = status.st_size;
        now.modifiedNs = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    }
    if (now == m_read)
        return;
    // Clearing before the name is tested makes a vanished file leave an empty map, not the old
    // accounts.
    m_read = now;
    m_accounts.clear();
    if (now.fileName.isEmpty())
        return;
    const vos::IniFile ini(now.fileName);
    for (const QString& line : ini.ReadSection(QStringLiteral("Account Mapping"))) {
        bool isCode = false;
        const int code = line.section(QLatin1Char('='), 0, 0).toInt(&isCode);
        // Splits at the first "=" only: "4000=12=A" maps 4000 to "12=A".
        if (isCode)
            m_accounts[code] = line.section(QLatin1Char('='), 1);
    }
}

QString GLAccountMap::GLAccount(int code) const
{
    const auto found = m_accounts.find(code);
    return found == m_accounts.end() ? QString() : found->second;
}

#pragma once
// The permission bits of a path as the file system holds them, 0 when it does not exist.
#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace vtest {

inline mode_t ModeOf(const QString& path)
{
    struct stat st {};
    return lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

} // namespace vtest

/*
 * Finds files whose names may differ in letter case from what was asked, and tidies directory
 * paths.
 */
#include "platform/os/FileNames.h"

#include <QDir>
#include <QFileInfo>

namespace vos {

QString FindFileNoCase(const QString& directory, const QString& fileName)
{
    if (fileName.isEmpty())
        return {};
    const QDir dir(directory);
    // An exact match wins over names that differ only in case; among those the first in the sorted
    // listing is taken.
    if (QFileInfo::exists(dir.filePath(fileName)))
        return dir.filePath(fileName);
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

QString ResolveFileNoCase(const QString& directory, const QString& fileName)
{
    const QString found = FindFileNoCase(directory, fileName);
    // Without a match the name is kept as given, which suits a file yet to be created.
    return found.isEmpty() ? QDir(directory).filePath(fileName) : found;
}

QString WithoutTrailingSeparator(QString directory)
{
    // The size check keeps a lone "/": "/data//" becomes "/data", "//" becomes "/".
    while (directory.size() > 1 && (directory.endsWith(QLatin1Char('/')) || directory.endsWith(QLatin1Char('\\'))))
        directory.chop(1);
    return directory;
}

} // namespace vos

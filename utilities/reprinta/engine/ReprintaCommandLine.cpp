/*
 * Turns the first program parameter into the absolute path of an existing file, decoding a file
 * URL on the way.
 */
#include "utilities/reprinta/engine/ReprintaCommandLine.h"

#include <QFileInfo>
#include <QUrl>

namespace vreprinta {

QString ArchiveParameter(const QStringList& parameters)
{
    if (parameters.isEmpty())
        return {};
    QString path = parameters.constFirst();
    if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(path);
        if (!url.isValid() || !url.isLocalFile())
            return {};
        path = url.toLocalFile();
    }
    // isFile() is false for a folder, so a folder gives an empty result too.
    const QFileInfo file(path);
    return file.isFile() ? file.absoluteFilePath() : QString();
}

} // namespace vreprinta

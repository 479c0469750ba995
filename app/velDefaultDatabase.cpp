#include "app/velDefaultDatabase.h"

#include "core/velMainDatabase.h"
#include "platform/db/Aliases.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString DefaultAliasFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/velmora/aliases.ini");
}

void EnsureDefaultDatabase(vdb::AliasFile& aliases)
{
    const QString alias = QString::fromLatin1(TMainDatabase::DefaultAlias);
    if (aliases.Contains(alias))
        return;
    const QString directory = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                              QStringLiteral("/velmora/") + alias;
    if (!QDir().mkpath(directory))
        throw velmoraException(QStringLiteral("Unable to create the database folder \"%1\".").arg(directory));
    QDir().mkpath(QFileInfo(aliases.FileName()).absolutePath());
    aliases.SetAlias(alias, directory);
    aliases.Save();
}

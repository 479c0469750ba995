/*
 * Derives the names and messages the program needs at its start from the executable's path, the
 * parameters and the alias, in plain functions that keep no state.
 */
#include "configure/engine/velConfigureStartup.h"

#include "core/engine/velMainDatabase.h"

#include <QFileInfo>

QString ProductWordForExecutable(const QString& executable)
{
    // The file name alone is searched: a directory that holds the word does not count.
    return QFileInfo(executable).fileName().contains(QStringLiteral("VELMORA"), Qt::CaseInsensitive)
               ? QStringLiteral("VELMORA")
               : QStringLiteral("KTQ");
}

QString ConfigureSettingsFileName(const QString& productWord)
{
    return productWord + QStringLiteral(".INI");
}

QString ConfigureCaption(const QString& productWord)
{
    return QStringLiteral("Configure ") + productWord;
}

QString ConfigureAlias(const QStringList& parameters)
{
    return parameters.isEmpty() ? QString::fromLatin1(TMainDatabase::DefaultAlias) : parameters.first();
}

QString ConfigureInstanceName(const QString& alias)
{
    // Upper case makes "main" and "MAIN" the same instance, "ConfigureVelmora-MAIN".
    return QStringLiteral("ConfigureVelmora-") + alias.toUpper();
}

QString SettingsLoadFailureMessage(const QString& directory, const QString& productWord)
{
    QString path = directory;
    // Either kind of slash may end the directory; "/srv/data" has none and becomes
    // "/srv/data/KTQ.INI" for the word "KTQ".
    if (!path.endsWith(u'/') && !path.endsWith(u'\\'))
        path += u'/';
    return QStringLiteral("Unable to locate or load file \"") + path + ConfigureSettingsFileName(productWord) +
           QStringLiteral("\".");
}

QString AlreadyRunningMessage(const QString& alias)
{
    return QStringLiteral("The configuration program is already running on the database \"%1\". Close it "
                          "before starting another.")
        .arg(alias);
}

/*
 * Works out where the user's and the machine's alias files lie and gives a first start a database
 * directory. PrepareDefaultDatabase reads the user's file, adds the machine file to it and hands
 * the result to EnsureDefaultDatabase. Failures travel up from there as exceptions, and
 * PrepareDefaultDatabase turns them into a message and a false result.
 */
#include "app/velDefaultDatabase.h"

#include "core/engine/velMainDatabase.h"
#include "platform/db/Aliases.h"
#include "platform/os/FileModes.h"
#include "platform/ui/MessageBoxes.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <stdexcept>

QString DefaultAliasFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/velmora/aliases.ini");
}

QString MachineAliasFileName(const QString& programDirectory)
{
    const QString directory = QDir::cleanPath(programDirectory) + u'/';
    // The slash added above lets a directory that itself ends in "/opt" match too. The last match
    // counts: "/srv/opt/velmora" gives the prefix "/srv" and so "/srv/etc/velmora/aliases.ini",
    // while "/opt/velmora" gives an empty prefix and "/etc/velmora/aliases.ini".
    const qsizetype opt = directory.lastIndexOf(QStringLiteral("/opt/"));
    return (opt < 0 ? QString() : directory.left(opt)) + QStringLiteral("/etc/velmora/aliases.ini");
}

void EnsureDefaultDatabase(vdb::AliasFile& aliases)
{
    const QString alias = QString::fromLatin1(TMainDatabase::DefaultAlias);
    if (aliases.IsMachineAlias(alias))
        return;
    if (!aliases.Contains(alias)) {
        // The folder has to exist before Save writes the alias file into it.
        vos::MakeDirectory(QFileInfo(aliases.FileName()).absolutePath(), 0700);
        aliases.SetAlias(alias, QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                    QStringLiteral("/velmora/") + alias);
        aliases.Save();
    }
    // Its files take their permissions from it: the owner's alone, or the group's too when shared.
    const QString directory = aliases.Resolve(alias);
    try {
        vos::MakeDirectory(directory, aliases.IsShared(alias) ? 02770 : 0700);
    } catch (const std::runtime_error&) {
        throw velmoraException(QStringLiteral("Unable to create the database folder \"%1\".").arg(directory));
    }
}

bool PrepareDefaultDatabase(const QString& aliasFileName, const QString& machineAliasFileName)
{
    try {
        vdb::AliasFile aliases(aliasFileName);
        if (!machineAliasFileName.isEmpty())
            aliases.AddMachineFile(machineAliasFileName);
        EnsureDefaultDatabase(aliases);
        return true;
    } catch (const std::exception& error) {
        const QString why = QString::fromUtf8(error.what());
        qCritical().noquote() << "Velmora:" << why;
        vui::ShowMessage(why);
        return false;
    }
}

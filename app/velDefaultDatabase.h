#pragma once

#include <QString>

namespace vdb {
class AliasFile;
}

// The user's alias file: where the installer names the database directories.
QString DefaultAliasFileName();
// The machine-wide alias file of a machine-wide install, "<prefix>/etc/velmora/aliases.ini": the
// prefix is what stands before the "opt" folder holding the program's directory, "/" for a program
// outside one.
QString MachineAliasFileName(const QString& programDirectory);

// A first start without an installed site: when neither the file nor the machine file read after it
// names a "Velmora" alias, a database directory in the user's data folder becomes it, so the program
// starts on an empty database. A machine file's directory is the installer's and is left as it is. The
// alias's directory is made when missing: private to the user (0700), or for its group (2770) when
// the alias says SHARED=TRUE; the alias file's folder is private. Other aliases are never invented:
// a missing one is the site's error to see.
void EnsureDefaultDatabase(vdb::AliasFile& aliases);

// A start without parameters: the default database of the alias file, made when missing. False when
// it cannot be made; the reason is then shown in a box and written to standard error.
bool PrepareDefaultDatabase(const QString& aliasFileName, const QString& machineAliasFileName = QString());

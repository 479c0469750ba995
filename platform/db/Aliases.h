#pragma once

#include "platform/db/DatabaseLocation.h"

#include <QString>
#include <QStringList>
#include <map>
#include <set>

namespace vdb {

// The alias file the installer writes: one section per alias, its parameters as keys (as the
// database engine kept them), PATH naming the site directory, SHARED=TRUE when the users of the
// directory's group share the database, and SERVER, when the tables live on a PostgreSQL server,
// its libpq connection string or URI (never with a password):
//   [Velmora]
//   PATH=/srv/velmora/data
//   SHARED=TRUE
//   SERVER=host=db.example.org dbname=velmora user=velmora
// Alias and parameter names match without regard to letter case.
class AliasFile final {
public:
    // A missing file has no aliases.
    explicit AliasFile(QString fileName);

    const QString& FileName() const { return m_fileName; }
    QStringList Aliases() const;
    bool Contains(const QString& alias) const;
    // Parameter name (upper case) -> value; raises DatabaseError "Unknown alias 'X'." when absent.
    std::map<QString, QString> Parameters(const QString& alias) const;
    // The directory of the alias, trailing separator stripped; raises DatabaseError when the alias
    // is unknown or names no PATH.
    QString Resolve(const QString& alias) const;
    // SHARED is "TRUE" (any letter case): the directory is made for its group (2770, its files
    // 0660) rather than for its owner alone (0700, files 0600). Raises DatabaseError as Resolve.
    bool IsShared(const QString& alias) const;
    // The directory and the server of the alias.
    DatabaseLocation Location(const QString& alias) const;

    // Reads the machine-wide file after this one: an alias it names that this file does not joins the
    // list, read-only (Save leaves it where it is). A missing file adds nothing.
    void AddMachineFile(const QString& fileName);
    // True when the alias comes from the machine-wide file.
    bool IsMachineAlias(const QString& alias) const;

    // PATH the location's directory, SERVER its server; a directory alone takes SERVER away.
    void SetAlias(const QString& alias, const DatabaseLocation& location);
    // One parameter (its name upper-cased), the alias made when missing.
    void SetParameter(const QString& alias, const QString& name, const QString& value);
    // False when the alias was not in this file.
    bool RemoveAlias(const QString& alias);
    void Save() const;

private:
    QString m_fileName;
    std::map<QString, std::map<QString, QString>> m_aliases; // lower-cased alias -> parameters
    std::map<QString, QString> m_spelling;                   // lower-cased alias -> alias as written
    std::map<QString, QString> m_removed;                    // lower-cased alias -> alias as written
    std::set<QString> m_machine;                             // lower-cased aliases of the machine file
};

} // namespace vdb

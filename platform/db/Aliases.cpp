/*
 * Keeps database aliases from an ini file in memory, one section per alias, and writes changes
 * back on Save. Aliases are keyed in lower case, with the original spelling held beside them
 * because it names the section in the file. Entries merged in by AddMachineFile are marked and
 * stay out of Save until SetAlias or SetParameter makes them the user's own. Removals are only
 * noted until Save erases their sections.
 */
#include "platform/db/Aliases.h"
#include "platform/db/Errors.h"
#include "platform/os/IniFile.h"
#include "platform/os/FileNames.h"

namespace vdb {
namespace {

// Parameter names are upper-cased when stored, so these keys must be in upper case to be found.
const QString PathKey = QStringLiteral("PATH");
const QString ServerKey = QStringLiteral("SERVER");
const QString SharedKey = QStringLiteral("SHARED");

} // namespace

AliasFile::AliasFile(QString fileName) : m_fileName(std::move(fileName))
{
    const vos::IniFile ini(m_fileName);
    for (const QString& section : ini.Sections()) {
        auto& parameters = m_aliases[section.toLower()];
        m_spelling[section.toLower()] = section;
        for (const QString& line : ini.ReadSection(section)) {
            const int equals = static_cast<int>(line.indexOf(QLatin1Char('=')));
            // Lines without "=" or without a name before it are skipped. The split is at the first
            // "=", so "PATH=/data/a=b" keeps "/data/a=b" as its value.
            if (equals > 0)
                parameters[line.left(equals).trimmed().toUpper()] = line.mid(equals + 1);
        }
    }
}

void AliasFile::AddMachineFile(const QString& fileName)
{
    const AliasFile machine(fileName);
    for (const auto& [key, parameters] : machine.m_aliases) {
        // An alias already present wins over the machine file's entry as a whole; their parameters
        // are not mixed.
        if (m_aliases.count(key))
            continue;
        m_aliases[key] = parameters;
        m_spelling[key] = machine.m_spelling.at(key);
        m_machine.insert(key);
    }
}

bool AliasFile::IsMachineAlias(const QString& alias) const
{
    return m_machine.count(alias.toLower()) > 0;
}

QStringList AliasFile::Aliases() const
{
    QStringList names;
    for (const auto& [key, spelling] : m_spelling)
        names << spelling;
    return names;
}

bool AliasFile::Contains(const QString& alias) const
{
    return m_aliases.count(alias.toLower()) > 0;
}

std::map<QString, QString> AliasFile::Parameters(const QString& alias) const
{
    const auto it = m_aliases.find(alias.toLower());
    if (it == m_aliases.end())
        throw DatabaseError(QStringLiteral("Unknown alias '%1'.").arg(alias));
    return it->second;
}

QString AliasFile::Resolve(const QString& alias) const
{
    const std::map<QString, QString> parameters = Parameters(alias);
    const auto it = parameters.find(PathKey);
    if (it == parameters.end() || it->second.trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("Alias '%1' names no directory.").arg(alias));
    return vos::WithoutTrailingSeparator(it->second.trimmed());
}

bool AliasFile::IsShared(const QString& alias) const
{
    const std::map<QString, QString> parameters = Parameters(alias);
    const auto it = parameters.find(SharedKey);
    // Nothing but the word TRUE counts, in either case, so a value of "1" means not shared.
    return it != parameters.end() && it->second.trimmed().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

DatabaseLocation AliasFile::Location(const QString& alias) const
{
    const std::map<QString, QString> parameters = Parameters(alias);
    const auto server = parameters.find(ServerKey);
    // Resolve throws when there is no directory, so a server alone does not make a location.
    return DatabaseLocation(Resolve(alias), server == parameters.end() ? QString() : server->second.trimmed());
}

void AliasFile::SetAlias(const QString& alias, const DatabaseLocation& location)
{
    // Clearing both marks lets Save write the alias, even if it came from the machine file or was
    // removed earlier. Parameters other than PATH and SERVER are left as they were.
    m_machine.erase(alias.toLower());
    m_removed.erase(alias.toLower());
    auto& parameters = m_aliases[alias.toLower()];
    parameters[PathKey] = location.directory;
    if (location.OnServer())
        parameters[ServerKey] = location.server;
    else
        parameters.erase(ServerKey);
    // The first spelling is kept, so Save goes on writing to the section that already exists.
    if (!m_spelling.count(alias.toLower()))
        m_spelling[alias.toLower()] = alias;
}

void AliasFile::SetParameter(const QString& alias, const QString& name, const QString& value)
{
    const QString key = alias.toLower();
    m_machine.erase(key);
    m_removed.erase(key);
    m_aliases[key][name.trimmed().toUpper()] = value;
    if (!m_spelling.count(key))
        m_spelling[key] = alias;
}

bool AliasFile::RemoveAlias(const QString& alias)
{
    const QString key = alias.toLower();
    // A machine alias cannot be removed here, since Save changes just this object's own file.
    if (!m_aliases.count(key) || m_machine.count(key))
        return false;
    // Save needs the spelling to find the section, and the entry in m_spelling is about to go.
    m_removed[key] = m_spelling.at(key);
    m_aliases.erase(key);
    m_spelling.erase(key);
    return true;
}

void AliasFile::Save() const
{
    // Starts from the file's own content, so sections and keys unknown to this object are carried
    // over.
    vos::IniFile ini(m_fileName);
    for (const auto& [key, spelling] : m_removed)
        ini.EraseSection(spelling);
    for (const auto& [key, parameters] : m_aliases) {
        if (m_machine.count(key))
            continue;
        for (const auto& [name, value] : parameters)
            ini.WriteString(m_spelling.at(key), name, value);
        // Leaving out a key does not delete it from the file, so an alias moved off a server would
        // otherwise keep its old SERVER entry.
        if (!parameters.count(ServerKey))
            ini.DeleteKey(m_spelling.at(key), ServerKey);
    }
    ini.Save();
}

} // namespace vdb

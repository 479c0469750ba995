/*
 * Carries account codes between an ini section and an ordered list in memory. Load replaces the
 * list with the section's lines, and Save replaces the section with the list. Between the two,
 * Value and SetValue search from the front without regard to letter case, so the first of two
 * equal keys is the one read and changed.
 */
#include "configure/engine/velAccountMap.h"

#include "platform/os/FileNames.h"
#include "platform/os/IniFile.h"

QString TAccountMap::PathIn(const QString& databaseDirectory)
{
    return vos::ResolveFileNoCase(databaseDirectory, QString::fromLatin1(FileName));
}

void TAccountMap::Load(const QString& path)
{
    m_entries.clear();
    const vos::IniFile ini(path);
    for (const QString& line : ini.ReadSection(QString::fromLatin1(Section))) {
        // The first equals sign divides the line, so "5=40=A" gives the key "5" and the value
        // "40=A".
        const qsizetype equals = line.indexOf(u'=');
        m_entries.emplace_back(line.left(equals), line.mid(equals + 1));
    }
}

void TAccountMap::Save(const QString& path) const
{
    vos::IniFile ini(path);
    const QString section = QString::fromLatin1(Section);
    // Erased first, so that keys of the file that the list lacks do not survive.
    ini.EraseSection(section);
    for (const auto& [key, value] : m_entries)
        ini.WriteString(section, key, value);
    ini.Save();
}

QString TAccountMap::Value(const QString& key) const
{
    for (const auto& [name, value] : m_entries) {
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

void TAccountMap::SetValue(const QString& key, const QString& value)
{
    for (auto& [name, current] : m_entries) {
        if (name.compare(key, Qt::CaseInsensitive) == 0) {
            // The key keeps its stored spelling and its place.
            current = value;
            return;
        }
    }
    m_entries.emplace_back(key, value);
}

QString TAccountMap::KeyOfRow(int row, int salesCategories, int tenderTypes)
{
    if (row <= 0)
        return QStringLiteral("*");
    if (row <= salesCategories)
        return QString::number(row - 1);
    if (row <= salesCategories + tenderTypes)
        return QString::number(1000 + row - salesCategories - 1);
    // With 3 sales categories and 2 tender types, row 3 gives "2", row 4 "1000" and row 6 "2000".
    return QString::number(2000 + row - salesCategories - tenderTypes - 1);
}

#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// The general ledger codes of the A/R export: section "Account Mapping" of "GLAccountMap.ini" in
// the database directory, one key per sales category, tender type and miscellaneous code. Held for
// the whole run of the configuration program; keys no grid row shows are kept as read.
class TAccountMap final {
public:
    static constexpr const char* FileName = "GLAccountMap.ini";
    static constexpr const char* Section = "Account Mapping";

    static QString PathIn(const QString& databaseDirectory);

    // Clears the map and reads every key of the section; a missing file is an empty map.
    void Load(const QString& path);
    // Erases the section and writes one key per entry, in map order. Raises std::runtime_error
    // naming the file when it cannot be written; the file is replaced atomically.
    void Save(const QString& path) const;

    // The value under the key; empty when absent.
    QString Value(const QString& key) const;
    // A new key goes to the end.
    void SetValue(const QString& key, const QString& value);
    const std::vector<std::pair<QString, QString>>& Entries() const { return m_entries; }

    // The key of an accounts-grid row: "*" for the heading row, then the sales categories (their
    // codes), the tender types (1000 + code) and the miscellaneous codes (2000 + code), as the A/R
    // export reads them. salesCategories and tenderTypes are the lists' numbers of used entries.
    static QString KeyOfRow(int row, int salesCategories, int tenderTypes);

private:
    std::vector<std::pair<QString, QString>> m_entries;
};

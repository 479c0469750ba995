#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vdb {
class Database;
}

// The entries a new database starts with in one list of TCodeLists: description k is the entry of
// code k, an empty one a code left unused.
struct CodeListDefaults {
    QString component;
    QStringList descriptions;
};

// The lists whose entries the program relies on (security areas, message texts, reserved sales
// categories, fixed codes) and a few usual starting entries; the others start empty.
const std::vector<CodeListDefaults>& DefaultCodeLists();

// Writes the default file of every list above whose file the database's directory lacks (letter
// case ignored), with the list's own design and codec; a file that exists, edited or not, is never
// touched. Returns the file names written. Raises moxCodeListException when a file cannot be written.
QStringList WriteMissingCodeListFiles(const vdb::Database& database);

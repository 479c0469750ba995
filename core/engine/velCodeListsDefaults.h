#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

class moxCodeList;
class moxTable;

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
// categories, fixed codes), the starter entries of the lists the editors want filled and a few
// usual starting entries; the others start empty.
const std::vector<CodeListDefaults>& DefaultCodeLists();

// Writes the default file of every list above whose file the database's directory lacks (letter
// case ignored), with the list's own design and codec; a file that exists, edited or not, is never
// touched. Returns the file names written. Raises moxCodeListException when a file cannot be written.
QStringList WriteMissingCodeListFiles(const vdb::Database& database);

// A site's message texts file made by an older program lacks the texts of newer codes, so their
// fields would show only their names: gives each code the site left unused the program's text. A
// text the site has, edited or not, is kept. Returns the codes given a text.
QList<int> AddMissingMessageTexts(const vdb::Database& database);

// Gives every price list that priceLists names and definitions lacks a definition of its own:
// typed prices, under the list's name, so that a price can be typed on it at once. A definition
// that exists is never touched, nor one another workstation writes meanwhile. Returns the list
// numbers defined.
QList<int> DefineMissingPriceLists(moxCodeList& priceLists, moxTable& definitions);

#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class TMainDatabase;
class moxTable;

// The delimited client file ("mail merge" files): the input-field names, the field map, the reading
// of one line, the name and address composers, and the import that checks the whole file before it
// writes any of it.

// The 41 input-field names, sorted.
const QStringList& ImportFieldNames();
inline constexpr char SkipInputField[] = " Skip Input Field";

enum class TImportTarget { Field, CompanyNamePart, ContactPart, AddressPart, Phone, Skip };

// Parts of a name, and of an address, as the composers take them.
enum TImportNamePart { NameSurname, NameGiven, NameTitle };
enum TImportAddressPart { AddressLine1, AddressLine2, AddressCity, AddressState, AddressPostalCode, AddressCountry };

struct TImportFieldMapEntry {
    QString inputName;
    TImportTarget target = TImportTarget::Skip;
    QString field;     // Field: the field of "ClientList.DB"
    int part = 0;      // name or address part
    QString phoneType; // Phone: the description in clPhoneTypes
};

// One entry per value position. Raises velmoraException for a name that is not an input field.
std::vector<TImportFieldMapEntry> BuildImportFieldMap(const QStringList& orderedNames);

// Reads one line from position into the cells (one value per map entry). Only the double quote quotes,
// a doubled one inside is one quote character; unquoted values lose their leading and trailing
// blanks and control characters. CR, LF and CR LF end a line alike; a short line leaves its
// remaining cells empty; values past the last slot are skipped, and so are empty lines after it.
// False, with the cells empty, when no line is left.
bool ParseDelimitedRecord(const QString& data, qsizetype& position, std::vector<QString>& cells, QChar separator);

// "\" between the non-empty parts, as the member file writes names.
QString ComposeImportName(const QString& surname, const QString& givenNames, const QString& title);
// Line 1, line 2, then city, ", " state and four blanks and the postal code on one line, then the
// country; lines joined with CR LF, empty parts adding nothing.
QString ComposeImportAddress(const std::array<QString, 6>& parts);

// The client's phone row of the type takes the value; an empty value removes the row. Nothing
// happens for a type below 0 (not in the code list).
void UpsertImportPhone(moxTable& phones, int owner, int phoneType, const QString& value);

namespace vclients {

// A decimal whole number, as the client files write keys, codes and amounts; nothing for any
// other text.
std::optional<qint64> WholeNumber(const QString& text);

} // namespace vclients

struct TClientImportOptions {
    QStringList fields; // in file order
    QChar separator = QLatin1Char(',');
    bool skipFirstLine = false;
};

// Imports the file's lines into "ClientList.DB" and "PhoneNumbers.DB" through the central client
// rules. The whole file is read and checked first; a bad value refuses the file with its line,
// field and reason, and nothing is written. The lines are then written in one transaction; a
// failure rolls all of them back and names the line. progress hears the percentage of the file
// read. Returns the number of lines imported; raises velmoraException with the text to show.
int ImportDelimitedClients(TMainDatabase& module, const QString& data, const TClientImportOptions& options,
                           const std::function<void(int percent)>& progress = {});

/*
 * Imports clients and their phone numbers from delimited text. The chosen input names become a map
 * with one entry per column; the text is split into cells by that map, and ImportChecker turns
 * each record into a CheckedLine or refuses the import. Once the whole text has passed, a single
 * transaction finds or starts each client, writes its fields and then its phones. Cells, map
 * entries and checked values share one index, so their order must stay in step.
 */
#include "clients/engine/velClientCSVImportFile.h"

#include "clients/engine/velClientSupport.h"
#include "components/data/mxCodeList.h"
#include "components/data/mxTable.h"
#include "components/data/mxDateEditText.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "platform/base/RegionalSettings.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "components/data/FieldNames.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <limits>
#include <optional>

// Base ten is fixed, so "010" is 10 and "0x1F" is refused. Empty text, decimals and numbers beyond
// 64 bits give no value.
std::optional<qint64> vclients::WholeNumber(const QString& text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

namespace {

using enum TImportTarget;
using vclients::WholeNumber;

using vfields::CustomerNumber;
using vfields::ExternalId;

// The entries for parts leave field empty and use part as an index into the checker's arrays, so
// it must stay below 3 for a name and 6 for an address.
struct InputField {
    const char* name;
    TImportTarget target;
    const char* field; // Field: the target; Phone: the phone type
    int part;
};

// The name shown and the table's field can differ: "Category" fills "Customer Category". Names
// have to be unique, since the map builder takes the first match; their order here is free.
constexpr InputField InputFields[] = {
    {SkipInputField, Skip, "", 0},
    {"A/R Contact Name", Field, "AR Contact", 0},
    {"Account Hold", Field, "Account Hold", 0},
    {"Account Status", Field, "Account Status", 0},
    {"Account Type", Field, "Account Type", 0},
    {"Address, City", AddressPart, "", AddressCity},
    {"Address, Country", AddressPart, "", AddressCountry},
    {"Address, Full", Field, "Address", 0},
    {"Address, Line 1", AddressPart, "", AddressLine1},
    {"Address, Line 2", AddressPart, "", AddressLine2},
    {"Address, State/Province", AddressPart, "", AddressState},
    {"Address, Zip/Postal Code", AddressPart, "", AddressPostalCode},
    {"Billing Account Number", Field, "Billing Account Number", 0},
    {"Category", Field, "Customer Category", 0},
    {"Company Name, Full", Field, "Company Name", 0},
    {"Company Name, Given Names", CompanyNamePart, "", NameGiven},
    {"Company Name, Surname", CompanyNamePart, "", NameSurname},
    {"Company Name, Title", CompanyNamePart, "", NameTitle},
    {"Customer Number", Field, "Customer Number", 0},
    {"Default Price List", Field, "Default Price List", 0},
    {"E-Mail Address", Phone, "E-Mail", 0},
    {"External Id", Field, "External Customer Id", 0},
    {"Language Preference", Field, "Language Preference", 0},
    {"No Mail", Field, "No Mail", 0},
    {"Phone, Fax", Phone, "Fax", 0},
    {"Phone, Home", Phone, "Home", 0},
    {"Phone, Office", Phone, "Office", 0},
    {"Primary Contact Salutation", Field, "Primary Contact Sal", 0},
    {"Primary Contact, Full", Field, "Primary Contact", 0},
    {"Primary Contact, Given Names", ContactPart, "", NameGiven},
    {"Primary Contact, Surname", ContactPart, "", NameSurname},
    {"Primary Contact, Title", ContactPart, "", NameTitle},
    {"Purchase Order Number", Field, "Default Purchase Order No", 0},
    {"Salesperson", Field, "Salesperson", 0},
    {"Site Defined Code", Field, "User Category", 0},
    {"Site Defined Date", Field, "User Date", 0},
    {"Site Defined Key", Field, "User Key", 0},
    {"Source", Field, "Customer Source", 0},
    {"Tax 1 Exemption", Field, "Tax 1 Exemption", 0},
    {"Tax 2 Exemption", Field, "Tax 2 Exemption", 0},
    {"Type", Field, "Customer Type", 0},
};

bool IsLineEnd(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

bool IsBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20 || c.unicode() == 0x7f;
}

// Trims both ends only: blanks inside the text stay, and a value of nothing but blanks becomes
// empty.
QString TrimmedValue(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsBlankOrControl(text[first]))
        ++first;
    while (last > first && IsBlankOrControl(text[last - 1]))
        --last;
    return text.mid(first, last - first).toString();
}

// A line of blanks alone is an empty line.
void SkipEmptyLines(const QString& data, qsizetype& position)
{
    // The position moves only past line ends. Blanks before a line's first value stay unread, so a
    // leading tab can still count as a separator.
    for (qsizetype at = position; at < data.size(); ++at) {
        const QChar c = data[at];
        if (IsLineEnd(c))
            position = at + 1;
        else if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return;
    }
    position = data.size();
}

// One value from position; the separator after it is consumed, a line end is not.
QString ReadValue(const QString& data, qsizetype& position, QChar separator)
{
    const qsizetype size = data.size();
    // Only spaces are skipped, not tabs, because a tab may be the separator.
    while (position < size && data[position] == QLatin1Char(' '))
        ++position;
    // The line end is left in place, so a record that stops early gives empty values for its
    // remaining columns instead of reading into the next line.
    if (position >= size || IsLineEnd(data[position]))
        return {};
    if (data[position] == separator) {
        ++position;
        return {};
    }
    QString value;
    // Inside quotes a separator or a line end belongs to the value, and a doubled quote stands for
    // one: "Smith, ""Al""" is read as Smith, "Al". A quoted value is not trimmed.
    if (data[position] == QLatin1Char('"')) {
        for (++position; position < size; ++position) {
            if (data[position] != QLatin1Char('"')) {
                value += data[position];
            } else if (position + 1 < size && data[position + 1] == QLatin1Char('"')) {
                value += QLatin1Char('"');
                ++position;
            } else {
                ++position;
                break;
            }
        }
        // Text between the closing quote and the next separator is dropped.
        while (position < size && data[position] != separator && !IsLineEnd(data[position]))
            ++position;
    } else {
        const qsizetype start = position;
        while (position < size && data[position] != separator && !IsLineEnd(data[position]))
            ++position;
        value = TrimmedValue(QStringView(data).mid(start, position - start));
    }
    if (position < size && data[position] == separator)
        ++position;
    return value;
}

// The key: empty is a new client; otherwise a whole number from 1 to the largest integer.
std::optional<int> CustomerNumberKey(const QString& value)
{
    // Checked as 64 bits before it is narrowed, so 2147483648 gives no value instead of wrapping
    // to a negative number. Empty text gives none either, which is why the caller deals with an
    // empty cell first.
    const std::optional<qint64> number = WholeNumber(value);
    if (!number || *number < 1 || *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*number);
}

std::optional<bool> ImportBoolean(const QString& value)
{
    // Lowered first, so "YES" and "Yes" are the same. Any other text gives no value, which the
    // caller turns into a refusal.
    const QString text = value.toLower();
    for (const char* yes : {"true", "yes", "y", "1"})
        if (text == QLatin1String(yes))
            return true;
    for (const char* no : {"false", "no", "n", "0"})
        if (text == QLatin1String(no))
            return false;
    return std::nullopt;
}

std::optional<vbase::TDateTime> ImportDate(const QString& value)
{
    // Tried before the regional format, so 2024-03-05 is the fifth of March whatever the settings
    // say. The length test leaves shorter and longer texts to the regional parser.
    const QDate iso = QDate::fromString(value, Qt::ISODate);
    if (iso.isValid() && value.size() == 10)
        return vbase::EncodeDate(iso.year(), iso.month(), iso.day());
    const std::optional<vbase::TDateTime> date = ParseEditDate(value, vbase::Regional().dates);
    // A date of 0 stands for no date and is refused like unreadable text.
    if (date && *date != 0)
        return date;
    return std::nullopt;
}

moxCodeList* CodeListOf(TCodeLists& lists, const QString& field)
{
    const QHash<QString, moxCodeList*> byField{
        {QStringLiteral("Language Preference"), &lists.clLanguagePreference},
        {QStringLiteral("Customer Category"), &lists.clCustomerCategory},
        {QStringLiteral("Customer Source"), &lists.clCustomerSource},
        {QStringLiteral("Customer Type"), &lists.clCustomerType},
        {QStringLiteral("Default Price List"), &lists.clPriceList},
        {QStringLiteral("Account Type"), &lists.clAccountType},
        {QStringLiteral("Account Status"), &lists.clAccountStatus},
        {QStringLiteral("User Category"), &lists.clUserCustCode},
    };
    // Null for a field that has no code list; its whole numbers are then not looked up.
    return byField.value(field);
}

bool IsListedCode(moxCodeList& list, int code)
{
    // The bounds are tested first, so the list is not asked for an entry outside it.
    if (code < 0 || code >= list.MaxEntries())
        return false;
    const QString description = list.GetDescription(code);
    return !description.isEmpty() && description != moxCodeList::NotUsedText();
}

// A value its field takes, as the field is to be written.
struct CheckedValue {
    // A Boolean travels in number as 0 or 1; Text and Date use their own members.
    enum class Kind { Clear, Text, Integer, Date, Boolean };
    // Clear is the default, so an empty cell needs no more than a default-built value to empty its
    // field.
    Kind kind = Kind::Clear;
    QString text;
    qint64 number = 0;
    vbase::TDateTime date = 0;

    static CheckedValue Of(Kind kind, qint64 number)
    {
        CheckedValue value;
        value.kind = kind;
        value.number = number;
        return value;
    }
};

// Carries a record from the checking pass to the writing pass, so that writing needs neither the
// text nor the checks again. The slots of values that belong to parts, phones or skipped columns
// stay at Clear and are not written.
struct CheckedLine {
    int lineNumber = 0;
    // By map position; the phones by type code, in file order.
    std::vector<CheckedValue> values;
    QString companyName, contact, address;
    bool hasCompanyParts = false, hasContactParts = false, hasAddressParts = false;
    // Map position of the last part of its kind, or -1 when the map has none.
    int companyAt = -1, contactAt = -1, addressAt = -1; // the later of a full field and its parts wins
    std::vector<std::pair<int, QString>> phones;
    std::optional<int> customerNumber; // the key when the map has "Customer Number"
    QString externalId;
};

// Keeps references to the module, the client table and the map, so these must outlive it. The
// table serves only to look up field types and sizes.
class ImportChecker {
public:
    ImportChecker(TMainDatabase& module, const vdb::Table& clients, const std::vector<TImportFieldMapEntry>& map)
        : m_module(module), m_clients(clients), m_map(map)
    {
        TCodeLists& lists = module.CodeLists();
        for (const TImportFieldMapEntry& entry : map) {
            // Each phone type is looked up once here, not once per line.
            if (entry.target == Phone && !m_phoneTypes.contains(entry.phoneType))
                m_phoneTypes.insert(entry.phoneType, lists.clPhoneTypes.IndexOfDescription(entry.phoneType));
        }
    }

    // Expects one cell per map entry, since both are read with the same index.
    CheckedLine Check(int lineNumber, const std::vector<QString>& cells, int phoneSize)
    {
        CheckedLine line;
        line.lineNumber = lineNumber;
        line.values.resize(cells.size());
        std::array<QString, 3> company, contact;
        std::array<QString, 6> address;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const TImportFieldMapEntry& entry = m_map[i];
            const QString& value = cells[i];
            switch (entry.target) {
            case Field: line.values[i] = CheckField(lineNumber, entry, value, line); break;
            case CompanyNamePart:
                company[std::size_t(entry.part)] = value;
                // Set by the map alone, even when the cell is empty. If the parts are all empty,
                // the composed name is empty too and can still replace the stored one.
                line.hasCompanyParts = true;
                line.companyAt = int(i);
                break;
            case ContactPart:
                contact[std::size_t(entry.part)] = value;
                line.hasContactParts = true;
                line.contactAt = int(i);
                break;
            case AddressPart:
                address[std::size_t(entry.part)] = value;
                line.hasAddressParts = true;
                line.addressAt = int(i);
                break;
            case Phone: {
                if (value.size() > phoneSize)
                    Fail(lineNumber, entry.inputName,
                         QStringLiteral("the text is longer than %1 characters").arg(phoneSize));
                // A negative code means the type is not in the phone type list. The length is
                // checked all the same, but no phone is kept.
                const int type = m_phoneTypes.value(entry.phoneType, -1);
                if (type >= 0)
                    line.phones.emplace_back(type, value);
                break;
            }
            case Skip: break;
            }
        }
        // Composed after the loop, because the parts may stand in any column order. The joined
        // name can be too long even when each part would fit, so the length is checked here.
        if (line.hasCompanyParts) {
            line.companyName = ComposeImportName(company[NameSurname], company[NameGiven], company[NameTitle]);
            CheckLength(lineNumber, QStringLiteral("Company Name"), line.companyName);
        }
        if (line.hasContactParts) {
            line.contact = ComposeImportName(contact[NameSurname], contact[NameGiven], contact[NameTitle]);
            CheckLength(lineNumber, QStringLiteral("Primary Contact"), line.contact);
        }
        if (line.hasAddressParts)
            line.address = ComposeImportAddress(address);
        return line;
    }

    // Does not return, so callers can use the optional they tested right after the call. It throws
    // before the import opens its transaction, which is what makes the message's last sentence
    // true.
    [[noreturn]] static void Fail(int lineNumber, const QString& field, const QString& reason)
    {
        throw velmoraException(QStringLiteral("Client import refused: line %1, field \"%2\": %3. Nothing was imported.")
                                   .arg(QString::number(lineNumber), field.trimmed(), reason));
    }

private:
    // label: what the refusal calls the field.
    void CheckLength(int lineNumber, const QString& fieldName, const QString& value, const QString& label = {})
    {
        const vdb::Field& field = m_clients.FieldByName(fieldName);
        // Only string fields have a limit here; a field of another type passes at any length.
        if (field.DataType() == vdb::FieldType::String && value.size() > field.Size())
            Fail(lineNumber, label.isEmpty() ? fieldName : label,
                 QStringLiteral("the text is longer than %1 characters").arg(field.Size()));
    }

    CheckedValue CheckField(int lineNumber, const TImportFieldMapEntry& entry, const QString& value, CheckedLine& line)
    {
        using Kind = CheckedValue::Kind;
        const vdb::Field& field = m_clients.FieldByName(entry.field);
        // Handled ahead of the general cases because it is also the key. An empty cell leaves
        // customerNumber unset, which later starts a new client.
        if (entry.field == CustomerNumber) {
            if (value.isEmpty())
                return {};
            line.customerNumber = CustomerNumberKey(value);
            if (!line.customerNumber)
                Fail(lineNumber, entry.inputName,
                     QStringLiteral("\"%1\" is not a customer number from 1 to %2")
                         .arg(value, QString::number(std::numeric_limits<int>::max())));
            return CheckedValue::Of(Kind::Integer, *line.customerNumber);
        }
        // Noted before the test for an empty cell; an empty id is kept as it is and matches no
        // client.
        if (entry.field == ExternalId)
            line.externalId = value;
        if (value.isEmpty())
            return {};
        switch (field.DataType()) {
        case vdb::FieldType::SmallInt:
        case vdb::FieldType::Integer: {
            const std::optional<qint64> number = WholeNumber(value);
            moxCodeList* list = CodeListOf(m_module.CodeLists(), entry.field);
            // The clamp keeps a huge number from being cut down to a listed code: 4294967297 would
            // become 1 in 32 bits, but is held at the largest integer, which lies outside the
            // list. Negative numbers become -1 and fail as well.
            if (!number ||
                (list && !IsListedCode(*list, int(std::clamp<qint64>(*number, -1, std::numeric_limits<int>::max())))))
                Fail(lineNumber, entry.inputName, QStringLiteral("\"%1\" is not a code of its list").arg(value));
            return CheckedValue::Of(Kind::Integer, *number);
        }
        case vdb::FieldType::Date: {
            const std::optional<vbase::TDateTime> date = ImportDate(value);
            if (!date)
                Fail(lineNumber, entry.inputName,
                     QStringLiteral("\"%1\" is not a date (yyyy-mm-dd or %2)")
                         .arg(value, vbase::Regional().dates.shortDateFormat));
            CheckedValue checked;
            checked.kind = Kind::Date;
            checked.date = *date;
            return checked;
        }
        case vdb::FieldType::Boolean: {
            const std::optional<bool> flag = ImportBoolean(value);
            if (!flag)
                Fail(lineNumber, entry.inputName,
                     QStringLiteral("\"%1\" is not True/False, Yes/No, Y/N or 1/0").arg(value));
            return CheckedValue::Of(Kind::Boolean, *flag ? 1 : 0);
        }
        // The remaining field types are written as text. The refusal uses the input name, as the
        // user knows the column by that.
        default:
            CheckLength(lineNumber, entry.field, value, entry.inputName);
            CheckedValue checked;
            checked.kind = Kind::Text;
            checked.text = value;
            return checked;
        }
    }

    TMainDatabase& m_module;
    const vdb::Table& m_clients;
    const std::vector<TImportFieldMapEntry>& m_map;
    QHash<QString, int> m_phoneTypes;
};

// The table has to be in edit or insert state already.
void WriteValue(vdb::Field& field, const CheckedValue& value)
{
    using Kind = CheckedValue::Kind;
    switch (value.kind) {
    // An empty cell wipes what an existing client held in that field; it does not mean "leave
    // unchanged".
    case Kind::Clear: field.Clear(); break;
    case Kind::Text: field.SetAsString(value.text); break;
    case Kind::Integer: field.SetAsInteger(int(value.number)); break;
    case Kind::Date: field.SetAsDateTime(value.date); break;
    case Kind::Boolean: field.SetAsBoolean(value.number != 0); break;
    }
}

// Moves the client table to the line's client, or starts a new one; an empty key never matches.
void FindOrStartClient(moxTable& clients, const CheckedLine& line, bool byNumber)
{
    // One key serves the whole import. When the map has both, the customer number decides: a line
    // with an empty number and a filled external id starts a new client, and there is no second
    // search by id.
    bool found = false;
    if (byNumber && line.customerNumber)
        found = clients.Locate(CustomerNumber, *line.customerNumber);
    else if (!byNumber && !line.externalId.isEmpty())
        found = clients.Locate(ExternalId, line.externalId, {.caseInsensitive = true});
    if (found)
        clients.Edit();
    else
        clients.Insert();
}

void WriteLine(moxTable& clients, moxTable& phones, const std::vector<TImportFieldMapEntry>& map,
               const CheckedLine& line, bool byNumber)
{
    FindOrStartClient(clients, line, byNumber);
    for (std::size_t i = 0; i < map.size(); ++i) {
        if (map[i].target != Field)
            continue;
        // With the full company name in column 0 and its surname in column 1, companyAt is 1, so
        // the full name is passed over. With the columns swapped, companyAt is 0 and the full name
        // is written.
        const int at = int(i);
        const QString& name = map[i].field;
        // A full field written before its parts gives way to them.
        if ((name == QLatin1String("Company Name") && line.companyAt > at) ||
            (name == QLatin1String("Primary Contact") && line.contactAt > at) ||
            (name == QLatin1String("Address") && line.addressAt > at))
            continue;
        WriteValue(clients.FieldByName(name), line.values[i]);
    }
    // The counterpart of the test above, for the composed values. It looks from the end for the
    // last column holding the full field and compares positions; without such a column the parts
    // are written.
    const auto laterThanField = [&](const char* fieldName, int partsAt) {
        for (std::size_t i = map.size(); i-- > 0;)
            if (map[i].target == Field && map[i].field == QLatin1String(fieldName))
                return partsAt > int(i);
        return true;
    };
    if (line.hasCompanyParts && laterThanField("Company Name", line.companyAt))
        clients.FieldByName(QStringLiteral("Company Name")).SetAsString(line.companyName);
    if (line.hasContactParts && laterThanField("Primary Contact", line.contactAt))
        clients.FieldByName(QStringLiteral("Primary Contact")).SetAsString(line.contact);
    if (line.hasAddressParts && laterThanField("Address", line.addressAt))
        clients.FieldByName(QStringLiteral("Address")).SetAsString(line.address);
    // Posted before the phones are written, because they need the row's "Transaction Number" as
    // their owner.
    clients.Post();
    const int owner = clients.FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    // Two columns of the same phone type lead to the same row, so the later value stands, and a
    // later empty one removes the phone.
    for (const auto& [type, value] : line.phones)
        UpsertImportPhone(phones, owner, type, value);
}

} // namespace

const QStringList& ImportFieldNames()
{
    // Built and sorted on the first call; later calls return a reference to the same list.
    static const QStringList names = [] {
        QStringList list;
        for (const InputField& field : InputFields)
            list << QString::fromLatin1(field.name);
        list.sort();
        return list;
    }();
    return names;
}

std::vector<TImportFieldMapEntry> BuildImportFieldMap(const QStringList& orderedNames)
{
    // Keeps the order of the names given, which must be the order of the columns in the text. A
    // name has to match exactly, including upper and lower case.
    std::vector<TImportFieldMapEntry> map;
    for (const QString& name : orderedNames) {
        const auto known = std::find_if(std::begin(InputFields), std::end(InputFields),
                                        [&](const InputField& field) { return name == QLatin1String(field.name); });
        if (known == std::end(InputFields))
            throw velmoraException(QStringLiteral("\"%1\" is not an input field.").arg(name));
        TImportFieldMapEntry entry;
        entry.inputName = name;
        entry.target = known->target;
        entry.part = known->part;
        // Phone types go to phoneType and not to field, so the search for the key fields in the
        // import can't mistake one for a table field.
        if (known->target == Field)
            entry.field = QString::fromLatin1(known->field);
        else if (known->target == Phone)
            entry.phoneType = QString::fromLatin1(known->field);
        map.push_back(entry);
    }
    return map;
}

bool ParseDelimitedRecord(const QString& data, qsizetype& position, std::vector<QString>& cells, QChar separator)
{
    // The caller uses the same cells for record after record, so old values are wiped first.
    std::fill(cells.begin(), cells.end(), QString());
    SkipEmptyLines(data, position);
    if (position >= data.size())
        return false;
    // The number of cells sets how many columns are read. Missing ones come out empty, and the
    // loop below drops what a longer line has left over.
    for (QString& slot : cells)
        slot = ReadValue(data, position, separator);
    while (position < data.size() && !IsLineEnd(data[position]))
        ++position;
    // Leaves the position at the next line with content, or at the end of the text when there is
    // none.
    SkipEmptyLines(data, position);
    return true;
}

QString ComposeImportName(const QString& surname, const QString& givenNames, const QString& title)
{
    // Empty parts leave no separator behind: surname Smith and title Dr. without given names
    // become Smith\Dr.
    QStringList parts;
    for (const QString& part : {surname, givenNames, title})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QLatin1Char('\\'));
}

QString ComposeImportAddress(const std::array<QString, 6>& parts)
{
    const QString crlf = QStringLiteral("\r\n");
    // The parts 1 Main St, Reno, NV, 89501 and USA give three lines: 1 Main St, then Reno, NV and
    // four spaces before 89501, then USA.
    QString text = parts[AddressLine1];
    if (!parts[AddressLine2].isEmpty())
        text += (text.isEmpty() ? QString() : crlf) + parts[AddressLine2];
    const QString& city = parts[AddressCity];
    const QString& state = parts[AddressState];
    const QString& postalCode = parts[AddressPostalCode];
    // Breaks the line only when there is text above and something to put below it, so a missing
    // city line leaves no blank line before the country.
    if (!text.isEmpty() && !(city.isEmpty() && state.isEmpty() && postalCode.isEmpty()))
        text += crlf;
    text += city;
    // The comma needs a city before it, just as the four spaces before the postal code need a city
    // or a state.
    if (!state.isEmpty())
        text += (city.isEmpty() ? QString() : QStringLiteral(", ")) + state;
    if (!postalCode.isEmpty())
        text += (city.isEmpty() && state.isEmpty() ? QString() : QStringLiteral("    ")) + postalCode;
    if (!parts[AddressCountry].isEmpty())
        text += (text.isEmpty() ? QString() : crlf) + parts[AddressCountry];
    return text;
}

void UpsertImportPhone(moxTable& phones, int owner, int phoneType, const QString& value)
{
    // A negative type has no row to belong to, so nothing is looked up or written.
    if (phoneType < 0)
        return;
    // Owner and type together identify a phone. An empty value deletes the row if there is one and
    // otherwise does nothing, so no row without a number is added.
    const bool found = phones.Locate(QStringLiteral("Owner Transaction Number;Phone Type"), {owner, phoneType});
    if (!found && value.isEmpty())
        return;
    if (found && value.isEmpty()) {
        phones.Delete();
        return;
    }
    if (found) {
        phones.Edit();
    } else {
        // Only a new row needs its owner and type set; a found one was located by them.
        phones.Insert();
        phones.FieldByName(QStringLiteral("Owner Transaction Number")).SetAsInteger(owner);
        phones.FieldByName(QStringLiteral("Phone Type")).SetAsInteger(phoneType);
    }
    phones.FieldByName(QStringLiteral("Phone Number")).SetAsString(value);
    phones.Post();
}

int ImportDelimitedClients(TMainDatabase& module, const QString& data, const TClientImportOptions& options,
                           const std::function<void(int percent)>& progress)
{
    const std::vector<TImportFieldMapEntry> map = BuildImportFieldMap(options.fields);
    const auto mapped = [&](const QString& field) {
        return std::any_of(map.begin(), map.end(), [&](const TImportFieldMapEntry& e) { return e.field == field; });
    };
    // Also decides which key is used when both are mapped. A map with neither is refused, because
    // no line could be matched to an existing client.
    const bool byNumber = mapped(CustomerNumber);
    if (!byNumber && !mapped(ExternalId))
        throw velmoraException(
            QStringLiteral("Either the Customer Number or External Customer Id are required in the input file."));

    // Table objects of the import's own, so the positions of the module's tables are not moved.
    // The central rules are attached before the table is opened.
    moxTable clients(module.db(), module.Clients.TableName());
    UseCentralClientRules(clients, module);
    clients.Open();
    moxTable phones(module.db(), module.PhoneNumbers.TableName());
    phones.SetMonitor(&module.PhoneNumbers);
    phones.Open();
    const int phoneSize = phones.FieldByName(QStringLiteral("Phone Number")).Size();

    // Every line is checked before any is written.
    ImportChecker checker(module, clients, map);
    std::vector<CheckedLine> lines;
    // Where each kept record ends in the text, for the progress figure.
    std::vector<qsizetype> ends;
    std::vector<QString> cells(map.size());
    qsizetype position = 0;
    int lineNumber = 1;
    // Counts CR LF as one line end and a lone CR or LF as one each. A quoted value that spans
    // lines is counted too, so later line numbers still match the text.
    const auto countLines = [&](qsizetype from, qsizetype to) {
        for (qsizetype at = from; at < to; ++at)
            if (data[at] == QLatin1Char('\n') ||
                (data[at] == QLatin1Char('\r') && (at + 1 >= data.size() || data[at + 1] != QLatin1Char('\n'))))
                ++lineNumber;
    };
    bool skip = options.skipFirstLine;
    for (;;) {
        const qsizetype before = position;
        SkipEmptyLines(data, position);
        countLines(before, position);
        const qsizetype start = position;
        const int startLine = lineNumber;
        if (!ParseDelimitedRecord(data, position, cells, options.separator))
            break;
        countLines(start, position);
        // The first record with content is parsed and counted but not checked, so headings can't
        // cause a refusal. The exchange turns the skip off for the rest.
        if (std::exchange(skip, false))
            continue;
        lines.push_back(checker.Check(startLine, cells, phoneSize));
        ends.push_back(position);
    }

    // Opened only after the last record has passed its checks, so a refusal finds no transaction
    // to undo.
    vdb::Transaction transaction(module.db());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        try {
            WriteLine(clients, phones, map, lines[i], byNumber);
        } catch (const std::exception& error) {
            // Drops the half-written client row so the table does not stay in edit state. The new
            // exception adds the line number and leaves before the commit.
            if (clients.Editing())
                clients.Cancel();
            throw velmoraException(QStringLiteral("Client import failed at line %1: %2 Nothing was imported.")
                                       .arg(QString::number(lines[i].lineNumber), QString::fromUtf8(error.what())));
        }
        // Measured in characters of text, not in records, and rounded to the nearest percent: a
        // record ending at 150 of 400 gives (15000 + 200) / 400, which is 38. The last record's
        // end lies past any trailing blank lines, so it gives 100.
        if (progress)
            progress(data.isEmpty() ? 100 : int((ends[i] * 100 + data.size() / 2) / data.size()));
    }
    transaction.Commit();
    // Counts the records written, new and changed clients alike, without a skipped heading. A text
    // with no records gives 0.
    return int(lines.size());
}

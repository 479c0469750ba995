/*
 * Turns a table definition into compact JSON text and back. Both directions use one table of type
 * names, so a type is read by the same word it was written with. Reading demands that the text
 * parses to a JSON object and that the type names are known, and raises DatabaseError otherwise;
 * other members that are absent or of the wrong kind become empty, 0 or false. The keys are
 * spelled out in both functions and have to agree, or a value is dropped without an error.
 */
#include "platform/db/SchemaJson.h"
#include "platform/db/Errors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <utility>

namespace vdb {
namespace {

// Stored definitions hold these words, so renaming one makes definitions written earlier
// unreadable. A new FieldType needs a row here and a larger count, or it is written with an empty
// name that reading then refuses.
constexpr std::array<std::pair<FieldType, const char*>, 17> TypeNames{{
    {FieldType::String, "String"},
    {FieldType::SmallInt, "SmallInt"},
    {FieldType::Integer, "Integer"},
    {FieldType::Word, "Word"},
    {FieldType::Float, "Float"},
    {FieldType::Currency, "Currency"},
    {FieldType::BCD, "BCD"},
    {FieldType::Date, "Date"},
    {FieldType::Time, "Time"},
    {FieldType::DateTime, "DateTime"},
    {FieldType::Boolean, "Boolean"},
    {FieldType::AutoInc, "AutoInc"},
    {FieldType::Memo, "Memo"},
    {FieldType::FormattedMemo, "FormattedMemo"},
    {FieldType::Graphic, "Graphic"},
    {FieldType::Blob, "Blob"},
    {FieldType::Bytes, "Bytes"},
}};

// The match is exact, letter case included: "Integer" is found, "integer" raises the error, and so
// does the empty name that a missing "type" member gives.
FieldType TypeFromName(const QString& name)
{
    for (const auto& [type, text] : TypeNames) {
        if (name == QLatin1String(text))
            return type;
    }
    throw DatabaseError(QStringLiteral("Unknown field type '%1' in a stored table definition.").arg(name));
}

QJsonArray ToArray(const QStringList& list)
{
    return QJsonArray::fromStringList(list);
}

// A value that is not an array gives an empty list; an item that is not a string stays in the list
// as an empty string.
QStringList ToList(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& item : value.toArray())
        list << item.toString();
    return list;
}

} // namespace

QString FieldTypeName(FieldType type)
{
    for (const auto& [t, text] : TypeNames) {
        if (t == type)
            return QLatin1String(text);
    }
    return QString();
}

QByteArray ToJson(const TableDef& table)
{
    // Fields are appended in the table's order and read back in array order, so their positions
    // survive the round trip.
    QJsonArray fields;
    for (const FieldDef& field : table.fields) {
        fields.append(QJsonObject{{"name", field.name},
                                  {"type", FieldTypeName(field.type)},
                                  {"size", field.size},
                                  {"required", field.required}});
    }
    QJsonArray indexes;
    for (const IndexDef& index : table.indexes) {
        indexes.append(QJsonObject{{"name", index.name},
                                   {"fields", ToArray(index.fields)},
                                   {"descending", index.descending},
                                   {"caseInsensitive", index.caseInsensitive},
                                   {"unique", index.unique}});
    }
    const QJsonObject object{{"fileName", table.fileName},
                             {"subsystem", table.subsystem},
                             {"purpose", table.purpose},
                             {"fields", fields},
                             {"primaryKey", ToArray(table.primaryKey)},
                             {"indexes", indexes}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

TableDef TableDefFromJson(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Text such as "[]" parses without error but is no object, so it needs the second test.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw DatabaseError(QStringLiteral("A stored table definition is damaged."));
    const QJsonObject object = document.object();
    TableDef table;
    table.fileName = object.value("fileName").toString();
    table.subsystem = object.value("subsystem").toString();
    table.purpose = object.value("purpose").toString();
    for (const QJsonValue& value : object.value("fields").toArray()) {
        const QJsonObject field = value.toObject();
        table.fields.push_back(FieldDef{field.value("name").toString(), TypeFromName(field.value("type").toString()),
                                        field.value("size").toInt(), field.value("required").toBool()});
    }
    table.primaryKey = ToList(object.value("primaryKey"));
    for (const QJsonValue& value : object.value("indexes").toArray()) {
        const QJsonObject index = value.toObject();
        // The members are filled by position, and the last three are all bool: reordering them in
        // IndexDef would still compile and mix up the flags.
        table.indexes.push_back(IndexDef{index.value("name").toString(), ToList(index.value("fields")),
                                         index.value("descending").toBool(), index.value("caseInsensitive").toBool(),
                                         index.value("unique").toBool()});
    }
    return table;
}

} // namespace vdb

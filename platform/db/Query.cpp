#include "platform/db/Query.h"

#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/QuerySql.h"
#include "platform/db/RowLocks.h"
#include "platform/db/TableLocks.h"
#include "platform/db/Values.h"

#include <QSet>

namespace vdb {
namespace {

using vbase::Variant;

// A value compared with nothing the statement names is stored as a field of its own kind would
// store it.
StoredValue StoredAsItIs(const Variant& value)
{
    switch (value.kind()) {
    case Variant::Kind::Null:
    case Variant::Kind::Empty: return std::monostate{};
    case Variant::Kind::Integer: return ToStored(FieldType::Integer, value);
    case Variant::Kind::Float: return ToStored(FieldType::Float, value);
    case Variant::Kind::Currency: return ToStored(FieldType::Currency, value);
    case Variant::Kind::String:
        // Blank text is stored as null.
        return value.AsString().isEmpty() ? StoredValue() : ToStored(FieldType::String, value);
    case Variant::Kind::Boolean: return ToStored(FieldType::Boolean, value);
    case Variant::Kind::DateTime: return ToStored(FieldType::DateTime, value);
    case Variant::Kind::Bytes: return ToStored(FieldType::Blob, value);
    }
    return std::monostate{};
}

Variant FromStoredAsItIs(const StoredValue& value)
{
    if (const auto* i = std::get_if<qint64>(&value))
        return Variant(*i);
    if (const auto* d = std::get_if<double>(&value))
        return Variant(*d);
    if (const auto* s = std::get_if<QString>(&value))
        return Variant(*s);
    if (const auto* b = std::get_if<QByteArray>(&value))
        return Variant(*b);
    return Variant();
}

} // namespace

Query::Query(Database& database) : m_database(database)
{
}

Query::~Query() = default;

void Query::SetSql(const QString& sql)
{
    Unprepare();
    m_sql = sql;
}

void Query::SetParam(const QString& name, const Variant& value)
{
    m_params[QLatin1Char(':') + name.toLower()] = value;
}

void Query::SetParam(int position, const Variant& value)
{
    m_params[QStringLiteral("?%1").arg(position)] = value;
}

void Query::ClearParams()
{
    m_params.clear();
}

void Query::Prepare()
{
    if (m_statement)
        return;
    auto translated = std::make_unique<QuerySql>(TranslateQuery(m_sql, m_database));
    m_statement = m_database.Storage().Prepare(translated->sql);
    m_translated = std::move(translated);
}

void Query::Unprepare()
{
    Close();
    m_statement.reset();
    m_translated.reset();
}

bool Query::Prepared() const
{
    return m_statement != nullptr;
}

void Query::Bind(Statement& statement) const
{
    for (int position = 1; position <= statement.ParameterCount(); ++position) {
        const QString name = statement.ParameterName(position);
        const auto value = m_params.find(name);
        if (value == m_params.end())
            throw DatabaseError(QStringLiteral("Invalid query: parameter %1 has no value.").arg(name));
        const auto field = m_translated->parameterFields.find(name);
        statement.Bind(position, field == m_translated->parameterFields.end()
                                     ? StoredAsItIs(value->second)
                                     : ToStored(field->second.type, Coerce(field->second, value->second)));
    }
}

void Query::ExecSql()
{
    Prepare();
    if (m_translated->kind == QueryKind::Select)
        throw DatabaseError(QStringLiteral("Invalid query: a SELECT statement is opened, not executed."));
    Close();
    m_rowsAffected = 0;
    std::vector<TableLocks::Hold> opens;
    for (const QString& table : m_translated->tables)
        opens.push_back(m_database.OpenModes().Open(table, TableOpenMode::Shared));

    // Nobody can take a lock between the look and the write: the transaction holds the database's
    // write lock, and taking a record lock needs it.
    Transaction transaction(m_database);
    const std::vector<LockedRow> locked = m_database.RowLocks().LockedRows(m_translated->target);
    if (!locked.empty()) {
        const std::unique_ptr<Statement> affected = m_database.Storage().Prepare(m_translated->affectedRowsSql);
        Bind(*affected);
        QSet<qint64> rows;
        while (affected->Step())
            rows.insert(affected->ColumnInt64(0));
        for (const LockedRow& row : locked) {
            if (rows.contains(row.rowId))
                throw RecordLocked(row.userName);
        }
    }
    Bind(*m_statement);
    m_statement->Step();
    m_rowsAffected = int(m_database.Storage().Changes());
    m_statement->Reset();
    m_database.NoteWrite(m_translated->target);
    transaction.Commit();
}

void Query::Open()
{
    Prepare();
    if (m_translated->kind != QueryKind::Select)
        throw DatabaseError(QStringLiteral("Invalid query: only a SELECT statement is opened."));
    Close();
    std::vector<TableLocks::Hold> opens;
    for (const QString& table : m_translated->tables)
        opens.push_back(m_database.OpenModes().Open(table, TableOpenMode::Shared));

    Statement& statement = *m_statement;
    Bind(statement);
    // Columns: the row id is the engine's own; a field is read as its type.
    std::vector<int> shown;
    std::vector<const FieldDef*> fields;
    QStringList columns;
    for (int column = 0; column < statement.ColumnCount(); ++column) {
        const auto [table, origin] = statement.ColumnOrigin(column);
        if (!origin.isEmpty() && origin.compare(m_database.Storage().RowIdColumn(), Qt::CaseInsensitive) == 0)
            continue;
        const TableDef* def = table.isEmpty() ? nullptr : m_database.FindTable(table);
        shown.push_back(column);
        fields.push_back(def ? def->Field(origin) : nullptr);
        columns << statement.ColumnName(column);
    }
    std::vector<std::vector<Variant>> rows;
    try {
        while (statement.Step()) {
            std::vector<Variant> row;
            row.reserve(shown.size());
            for (std::size_t i = 0; i < shown.size(); ++i) {
                const StoredValue value = statement.Column(shown[i]);
                row.push_back(fields[i] ? FromStored(fields[i]->type, value) : FromStoredAsItIs(value));
            }
            rows.push_back(std::move(row));
        }
    } catch (...) {
        statement.Reset();
        throw;
    }
    statement.Reset();
    m_columns = std::move(columns);
    m_rows = std::move(rows);
    m_current = 0;
    m_active = true;
}

void Query::Close()
{
    m_active = false;
    m_columns.clear();
    m_rows.clear();
    m_current = 0;
}

bool Query::Eof() const
{
    return m_current >= m_rows.size();
}

void Query::Next()
{
    if (!Eof())
        ++m_current;
}

int Query::RecordCount() const
{
    return int(m_rows.size());
}

Variant Query::Value(const QString& fieldName) const
{
    if (!m_active)
        throw DatabaseError(QStringLiteral("The query is not open."));
    for (qsizetype column = 0; column < m_columns.size(); ++column) {
        if (m_columns[column].compare(fieldName, Qt::CaseInsensitive) == 0)
            return Eof() ? Variant() : m_rows[m_current][std::size_t(column)];
    }
    throw FieldNotFound(fieldName);
}

} // namespace vdb

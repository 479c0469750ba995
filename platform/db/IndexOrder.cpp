#include "platform/db/IndexOrder.h"
#include "platform/db/Errors.h"
#include "platform/db/Values.h"

namespace vdb {

int FieldPosition(const TableDef& table, const QString& name)
{
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
        if (table.fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

namespace {

IndexOrder::Column MakeColumn(const Backend& backend, const TableDef& table, const QString& name,
                              bool caseInsensitive, const QString& indexName)
{
    const int position = FieldPosition(table, name);
    if (position < 0) {
        throw DatabaseError(QStringLiteral("Index '%1' of table '%2' names the unknown field '%3'.")
                                .arg(indexName, table.fileName, name));
    }
    const FieldDef& field = table.fields[std::size_t(position)];
    const QString column = backend.Quote(field.name);
    if (IsTextType(field.type))
        return {position, column, backend.Ordered(column, caseInsensitive), backend.Ordered(QStringLiteral("?"), caseInsensitive), field.type};
    return {position, column, column, QStringLiteral("?"), field.type};
}

} // namespace

IndexOrder::IndexOrder(const Backend& backend, const TableDef& table, const IndexDef* index)
    : m_backend(backend), m_rowId(backend.RowIdColumn())
{
    if (index) {
        m_descending = index->descending;
        for (const QString& name : index->fields)
            m_keys.push_back(MakeColumn(backend, table, name, index->caseInsensitive, index->name));
        for (const QString& name : table.primaryKey) {
            if (!index->fields.contains(name, Qt::CaseInsensitive))
                m_tail.push_back(MakeColumn(backend, table, name, false, index->name));
        }
    } else {
        for (const QString& name : table.primaryKey)
            m_keys.push_back(MakeColumn(backend, table, name, false, QString()));
    }
}

QString IndexOrder::OrderBy() const
{
    QStringList terms;
    for (const Column& column : m_keys)
        terms << m_backend.OrderTerm(column.sql, m_descending);
    for (const Column& column : m_tail)
        terms << m_backend.OrderTerm(column.sql, m_descending);
    terms << m_backend.OrderTerm(m_rowId, m_descending);
    return terms.join(QStringLiteral(", "));
}

QString IndexOrder::IndexColumns() const
{
    QStringList terms;
    for (const Column& column : m_keys)
        terms << m_backend.IndexTerm(column.sql);
    for (const Column& column : m_tail)
        terms << m_backend.IndexTerm(column.sql);
    return terms.join(QStringLiteral(", "));
}

QString IndexOrder::KeyColumns() const
{
    QStringList terms;
    for (const Column& column : m_keys)
        terms << m_backend.IndexTerm(column.sql);
    return terms.join(QStringLiteral(", "));
}

SqlFragment IndexOrder::Compare(int position, Cmp cmp, const StoredValue& value) const
{
    const Column& column = m_keys[std::size_t(position)];
    if (m_descending) {   // a descending index reverses the order of values
        switch (cmp) {
        case Cmp::Less: cmp = Cmp::Greater; break;
        case Cmp::LessEqual: cmp = Cmp::GreaterEqual; break;
        case Cmp::GreaterEqual: cmp = Cmp::LessEqual; break;
        case Cmp::Greater: cmp = Cmp::Less; break;
        case Cmp::Equal: break;
        }
    }
    const bool isNull = std::holds_alternative<std::monostate>(value);
    const QString isNullSql = column.name + QStringLiteral(" IS NULL");
    // Null is the smallest value.
    switch (cmp) {
    case Cmp::Equal:
        return isNull ? SqlFragment(isNullSql) : SqlFragment(column.sql + QStringLiteral(" = ") + column.value, {value});
    case Cmp::Greater:
        return isNull ? SqlFragment(column.name + QStringLiteral(" IS NOT NULL"))
                      : SqlFragment(column.sql + QStringLiteral(" > ") + column.value, {value});
    case Cmp::GreaterEqual:
        return isNull ? SqlFragment::True() : SqlFragment(column.sql + QStringLiteral(" >= ") + column.value, {value});
    case Cmp::Less:
        return isNull ? SqlFragment::False()
                      : SqlFragment(QStringLiteral("(%1 < %2 OR %3)").arg(column.sql, column.value, isNullSql), {value});
    case Cmp::LessEqual:
        return isNull ? SqlFragment(isNullSql)
                      : SqlFragment(QStringLiteral("(%1 <= %2 OR %3)").arg(column.sql, column.value, isNullSql), {value});
    }
    return SqlFragment::False();
}

SqlFragment IndexOrder::Lexicographic(const std::vector<StoredValue>& key, std::size_t from, bool after) const
{
    if (from >= key.size())
        return SqlFragment::True();
    const int position = int(from);
    if (from + 1 == key.size())
        return Compare(position, after ? Cmp::GreaterEqual : Cmp::LessEqual, key[from]);
    return SqlFragment::Or(Compare(position, after ? Cmp::Greater : Cmp::Less, key[from]),
                           SqlFragment::And(Compare(position, Cmp::Equal, key[from]),
                                            Lexicographic(key, from + 1, after)));
}

SqlFragment IndexOrder::Equal(const std::vector<StoredValue>& key) const
{
    SqlFragment result = SqlFragment::True();
    for (std::size_t i = 0; i < key.size(); ++i)
        result = SqlFragment::And(result, Compare(int(i), Cmp::Equal, key[i]));
    return result;
}

SqlFragment IndexOrder::AtOrAfter(const std::vector<StoredValue>& key) const
{
    return Lexicographic(key, 0, true);
}

SqlFragment IndexOrder::Range(const std::vector<StoredValue>& start, const std::vector<StoredValue>& end) const
{
    // Equal leading ends become equalities, which the SQL index can use directly.
    std::size_t prefix = 0;
    while (prefix < start.size() && prefix < end.size() && start[prefix] == end[prefix])
        ++prefix;
    const std::vector<StoredValue> equal(start.begin(), start.begin() + std::ptrdiff_t(prefix));
    SqlFragment result = Equal(equal);
    result = SqlFragment::And(result, Lexicographic(start, prefix, true));
    return SqlFragment::And(result, Lexicographic(end, prefix, false));
}

} // namespace vdb
